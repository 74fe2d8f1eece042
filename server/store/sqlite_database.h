// SPDX-License-Identifier: MIT
// The default store: one SQLite file in the data folder, a pool of reading connections and one
// writer that commits in groups (see WriteQueue).
#pragma once

#include <filesystem>
#include <map>
#include <memory>

#include "store/database.h"
#include "store/write_queue.h"

struct sqlite3;
struct sqlite3_stmt;

namespace bf::server {

class SqliteCursor final : public StatementCursor {
public:
    explicit SqliteCursor(sqlite3_stmt* statement) : m_statement(statement) {}
    SqliteCursor(const SqliteCursor&) = delete;
    SqliteCursor& operator=(const SqliteCursor&) = delete;
    ~SqliteCursor() override;

    void bindText(int index, std::string_view text) override;
    void bindInteger(int index, std::int64_t number) override;
    void bindReal(int index, const std::optional<double>& number) override;
    bool step() override;
    std::string text(int column) const override;
    std::int64_t integer(int column) const override;
    std::optional<double> real(int column) const override;
    bool isNull(int column) const override;
    void reset() override;

private:
    sqlite3_stmt* m_statement;
};

class SqliteConnection final : public Connection {
public:
    explicit SqliteConnection(const std::filesystem::path& file);
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;
    ~SqliteConnection() override;

    void exec(const char* sql) override;
    std::int64_t changes() const override;
    void beginRead() override;
    void endRead() override;
    bool usable() override { return true; }

protected:
    StatementCursor& cursor(const char* sql) override;

private:
    [[noreturn]] void fail(std::string_view what) const;

    sqlite3* m_db = nullptr;
    // Finalized before the database is closed.
    std::map<const char*, std::unique_ptr<SqliteCursor>> m_cursors;
};

// BEGIN IMMEDIATE ... COMMIT: takes the write lock up front, so two writers never deadlock on an
// upgrade; anything not committed is rolled back when the transaction is left.
class SqliteTransaction {
public:
    explicit SqliteTransaction(Connection& connection);
    SqliteTransaction(const SqliteTransaction&) = delete;
    SqliteTransaction& operator=(const SqliteTransaction&) = delete;
    ~SqliteTransaction();

    void commit();

private:
    Connection& m_connection;
    bool m_open = true;
};

class SqliteDatabase final : public Database {
public:
    // Opens and migrates the database file; makes it when it is missing only if `mayCreate`,
    // else throws StoreError naming the file.
    explicit SqliteDatabase(std::filesystem::path file, bool mayCreate = true);

    // One process owns a SQLite file: there is nobody else to wait for.
    void whileAlone(const std::function<void()>& work) override { work(); }
    // Only this process writes the catalogue, and it reloads its cache after its own writes.
    std::int64_t catalogueVersion() override { return 0; }
    bool shared() const override { return false; }
    bool groupsCommits() const override { return true; } // the write queue

protected:
    void runWrite(const std::function<void(Connection&)>& work) override;
    std::unique_ptr<Connection> open() override;

private:
    // Database, journal and shared-memory files readable and writable by their owner only.
    void keepToOwner() const;

    std::filesystem::path m_file;
    std::unique_ptr<WriteQueue> m_writes;
};

} // namespace bf::server
