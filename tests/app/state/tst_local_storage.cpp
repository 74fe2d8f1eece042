// SPDX-License-Identifier: MIT
// The local store: round trips, undecodable entries, order, damaged files and kill -9.
#include <csignal>
#include <string>
#include <vector>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "await_future.h"
#include "functions/local_storage.h"
#include "log.h"

namespace {

// Returns the raw stored text, undecoded. No value means that there is no entry or that the store
// could not be opened.
std::optional<QString> read(StorageType key)
{
    return awaitResult(LocalStorage::getData(key));
}

// Waits until the write has completed. A text of nullopt removes the entry, and a write that ends
// without an answer counts as failed.
bool write(StorageType key, std::optional<QString> text)
{
    return awaitResult(LocalStorage::setData(key, std::move(text))).value_or(false);
}

// Collects the diagnostic lines while alive.
class LogCapture {
public:
    // The sink keeps a pointer to this object, so the object must stay where it is while it
    // captures. Each line is copied into a string because a string_view does not own its text.
    LogCapture()
    {
        bf::setLogSink([this](std::string_view line) { lines.emplace_back(line); });
    }
    // Without this the sink would go on writing into a destroyed vector. It sets no sink rather
    // than the previous one, so two captures must not overlap.
    ~LogCapture() { bf::setLogSink(nullptr); }
    std::vector<std::string> lines;
};

} // namespace

// LocalStorage is reached through static functions, so its open database is state that all slots
// share. Each slot therefore starts from a new folder, and reopening the same path within a slot
// stands for a restart of the game. Futures complete on the event loop, so results are fetched
// through the awaiting helpers.
class TestLocalStorage : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    // Several slots use this path to reopen, inspect or overwrite the very file that init pointed
    // the store at.
    QString databasePath() const { return m_dir->filePath(QStringLiteral("brackenfold.sqlite")); }

private Q_SLOTS:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        LocalStorage::openAt(databasePath());
    }
    // Runs after each slot, before the next init replaces m_dir and with it deletes the folder
    // this slot's store was in.
    void cleanup() { LocalStorage::openAt(QString()); }

    void keysAreTheEnumerationTexts()
    {
        // The access log prints these same texts, which everyAccessPrintsItsKeyInTheOrderStarted
        // compares line by line.
        QCOMPARE(storageKey(StorageType::User), QStringLiteral("StorageType.User"));
        QCOMPARE(storageKey(StorageType::MyPet), QStringLiteral("StorageType.MyPet"));
        QCOMPARE(storageKey(StorageType::ActiveAnimal), QStringLiteral("StorageType.ActiveAnimal"));
        QCOMPARE(storageKey(StorageType::Setting), QStringLiteral("StorageType.Setting"));
    }

    void recordsAndTextsRoundTrip()
    {
        // The name has letters outside ASCII, so the round trip also covers the conversion between
        // std::string and QString. Fields left unset do not appear in the stored text compared at
        // the end.
        const bf::User user{.id = "u1", .fullName = "Nguyễn Lan", .token = "tok", .coin = 25};
        const bf::MyPets pet{.animalId = "saola",
                             .name = "Sao",
                             .age = 11,
                             .stage = "Teenager",
                             .accessories = {{"glasses1"}, {"neck3"}},
                             .accessoriesBind = {{"neck3"}}};
        QVERIFY(awaitResult(LocalStorage::setUser(user)).value_or(false));
        QVERIFY(awaitResult(LocalStorage::setMyPet(pet)).value_or(false));
        QVERIFY(write(StorageType::ActiveAnimal, QStringLiteral("rhino")));
        QVERIFY(write(StorageType::Setting, QString())); // an empty text is still a text

        QCOMPARE(awaitResult(LocalStorage::getUser()), std::optional<bf::User>(user));
        QCOMPARE(awaitResult(LocalStorage::getMyPet()), std::optional<bf::MyPets>(pet));
        QCOMPARE(read(StorageType::ActiveAnimal), std::optional<QString>(QStringLiteral("rhino")));
        QCOMPARE(read(StorageType::Setting), std::optional<QString>(QStringLiteral("")));
        // The file holds the sign-in token: nobody but the player may read it.
        for (const QString& file : {databasePath(), databasePath() + QStringLiteral("-wal")})
            QCOMPARE(QFileInfo(file).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
                     QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        // Stored as the record's compact JSON text, keys in the record's order.
        QCOMPARE(read(StorageType::User),
                 std::optional<QString>(QStringLiteral(
                     R"({"id":"u1","fullName":"Nguyễn Lan","token":"tok","coin":25})")));
    }

    void undecodableUserTextsReadAsNone_data()
    {
        // Each text is tried as a User and as a MyPets record, so a row must have the same outcome
        // for both.
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("decodes");
        QTest::newRow("array") << "[1,2]" << false;
        QTest::newRow("number") << "42" << false;
        QTest::newRow("broken text") << "{\"id\":\"u1\"" << false;
        QTest::newRow("string") << "\"u1\"" << false;
        QTest::newRow("null") << "null" << false;
        // The coin field belongs to User and age to MyPets, so this one text has a wrong type for
        // either record.
        QTest::newRow("wrong field types") << "{\"coin\":\"five\",\"age\":\"old\"}" << false;
        QTest::newRow("empty") << "" << false;
        // For MyPets both keys are unknown, and the text still decodes: a record needs none of its
        // fields to be present.
        QTest::newRow("unknown keys ignored") << "{\"fullName\":\"Lan\",\"extra\":[1]}" << true;
    }
    void undecodableUserTextsReadAsNone()
    {
        QFETCH(QString, stored);
        QFETCH(bool, decodes);
        // Written as raw text, past the typed setters, which could not produce most of these rows.
        QVERIFY(write(StorageType::User, stored));
        QCOMPARE(awaitResult(LocalStorage::getUser()).has_value(), decodes);
        QVERIFY(write(StorageType::MyPet, stored));
        QCOMPARE(awaitResult(LocalStorage::getMyPet()).has_value(), decodes);
    }

    void signedOutUserIsTheTextNullAndRemovalRemoves()
    {
        QVERIFY(awaitResult(LocalStorage::setUser(bf::User{.token = "t"})).value_or(false));
        QVERIFY(awaitResult(LocalStorage::setUser(std::nullopt)).value_or(false));
        // Signing out keeps the entry and stores the text null, while a removal leaves no entry.
        // The raw read tells the two apart; getUser gives nullopt for both.
        QCOMPARE(read(StorageType::User), std::optional<QString>(QStringLiteral("null")));
        QCOMPARE(awaitResult(LocalStorage::getUser()), std::nullopt);

        QVERIFY(write(StorageType::ActiveAnimal, QStringLiteral("panda")));
        QVERIFY(write(StorageType::ActiveAnimal, std::nullopt));
        QCOMPARE(read(StorageType::ActiveAnimal), std::nullopt);
        QVERIFY(write(StorageType::ActiveAnimal, std::nullopt)); // removing nothing is fine
        QCOMPARE(read(StorageType::MyPet), std::nullopt);        // never written
    }

    // A signed-out player's token is gone from the files, not only from the table: neither the
    // database's free space nor its write-ahead log keeps it, while the store is open or after.
    void signedOutTokenLeavesNoTraceInTheFiles()
    {
        // Long and distinctive, so that a search through raw bytes does not find it by chance.
        const std::string token = "tok-6f1c2d9a8b7e4c3f";
        QVERIFY(awaitResult(LocalStorage::setUser(bf::User{.fullName = "Lan", .token = token})).value_or(false));
        QVERIFY(awaitResult(LocalStorage::setUser(std::nullopt)).value_or(false));
        // Searches the bytes of each file in the folder, not just the database, so that side files
        // such as the write-ahead log are covered whatever their names.
        const auto filesHoldToken = [this, &token] {
            for (const QFileInfo& file : QDir(m_dir->path()).entryInfoList(QDir::Files)) {
                QFile opened(file.filePath());
                if (opened.open(QIODevice::ReadOnly) && opened.readAll().contains(QByteArray::fromStdString(token)))
                    return true;
            }
            return false;
        };
        // Checked right after the sign-out, while the store is still open and nothing has forced a
        // clean-up by closing it.
        QVERIFY(!filesHoldToken());
        LocalStorage::openAt(databasePath());
        // Reading opens the store again before the second search, and shows that the sign-out
        // itself was kept and not lost together with the token.
        QCOMPARE(read(StorageType::User), std::optional<QString>(QStringLiteral("null")));
        QVERIFY(!filesHoldToken());
    }

    void everyAccessPrintsItsKeyInTheOrderStarted()
    {
        LogCapture log;
        // A signed-in player's start-up: settings, then user, then the active animal.
        QFuture<std::optional<QString>> settings = LocalStorage::getData(StorageType::Setting);
        QFuture<std::optional<bf::User>> user = LocalStorage::getUser();
        QFuture<std::optional<QString>> animal = LocalStorage::getData(StorageType::ActiveAnimal);
        // Not awaited, yet its key is expected below although only the read before it is waited
        // for: the lines follow the calls and not the completions.
        LocalStorage::setMyPet(bf::MyPets{});
        awaitResult(animal);
        QCOMPARE(log.lines, (std::vector<std::string>{"StorageType.Setting", "StorageType.User",
                                                     "StorageType.ActiveAnimal",
                                                     "StorageType.MyPet"}));
    }

    void aReadAfterAWriteSeesItBeforeTheWriteCompletes()
    {
        // Four accesses to one key are started without a turn of the event loop in between. The
        // read is third, so it must see "b" from the second write, neither "a" from the first nor
        // the removal queued after it.
        QFuture<std::optional<bool>> first = LocalStorage::setData(StorageType::User, QStringLiteral("{\"id\":\"a\"}"));
        QFuture<std::optional<bool>> second = LocalStorage::setUser(bf::User{.id = "b"});
        QFuture<std::optional<bf::User>> readBack = LocalStorage::getUser();
        QFuture<std::optional<bool>> removal = LocalStorage::setData(StorageType::User, std::nullopt);
        // Nothing has completed yet: the work runs on a later turn of the loop, in order.
        QVERIFY(!first.isFinished() && !second.isFinished() && !readBack.isFinished());
        QCOMPARE(awaitResult(readBack)->id, std::optional<std::string>("b"));
        // The read finishing implies that both writes queued ahead of it have finished.
        QVERIFY(first.isFinished() && second.isFinished());
        QVERIFY(awaitResult(removal).value_or(false));
        QCOMPARE(read(StorageType::User), std::nullopt);
    }

    // A background answer (the server's balance) updates the stored player only while it is still
    // the same account: queued behind a sign-out it never signs the player in again.
    void anUpdateOfTheSameUserNeverOutlivesASignOut_data()
    {
        // The stored player before the update: signed out (null), or one with this token ("" for
        // a player without account), holding 10 coins.
        QTest::addColumn<bool>("signedOut");
        QTest::addColumn<QString>("storedToken");
        QTest::addColumn<int>("expectedCoins"); // -1: still signed out
        // The update carries token t1 and 50 coins. Only the row that stores t1 ends at 50; the
        // other stored players keep their 10.
        QTest::newRow("still signed in") << false << "t1" << 50;
        QTest::newRow("signed out before") << true << "" << -1;
        QTest::newRow("another account") << false << "t2" << 10;
        QTest::newRow("a player without account") << false << "" << 10;
    }

    void anUpdateOfTheSameUserNeverOutlivesASignOut()
    {
        QFETCH(bool, signedOut);
        QFETCH(QString, storedToken);
        QFETCH(int, expectedCoins);
        // With an empty column the token stays unset, so the player without account has no token
        // at all rather than an empty one.
        bf::User first{.coin = 10};
        if (!storedToken.isEmpty())
            first.token = storedToken.toStdString();
        // Deliberately not awaited: the update is then started before this write has run, so it
        // must compare tokens with what the store holds when its own turn comes.
        LocalStorage::setUser(signedOut ? std::nullopt : std::optional(first));
        // Queued in the same turn as the write before it, as an answer arriving mid sign-out is.
        QVERIFY(awaitResult(LocalStorage::updateSameUser(bf::User{.token = "t1", .coin = 50})).value_or(false));
        // The update reports true in the rows where it changes nothing too, so only the stored
        // record shows whether the coins were taken.
        const std::optional<bf::User> stored = awaitResult(LocalStorage::getUser());
        QCOMPARE(stored.has_value(), expectedCoins >= 0);
        if (stored)
            QCOMPARE(stored->coin, std::optional<std::int64_t>(expectedCoins));
    }

    void aDamagedStoreIsMovedAsideAndReplaced_data()
    {
        QTest::addColumn<QByteArray>("damage"); // "garbage": not a database; "pages": broken pages
        QTest::newRow("not a database") << QByteArray("garbage");
        QTest::newRow("damaged pages") << QByteArray("pages");
    }
    void aDamagedStoreIsMovedAsideAndReplaced()
    {
        QFETCH(QByteArray, damage);
        QByteArray damagedBytes;
        if (damage == "garbage") {
            // 51 bytes repeated 200 times give 10200 bytes of plain text. No store has created a
            // file in this row, so the test makes it.
            damagedBytes = QByteArray("this is not a database, it is a drawing of a panda\n").repeated(200);
        } else {
            // A real store with many entries, then its table pages overwritten.
            for (int i = 0; i < 200; ++i)
                QVERIFY(write(StorageType::Setting, QString(QLatin1Char('x')).repeated(4000 + i)));
            LocalStorage::openAt(databasePath()); // closes it: the journal goes into the file
            QFile file(databasePath());
            QVERIFY(file.open(QIODevice::ReadOnly));
            damagedBytes = file.readAll();
            // Guarantees that more than 4096 bytes lie behind the part that the loop leaves alone.
            QVERIFY(damagedBytes.size() > 8192);
            // The first 4096 bytes keep SQLite's file header, so the file still looks like a
            // database and the damage shows only further in. The pattern is the same on each run:
            // byte 4096 becomes 0xA5, since 4096 * 7 ends in a zero byte, and byte 4097 becomes
            // 0xA5 ^ 0x07 = 0xA2.
            for (qsizetype i = 4096; i < damagedBytes.size(); ++i)
                damagedBytes[i] = char(0xA5 ^ (i * 7));
        }
        {
            // The inner block closes the file, so the damaged bytes are written out before the
            // store opens it.
            QFile file(databasePath());
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(damagedBytes);
        }
        LocalStorage::openAt(databasePath());

        // Capturing starts after openAt, so the line about the move must come from the read: the
        // damage is dealt with on first access.
        LogCapture log;
        QCOMPARE(read(StorageType::Setting), std::nullopt);
        QCOMPARE(log.lines.size(), std::size_t(2)); // the key, and the one line about the move
        QVERIFY(QString::fromStdString(log.lines[1]).contains(QStringLiteral("moved it to")));

        const QStringList aside = QDir(m_dir->path())
                                      .entryList({QStringLiteral("brackenfold.sqlite.damaged-*")},
                                                 QDir::Files);
        // Checked first because taking first() of an empty list is not allowed. Only names that
        // end in Z count, which leaves out a moved file with a further suffix.
        QVERIFY(!aside.filter(QRegularExpression(QStringLiteral("Z$"))).isEmpty());
        QFile kept(m_dir->filePath(aside.filter(QRegularExpression(QStringLiteral("Z$"))).first()));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), damagedBytes); // moved, not deleted or changed

        // The replacement must be a working store, not just an absent one.
        QVERIFY(write(StorageType::ActiveAnimal, QStringLiteral("pika")));
        QCOMPARE(read(StorageType::ActiveAnimal), std::optional<QString>(QStringLiteral("pika")));
    }

    void readsBeforeTheFirstWriteMakeNoFile()
    {
        // Reading a store that does not exist yet gives none and leaves the disk alone; the first
        // write is what creates the file.
        QCOMPARE(read(StorageType::Setting), std::nullopt);
        QCOMPARE(awaitResult(LocalStorage::getUser()), std::nullopt);
        QVERIFY(!QFileInfo::exists(databasePath()));
        QVERIFY(write(StorageType::Setting, QStringLiteral("{\"music\":true}")));
        QVERIFY(QFileInfo::exists(databasePath()));
        QCOMPARE(read(StorageType::Setting), std::optional<QString>(QStringLiteral("{\"music\":true}")));
    }

    void aStoreThatCannotBeOpenedReadsNoneAndFailsWrites()
    {
        // A plain file stands where the path needs a folder. That blocks the opening for a user
        // with full rights too, which permission bits would not.
        QFile blocker(m_dir->filePath(QStringLiteral("not-a-folder")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        LocalStorage::openAt(m_dir->filePath(QStringLiteral("not-a-folder/brackenfold.sqlite")));
        QCOMPARE(read(StorageType::User), std::nullopt);
        QCOMPARE(awaitResult(LocalStorage::getUser()), std::nullopt);
        // The write completes with the answer false; it neither hangs nor ends without an answer.
        QCOMPARE(awaitResult(LocalStorage::setData(StorageType::User, QStringLiteral("null"))),
                 std::optional<bool>(false));
    }

    // The writer is a separate process because SIGKILL gives it no chance to flush or close
    // anything. It reports a number for each completed write, and the stored number is compared
    // with the last one reported. All rounds use one database, so later writers start on what a
    // killed one left.
    void everyCompletedWriteSurvivesKill9()
    {
        for (int round = 0; round < 3; ++round) {
            QProcess writer;
            writer.start(QStringLiteral(STORE_WRITER_PATH), {databasePath()});
            QVERIFY(writer.waitForStarted());
            int lastCompleted = 0;
            // Kill at a different moment each round, mid-stream.
            const int killAfter = 40 + 37 * round;
            // The limits are 40, 77 and 114. The inner loop takes all lines that are ready, so
            // lastCompleted may already be past the limit when the kill comes.
            while (lastCompleted < killAfter) {
                QVERIFY2(writer.waitForReadyRead(10000), "the writer stopped writing");
                // Takes whole lines only; half a line stays in the buffer until the rest arrives
                // and is not misread as a smaller number.
                while (writer.canReadLine()) {
                    const QByteArray line = writer.readLine().trimmed();
                    bool isNumber = false;
                    const int number = line.toInt(&isNumber);
                    // Anything but a number, such as an error message from the writer, fails the
                    // test and is shown in its output.
                    QVERIFY2(isNumber, line.constData());
                    lastCompleted = number;
                }
            }
            ::kill(pid_t(writer.processId()), SIGKILL);
            // The writer has to be dead before its last output is collected and its database
            // opened here.
            QVERIFY(writer.waitForFinished());
            // Lines printed after our last read were completed writes too.
            for (const QByteArray& line : writer.readAll().split('\n'))
                if (!line.trimmed().isEmpty())
                    lastCompleted = line.trimmed().toInt();

            // Opens the store anew, so the read below works on what the killed writer left on
            // disk.
            LocalStorage::openAt(databasePath());
            const std::optional<QString> stored = read(StorageType::ActiveAnimal);
            QVERIFY(stored.has_value());
            const int storedNumber = stored->toInt();
            // The write running at the kill may or may not have landed; nothing older is lost.
            QVERIFY2(storedNumber == lastCompleted || storedNumber == lastCompleted + 1,
                     qPrintable(QStringLiteral("stored %1, last completed %2")
                                    .arg(storedNumber)
                                    .arg(lastCompleted)));
            // Takes this process off the database before the next round's writer starts on it.
            LocalStorage::openAt(QString());
        }
    }
};

QTEST_GUILESS_MAIN(TestLocalStorage)
#include "tst_local_storage.moc"
