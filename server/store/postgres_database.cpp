// SPDX-License-Identifier: MIT
#include "store/postgres_database.h"

#include "store/postgres_schema.h"

#include <libpq-fe.h>

#include <poll.h>

#include <charconv>
#include <chrono>
#include <cstdlib>
#include <random>
#include <thread>

namespace bf::server {

namespace {

// Any 64-bit number no other application on the database uses for its advisory locks.
constexpr const char* kStartupLock = "SELECT pg_advisory_lock(7092611548466937412)";
constexpr const char* kStartupUnlock = "SELECT pg_advisory_unlock(7092611548466937412)";

// Every statement of a request ends within 5 s; an open transaction left idle (a stuck
// instance) is ended by the server after 15 s, releasing its row locks.
constexpr const char* kSessionOptions =
    "-c statement_timeout=5000 -c idle_in_transaction_session_timeout=15000";

// The connection failed under a write that had been sent: PostgreSQL may have committed it.
bool connectionLost(const PostgresError& error)
{
    return error.sqlState().empty() || error.sqlState().starts_with("08");
}

// A write that lost a race with another transaction is run again; more losses in a row than this
// mean heavy contention on one row, reported as a store failure.
constexpr int kWriteAttempts = 12;

// Another transaction got there first: run again, and the job sees what that one committed
// (a name that is now taken, an accessory now owned) and answers accordingly.
bool lostRace(const PostgresError& error)
{
    // serialization_failure, deadlock_detected, unique_violation
    return error.sqlState() == "40001" || error.sqlState() == "40P01" || error.sqlState() == "23505";
}

// The shared statements use SQLite's "?N" parameters; PostgreSQL spells them "$N".
std::string withDollarParameters(std::string_view sql, int& highest)
{
    std::string out;
    out.reserve(sql.size());
    highest = 0;
    for (std::size_t i = 0; i < sql.size(); ++i) {
        if (sql[i] != '?') {
            out += sql[i];
            continue;
        }
        out += '$';
        int number = 0;
        while (i + 1 < sql.size() && sql[i + 1] >= '0' && sql[i + 1] <= '9') {
            number = number * 10 + (sql[i + 1] - '0');
            out += sql[++i];
        }
        highest = std::max(highest, number);
    }
    return out;
}

} // namespace

PostgresCursor::~PostgresCursor()
{
    PQclear(m_result);
}

std::optional<std::string>& PostgresCursor::slot(int index)
{
    if (index < 1 || index > m_parameters)
        throw StoreError("a database statement was given a parameter it does not have");
    if (m_values.size() < static_cast<std::size_t>(m_parameters))
        m_values.resize(static_cast<std::size_t>(m_parameters));
    return m_values[static_cast<std::size_t>(index - 1)];
}

void PostgresCursor::bindText(int index, std::string_view text)
{
    slot(index) = std::string(text);
}

void PostgresCursor::bindInteger(int index, std::int64_t number)
{
    slot(index) = std::to_string(number);
}

void PostgresCursor::bindReal(int index, const std::optional<double>& number)
{
    if (!number) {
        slot(index).reset();
        return;
    }
    char text[32];
    // The shortest text that reads back as the same double.
    const auto [end, error] = std::to_chars(text, text + sizeof text, *number);
    slot(index) = std::string(text, end);
}

bool PostgresCursor::step()
{
    if (!m_result) {
        m_values.resize(static_cast<std::size_t>(m_parameters));
        m_result = m_connection.execute(m_name, m_values);
        m_row = -1;
    }
    ++m_row;
    return m_row < PQntuples(m_result);
}

std::string PostgresCursor::text(int column) const
{
    return std::string(PQgetvalue(m_result, m_row, column),
                       static_cast<std::size_t>(PQgetlength(m_result, m_row, column)));
}

std::int64_t PostgresCursor::integer(int column) const
{
    const char* value = PQgetvalue(m_result, m_row, column);
    const char* end = value + PQgetlength(m_result, m_row, column);
    std::int64_t number = 0;
    if (std::from_chars(value, end, number).ec != std::errc())
        return 0; // NULL, as SQLite reads it
    return number;
}

std::optional<double> PostgresCursor::real(int column) const
{
    if (isNull(column))
        return std::nullopt;
    return std::strtod(PQgetvalue(m_result, m_row, column), nullptr);
}

bool PostgresCursor::isNull(int column) const
{
    return PQgetisnull(m_result, m_row, column) != 0;
}

void PostgresCursor::reset()
{
    PQclear(m_result);
    m_result = nullptr;
    m_row = -1;
    m_values.clear();
}

PostgresConnection::PostgresConnection(const std::string& uri)
{
    // Defaults first: whatever the operator's address sets overrides them. A statement that
    // waits on a held row gives up after the statement timeout and is rolled back, so a request
    // told it failed never finds its write applied later; a database machine that vanishes is
    // noticed by the keepalives and the TCP user timeout instead of after the system's ~15 min.
    const char* keys[] = {"connect_timeout", "application_name", "options", "keepalives",
                          "keepalives_idle", "keepalives_interval", "keepalives_count",
                          "tcp_user_timeout", "dbname", nullptr};
    const char* values[] = {"5", "brackenfold-server", kSessionOptions, "1", "10", "5", "3",
                            "10000", uri.c_str(), nullptr};
    m_connection = PQconnectdbParams(keys, values, 1);
    if (PQstatus(m_connection) != CONNECTION_OK) {
        // libpq's message names the host and the reason, never the password.
        const std::string message = m_connection ? PQerrorMessage(m_connection) : "out of memory";
        PQfinish(m_connection);
        m_connection = nullptr;
        throw StoreError("cannot connect to the PostgreSQL database: " + message);
    }
    PQsetNoticeProcessor(m_connection, [](void*, const char*) {}, nullptr);
}

PostgresConnection::~PostgresConnection()
{
    m_cursors.clear();
    PQfinish(m_connection);
}

pg_result* PostgresConnection::checked(pg_result* result, std::string_view what)
{
    const ExecStatusType status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) {
        const char* changed = PQcmdTuples(result);
        m_changes = changed && *changed ? std::atoll(changed) : 0;
        return result;
    }
    const char* field = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    const std::string state = field ? field : "";
    std::string message(what);
    message += ": ";
    message += result ? PQresultErrorMessage(result) : PQerrorMessage(m_connection);
    while (!message.empty() && (message.back() == '\n' || message.back() == ' '))
        message.pop_back();
    PQclear(result);
    throw PostgresError(message, state);
}

void PostgresConnection::exec(const char* sql)
{
    PQclear(checked(PQexec(m_connection, sql), "database command failed"));
}

pg_result* PostgresConnection::execute(const std::string& name,
                                       const std::vector<std::optional<std::string>>& values)
{
    std::vector<const char*> pointers;
    pointers.reserve(values.size());
    for (const auto& value : values)
        pointers.push_back(value ? value->c_str() : nullptr);
    return checked(PQexecPrepared(m_connection, name.c_str(), static_cast<int>(pointers.size()),
                                  pointers.data(), nullptr, nullptr, 0),
                   "database statement failed");
}

StatementCursor& PostgresConnection::cursor(const char* sql)
{
    auto found = m_cursors.find(sql);
    if (found == m_cursors.end()) {
        int parameters = 0;
        const std::string text = withDollarParameters(sql, parameters);
        // Appended rather than `"s" + std::to_string(...)`, which trips GCC 12's -Wrestrict
        // false positive (GCC bug 105651) in Release builds.
        std::string name = "s";
        name += std::to_string(m_cursors.size());
        PQclear(checked(PQprepare(m_connection, name.c_str(), text.c_str(), 0, nullptr),
                        "cannot prepare a database statement"));
        found = m_cursors
                    .emplace(sql, std::make_unique<PostgresCursor>(*this, name, parameters))
                    .first;
    }
    return *found->second;
}

void PostgresConnection::beginRead()
{
    exec("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
}

void PostgresConnection::endRead()
{
    exec("COMMIT");
}

bool PostgresConnection::usable()
{
    if (PQstatus(m_connection) != CONNECTION_OK || PQtransactionStatus(m_connection) != PQTRANS_IDLE)
        return false;
    // A server that went away while this connection sat idle has closed its end: the socket
    // reads as ready. Finding that out costs no round trip.
    pollfd socket{.fd = PQsocket(m_connection), .events = POLLIN, .revents = 0};
    if (::poll(&socket, 1, 0) > 0) {
        if (PQconsumeInput(m_connection) == 0 || PQstatus(m_connection) != CONNECTION_OK)
            return false;
        while (PGnotify* notice = PQnotifies(m_connection))
            PQfreemem(notice);
    }
    return true;
}

PostgresDatabase::PostgresDatabase(std::string uri, std::size_t maxConnections)
    : Database(maxConnections), m_uri(std::move(uri))
{
    whileAlone([this] {
        auto connection = this->connection();
        migratePostgres(*connection);
    });
}

std::unique_ptr<Connection> PostgresDatabase::open()
{
    return std::make_unique<PostgresConnection>(m_uri);
}

void PostgresDatabase::whileAlone(const std::function<void()>& work)
{
    // A session lock on a connection of its own, held until the work is done; PostgreSQL
    // releases it by itself if this process dies meanwhile.
    PostgresConnection lock(m_uri);
    // Another instance's migration may take longer than a request's statement timeout.
    lock.exec("SET statement_timeout = 0");
    lock.exec(kStartupLock);
    try {
        work();
    } catch (...) {
        try {
            lock.exec(kStartupUnlock);
        } catch (const StoreError&) {
            // Closing the connection releases it too.
        }
        throw;
    }
    lock.exec(kStartupUnlock);
}

std::int64_t PostgresDatabase::catalogueVersion()
{
    auto connection = this->connection();
    Statement select = connection->prepare("SELECT version FROM catalogue_version");
    if (!select.step())
        throw StoreError("the catalogue version row is missing");
    return select.integer(0);
}

void PostgresDatabase::runWrite(const std::function<void(Connection&)>& work)
{
    retryingRaces([&work](Connection& connection) {
        connection.exec("BEGIN");
        try {
            work(connection);
            // Returns once the commit is flushed (synchronous_commit), so an answered write
            // survives the loss of this instance.
            try {
                connection.exec("COMMIT");
            } catch (const PostgresError& error) {
                if (connectionLost(error))
                    throw StoreOutcomeUnknown(error.what());
                throw;
            }
        } catch (...) {
            try {
                connection.exec("ROLLBACK");
            } catch (const StoreError&) {
                // The connection is gone, and the transaction with it.
            }
            throw;
        }
    });
}

void PostgresDatabase::runStatementWrite(const std::function<void(Connection&)>& work)
{
    // Outside a transaction block the statement commits by itself, and its result arrives
    // after that commit is flushed: one round trip instead of three.
    try {
        retryingRaces(work);
    } catch (const PostgresError& error) {
        if (connectionLost(error))
            throw StoreOutcomeUnknown(error.what());
        throw;
    }
}

void PostgresDatabase::retryingRaces(const std::function<void(Connection&)>& attempt)
{
    thread_local std::minstd_rand jitter{std::random_device{}()};
    auto connection = this->connection();
    for (int round = 1;; ++round) {
        try {
            attempt(*connection);
            return;
        } catch (const PostgresError& error) {
            if (!lostRace(error) || round == kWriteAttempts)
                throw;
        }
        // Both losers of a race retrying at once would collide again.
        std::this_thread::sleep_for(std::chrono::microseconds(
            std::uniform_int_distribution<int>(0, 1000 * round)(jitter)));
    }
}

namespace {

// PostgreSQL's text form of an array, for binding a whole list to one parameter ("?1::text[]").
std::string postgresArray(const std::vector<std::string>& fields)
{
    std::string out = "{";
    for (const auto& field : fields) {
        if (out.size() > 1)
            out += ',';
        out += '"';
        for (char c : field) {
            if (c == '"' || c == '\\')
                out += '\\';
            out += c;
        }
        out += '"';
    }
    out += '}';
    return out;
}

// The arrays carry the whole group in one statement. The accounts are locked in the order of
// their ids, so that two instances' groups wait for each other instead of deadlocking.
constexpr const char* kGrantCoins =
    "WITH grants AS ("
    "  SELECT * FROM unnest(?1::text[], ?2::bigint[], ?3::bigint[]) AS g(hash, now, amount)), "
    "owners AS ("
    "  SELECT grants.hash, tokens.user_id, grants.amount FROM grants"
    "  JOIN tokens ON tokens.hash = grants.hash AND tokens.expires_at > grants.now), "
    "locked AS MATERIALIZED ("
    "  SELECT id FROM users WHERE id IN (SELECT user_id FROM owners) ORDER BY id FOR UPDATE), "
    "updated AS ("
    "  UPDATE users SET coin = users.coin + added.amount"
    "  FROM (SELECT user_id, SUM(amount)::bigint AS amount FROM owners GROUP BY user_id) AS added"
    "  WHERE users.id = added.user_id AND users.id IN (SELECT id FROM locked)"
    "  RETURNING users.id, users.username, users.full_name, users.password_hash,"
    "    users.coin, users.is_admin, users.is_teacher) "
    "SELECT updated.id, updated.username, updated.full_name, updated.password_hash,"
    "  updated.coin, updated.is_admin, updated.is_teacher, owners.hash "
    "FROM owners JOIN updated ON updated.id = owners.user_id";

// The class's totals are written in the order of their keys, so that two children of one class
// sending at once wait for each other's rows instead of deadlocking.
constexpr const char* kRecordAnswers =
    "WITH input AS ("
    "  SELECT * FROM unnest(?2::text[], ?3::text[], ?4::int[], ?5::bigint[], ?6::bigint[])"
    "  AS a(id, question, is_right, answered_at, day)), "
    "member AS (SELECT class_id FROM class_members WHERE user_id = ?1::text), "
    "added AS ("
    "  INSERT INTO answers (user_id, id, class_id, question, is_right, answered_at, day, received_at)"
    "  SELECT ?1::text, input.id, member.class_id, input.question, input.is_right,"
    "    input.answered_at, input.day, ?7::bigint FROM input CROSS JOIN member"
    "  ON CONFLICT (user_id, id) DO NOTHING"
    "  RETURNING class_id, question, is_right, answered_at, day), "
    "children AS ("
    "  INSERT INTO child_days (class_id, user_id, day, rights, wrongs, last_at)"
    "  SELECT class_id, ?1::text, day, SUM(is_right), SUM(1 - is_right), MAX(answered_at)"
    "  FROM added GROUP BY class_id, day ORDER BY class_id, day"
    "  ON CONFLICT (class_id, user_id, day) DO UPDATE SET"
    "  rights = child_days.rights + excluded.rights,"
    "  wrongs = child_days.wrongs + excluded.wrongs,"
    "  last_at = GREATEST(child_days.last_at, excluded.last_at)), "
    "sums AS ("
    "  INSERT INTO question_days (class_id, question, day, rights, wrongs)"
    "  SELECT class_id, question, day, SUM(is_right), SUM(1 - is_right)"
    "  FROM added GROUP BY class_id, day, question ORDER BY class_id, day, question"
    "  ON CONFLICT (class_id, day, question) DO UPDATE SET"
    "  rights = question_days.rights + excluded.rights,"
    "  wrongs = question_days.wrongs + excluded.wrongs) "
    "SELECT count(*) FROM added";

} // namespace

std::optional<Database::BatchStatements> PostgresDatabase::batchStatements() const
{
    return BatchStatements{.grantCoins = kGrantCoins, .recordAnswers = kRecordAnswers, .list = postgresArray};
}

} // namespace bf::server
