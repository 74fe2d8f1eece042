// SPDX-License-Identifier: MIT
#include "server_harness.h"

#include "raw_tls_connection.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <unistd.h>

namespace bf::test {

// Runs the real server binary as a child process and gives tests what surrounds it: a folder of
// content to serve, a store, and HTTPS calls whose answers come back as a Reply. The store is an
// SQLite file in the data folder or a PostgreSQL database made for the test. The certificate is
// made when the process object is built, and start() then learns the port that the HTTP calls
// connect to. Commands and SQL go to the store directly, without using that port.
std::string Reply::description() const
{
    return envelope.error && envelope.error->description ? *envelope.error->description : "";
}

ContentFixture::ContentFixture()
{
    const QString source = QStringLiteral(BRACKENFOLD_SOURCE_DIR "/server/data");
    QDir root(m_dir.path());
    // The folders come first because copying, linking and writing files below do not create
    // missing parents.
    for (const char* folder : {"catalogue", "pages/class/fonts", "Images/panda", "videos"})
        root.mkpath(QString::fromLatin1(folder));
    for (const QString& seed : {QStringLiteral("catalogue/animals.json"), QStringLiteral("catalogue/animals.vi.json")})
        QFile::copy(source + QLatin1Char('/') + seed, m_dir.filePath(seed));
    QFile::copy(source + QStringLiteral("/pages/campaign.html"),
                m_dir.filePath(QStringLiteral("pages/campaign.html")));
    QFile::copy(source + QStringLiteral("/pages/watch.html"),
                m_dir.filePath(QStringLiteral("pages/watch.html")));
    // The teacher's page: its templates, style sheet and fonts, as served.
    const QDir classPage(source + QStringLiteral("/pages/class"));
    // This lists plain files only, so the fonts subfolder needs its own loop below.
    for (const QString& file : classPage.entryList(QDir::Files))
        QFile::copy(classPage.filePath(file), m_dir.filePath(QStringLiteral("pages/class/") + file));
    const QDir fonts(classPage.filePath(QStringLiteral("fonts")));
    for (const QString& file : fonts.entryList(QDir::Files))
        QFile::copy(fonts.filePath(file), m_dir.filePath(QStringLiteral("pages/class/fonts/") + file));
    writeFile(QStringLiteral("Images/panda/adult_3.png"), QByteArray("\x89PNG panda adult 3"));
    writeFile(QStringLiteral("videos/pandaBamboo.jpg"), QByteArray("\xff\xd8 thumbnail"));
    writeFile(QStringLiteral("videos/pandaBamboo.webm"), QByteArray("\x1a\x45\xdf\xa3 clip"));
    writeFile(QStringLiteral("videos/titles.json"),
              QByteArray(R"({"pandaBamboo": "Panda's Bamboo Feast"})"));
    // Beside the served folders: must never be reachable.
    writeFile(QStringLiteral("secret.png"), QByteArray("secret"));
    // The link's own path lies inside a served folder and only its target lies outside, so a check
    // on the requested name alone would not notice it.
    QFile::link(m_dir.filePath(QStringLiteral("secret.png")),
                m_dir.filePath(QStringLiteral("Images/panda/leak.png")));
    QFile::link(m_dir.filePath(QStringLiteral("secret.png")),
                m_dir.filePath(QStringLiteral("pages/class/fonts/Leak.ttf")));
    // A font linked to the system's copy, as Debian's package links Quicksand.
    QDirIterator systemFonts(QStringLiteral("/usr/share/fonts"), {QStringLiteral("*.ttf")}, QDir::Files,
                             QDirIterator::Subdirectories);
    // On a machine without such a font the link is not made, so a test that asks for
    // System-Font.ttf has to allow for its absence.
    if (systemFonts.hasNext())
        QFile::link(systemFonts.next(), m_dir.filePath(QStringLiteral("pages/class/fonts/System-Font.ttf")));
}

void ContentFixture::writeFile(const QString& relative, const QByteArray& bytes) const
{
    // Replaces a file that already exists; the parent folder must be there.
    QFile file(m_dir.filePath(relative));
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(bytes);
}

namespace {

std::string postgresHost()
{
    // An unset variable and an empty one mean the same: enabled() then reports that there is no
    // PostgreSQL to test on.
    const char* host = std::getenv("BRACKENFOLD_TEST_POSTGRES_HOST");
    return host ? host : "";
}

std::string databaseUri(const std::string& name)
{
    return "postgresql:///" + name + "?host=" + postgresHost() + "&user=brackenfold";
}

// Runs `sql` on the database of `uri`; calls `row` with the first column of every row.
template <class Row>
bool runPostgres(const std::string& uri, const char* sql, std::string& error, Row row)
{
    // libpq hands back a connection object even when connecting fails. Its error text must be read
    // before PQfinish, which is due on both paths.
    PGconn* connection = PQconnectdb(uri.c_str());
    bool ok = PQstatus(connection) == CONNECTION_OK;
    if (ok) {
        PGresult* result = PQexec(connection, sql);
        const auto status = PQresultStatus(result);
        ok = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
        // PQgetvalue gives an empty string for NULL, so the callback cannot tell the two apart.
        for (int i = 0; ok && status == PGRES_TUPLES_OK && i < PQntuples(result); ++i)
            row(std::string(PQgetvalue(result, i, 0)));
        if (!ok)
            error = PQresultErrorMessage(result);
        PQclear(result);
    } else {
        error = PQerrorMessage(connection);
    }
    PQfinish(connection);
    return ok;
}

std::string nameIn(const std::string& uri)
{
    const auto start = uri.find(":///") + 4;
    return uri.substr(start, uri.find('?') - start);
}

} // namespace

bool TestPostgres::enabled()
{
    return !postgresHost().empty();
}

std::string TestPostgres::createDatabase(std::string& error)
{
    static std::atomic<int> counter{0};
    // The process id keeps test programs running at the same time apart, and the counter keeps
    // databases within one program apart. Lower-case letters, digits and underscores let the name
    // stand unquoted in SQL.
    const std::string name = "bf_" + std::to_string(::getpid()) + "_" + std::to_string(++counter);
    const std::string sql = "CREATE DATABASE " + name;
    // The statement runs from the postgres database, because the new one cannot be connected to
    // before it exists.
    if (!runPostgres(databaseUri("postgres"), sql.c_str(), error, [](const std::string&) {}))
        return {};
    return databaseUri(name);
}

void TestPostgres::dropDatabase(const std::string& uri)
{
    // FORCE ends sessions still connected to the database, which would otherwise make the drop
    // fail.
    const std::string sql = "DROP DATABASE IF EXISTS " + nameIn(uri) + " WITH (FORCE)";
    std::string error;
    runPostgres(databaseUri("postgres"), sql.c_str(), error, [](const std::string&) {});
}

bool TestPostgres::setReachable(const std::string& uri, bool reachable)
{
    const std::string name = nameIn(uri);
    std::string error;
    const std::string allow = "ALTER DATABASE " + name + " ALLOW_CONNECTIONS "
                              + (reachable ? "true" : "false");
    // New connections are barred before the existing ones are ended. In the other order, a server
    // could reconnect between the two statements and stay connected.
    if (!runPostgres(databaseUri("postgres"), allow.c_str(), error, [](const std::string&) {}))
        return false;
    if (reachable)
        return true;
    const std::string terminate =
        "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = '" + name + "'";
    return runPostgres(databaseUri("postgres"), terminate.c_str(), error, [](const std::string&) {});
}

std::optional<std::vector<std::string>> TestPostgres::query(const std::string& uri, const char* sql)
{
    std::vector<std::string> rows;
    std::string error;
    // A failed query gives nullopt, while one that finds no rows gives an empty vector.
    if (!runPostgres(uri, sql, error, [&](std::string text) { rows.push_back(std::move(text)); })) {
        qWarning("%s", error.c_str());
        return std::nullopt;
    }
    return rows;
}

ServerProcess::ServerProcess(QString contentFolder, bool onPostgres)
    : m_content(std::move(contentFolder))
{
    // A connection the server drops (kill -9) must fail the request, not end the test.
    std::signal(SIGPIPE, SIG_IGN);
    // Waits for the script to end, so the certificate files are in the data folder before start()
    // or caFile() needs them.
    QProcess::execute(QStringLiteral(BRACKENFOLD_SOURCE_DIR "/scripts/make-local-cert"),
                      {m_data.path()});
    if (onPostgres) {
        std::string error;
        m_databaseUri = TestPostgres::createDatabase(error);
        // Only an object that made its database drops it on destruction. A failure here is kept as
        // text, and start() reports it.
        m_ownsDatabase = !m_databaseUri.empty();
        if (m_databaseUri.empty())
            m_setupError = QStringLiteral("cannot make a test database: ") + QString::fromStdString(error);
    }
}

// Takes over the other process's database address, so that two servers can work on one PostgreSQL
// database, each with its own data folder and certificate. No database is made here, so `other`
// has to outlive this object if it owns the shared one.
ServerProcess::ServerProcess(QString contentFolder, const ServerProcess& other)
    : m_content(std::move(contentFolder)), m_databaseUri(other.m_databaseUri)
{
    std::signal(SIGPIPE, SIG_IGN);
    QProcess::execute(QStringLiteral(BRACKENFOLD_SOURCE_DIR "/scripts/make-local-cert"),
                      {m_data.path()});
}

ServerProcess::~ServerProcess()
{
    // The server is stopped before its database is dropped.
    if (m_process.state() != QProcess::NotRunning)
        killHard();
    if (m_ownsDatabase)
        TestPostgres::dropDatabase(m_databaseUri);
}

bool ServerProcess::start()
{
    // Clearing the text of an earlier run matters on a restart: its listening line would otherwise
    // match at once and give the old port.
    m_output = m_setupError;
    if (!m_setupError.isEmpty())
        return false;
    m_process.setProgram(QStringLiteral(BRACKENFOLD_SERVER_BINARY));
    // Port 0 lets the system pick a free port, so servers can run side by side. The number is read
    // back from the output.
    m_process.setArguments(storeArguments() + m_serveOptions
                           + QStringList{QStringLiteral("--port"), QStringLiteral("0")});
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.start();
    static const QRegularExpression listening(QStringLiteral("listening on https://[^:]+:(\\d+)/"));
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 20000 && m_process.state() != QProcess::NotRunning) {
        m_process.waitForReadyRead(100);
        m_output += QString::fromUtf8(m_process.readAll());
        const auto match = listening.match(m_output);
        if (match.hasMatch()) {
            m_port = match.captured(1).toInt();
            return true;
        }
    }
    return false;
}

int ServerProcess::stop()
{
    ::kill(static_cast<pid_t>(m_process.processId()), SIGTERM);
    // A result of -1 means the server did not finish within ten seconds or ended by a crash; other
    // results are its own exit code.
    if (!m_process.waitForFinished(10000))
        return -1;
    m_output += QString::fromUtf8(m_process.readAll());
    return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
}

QString ServerProcess::output()
{
    // Gives late output up to 200 ms to arrive. The result holds everything since start(), not
    // just what is new.
    m_process.waitForReadyRead(200);
    m_output += QString::fromUtf8(m_process.readAll());
    return m_output;
}

void ServerProcess::killHard()
{
    // The process gets no chance to clean up, unlike with stop(). Waiting afterwards makes sure it
    // is gone before the caller goes on.
    m_process.kill();
    m_process.waitForFinished(10000);
}

std::optional<QString> ServerProcess::runCommand(const QStringList& command, const QByteArray& input)
{
    QProcess process;
    process.start(QStringLiteral(BRACKENFOLD_SERVER_BINARY), storeArguments() + command);
    process.write(input);
    // Closing the channel signals the end of input; a command that reads until then would
    // otherwise wait.
    process.closeWriteChannel();
    const bool finished = process.waitForFinished(20000);
    // Kept on success as well as failure, and replaced by the next command.
    m_commandErrors = QString::fromUtf8(process.readAllStandardError());
    if (!finished || process.exitCode() != 0)
        return std::nullopt;
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

QStringList ServerProcess::storeArguments() const
{
    // Shared by start() and runCommand(), so that commands work on the same store as the server.
    QStringList arguments{QStringLiteral("--data"), m_data.path(), QStringLiteral("--content"),
                          m_content};
    if (usesPostgres())
        arguments << QStringLiteral("--database") << QString::fromStdString(m_databaseUri);
    return arguments;
}

QString ServerProcess::caFile() const
{
    return QDir(m_data.path()).filePath(QStringLiteral("tls/ca.crt"));
}

std::unique_ptr<httplib::SSLClient> ServerProcess::client() const
{
    // The name has to match the certificate, since verification is on.
    auto client = std::make_unique<httplib::SSLClient>("localhost", m_port);
    client->set_ca_cert_path(caFile().toStdString().c_str());
    client->enable_server_certificate_verification(true);
    client->set_connection_timeout(10);
    client->set_read_timeout(20);
    return client;
}

namespace {

Reply withEnvelope(Reply reply)
{
    // With exceptions off, a body that is not JSON, such as a page or an image, gives a discarded
    // value. That is no object, so the envelope keeps its defaults.
    reply.json = Json::parse(reply.body, nullptr, false);
    if (reply.json.is_object()) {
        try {
            reply.envelope = APIResult::fromJson(reply.json);
        } catch (const DecodeError&) {
        }
    }
    return reply;
}

Reply replyOf(const httplib::Result& result)
{
    Reply reply;
    if (!result)
        return reply; // status 0: no answer at all
    reply.status = result->status;
    reply.body = result->body;
    reply.headers = result->headers;
    return withEnvelope(std::move(reply));
}

} // namespace

Reply ServerProcess::callFrom(const char* sourceAddress, const std::string& method,
                              const std::string& path, const std::optional<Json>& body,
                              const std::string& token)
{
    // The request is written by hand here because the connection has to leave from the given
    // source address.
    RawTlsConnection connection(m_port, caFile(), {.sourceAddress = sourceAddress});
    const std::string text = body ? body->dump() : std::string();
    std::string request = method + " " + path + " HTTP/1.1\r\nHost: localhost\r\nConnection: close\r\n";
    if (!token.empty())
        request += "Authorization: Bearer " + token + "\r\n";
    // A POST without a body still announces a length of 0, so the server knows that nothing
    // follows.
    if (body || method == "POST")
        request += "Content-Type: application/json\r\nContent-Length: " + std::to_string(text.size()) + "\r\n";
    if (!connection.send(request + "\r\n" + text))
        return {};
    const std::string answer = connection.receiveAnswer(30000);
    const auto headEnd = answer.find("\r\n\r\n");
    if (!answer.starts_with("HTTP/1.1 ") || headEnd == std::string::npos)
        return {};
    Reply reply;
    // The prefix checked above is nine characters long, so reading starts at the status code and
    // stops at the next space: "HTTP/1.1 404 Not Found" gives 404.
    reply.status = std::atoi(answer.c_str() + 9);
    std::size_t line = answer.find("\r\n") + 2;
    // The last header ends at headEnd, so the step past its line break puts `line` beyond it and
    // ends the loop.
    while (line < headEnd) {
        const std::size_t end = answer.find("\r\n", line);
        const std::string field = answer.substr(line, end - line);
        const auto colon = field.find(':');
        // In "Retry-After: 30" the colon is at 11 and the value starts at 13, after the space.
        if (colon != std::string::npos)
            reply.headers.emplace(field.substr(0, colon), field.substr(field.find_first_not_of(' ', colon + 1)));
        line = end + 2;
    }
    reply.body = answer.substr(headEnd + 4);
    return withEnvelope(std::move(reply));
}

Reply ServerProcess::call(const std::string& method, const std::string& path,
                          const std::optional<Json>& body, const std::string& token,
                          const httplib::Headers& extra)
{
    // Each call makes its own client, so no connection is carried over from before a server
    // restart.
    auto client = this->client();
    httplib::Headers headers = extra;
    if (!token.empty())
        headers.emplace("Authorization", "Bearer " + token);
    const std::string text = body ? body->dump() : std::string();
    const char* type = "application/json; charset=UTF-8";
    if (method == "GET")
        return replyOf(client->Get(path.c_str(), headers));
    if (method == "POST")
        return replyOf(client->Post(path.c_str(), headers, text, type));
    if (method == "PUT")
        return replyOf(client->Put(path.c_str(), headers, text, type));
    if (method == "DELETE")
        return replyOf(client->Delete(path.c_str(), headers));
    // Methods other than the four above send nothing and give an empty Reply.
    return {};
}

Reply ServerProcess::rawPost(const std::string& path, const std::string& body,
                             const std::string& token)
{
    httplib::Headers headers;
    if (!token.empty())
        headers.emplace("Authorization", "Bearer " + token);
    // The body goes out exactly as given, so a test can send malformed JSON, which call() cannot
    // produce.
    return replyOf(client()->Post(path.c_str(), headers, body, "application/json"));
}

std::string ServerProcess::signUp(const std::string& userName, const std::string& password)
{
    const Json form = {{"username", userName},
                       {"password", password},
                       {"fullName", "Player " + userName},
                       {"rePassword", password}};
    // Any status but 200 ends the sign-up with an empty token. The token comes from the login that
    // follows, not from registering.
    if (call("POST", "/users/register", form).status != 200)
        return {};
    const Reply login =
        call("POST", "/users/login", Json{{"username", userName}, {"password", password}});
    if (!login.envelope.value || !login.envelope.value->is_object())
        return {};
    return login.envelope.value->value("token", std::string());
}

namespace {

// Calls `row` with the first column of every row; false when the query fails.
template <class Row>
bool runSql(const QString& dataFolder, const char* sql, Row row)
{
    sqlite3* db = nullptr;
    const QByteArray file = QDir(dataFolder).filePath(QStringLiteral("brackenfold.sqlite3")).toLocal8Bit();
    bool ok = sqlite3_open(file.constData(), &db) == SQLITE_OK;
    // The server may be holding a lock on the same file, so a statement waits up to five seconds
    // for it instead of failing at once.
    sqlite3_busy_timeout(db, 5000);
    sqlite3_stmt* statement = nullptr;
    // Only the first statement in `sql` is prepared, so several statements need several calls.
    ok = ok && sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK;
    int rc = SQLITE_DONE;
    while (ok && (rc = sqlite3_step(statement)) == SQLITE_ROW) {
        const auto* text = sqlite3_column_text(statement, 0);
        row(text ? std::string(reinterpret_cast<const char*>(text)) : std::string());
    }
    // The loop also stops on an error, and only SQLITE_DONE shows that all rows were read.
    ok = ok && rc == SQLITE_DONE;
    // The statement has to go first, because sqlite3_close refuses to close a connection that
    // still has one. Finalizing null does nothing, which covers a failed prepare.
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return ok;
}

} // namespace

bool ServerProcess::executeSql(const char* sql)
{
    if (usesPostgres())
        return TestPostgres::query(m_databaseUri, sql).has_value();
    return runSql(m_data.path(), sql, [](const std::string&) {});
}

std::vector<std::string> ServerProcess::queryTexts(const char* sql)
{
    // A failed query gives an empty list, just like one without rows; executeSql() does report
    // failure.
    if (usesPostgres())
        return TestPostgres::query(m_databaseUri, sql).value_or(std::vector<std::string>());
    std::vector<std::string> texts;
    runSql(m_data.path(), sql, [&](std::string text) { texts.push_back(std::move(text)); });
    return texts;
}

} // namespace bf::test
