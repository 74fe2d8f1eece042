// SPDX-License-Identifier: MIT
#include "store/sqlite_database.h"

#include "store/sqlite_schema.h"

#include <sqlite3.h>

namespace bf::server {

SqliteCursor::~SqliteCursor()
{
    sqlite3_finalize(m_statement);
}

void SqliteCursor::reset()
{
    sqlite3_reset(m_statement);
    sqlite3_clear_bindings(m_statement);
}

void SqliteCursor::bindText(int index, std::string_view text)
{
    sqlite3_bind_text(m_statement, index, text.data(), static_cast<int>(text.size()),
                      SQLITE_TRANSIENT);
}

void SqliteCursor::bindInteger(int index, std::int64_t number)
{
    sqlite3_bind_int64(m_statement, index, number);
}

void SqliteCursor::bindReal(int index, const std::optional<double>& number)
{
    if (number)
        sqlite3_bind_double(m_statement, index, *number);
    else
        sqlite3_bind_null(m_statement, index);
}

bool SqliteCursor::step()
{
    const int rc = sqlite3_step(m_statement);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    throw StoreError(std::string("database step failed: ")
                     + sqlite3_errmsg(sqlite3_db_handle(m_statement)));
}

std::string SqliteCursor::text(int column) const
{
    const auto* bytes = sqlite3_column_text(m_statement, column);
    const int size = sqlite3_column_bytes(m_statement, column);
    return bytes ? std::string(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(size))
                 : std::string();
}

std::int64_t SqliteCursor::integer(int column) const
{
    return sqlite3_column_int64(m_statement, column);
}

std::optional<double> SqliteCursor::real(int column) const
{
    if (isNull(column))
        return std::nullopt;
    return sqlite3_column_double(m_statement, column);
}

bool SqliteCursor::isNull(int column) const
{
    return sqlite3_column_type(m_statement, column) == SQLITE_NULL;
}

SqliteConnection::SqliteConnection(const std::filesystem::path& file)
{
    const int rc = sqlite3_open_v2(file.c_str(), &m_db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE
                                       | SQLITE_OPEN_NOMUTEX,
                                   nullptr);
    if (rc != SQLITE_OK) {
        const std::string message = m_db ? sqlite3_errmsg(m_db) : "out of memory";
        sqlite3_close(m_db);
        throw StoreError("cannot open database " + file.string() + ": " + message);
    }
    sqlite3_busy_timeout(m_db, 5000);
    // WAL lets readers run beside the one writer; FULL syncs every commit so an answered
    // request survives a power cut or kill -9. The writer gives each request of a commit a
    // savepoint, whose journal of the pages it changed would otherwise spill to a file in
    // /var/tmp past 64 KiB: a page and a write more for every page a batch of answers changes.
    exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA foreign_keys=ON; "
         "PRAGMA temp_store=MEMORY;");
}

SqliteConnection::~SqliteConnection()
{
    m_cursors.clear();
    sqlite3_close(m_db);
}

void SqliteConnection::fail(std::string_view what) const
{
    throw StoreError(std::string(what) + ": " + sqlite3_errmsg(m_db));
}

void SqliteConnection::exec(const char* sql)
{
    char* error = nullptr;
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error ? error : "unknown error";
        sqlite3_free(error);
        throw StoreError("database command failed: " + message);
    }
}

StatementCursor& SqliteConnection::cursor(const char* sql)
{
    auto found = m_cursors.find(sql);
    if (found == m_cursors.end()) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v3(m_db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr)
            != SQLITE_OK)
            fail("cannot prepare a database statement");
        found = m_cursors.emplace(sql, std::make_unique<SqliteCursor>(statement)).first;
    }
    return *found->second;
}

std::int64_t SqliteConnection::changes() const
{
    return sqlite3_changes64(m_db);
}

void SqliteConnection::beginRead()
{
    exec("BEGIN");
}

void SqliteConnection::endRead()
{
    exec("COMMIT");
}

SqliteTransaction::SqliteTransaction(Connection& connection) : m_connection(connection)
{
    m_connection.exec("BEGIN IMMEDIATE");
}

SqliteTransaction::~SqliteTransaction()
{
    if (m_open) {
        try {
            m_connection.exec("ROLLBACK");
        } catch (const StoreError&) {
            // SQLite already rolled back on its own (e.g. after a full disk).
        }
    }
}

void SqliteTransaction::commit()
{
    m_connection.exec("COMMIT");
    m_open = false;
}

SqliteDatabase::SqliteDatabase(std::filesystem::path file, bool mayCreate)
    : Database(0), m_file(std::move(file))
{
    // A mistyped folder must not become a new, empty set of accounts.
    if (!mayCreate && !std::filesystem::exists(m_file))
        throw StoreError("no database at " + m_file.string()
                         + " (is --data right? the server makes it on its first start)");
    {
        SqliteConnection first(m_file);
        migrateSqlite(first);
    }
    m_writes = std::make_unique<WriteQueue>(m_file);
    keepToOwner();
}

void SqliteDatabase::keepToOwner() const
{
    // The file holds password hashes and token digests. SQLite gives the -wal and -shm files the
    // database's mode; files left readable by an earlier version or another umask are narrowed.
    namespace fs = std::filesystem;
    for (const char* suffix : {"", "-wal", "-shm"}) {
        fs::path path = m_file;
        path += suffix;
        std::error_code notThereYet;
        fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write, notThereYet);
    }
}

void SqliteDatabase::runWrite(const std::function<void(Connection&)>& work)
{
    m_writes->submit(work);
}

std::unique_ptr<Connection> SqliteDatabase::open()
{
    return std::make_unique<SqliteConnection>(m_file);
}

} // namespace bf::server
