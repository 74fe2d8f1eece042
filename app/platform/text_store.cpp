// SPDX-License-Identifier: MIT
#include "platform/text_store.h"

#include <atomic>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include "log.h"

namespace {

constexpr int kSqliteCorrupt = 11;
constexpr int kSqliteNotADatabase = 26;

QString nextConnectionName()
{
    static std::atomic<int> counter{0};
    return QStringLiteral("brackenfold-text-store-%1").arg(++counter);
}

// SQLite's own verdict on a failed statement: is the file itself damaged?
bool isDamage(const QSqlError& error)
{
    bool ok = false;
    const int primaryCode = error.nativeErrorCode().toInt(&ok) & 0xff;
    return ok && (primaryCode == kSqliteCorrupt || primaryCode == kSqliteNotADatabase);
}

} // namespace

// Damage is reported once, when the file is moved aside; other failures here.
TextStore::Outcome TextStore::failure(const char* what, const QSqlError& error)
{
    if (isDamage(error))
        return TextStore::Outcome::Damaged;
    bf::logLine(std::string("Local store: ") + what + " failed: " + error.text().toStdString());
    return TextStore::Outcome::Failed;
}

TextStore::TextStore(QString databasePath)
    : m_path(std::move(databasePath)), m_connectionName(nextConnectionName())
{
}

TextStore::~TextStore()
{
    close();
}

std::optional<QString> TextStore::read(const QString& key)
{
    // Nothing stored yet (a first start): no file is made, nor the SQL driver loaded, for a read;
    // the first write makes the store. This keeps both out of a first start's first frame.
    if (!m_open && !QFileInfo::exists(m_path))
        return std::nullopt;
    if (!ensureOpen())
        return std::nullopt;
    std::optional<QString> text;
    if (tryRead(key, text) == Outcome::Damaged) {
        // The fresh store is made on the next access; this read has nothing to give.
        close();
        moveDamagedFileAside();
        return std::nullopt;
    }
    return text;
}

bool TextStore::write(const QString& key, const std::optional<QString>& text)
{
    if (!ensureOpen())
        return false;
    const Outcome outcome = tryWrite(key, text);
    if (outcome != Outcome::Damaged)
        return outcome == Outcome::Done;
    // Keep the player's change: write it again into a fresh store.
    close();
    moveDamagedFileAside();
    return ensureOpen() && tryWrite(key, text) == Outcome::Done;
}

bool TextStore::ensureOpen()
{
    if (m_open)
        return true;
    Outcome outcome = tryOpen();
    if (outcome == Outcome::Damaged) {
        close();
        moveDamagedFileAside();
        outcome = tryOpen();
    }
    if (outcome != Outcome::Done)
        close();
    return m_open;
}

TextStore::Outcome TextStore::tryOpen()
{
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    db.setDatabaseName(m_path);
    // Another running copy of the game may hold the file for a moment; never wait long.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=1000"));
    if (!db.open())
        return failure("opening", db.lastError());
    m_open = true;
    // The user entry holds the player's sign-in token: only the player may read the file.
    // SQLite gives its journal files the same permissions as the database file.
    QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    QSqlQuery query(db);
    // journal_mode touches the file first, so a file that is no database is found here; the
    // quick check then finds damaged pages in a database that opens.
    const char* const setup[] = {
        "PRAGMA journal_mode=WAL",
        "PRAGMA synchronous=FULL",
        // A removed sign-in token is overwritten, not left in the file's free pages.
        "PRAGMA secure_delete=ON",
        "PRAGMA quick_check",
    };
    for (const char* statement : setup) {
        if (!query.exec(QString::fromLatin1(statement)))
            return failure(statement, query.lastError());
    }
    if (!query.next() || query.value(0).toString() != QStringLiteral("ok"))
        return Outcome::Damaged;
    query.finish();

    if (!query.exec(QStringLiteral(
            "CREATE TABLE IF NOT EXISTS entries (key TEXT PRIMARY KEY NOT NULL, value TEXT)")))
        return failure("creating the table", query.lastError());
    return Outcome::Done;
}

void TextStore::close()
{
    if (QSqlDatabase::contains(m_connectionName)) {
        {
            QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_connectionName);
    }
    m_open = false;
}

void TextStore::moveDamagedFileAside()
{
    const QString suffix = QStringLiteral(".damaged-")
        + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd'T'HHmmsszzz'Z'"));
    const QString aside = m_path + suffix;
    if (!QFile::rename(m_path, aside)) {
        bf::logLine("Local store at " + m_path.toStdString()
                    + " is damaged and could not be moved aside; it stays unused");
        return;
    }
    // The journal files belong to the damaged database: keep them with it.
    for (const QString& journal : {QStringLiteral("-wal"), QStringLiteral("-shm")}) {
        if (QFile::exists(m_path + journal))
            QFile::rename(m_path + journal, aside + journal);
    }
    bf::logLine("Local store at " + m_path.toStdString() + " was damaged: moved it to "
                + aside.toStdString() + " and started a fresh one");
}

TextStore::Outcome TextStore::tryRead(const QString& key, std::optional<QString>& text)
{
    QSqlQuery query(QSqlDatabase::database(m_connectionName, false));
    query.prepare(QStringLiteral("SELECT value, typeof(value) FROM entries WHERE key = ?"));
    query.addBindValue(key);
    if (!query.exec())
        return failure("reading", query.lastError());
    // Only text entries count: anything else stored under a key reads as none.
    if (query.next() && query.value(1).toString() == QStringLiteral("text"))
        text = query.value(0).toString();
    return Outcome::Done;
}

TextStore::Outcome TextStore::tryWrite(const QString& key, const std::optional<QString>& text)
{
    QSqlQuery query(QSqlDatabase::database(m_connectionName, false));
    if (text) {
        query.prepare(QStringLiteral("INSERT INTO entries (key, value) VALUES (?, ?) "
                                     "ON CONFLICT (key) DO UPDATE SET value = excluded.value"));
        query.addBindValue(key);
        // A null QString would be bound as SQL NULL; an empty text is still a text.
        query.addBindValue(text->isNull() ? QStringLiteral("") : *text);
    } else {
        query.prepare(QStringLiteral("DELETE FROM entries WHERE key = ?"));
        query.addBindValue(key);
    }
    // One statement outside any open transaction: SQLite commits it durably on its own.
    if (!query.exec())
        return failure("writing", query.lastError());
    // The write-ahead log still holds the replaced text (a signed-out token): move the change into
    // the database, whose freed space secure_delete has zeroed, and empty the log. The write is
    // already durable, so a failed checkpoint only leaves the log for the next one.
    QSqlQuery checkpoint(QSqlDatabase::database(m_connectionName, false));
    if (!checkpoint.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")))
        failure("emptying the log", checkpoint.lastError());
    return Outcome::Done;
}
