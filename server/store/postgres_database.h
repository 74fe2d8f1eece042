// SPDX-License-Identifier: MIT
// The store of servers that share one PostgreSQL database (libpq). Every write is its own
// READ COMMITTED transaction, retried when it loses a race with another one (a duplicate key, a
// deadlock), and answered only after PostgreSQL has committed it. The jobs stay correct at that
// level because each changes a balance or a counter in one conditional statement, and locks the
// pet it reorders first. A lost connection is thrown away; the next request
// opens a new one, so the server recovers on its own once the database is back.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "store/database.h"

struct pg_conn;
struct pg_result;

namespace bf::server {

// A failure PostgreSQL reported, with its SQLSTATE ("40001": lost a serialization race).
class PostgresError : public StoreError {
public:
    PostgresError(const std::string& message, std::string sqlState)
        : StoreError(message), m_sqlState(std::move(sqlState)) {}
    const std::string& sqlState() const { return m_sqlState; }

private:
    std::string m_sqlState;
};

class PostgresConnection;

class PostgresCursor final : public StatementCursor {
public:
    PostgresCursor(PostgresConnection& connection, std::string name, int parameters)
        : m_connection(connection), m_name(std::move(name)), m_parameters(parameters) {}
    PostgresCursor(const PostgresCursor&) = delete;
    PostgresCursor& operator=(const PostgresCursor&) = delete;
    ~PostgresCursor() override;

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
    std::optional<std::string>& slot(int index);

    PostgresConnection& m_connection;
    const std::string m_name;
    const int m_parameters;
    std::vector<std::optional<std::string>> m_values;
    pg_result* m_result = nullptr;
    int m_row = -1;
};

class PostgresConnection final : public Connection {
public:
    // `uri` in libpq's syntax; a password comes from the password file, never from a log line.
    explicit PostgresConnection(const std::string& uri);
    PostgresConnection(const PostgresConnection&) = delete;
    PostgresConnection& operator=(const PostgresConnection&) = delete;
    ~PostgresConnection() override;

    void exec(const char* sql) override;
    std::int64_t changes() const override { return m_changes; }
    void beginRead() override;
    void endRead() override;
    bool usable() override;

    // Runs a prepared statement; the caller owns the result.
    pg_result* execute(const std::string& name, const std::vector<std::optional<std::string>>& values);

protected:
    StatementCursor& cursor(const char* sql) override;

private:
    // Takes ownership of `result`; throws unless it reports success.
    pg_result* checked(pg_result* result, std::string_view what);

    pg_conn* m_connection = nullptr;
    std::int64_t m_changes = 0;
    std::map<const char*, std::unique_ptr<PostgresCursor>> m_cursors;
};

class PostgresDatabase final : public Database {
public:
    // Connects, and creates or migrates the schema while no other instance does. Keeps at most
    // `maxConnections` connections open.
    explicit PostgresDatabase(std::string uri, std::size_t maxConnections = kDefaultConnections);

    void whileAlone(const std::function<void()>& work) override;
    std::int64_t catalogueVersion() override;
    bool shared() const override { return true; }
    bool groupsCommits() const override { return false; }
    std::optional<BatchStatements> batchStatements() const override;

    // PostgreSQL does the most work with about two busy connections per core of its machine;
    // more only switch between each other. Four suit a couple of instances on a small server.
    static constexpr std::size_t kDefaultConnections = 4;

protected:
    void runWrite(const std::function<void(Connection&)>& work) override;
    void runStatementWrite(const std::function<void(Connection&)>& work) override;
    std::unique_ptr<Connection> open() override;

private:
    // Runs `attempt` again while it loses races with other transactions.
    void retryingRaces(const std::function<void(Connection&)>& attempt);

    std::string m_uri;
};

} // namespace bf::server
