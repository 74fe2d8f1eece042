// The store every request handler works through: SQLite in the data folder, or a PostgreSQL
// database shared by several server instances. Handlers and the account, pet and catalogue code
// write SQL that both understand ("?1" parameters, ON CONFLICT, no engine-only functions) and
// never learn which one runs; the one exception is the coins of many requests written together,
// which only a store that commits each write alone is given (see groupsCommits()).
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace bf::server {

// The store could not do what was asked (disk full, database locked or unreachable, corrupt file).
class StoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A write whose outcome never came back (the connection to the database was lost while it was
// being committed): it may or may not have been applied.
class StoreOutcomeUnknown : public StoreError {
public:
    using StoreError::StoreError;
};

// One prepared statement of one connection, run with the parameters bound since its last reset.
class StatementCursor {
public:
    virtual ~StatementCursor() = default;
    virtual void bindText(int index, std::string_view text) = 0;
    virtual void bindInteger(int index, std::int64_t number) = 0;
    virtual void bindReal(int index, const std::optional<double>& number) = 0;
    virtual bool step() = 0;
    virtual std::string text(int column) const = 0;
    virtual std::int64_t integer(int column) const = 0;
    virtual std::optional<double> real(int column) const = 0;
    virtual bool isNull(int column) const = 0;
    virtual void reset() = 0;
};

class Statement {
public:
    explicit Statement(StatementCursor& cursor) : m_cursor(cursor) {}
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement() { m_cursor.reset(); } // ready for its next use

    Statement& bind(int index, std::string_view text)
    {
        m_cursor.bindText(index, text);
        return *this;
    }
    Statement& bind(int index, std::int64_t number)
    {
        m_cursor.bindInteger(index, number);
        return *this;
    }
    Statement& bind(int index, const std::optional<double>& number)
    {
        m_cursor.bindReal(index, number);
        return *this;
    }

    // True while a row is available.
    bool step() { return m_cursor.step(); }
    // Runs a statement that returns no rows.
    void run()
    {
        while (step()) {
        }
    }

    std::string text(int column) const { return m_cursor.text(column); }
    std::int64_t integer(int column) const { return m_cursor.integer(column); }
    std::optional<double> real(int column) const { return m_cursor.real(column); }
    bool isNull(int column) const { return m_cursor.isNull(column); }

private:
    StatementCursor& m_cursor;
};

class Connection {
public:
    virtual ~Connection() = default;

    virtual void exec(const char* sql) = 0;
    // `sql` must be a string literal: it keys the cache of prepared statements.
    Statement prepare(const char* sql) { return Statement(cursor(sql)); }
    // Rows changed by the last statement.
    virtual std::int64_t changes() const = 0;

    // Reads between these see one consistent snapshot.
    virtual void beginRead() = 0;
    virtual void endRead() = 0;

    // False once the connection is lost; it is then thrown away instead of being reused.
    virtual bool usable() = 0;

protected:
    virtual StatementCursor& cursor(const char* sql) = 0;
};

// Reads in its lifetime see one consistent snapshot.
class ReadSnapshot {
public:
    explicit ReadSnapshot(Connection& connection) : m_connection(connection) { connection.beginRead(); }
    ReadSnapshot(const ReadSnapshot&) = delete;
    ReadSnapshot& operator=(const ReadSnapshot&) = delete;
    ~ReadSnapshot()
    {
        try {
            m_connection.endRead();
        } catch (const StoreError&) {
            // A read transaction has nothing to lose; the connection stays usable.
        }
    }

private:
    Connection& m_connection;
};

class Database {
public:
    virtual ~Database() = default;

    // Runs `job` as one atomic write; answers once it is durably committed. An exception from
    // `job` undoes its changes and is rethrown here. A job may run more than once (a store may
    // retry a transaction that lost a race), so it must only touch the database.
    template <class Job>
    auto write(Job&& job) -> std::invoke_result_t<Job&, Connection&>
    {
        const WriteTimer timer(*this);
        using Result = std::invoke_result_t<Job&, Connection&>;
        if constexpr (std::is_void_v<Result>) {
            runWrite([&job](Connection& connection) { job(connection); });
        } else {
            std::optional<Result> result;
            runWrite([&job, &result](Connection& connection) { result.emplace(job(connection)); });
            return std::move(*result);
        }
    }

    // As write(), for a job that runs exactly one statement: a store that commits each
    // statement by itself spares the transaction's round trips. The answer still comes after the
    // commit. Meant for the writes made on every request.
    template <class Job>
    auto writeStatement(Job&& job) -> std::invoke_result_t<Job&, Connection&>
    {
        const WriteTimer timer(*this);
        using Result = std::invoke_result_t<Job&, Connection&>;
        std::optional<Result> result;
        runStatementWrite([&job, &result](Connection& connection) { result.emplace(job(connection)); });
        return std::move(*result);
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

    // Totals for the server's metrics.
    struct Timing {
        double seconds = 0;
        std::uint64_t count = 0;
    };
    // Leases that had to wait for a free connection, and how long they waited.
    Timing connectionWaits() const { return timing(m_waitNanos, m_waits); }
    // Writes, from being asked for to their commit (a queue's wait included).
    Timing writeTimes() const { return timing(m_writeNanos, m_writes); }

    // Runs `work` while no other server instance on this database runs its own: schema changes
    // and the seed import, when several instances start together.
    virtual void whileAlone(const std::function<void()>& work) = 0;

    // Changes whenever the stored catalogue changes, whoever changed it; a cached catalogue
    // older than this is stale.
    virtual std::int64_t catalogueVersion() = 0;

    // True when other server instances may share the database, so that nothing may be kept in
    // one instance's memory only.
    virtual bool shared() const = 0;

    // True when the store itself commits concurrent writes together (one writer that commits
    // many at once). Otherwise every write is a commit of its own, and the writes made on every
    // request are worth combining before they reach the store.
    virtual bool groupsCommits() const = 0;

protected:
    // `maxConnections` 0: no limit.
    explicit Database(std::size_t maxConnections) : m_maxConnections(maxConnections) {}

    virtual void runWrite(const std::function<void(Connection&)>& work) = 0;
    virtual void runStatementWrite(const std::function<void(Connection&)>& work) { runWrite(work); }
    virtual std::unique_ptr<Connection> open() = 0;

private:
    class WriteTimer {
    public:
        explicit WriteTimer(Database& database)
            : m_database(database), m_start(std::chrono::steady_clock::now()) {}
        WriteTimer(const WriteTimer&) = delete;
        WriteTimer& operator=(const WriteTimer&) = delete;
        ~WriteTimer()
        {
            m_database.m_writeNanos += static_cast<std::uint64_t>(
                std::chrono::duration_cast<std::chrono::nanoseconds>(
                    std::chrono::steady_clock::now() - m_start).count());
            ++m_database.m_writes;
        }

    private:
        Database& m_database;
        std::chrono::steady_clock::time_point m_start;
    };
    static Timing timing(const std::atomic<std::uint64_t>& nanos,
                         const std::atomic<std::uint64_t>& count)
    {
        return Timing{.seconds = static_cast<double>(nanos.load()) / 1e9, .count = count.load()};
    }

    void giveBack(std::unique_ptr<Connection> connection);
    bool hasRoom() const { return m_maxConnections == 0 || m_leased < m_maxConnections; }
    // Wakes the longest waiting request when a connection is free for it.
    void callNext();

    const std::size_t m_maxConnections;
    std::mutex m_mutex;
    // Requests waiting for a connection, first come first served: under load, a request that
    // just arrived must not take the connection another has been waiting for.
    std::deque<std::condition_variable*> m_waiting;
    std::size_t m_leased = 0;
    std::vector<std::unique_ptr<Connection>> m_idle;
    std::atomic<std::uint64_t> m_waitNanos{0};
    std::atomic<std::uint64_t> m_waits{0};
    std::atomic<std::uint64_t> m_writeNanos{0};
    std::atomic<std::uint64_t> m_writes{0};
};

} // namespace bf::server
