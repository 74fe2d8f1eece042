// SPDX-License-Identifier: MIT
// Runs brackenfold-server as a separate process in a temporary folder, with its own local CA,
// and talks to it through the real TLS stack, verifying the certificate against that CA.
#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <httplib.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "json.h"
#include "objects/http/api_result.h"

// QCOMPARE for JSON values, which QtTest cannot print.
#define QCOMPARE_JSON(actual, expected)                                                            \
    QVERIFY2(bf::Json(actual) == bf::Json(expected),                                                \
             (bf::Json(actual).dump() + " != " + bf::Json(expected).dump()).c_str())

namespace bf::test {

struct Reply {
    int status = 0;
    std::string body;
    httplib::Headers headers;
    Json json;          // the parsed body, or discarded when it is not JSON
    APIResult envelope; // meaningful when json is an object

    std::string description() const;
};

// A content folder like server/data, small enough to reason about in tests.
class ContentFixture {
public:
    ContentFixture();
    QString path() const { return m_dir.path(); }
    void writeFile(const QString& relative, const QByteArray& bytes) const;

private:
    QTemporaryDir m_dir;
};

// The test cluster named by BRACKENFOLD_TEST_POSTGRES_HOST (its socket folder), when the suite
// runs against PostgreSQL; each ServerProcess then gets a database of its own.
class TestPostgres {
public:
    static bool enabled();
    // A new, empty database; its URI. Empty on failure, with the reason in `error`.
    static std::string createDatabase(std::string& error);
    static void dropDatabase(const std::string& uri);
    // Refuses new connections and ends the open ones (false), or lets them in again (true).
    static bool setReachable(const std::string& uri, bool reachable);
    // Runs SQL on the database of `uri`; the first column of every row, or none on failure.
    static std::optional<std::vector<std::string>> query(const std::string& uri, const char* sql);
};

class ServerProcess {
public:
    // A fresh data folder with a certificate made by scripts/make-local-cert, and a fresh
    // database when the suite runs against PostgreSQL.
    explicit ServerProcess(QString contentFolder, bool onPostgres = TestPostgres::enabled());
    // Another instance on the same PostgreSQL database as `other` (a data folder of its own).
    ServerProcess(QString contentFolder, const ServerProcess& other);
    ~ServerProcess();

    bool usesPostgres() const { return !m_databaseUri.empty(); }
    const std::string& databaseUri() const { return m_databaseUri; }

    // Runs SQL against the server's database, for states a test cannot reach through the API.
    bool executeSql(const char* sql);
    // The first column of every row a query answers.
    std::vector<std::string> queryTexts(const char* sql);

    // Starts the server and waits until it listens; false (with output()) on failure.
    bool start();
    // Options for the next start besides the store and the port. By default the cap on right
    // answers is off: tests pay accounts through add-coin much faster than a child answers.
    void setServeOptions(QStringList options) { m_serveOptions = std::move(options); }
    // SIGTERM, then waits; the exit code, or -1 when it did not stop in time.
    int stop();
    void killHard();
    // Everything the server has written so far.
    QString output();
    QString dataFolder() const { return m_data.path(); }
    int port() const { return m_port; }

    // An operator command against the same data folder; its standard output.
    std::optional<QString> runCommand(const QStringList& command, const QByteArray& input = {});
    // What the last runCommand wrote on standard error.
    QString commandErrors() const { return m_commandErrors; }

    Reply call(const std::string& method, const std::string& path,
               const std::optional<Json>& body = std::nullopt, const std::string& token = {},
               const httplib::Headers& extra = {});
    Reply rawPost(const std::string& path, const std::string& body, const std::string& token = {});
    // As call(), from another address of 127.0.0.0/8 than the usual client's.
    Reply callFrom(const char* sourceAddress, const std::string& method, const std::string& path,
                   const std::optional<Json>& body = std::nullopt, const std::string& token = {});

    // Registers and signs in; the token (empty on failure).
    std::string signUp(const std::string& userName, const std::string& password = "pass1234");

    // A fresh client of this server, verifying it against its CA.
    std::unique_ptr<httplib::SSLClient> client() const;
    QString caFile() const;

private:
    // --data, --content and, on PostgreSQL, --database.
    QStringList storeArguments() const;

    QTemporaryDir m_data;
    QString m_content;
    std::string m_databaseUri;
    bool m_ownsDatabase = false;
    QString m_setupError;
    QProcess m_process;
    QString m_output;
    QString m_commandErrors;
    int m_port = 0;
    QStringList m_serveOptions{QStringLiteral("--right-answers-per-second"), QStringLiteral("0")};
};

} // namespace bf::test
