// SPDX-License-Identifier: MIT
// Bad input of every kind gets a clear failed envelope; data survives restarts and kill -9.
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <thread>

#include <sys/stat.h>

#include <libpq-fe.h>

#include "raw_tls_connection.h"
#include "server_harness.h"

using bf::Json;
using bf::test::ContentFixture;
using bf::test::ServerProcess;

// The slots share one server, the account "sturdy" and its rhino, in the order they stand in.
// Until aRestartKeepsEverything the rhino must stay at age 0 with nothing worn and the account
// must hold no coins, because later checks rely on it. Slots that need special options or a
// database row held by someone else start a server of their own.
class TestServerRobustness : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        m_server = std::make_unique<ServerProcess>(m_content.path());
        QVERIFY2(m_server->start(), qPrintable(m_server->output()));
        m_token = m_server->signUp("sturdy");
        QVERIFY(!m_token.empty());
        // This rhino is what badInputIsRefusedClearly reads after each row to see that nothing
        // changed.
        QCOMPARE(m_server->call("POST", "/pets/add", Json{{"animalId", "rhino"}, {"name", "Tê"}}, m_token)
                     .status,
                 200);
    }
    void cleanupTestCase() { QCOMPARE(m_server->stop(), 0); }

    void badInputIsRefusedClearly_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::newRow("not JSON") << "POST" << "/pets/add" << QByteArray("{animalId: rhino") << 400;
        QTest::newRow("JSON array") << "POST" << "/pets/add" << QByteArray("[1,2]") << 400;
        // Valid JSON, but text where an object is needed.
        QTest::newRow("JSON text") << "POST" << "/users/diff-coin" << QByteArray("\"5\"") << 400;
        QTest::newRow("empty body") << "POST" << "/users/diff-coin" << QByteArray() << 400;
        // The bytes FF and FE never occur in UTF-8, so the body is wrong before its JSON is looked
        // at.
        QTest::newRow("invalid UTF-8") << "POST" << "/pets/add"
                                       << QByteArray("{\"animalId\":\"rhino\",\"name\":\"\xff\xfe\"}") << 400;
        QTest::newRow("wrong type") << "POST" << "/pets/accessory-bind"
                                    << QByteArray(R"({"accessory_id":["glass_1.png"],"animal_id":"rhino"})") << 400;
        QTest::newRow("missing key") << "POST" << "/pets/update-age-stage"
                                     << QByteArray(R"({"age":1,"animal_id":"rhino"})") << 400;
        // Valid JSON, but far beyond any 64-bit integer, so it has to be refused rather than
        // converted.
        QTest::newRow("huge number") << "POST" << "/pets/update-age-stage"
                                     << QByteArray(R"({"age":1e300,"stage":"Adult","animal_id":"rhino"})") << 400;
        // A parser that recursed once per bracket could run out of stack here. At 20,000 bytes the
        // body is still small enough to be parsed, hence 400 and not 413.
        QTest::newRow("deep nesting") << "POST" << "/users/diff-coin"
                                      << QByteArray(20000, '[') << 400;
        // 71,680 blanks are not JSON either, so 413 shows that the size is checked before the
        // content.
        QTest::newRow("too large") << "POST" << "/users/login" << QByteArray(70 * 1024, ' ') << 413;
        QTest::newRow("unknown path") << "GET" << "/users/everyone" << QByteArray() << 404;
        QTest::newRow("wrong method") << "PUT" << "/users/login" << QByteArray("{}") << 405;
        QTest::newRow("GET on a POST") << "GET" << "/pets/add" << QByteArray() << 405;
        QTest::newRow("no animal_id") << "GET" << "/pets" << QByteArray() << 400;
        // The same two bytes as in the body above, this time percent-encoded in the query.
        QTest::newRow("query not UTF-8") << "GET" << "/pets?animal_id=%FF%FE" << QByteArray() << 400;
    }

    void badInputIsRefusedClearly()
    {
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        bf::test::Reply reply;
        // A POST goes out as raw bytes, since many rows are not JSON at all. The other methods
        // pass through Json::parse, which throws on bad text, so a row with such a method needs a
        // valid body or none.
        if (method == QLatin1String("POST"))
            reply = m_server->rawPost(path.toStdString(), body.toStdString(), m_token);
        else
            reply = m_server->call(method.toStdString(), path.toStdString(),
                                   body.isEmpty() ? std::nullopt
                                                  : std::optional<Json>(Json::parse(body.toStdString())),
                                   m_token);
        QCOMPARE(reply.status, status);
        // Refusals made before any route runs, such as 404, 405 and 413, must come as JSON
        // envelopes too.
        QVERIFY2(reply.json.is_object(), reply.body.c_str());
        QVERIFY(!reply.envelope.isSuccess);
        QVERIFY(!reply.description().empty());
        // Still serving, and nothing was changed.
        const auto pet = m_server->call("GET", "/pets?animal_id=rhino", std::nullopt, m_token);
        // The bodies for the age and for the accessory were aimed at this rhino, so a half-applied
        // one would show here.
        QCOMPARE_JSON((*pet.envelope.value)["age"], 0);
        QCOMPARE_JSON((*pet.envelope.value)["accessoriesBind"], Json::array());
    }

    void bodiesOfUnboundedSizeAreRefusedUnread_data()
    {
        QTest::addColumn<QByteArray>("framing");
        QTest::addColumn<int>("status");
        QTest::newRow("chunked") << QByteArray("Transfer-Encoding: chunked\r\n") << 411;
        QTest::newRow("chunked, gzip") << QByteArray("Transfer-Encoding: gzip, chunked\r\n") << 411;
        // Refused for the encoding: the length given says nothing about the size once unpacked.
        QTest::newRow("gzip") << QByteArray("Content-Encoding: gzip\r\nContent-Length: 61000\r\n") << 415;
        QTest::newRow("brotli") << QByteArray("Content-Encoding: br\r\nContent-Length: 100\r\n") << 415;
        // With neither a length nor chunks, the server cannot tell where a body would end.
        QTest::newRow("no length") << QByteArray() << 411;
        // 400 * 1024 * 1024 bytes, announced but never sent.
        QTest::newRow("400 MiB") << QByteArray("Content-Length: 419430400\r\n") << 413;
    }

    void bodiesOfUnboundedSizeAreRefusedUnread()
    {
        QFETCH(QByteArray, framing);
        QFETCH(int, status);
        // Only the head is sent: the answer must come before any body byte.
        bf::test::RawTlsConnection connection(m_server->port(), m_server->caFile());
        // Each framing brings its own line end, so the single empty line closes the head, also
        // when the framing is empty.
        QVERIFY(connection.send("POST /users/login HTTP/1.1\r\nHost: localhost\r\n"
                                "Content-Type: application/json\r\n"
                                + framing.toStdString() + "\r\n"));
        const std::string answer = connection.receive(10000);
        QVERIFY2(answer.starts_with("HTTP/1.1 " + std::to_string(status) + " "), answer.c_str());
        // The 4 steps over the blank line between head and body; the last argument makes bad JSON
        // a discarded value instead of an exception.
        const Json envelope = Json::parse(answer.substr(answer.find("\r\n\r\n") + 4), nullptr, false);
        QCOMPARE_JSON(envelope["isSuccess"], false);
        QVERIFY(!envelope["error"]["description"].get<std::string>().empty());
        // The body was never read, so the connection cannot carry another request.
        QVERIFY(!connection.isOpen());
    }

    void filesAreReadableByTheirOwnerOnly()
    {
        // As a data folder made by hand and a database left by an earlier version would be.
        const QString data = m_server->dataFolder();
        // The lowest nine bits are the permissions. `status` starts as zeros, so a missing file
        // gives 0 and fails the comparison with 0600.
        const auto mode = [&](const char* file) {
            struct stat status {};
            ::stat(QDir(data).filePath(QString::fromLatin1(file)).toLocal8Bit().constData(), &status);
            return status.st_mode & 0777;
        };
        // The modes are loosened while the server is down, because it is the next start that has
        // to tighten them.
        QCOMPARE(m_server->stop(), 0);
        ::chmod(data.toLocal8Bit().constData(), 0755);
        ::chmod(QDir(data).filePath(QStringLiteral("brackenfold.sqlite3")).toLocal8Bit().constData(), 0644);
        // The server inherits this mask, under which a file created with default rights would be
        // readable by all. The caller's mask is put back once the server runs.
        const mode_t callerMask = ::umask(022);
        QVERIFY2(m_server->start(), qPrintable(m_server->output()));
        ::umask(callerMask);
        // Writes the values the rhino already has: the write gives SQLite a reason to have its
        // -wal and -shm files, and later slots still find the same pet.
        const Json unchanged = {{"age", 0}, {"stage", "Newborn"}, {"animal_id", "rhino"}};
        QCOMPARE(m_server->call("POST", "/pets/update-age-stage", unchanged, m_token).status, 200);
        for (const char* file : {"tls/ca.key", "tls/server.key"})
            QVERIFY2(mode(file) == 0600, file);
        // On PostgreSQL the data folder holds no database files.
        for (const char* file : {"brackenfold.sqlite3", "brackenfold.sqlite3-wal", "brackenfold.sqlite3-shm"})
            QVERIFY2(m_server->usesPostgres() || mode(file) == 0600, file);

        // A data folder that make-local-cert makes is private from the start.
        QTemporaryDir parent;
        // The folder does not exist yet, so its mode is the script's doing and not that of
        // QTemporaryDir.
        const QString fresh = parent.filePath(QStringLiteral("data"));
        // execute waits for the script and returns its exit code, or a negative number if it could
        // not start or crashed.
        QCOMPARE(QProcess::execute(QStringLiteral(BRACKENFOLD_SOURCE_DIR "/scripts/make-local-cert"), {fresh}), 0);
        struct stat folder {};
        ::stat(fresh.toLocal8Bit().constData(), &folder);
        QCOMPARE(folder.st_mode & 0777, mode_t(0700));
    }

    void theLogNamesNoSecrets()
    {
        m_server->call("POST", "/users/login", Json{{"username", "sturdy"}, {"password", "pass1234"}});
        m_server->call("GET", "/pets?animal_id=rhino", std::nullopt, m_token);
        // The line is written once the answer is sent, so it may come a moment after it.
        QTRY_VERIFY(m_server->output().contains(QStringLiteral("GET /pets 200")));
        // Checked after the wait above, since a line not yet written would lack the secret too.
        QVERIFY(!m_server->output().contains(QStringLiteral("pass1234")));
        QVERIFY(!m_server->output().contains(QString::fromStdString(m_token)));
        // The path is logged without its query.
        QVERIFY(!m_server->output().contains(QStringLiteral("animal_id=")));
    }

    void aRestartKeepsEverything()
    {
        // Two calls make 10 coins, exactly the price of the accessory bought next.
        m_server->call("POST", "/users/add-coin", Json::object(), m_token);
        m_server->call("POST", "/users/add-coin", Json::object(), m_token);
        m_server->call("POST", "/pets/add-accessory", Json{{"accessory_id", "neck_1.png"}, {"animal_id", "rhino"}}, m_token);
        m_server->call("POST", "/pets/accessory-bind", Json{{"accessory_id", "neck_1.png"}, {"animal_id", "rhino"}}, m_token);
        const auto before = m_server->call("GET", "/pets?animal_id=rhino", std::nullopt, m_token);
        // An orderly stop, unlike the kill in the next slot: exit code 0 and a last word in the
        // log.
        QCOMPARE(m_server->stop(), 0);
        QVERIFY(m_server->output().contains(QStringLiteral("stopped")));
        QVERIFY2(m_server->start(), qPrintable(m_server->output()));
        const auto after = m_server->call("GET", "/pets?animal_id=rhino", std::nullopt, m_token);
        QCOMPARE(after.status, 200); // the token too survived
        // The whole pet is compared, with its owned and worn accessories.
        QCOMPARE_JSON(*after.envelope.value, *before.envelope.value);
        const auto coins = m_server->call("POST", "/users/add-coin", Json::object(), m_token);
        QCOMPARE_JSON((*coins.envelope.value)["coin"], 5); // 10 earned, 10 paid for the accessory
    }

    void acknowledgedWritesSurviveKillNine()
    {
        // Writers keep adding coins; whatever the server answered must be on disk when it dies.
        std::atomic<int> acknowledged{0};
        std::atomic<bool> running{true};
        // One coin call before the writers start gives the balance they begin from, so it is not
        // among the acknowledged ones.
        const auto start = m_server->call("POST", "/users/add-coin", Json::object(), m_token);
        const std::int64_t first = (*start.envelope.value)["coin"].get<std::int64_t>();
        std::vector<std::thread> writers;
        // Each writer has at most one request open at a time, which is what the upper bound at the
        // end counts on.
        for (int w = 0; w < 4; ++w)
            writers.emplace_back([&] {
                while (running) {
                    const auto reply = m_server->call("POST", "/users/add-coin", Json::object(), m_token);
                    // Once the server is killed no 200 comes, so a writer ends here even if it has
                    // not yet seen `running` change.
                    if (reply.status != 200)
                        return;
                    // Counted only after the 200 has arrived: from then on the coin must not be
                    // lost.
                    ++acknowledged;
                }
            });
        QTRY_VERIFY_WITH_TIMEOUT(acknowledged > 40, 20000);
        // The writers are still running, so the kill falls among open requests.
        m_server->killHard();
        running = false;
        for (auto& writer : writers)
            writer.join();

        QVERIFY2(m_server->start(), qPrintable(m_server->output()));
        const auto login = m_server->call("POST", "/users/login",
                                          Json{{"username", "sturdy"}, {"password", "pass1234"}});
        const std::int64_t balance = (*login.envelope.value)["coin"].get<std::int64_t>();
        // In-flight requests may have committed without being acknowledged, never the reverse.
        QVERIFY2(balance >= first + 5 * acknowledged,
                 qPrintable(QStringLiteral("%1 < %2").arg(balance).arg(first + 5 * acknowledged)));
        // Four writers can have at most four unacknowledged coins. With first = 10 and 41
        // acknowledged, the balance must lie between 215 and 235.
        QVERIFY(balance <= first + 5 * (acknowledged + 4));
    }

    void oneDatabaseConnectionIsEnough()
    {
        // With a single connection, a request that asked for a second one while holding the first
        // would wait for itself. Sign-up, a pet, a coin and a plain read each have to get through.
        ServerProcess single(m_content.path());
        single.setServeOptions({QStringLiteral("--database-connections"), QStringLiteral("1"),
                                QStringLiteral("--right-answers-per-second"), QStringLiteral("0")});
        QVERIFY2(single.start(), qPrintable(single.output()));
        const std::string token = single.signUp("alone");
        QVERIFY(!token.empty());
        QCOMPARE(single.call("POST", "/pets/add", Json{{"animalId", "rhino"}, {"name", "Tê"}}, token).status, 200);
        QCOMPARE(single.call("POST", "/users/add-coin", Json::object(), token).status, 200);
        QCOMPARE(single.call("GET", "/animals").status, 200);
        QCOMPARE(single.stop(), 0);
    }

    // A coin write stuck behind a row another client holds: answered as failed within the
    // statement timeout, and never applied afterwards; SIGTERM meanwhile still ends the server.
    void aHeldRowFailsWritesCleanly()
    {
        if (!m_server->usesPostgres())
            QSKIP("only PostgreSQL lets another client hold a row");
        // A server of its own, because it is stopped in the middle of a request below.
        ServerProcess held(m_content.path(), true);
        QVERIFY2(held.start(), qPrintable(held.output()));
        const std::string token = held.signUp("stuck");
        QCOMPARE(held.call("POST", "/users/add-coin", Json::object(), token).status, 200);

        // A second client of the same database, going past the server, which can hold a row for as
        // long as the test wants.
        PGconn* holder = PQconnectdb(held.databaseUri().c_str());
        QCOMPARE(PQstatus(holder), CONNECTION_OK);
        // BEGIN and COMMIT report COMMAND_OK and a SELECT reports TUPLES_OK, so both count as
        // success. Each result has to be cleared, or it leaks.
        const auto run = [&](const char* sql) {
            PGresult* result = PQexec(holder, sql);
            const bool ok = PQresultStatus(result) == PGRES_COMMAND_OK || PQresultStatus(result) == PGRES_TUPLES_OK;
            PQclear(result);
            return ok;
        };
        // The row lock lasts until the transaction ends; without BEGIN it would be gone as soon as
        // the SELECT finished.
        QVERIFY(run("BEGIN"));
        QVERIFY(run("SELECT coin FROM users WHERE username = 'stuck' FOR UPDATE"));
        std::vector<std::thread> writers;
        // Sized before the threads start, so each writes its own element and no lock is needed.
        std::vector<int> statuses(4);
        for (int i = 0; i < 4; ++i)
            writers.emplace_back([&, i] { statuses[i] = held.call("POST", "/users/add-coin", Json::object(), token).status; });
        // Joined while the row is still held, so the answers cannot come from the lock being
        // released.
        for (auto& writer : writers)
            writer.join();
        QCOMPARE(statuses, (std::vector<int>{503, 503, 503, 503}));
        QVERIFY(run("COMMIT"));
        // With the row free again, a write still queued in the database would land within this
        // second and make the balance 10.
        QTest::qWait(1000);
        const auto me = held.call("GET", "/users/me", std::nullopt, token);
        QCOMPARE_JSON((*me.envelope.value)["coin"], 5);

        // The row is held once more, this time to stop the server while a write waits for it.
        QVERIFY(run("BEGIN"));
        QVERIFY(run("SELECT coin FROM users WHERE username = 'stuck' FOR UPDATE"));
        // The reply is ignored, since the server may be gone before it answers.
        std::thread waiting([&] { held.call("POST", "/users/add-coin", Json::object(), token); });
        // Gives the request time to reach the held row before the stop.
        QTest::qWait(500);
        // The row is released only further down, so the stop has to succeed without it.
        QCOMPARE(held.stop(), 0);
        QVERIFY(held.output().contains(QStringLiteral("stopped")));
        // The thread refers to `held` and has to be joined before either goes out of scope.
        waiting.join();
        run("ROLLBACK");
        PQfinish(holder);
    }

private:
    // Outlives m_server, as members are destroyed in reverse order.
    ContentFixture m_content;
    std::unique_ptr<ServerProcess> m_server;
    std::string m_token;
};

QTEST_GUILESS_MAIN(TestServerRobustness)
#include "tst_server_robustness.moc"
