// SQLite access: a pool of connections to one database file, prepared statements kept per
// connection, and transactions that either commit whole or roll back.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "store/write_queue.h"

struct sqlite3;
struct sqlite3_stmt;

namespace bf::server {

// The store could not do what was asked (disk full, database locked for too long, corrupt file).
class StoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Statement {
public:
    explicit Statement(sqlite3_stmt* statement) : m_statement(statement) {}
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement(); // resets the statement for its next use

    Statement& bind(int index, std::string_view text);
    Statement& bind(int index, std::int64_t number);
    Statement& bind(int index, const std::optional<double>& number);

    // True while a row is available.
    bool step();
    // Runs a statement that returns no rows.
    void run();

    std::string text(int column) const;
    std::int64_t integer(int column) const;
    std::optional<double> real(int column) const;
    bool isNull(int column) const;

private:
    sqlite3_stmt* m_statement;
};

class Connection {
public:
    explicit Connection(const std::filesystem::path& file);
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection();

    void exec(const char* sql);
    // `sql` must be a string literal: it keys the cache of prepared statements.
    Statement prepare(const char* sql);
    std::int64_t changes() const;

private:
    [[noreturn]] void fail(std::string_view what) const;

    sqlite3* m_db = nullptr;
    std::map<const char*, sqlite3_stmt*> m_statements;
};

// BEGIN IMMEDIATE ... COMMIT: takes the write lock up front, so two writers never deadlock on an
// upgrade; anything not committed is rolled back when the transaction is left.
class Transaction {
public:
    explicit Transaction(Connection& connection);
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    ~Transaction();

    void commit();

private:
    Connection& m_connection;
    bool m_open = true;
};

class Database {
public:
    // Opens (creating when needed) and migrates the database file.
    explicit Database(std::filesystem::path file);

    // Runs `job` as one atomic write (see WriteQueue); answers once it is durably committed.
    template <class Job>
    auto write(Job&& job)
    {
        return m_writes->run(std::forward<Job>(job));
    }

    class Lease {
    public:
        Lease(Database& owner, std::unique_ptr<Connection> connection)
            : m_owner(owner), m_connection(std::move(connection)) {}
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        ~Lease() { m_owner.giveBack(std::move(m_connection)); }
        Connection& operator*() { return *m_connection; }
        Connection* operator->() { return m_connection.get(); }

    private:
        Database& m_owner;
        std::unique_ptr<Connection> m_connection;
    };

    // A connection for the calling thread's reads.
    Lease connection();

private:
    void giveBack(std::unique_ptr<Connection> connection);
    // Database, journal and shared-memory files readable and writable by their owner only.
    void keepToOwner() const;

    std::filesystem::path m_file;
    std::mutex m_mutex;
    std::vector<std::unique_ptr<Connection>> m_idle;
    std::unique_ptr<WriteQueue> m_writes;
};

} // namespace bf::server
