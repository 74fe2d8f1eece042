// SPDX-License-Identifier: MIT
// Backup and restore of the SQLite store: a backup taken while a server pays coins restores to a
// balance the server had acknowledged, restore refuses a running server and anything that is not
// one of its databases, and one data folder has one server.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>

#include "server_harness.h"

using bf::Json;
using bf::test::ContentFixture;
using bf::test::ServerProcess;

namespace {

// Writes a well-formed SQLite file holding only a `notes` table. Restore must refuse it for its
// contents, where the garbage file already fails for its format.
bool makeForeignDatabase(const QString& file)
{
    sqlite3* db = nullptr;
    bool ok = sqlite3_open(file.toLocal8Bit().constData(), &db) == SQLITE_OK
              && sqlite3_exec(db, "CREATE TABLE notes (body TEXT); INSERT INTO notes VALUES ('x')",
                              nullptr, nullptr, nullptr)
                     == SQLITE_OK;
    // Runs after a failed open too, because sqlite3_open normally hands back a handle that must be
    // released even then.
    sqlite3_close(db);
    return ok;
}

} // namespace

// Each test drives its own ServerProcess and stops it before each restore meant to succeed.
class TestServerBackup : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aBackupTakenWhileServingRestoresAnAcknowledgedBalance()
    {
        ServerProcess server(m_content.path(), false);
        QVERIFY2(server.start(), qPrintable(server.output()));
        const std::string token = server.signUp("steady", "steady-pass");
        QVERIFY(!token.empty());

        // The mutex guards `acknowledged`, which the stream thread fills while the test thread
        // reads it. `stop` is read outside the lock, so it is atomic.
        std::mutex mutex;
        std::vector<std::int64_t> acknowledged;
        std::atomic<bool> stop{false};
        const auto count = [&] {
            std::lock_guard lock(mutex);
            return acknowledged.size();
        };
        const auto last = [&] {
            std::lock_guard lock(mutex);
            return acknowledged.empty() ? std::int64_t{0} : acknowledged.back();
        };
        // Pays coins one request at a time and records a balance only after a 200 reply, so the
        // list holds what a player was really told. A request that fails is skipped and the loop
        // goes on.
        std::thread stream([&] {
            auto client = server.client();
            const httplib::Headers headers{{"Authorization", "Bearer " + token}};
            while (!stop) {
                const auto result = client->Post("/users/add-coin", headers, "{}", "application/json");
                if (result && result->status == 200) {
                    const Json reply = Json::parse(result->body);
                    std::lock_guard lock(mutex);
                    acknowledged.push_back(reply["value"]["coin"].get<std::int64_t>());
                }
            }
        });
        // Polls every 10 ms, up to 1000 times, so it gives up after about ten seconds. It returns
        // a bool instead of asserting, because the stream thread is still running.
        const auto waitFor = [&](std::size_t answers) {
            for (int i = 0; i < 1000 && count() < answers; ++i)
                QTest::qWait(10);
            return count() >= answers;
        };
        // Results are only stored from here to the join. A failing QVERIFY returns from the
        // function, and destroying a std::thread that is still joinable ends the whole program.
        const bool streaming = waitFor(50);
        // Taken before the backup starts, this is the lowest balance the restored database may
        // show.
        const std::int64_t before = last();
        const QString backup = server.dataFolder() + QStringLiteral("/backups/tonight.sqlite3");
        QDir().mkpath(server.dataFolder() + QStringLiteral("/backups"));
        const auto said = server.runCommand({QStringLiteral("backup"), backup});
        const QString backupErrors = server.commandErrors();
        // The target is fixed before the wait: with 60 answers so far it waits for 110. These
        // later payments put the final balance above anything the backup can contain.
        const bool moreAfter = waitFor(count() + 50);

        // While it serves, restore is refused and so is a second server on its folder.
        const auto refused = server.runCommand({QStringLiteral("restore"), backup});
        const QString refusal = server.commandErrors();
        QProcess second;
        second.start(QStringLiteral(BRACKENFOLD_SERVER_BINARY),
                     {QStringLiteral("--data"), server.dataFolder(), QStringLiteral("--content"),
                      m_content.path(), QStringLiteral("--port"), QStringLiteral("0")});
        // A second server that managed to start would keep running, so the wait would time out and
        // return false.
        const bool secondEnded = second.waitForFinished(10'000);
        // The flag must be set before the join, or the loop would never end and the join would
        // block forever.
        stop = true;
        stream.join();
        QVERIFY(streaming && moreAfter);
        QVERIFY2(said, qPrintable(backupErrors));
        QVERIFY(!refused);
        QVERIFY2(refusal.contains(QStringLiteral("stop it first")), qPrintable(refusal));
        QVERIFY(secondEnded);
        QCOMPARE(second.exitCode(), 1);
        QVERIFY(second.readAllStandardError().contains("another brackenfold-server serves"));
        QVERIFY(!(QFile(backup).permissions() & (QFile::ReadGroup | QFile::ReadOther)));
        // The restore below needs a stopped server, as the refusal above showed.
        QCOMPARE(server.stop(), 0);
        const std::int64_t finalBalance = last();

        QVERIFY(server.runCommand({QStringLiteral("restore"), backup}));
        QVERIFY2(server.start(), qPrintable(server.output()));
        const auto login = server.call("POST", "/users/login",
                                       Json{{"username", "steady"}, {"password", "steady-pass"}});
        QCOMPARE(login.status, 200);
        const std::int64_t restored = (*login.envelope.value)["coin"].get<std::int64_t>();
        // The balance of one acknowledged moment during the backup: nothing older than what was
        // answered before it began, nothing torn.
        QVERIFY2(restored >= before && restored < finalBalance
                     && std::find(acknowledged.begin(), acknowledged.end(), restored) != acknowledged.end(),
                 qPrintable(QStringLiteral("restored %1, acknowledged %2 before the backup, %3 at the end")
                                .arg(restored).arg(before).arg(finalBalance)));
        // The database it replaced is kept, with the last balance in it.
        QCOMPARE(server.stop(), 0);
        const QString kept = server.dataFolder() + QStringLiteral("/brackenfold.sqlite3.before-restore");
        QVERIFY(server.runCommand({QStringLiteral("restore"), kept}));
        QVERIFY2(server.start(), qPrintable(server.output()));
        const auto again = server.call("POST", "/users/login",
                                       Json{{"username", "steady"}, {"password", "steady-pass"}});
        // An exact match is possible here, since no coin was paid after the stream ended.
        QCOMPARE_JSON((*again.envelope.value)["coin"], finalBalance);
        QCOMPARE(server.stop(), 0);
    }

    // The server runs once so that a real database with one account exists, then stops, so that
    // each refusal below is about the file named and not about a running server.
    void restoreRefusesWhatIsNotItsDatabase()
    {
        ServerProcess server(m_content.path(), false);
        QVERIFY2(server.start(), qPrintable(server.output()));
        QVERIFY(!server.signUp("keeper").empty());
        QCOMPARE(server.stop(), 0);
        const QDir data(server.dataFolder());
        QFile garbage(data.filePath(QStringLiteral("garbage.sqlite3")));
        QVERIFY(garbage.open(QIODevice::WriteOnly));
        garbage.write(QByteArray(8192, 'x'));
        // Closing flushes the bytes to disk before another process reads the file.
        garbage.close();
        QVERIFY(makeForeignDatabase(data.filePath(QStringLiteral("foreign.sqlite3"))));

        struct Case {
            QStringList command;
            QString said;
        };
        // Three sources that restore must refuse and two targets that backup must refuse. `said`
        // is a fragment of the expected error text, not the whole message.
        const std::vector<Case> cases{
            {{QStringLiteral("restore"), data.filePath(QStringLiteral("missing.sqlite3"))}, QStringLiteral("no backup file")},
            {{QStringLiteral("restore"), garbage.fileName()}, QStringLiteral("not a brackenfold-server database")},
            {{QStringLiteral("restore"), data.filePath(QStringLiteral("foreign.sqlite3"))}, QStringLiteral("not a brackenfold-server database")},
            {{QStringLiteral("backup"), data.filePath(QStringLiteral("brackenfold.sqlite3"))}, QStringLiteral("is the database itself")},
            {{QStringLiteral("backup"), server.dataFolder()}, QStringLiteral("is a folder")},
        };
        for (const Case& bad : cases) {
            QVERIFY2(!server.runCommand(bad.command), qPrintable(bad.command.join(QLatin1Char(' '))));
            QVERIFY2(server.commandErrors().contains(bad.said), qPrintable(server.commandErrors()));
        }
        // Nothing was replaced, nothing left behind.
        QVERIFY(!data.exists(QStringLiteral("brackenfold.sqlite3.before-restore")));
        // Names with a leading dot count as hidden on Unix, so without QDir::Hidden a leftover
        // temporary file would go unnoticed.
        QCOMPARE(data.entryList({QStringLiteral(".brackenfold*")}, QDir::Files | QDir::Hidden), QStringList());
        QVERIFY2(server.start(), qPrintable(server.output()));
        // The account from before the refused commands can still sign in, so the database came
        // through them intact.
        QCOMPARE(server.call("POST", "/users/login",
                             Json{{"username", "keeper"}, {"password", "pass1234"}}).status, 200);
        QCOMPARE(server.stop(), 0);
    }

private:
    ContentFixture m_content;
};

QTEST_GUILESS_MAIN(TestServerBackup)
#include "tst_server_backup.moc"
