// SPDX-License-Identifier: MIT
// What the operator's monitoring reads: GET /health, GET /metrics and its access rules, and the
// time on every log line.
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include "server_harness.h"

using bf::Json;
using bf::test::ContentFixture;
using bf::test::ServerProcess;
using bf::test::TestPostgres;

namespace {

// The value of the sample `name` (with its labels) in Prometheus text, or -1.
double sample(const std::string& text, const std::string& name)
{
    // The newline in front keeps `name` from matching in a HELP or TYPE line or inside a longer
    // name, and the space behind it makes the labels match in full.
    const auto at = text.find("\n" + name + " ");
    if (at == std::string::npos)
        return -1;
    // Skips the newline, the name and the space: for "\nfoo 3\n" the text from offset 5 is read,
    // and stod stops at the end of the line.
    return std::stod(text.substr(at + name.size() + 2));
}

} // namespace

// One server, started once, answers these slots in the order they stand in, and its request
// counters run on from slot to slot. The exact counts in metricsCountRequestsByRouteAndStatus hold
// only while no slot before it asks for the same routes, so a new slot that does belongs after it.
class TestServerOperations : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        m_server = std::make_unique<ServerProcess>(m_content.path());
        QVERIFY2(m_server->start(), qPrintable(m_server->output()));
    }
    void cleanupTestCase() { QCOMPARE(m_server->stop(), 0); }

    void healthSaysWhetherTheStoreAnswers()
    {
        const auto healthy = m_server->call("GET", "/health");
        QCOMPARE(healthy.status, 200);
        QVERIFY(healthy.envelope.isSuccess);
        QCOMPARE_JSON(*healthy.envelope.value, (Json{{"store", "reachable"}}));
        QVERIFY(healthy.body.size() < 300);
        QCOMPARE(m_server->call("POST", "/health").status, 405);
        // Without PostgreSQL there is no database to cut off from outside, so the slot ends here
        // as passed.
        if (!m_server->usesPostgres())
            return;
        QVERIFY(TestPostgres::setReachable(m_server->databaseUri(), false));
        const auto lost = m_server->call("GET", "/health");
        // The store comes back before `lost` is judged: a failed check leaves the slot at once,
        // and the slots after it share this server.
        QVERIFY(TestPostgres::setReachable(m_server->databaseUri(), true));
        QCOMPARE(lost.status, 503);
        QVERIFY(!lost.envelope.isSuccess);
        // The same process recovers without a restart.
        QCOMPARE(m_server->call("GET", "/health").status, 200);
    }

    void metricsCountRequestsByRouteAndStatus()
    {
        const std::string token = m_server->signUp("counted");
        for (int i = 0; i < 3; ++i)
            m_server->call("POST", "/users/add-coin", Json::object(), token);
        // A refused token is still counted under its route, as 401, and leaves the three successes
        // alone.
        m_server->call("POST", "/users/add-coin", Json::object(), "not-a-token");
        m_server->call("GET", "/made/up/path-123");
        // The label is to be the folder alone, so file names do not add series.
        m_server->call("GET", "/Images/saola/nothing_here.png");

        const auto reply = m_server->call("GET", "/metrics");
        QCOMPARE(reply.status, 200);
        QVERIFY(reply.headers.find("Content-Type")->second.starts_with("text/plain; version=0.0.4"));
        const std::string& text = reply.body;
        QCOMPARE(sample(text, R"(brackenfold_requests_total{route="/users/add-coin",status="200"})"), 3.0);
        QCOMPARE(sample(text, R"(brackenfold_requests_total{route="/users/add-coin",status="401"})"), 1.0);
        QCOMPARE(sample(text, R"(brackenfold_requests_total{route="other",status="404"})"), 1.0);
        QCOMPARE(sample(text, R"(brackenfold_requests_total{route="/Images",status="404"})"), 1.0);
        // A client's made-up path never becomes a label.
        QVERIFY(text.find("made/up") == std::string::npos);
        // Every answered request is in the histogram, in its buckets in order.
        double requests = 0;
        static const QRegularExpression counted(QStringLiteral("^brackenfold_requests_total\\{[^}]*\\} (\\d+)$"),
                                                QRegularExpression::MultilineOption);
        // Adds up the requests of every route and status. The sum and the histogram's count come
        // from the same text, so requests answered later cannot set them apart.
        for (auto it = counted.globalMatch(QString::fromStdString(text)); it.hasNext();)
            requests += it.next().captured(1).toDouble();
        QCOMPARE(sample(text, "brackenfold_request_duration_seconds_count"), requests);
        QCOMPARE(sample(text, R"(brackenfold_request_duration_seconds_bucket{le="+Inf"})"), requests);
        // Buckets are cumulative: a request under 0.001 s is counted in the 10 s bucket as well.
        QVERIFY(sample(text, R"(brackenfold_request_duration_seconds_bucket{le="0.001"})")
                <= sample(text, R"(brackenfold_request_duration_seconds_bucket{le="10"})"));
        QVERIFY(sample(text, "brackenfold_open_connections") >= 1); // this one
        QVERIFY(sample(text, "brackenfold_store_write_seconds_count") >= 4); // sign-up and coins
        QVERIFY(sample(text, "brackenfold_store_connection_wait_seconds_count") >= 0); // present
    }

    void withATokenMetricsAnswerOnlyTheToken()
    {
        ServerProcess guarded(m_content.path());
        // The file can be written before the start because the data folder already exists.
        const QString tokenFile = QDir(guarded.dataFolder()).filePath(QStringLiteral("metrics-token"));
        QFile file(tokenFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The blanks and the newline are not part of the token: the bare text is accepted below.
        file.write("  scrape-me-0123456789abcdef \n");
        file.close();
        guarded.setServeOptions({QStringLiteral("--metrics-token-file"), tokenFile});
        QVERIFY2(guarded.start(), qPrintable(guarded.output()));
        // Loopback alone is no longer enough: a proxy on the same machine would be loopback too.
        QCOMPARE(guarded.call("GET", "/metrics").status, 403);
        // Same length, with only the last character different.
        QCOMPARE(guarded.call("GET", "/metrics", std::nullopt, "scrape-me-0123456789abcdeX").status, 403);
        QCOMPARE(guarded.call("GET", "/metrics", std::nullopt, "scrape-me-0123456789abcdef").status, 200);
        QCOMPARE(guarded.stop(), 0);
        // A token too short to guard anything is refused at the start.
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("short\n");
        file.close();
        // The same options name the same file, now with 5 characters in it, so the start itself
        // must fail.
        QVERIFY(!guarded.start());
        QVERIFY2(guarded.output().contains(QStringLiteral("shorter than 16 characters")), qPrintable(guarded.output()));
    }

    void everyLogLineHasItsTime()
    {
        m_server->call("GET", "/health");
        // Date, time to the millisecond and a signed numeric offset from UTC; a plain "Z" would
        // not match.
        static const QRegularExpression stamped(QStringLiteral(
            "^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}[+-]\\d\\d:\\d\\d GET /health 200 [0-9.]+ ms$"),
            QRegularExpression::MultilineOption);
        QTRY_VERIFY2(stamped.match(m_server->output()).hasMatch(), qPrintable(m_server->output()));
        // A line that begins with one of these words has no time in front of it.
        static const QRegularExpression bare(QStringLiteral("^(GET|POST|brackenfold-server|catalogue)"),
                                             QRegularExpression::MultilineOption);
        QVERIFY2(!bare.match(m_server->output()).hasMatch(), qPrintable(m_server->output()));
    }

private:
    ContentFixture m_content;
    std::unique_ptr<ServerProcess> m_server;
};

// A QCoreApplication is enough, as nothing here opens a window. The moc include below is needed
// because the Q_OBJECT class is defined in a .cpp.
QTEST_GUILESS_MAIN(TestServerOperations)
#include "tst_server_operations.moc"
