// SPDX-License-Identifier: MIT
#include "functions/answer_store.h"

#include <atomic>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <QtConcurrent/QtConcurrentRun>

#include "log.h"

namespace {

// Keeps queued answers in a SQLite table and does all database work on one worker thread. Each
// public operation only queues a job, so callers do not wait for the disk; load() and settled()
// hand back futures. A job calls ensureOpen() first, which opens the file and creates the table on
// first use, and then looks the connection up by name. Jobs run in the order they were queued, so
// a load sees the writes requested before it. Failures are logged and not passed to the caller.
QString nextConnectionName()
{
    // Qt registers connections by name for the whole process, so two stores with the same name
    // would replace each other's connection.
    static std::atomic<int> counter{0};
    return QStringLiteral("brackenfold-answer-store-%1").arg(++counter);
}

void logFailure(const char* what, const QSqlQuery& query)
{
    bf::logLine(std::string("Answer store: ") + what + " failed: " + query.lastError().text().toStdString());
}

} // namespace

AnswerStore::AnswerStore(QString databasePath) : m_path(std::move(databasePath)), m_connection(nextConnectionName())
{
    // One thread that never expires: a SQLite connection may only be used by the thread that
    // opened it, and one thread also keeps the operations in the order they were started.
    m_worker.setMaxThreadCount(1);
    m_worker.setExpiryTimeout(-1);
}

AnswerStore::~AnswerStore()
{
    // Closing is queued like any other job: it runs on the thread that owns the connection, after
    // the writes still waiting.
    run([this] {
        if (QSqlDatabase::contains(m_connection)) {
            // The handle is a temporary that is gone by the next line, since removeDatabase()
            // expects no handle to the connection to be in use.
            QSqlDatabase::database(m_connection, false).close();
            QSqlDatabase::removeDatabase(m_connection);
        }
        m_open = false;
    });
    // The jobs use this object's members, so destruction blocks here until the last one has
    // finished.
    m_worker.waitForDone();
}

QString AnswerStore::besideStore(const QString& storePath)
{
    // Only the last suffix is cut: "data/pets.json" becomes "data/pets-answers.sqlite" in the same
    // folder.
    const QFileInfo store(storePath);
    return store.dir().filePath(store.completeBaseName() + QStringLiteral("-answers.sqlite"));
}

void AnswerStore::run(std::function<void()> job)
{
    // Equal priorities keep their order in the pool's queue.
    m_worker.start(std::move(job));
}

bool AnswerStore::ensureOpen()
{
    // To be called on the worker thread only, since it opens the connection there. A failure is
    // remembered, so later jobs give up at once instead of trying and logging again.
    if (m_open || m_failed)
        return m_open;
    // SQLite creates a missing file but not a missing folder.
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    db.setDatabaseName(m_path);
    if (!db.open()) {
        bf::logLine("Answer store: opening failed: " + db.lastError().text().toStdString());
        m_failed = true;
        return false;
    }
    // Only the player may read which questions they answered.
    QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QSqlQuery query(db);
    // The growing seq records the order of arrival, which load() and keepNewest() rely on, and the
    // unique id lets append() skip an answer that is already stored.
    const char* const setup[] = {
        "PRAGMA journal_mode=WAL",
        // An answer is on disk before the next operation: a crash keeps it for the next run.
        "PRAGMA synchronous=FULL",
        "CREATE TABLE IF NOT EXISTS answers (seq INTEGER PRIMARY KEY AUTOINCREMENT, id TEXT NOT NULL UNIQUE, "
        "account TEXT NOT NULL, question TEXT NOT NULL, right INTEGER NOT NULL, at INTEGER NOT NULL)",
    };
    for (const char* statement : setup) {
        if (!query.exec(QString::fromLatin1(statement))) {
            logFailure(statement, query);
            db.close();
            m_failed = true;
            return false;
        }
    }
    // Set only after the whole setup has succeeded, so an open store is sure to have its table.
    m_open = true;
    return true;
}

QFuture<std::vector<QueuedAnswer>> AnswerStore::load()
{
    return QtConcurrent::run(&m_worker, [this] {
        std::vector<QueuedAnswer> answers;
        // A first start has no file yet; reading makes none.
        if (!m_open && !QFileInfo::exists(m_path))
            return answers;
        if (!ensureOpen())
            return answers;
        // The false argument keeps the lookup from opening a closed connection; opening is left to
        // ensureOpen().
        QSqlQuery query(QSqlDatabase::database(m_connection, false));
        // Sorted by seq, so the oldest answer comes first, as the queue expects. A failed read
        // yields an empty list, not a failed future.
        if (!query.exec(QStringLiteral("SELECT account, id, question, right, at FROM answers ORDER BY seq"))) {
            logFailure("reading", query);
            return answers;
        }
        while (query.next())
            answers.push_back(QueuedAnswer{
                .account = query.value(0).toString().toStdString(),
                .answer = bf::QuizAnswer{.id = query.value(1).toString().toStdString(),
                                         .question = query.value(2).toString().toStdString(),
                                         .right = query.value(3).toLongLong() != 0,
                                         .at = query.value(4).toLongLong()}});
        return answers;
    });
}

void AnswerStore::append(const QueuedAnswer& answer)
{
    // The answer is copied into the job, because the caller's reference may be gone by the time
    // the job runs.
    run([this, answer] {
        if (!ensureOpen())
            return;
        QSqlQuery query(QSqlDatabase::database(m_connection, false));
        query.prepare(QStringLiteral(
            "INSERT OR IGNORE INTO answers (id, account, question, right, at) VALUES (?, ?, ?, ?, ?)"));
        query.addBindValue(QString::fromStdString(answer.answer.id));
        query.addBindValue(QString::fromStdString(answer.account));
        query.addBindValue(QString::fromStdString(answer.answer.question));
        query.addBindValue(answer.answer.right ? 1 : 0);
        query.addBindValue(qint64(answer.answer.at));
        if (!query.exec())
            logFailure("storing an answer", query);
    });
}

void AnswerStore::remove(const std::vector<std::string>& ids)
{
    run([this, ids] {
        // The empty check comes first, so a call with nothing to remove does not create the
        // database.
        if (ids.empty() || !ensureOpen())
            return;
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        // One transaction: one durable write for the whole batch.
        db.transaction();
        QSqlQuery query(db);
        query.prepare(QStringLiteral("DELETE FROM answers WHERE id = ?"));
        // The statement is prepared once; each exec() resets the binding position, so the next id
        // binds to the same placeholder. An id that fails is logged and the rest still go.
        for (const std::string& id : ids) {
            query.addBindValue(QString::fromStdString(id));
            if (!query.exec())
                logFailure("removing a sent answer", query);
        }
        if (!db.commit())
            bf::logLine("Answer store: removing sent answers failed: " + db.lastError().text().toStdString());
    });
}

void AnswerStore::keepNewest(std::size_t count)
{
    run([this, count] {
        if (!ensureOpen())
            return;
        QSqlQuery query(QSqlDatabase::database(m_connection, false));
        // Counting rows from the newest copes with gaps in seq: with 2, 5, 6 and 9 stored and a
        // count of 3, only 2 is deleted. With fewer rows than the count, nothing is.
        query.prepare(QStringLiteral(
            "DELETE FROM answers WHERE seq NOT IN (SELECT seq FROM answers ORDER BY seq DESC LIMIT ?)"));
        query.addBindValue(qint64(count));
        if (!query.exec())
            logFailure("dropping the oldest answers", query);
    });
}

void AnswerStore::removeAccount(const std::string& account)
{
    // Answers of this account appended earlier are already in the table when this runs, so they go
    // too; later ones stay.
    run([this, account] {
        if (!ensureOpen())
            return;
        QSqlQuery query(QSqlDatabase::database(m_connection, false));
        query.prepare(QStringLiteral("DELETE FROM answers WHERE account = ?"));
        query.addBindValue(QString::fromStdString(account));
        if (!query.exec())
            logFailure("forgetting an account's answers", query);
    });
}

QFuture<void> AnswerStore::settled()
{
    // An empty job at the end of the queue: with one thread, its future finishes once the jobs
    // queued before it are done. Jobs queued afterwards are not covered.
    return QtConcurrent::run(&m_worker, [] {});
}
