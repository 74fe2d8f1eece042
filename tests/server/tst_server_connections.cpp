// Connections over TLS: only modern protocol versions and suites, and clients that send slowly
// or not at all neither hold other players up nor stay connected for long.
#include <QElapsedTimer>
#include <QTest>

#include <openssl/ssl.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include "raw_tls_connection.h"
#include "server_harness.h"

using bf::test::ContentFixture;
using bf::test::RawTlsConnection;
using bf::test::ServerProcess;

class TestServerConnections : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        m_server = std::make_unique<ServerProcess>(m_content.path());
        QVERIFY2(m_server->start(), qPrintable(m_server->output()));
    }
    void cleanupTestCase() { QCOMPARE(m_server->stop(), 0); }

    void onlyModernTlsIsAccepted_data()
    {
        QTest::addColumn<int>("version");
        QTest::addColumn<QByteArray>("suites");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("TLS 1.3") << TLS1_3_VERSION << QByteArray() << true;
        QTest::newRow("TLS 1.2 AES-GCM") << TLS1_2_VERSION << QByteArray("ECDHE-ECDSA-AES128-GCM-SHA256") << true;
        QTest::newRow("TLS 1.2 ChaCha20") << TLS1_2_VERSION << QByteArray("ECDHE-ECDSA-CHACHA20-POLY1305") << true;
        QTest::newRow("TLS 1.2 CBC-SHA1") << TLS1_2_VERSION << QByteArray("AES128-SHA") << false;
        QTest::newRow("TLS 1.2 ECDHE CBC-SHA1") << TLS1_2_VERSION << QByteArray("ECDHE-ECDSA-AES128-SHA") << false;
        QTest::newRow("TLS 1.2 CBC-SHA256") << TLS1_2_VERSION << QByteArray("ECDHE-ECDSA-AES128-SHA256") << false;
        QTest::newRow("TLS 1.1") << TLS1_1_VERSION << QByteArray("ALL") << false;
    }

    void onlyModernTlsIsAccepted()
    {
        QFETCH(int, version);
        QFETCH(QByteArray, suites);
        QFETCH(bool, accepted);
        const RawTlsConnection connection(
            m_server->port(), m_server->caFile(),
            {.onlyVersion = version, .tls12Suites = suites.isEmpty() ? nullptr : suites.constData()});
        QCOMPARE(connection.isOpen(), accepted);
    }

    void slowClientsHoldNobodyUp()
    {
        // Four times the old pool of sixteen workers, each sending a header line every two seconds.
        constexpr int kTricklers = 64;
        std::vector<std::unique_ptr<RawTlsConnection>> tricklers;
        for (int i = 0; i < kTricklers; ++i) {
            tricklers.push_back(std::make_unique<RawTlsConnection>(m_server->port(), m_server->caFile()));
            QVERIFY(tricklers.back()->send("POST /users/login HTTP/1.1\r\nHost: localhost\r\n"));
        }
        std::atomic<bool> trickling{true};
        std::thread trickler([&] {
            for (int line = 0; trickling; ++line) {
                for (auto& connection : tricklers)
                    connection->send("X-Slow-" + std::to_string(line) + ": 1\r\n");
                for (int wait = 0; wait < 20 && trickling; ++wait)
                    std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
        });

        // A normal player meanwhile: answered at once. The median of five, so that a stall of the
        // shared test machine does not decide.
        std::vector<qint64> answerMs;
        for (int i = 0; i < 5; ++i) {
            QElapsedTimer timer;
            timer.start();
            QCOMPARE(m_server->call("GET", "/animals").status, 200);
            answerMs.push_back(timer.elapsed());
            QTest::qWait(500);
        }
        std::sort(answerMs.begin(), answerMs.end());
        QVERIFY2(answerMs[2] < 1000, qPrintable(QStringLiteral("median %1 ms").arg(answerMs[2])));

        // A request must arrive whole within 15 s: by then every trickler has been cut off.
        QTest::qWait(15000);
        trickling = false;
        trickler.join();
        for (auto& connection : tricklers)
            connection->receive(100);
        QVERIFY(std::none_of(tricklers.begin(), tricklers.end(),
                             [](const auto& connection) { return connection->isOpen(); }));
        QCOMPARE(m_server->call("GET", "/animals").status, 200);
    }

    void aRequestMaySendOnlySoMuch()
    {
        // Request after request on one connection, far more than one request's worth in all.
        RawTlsConnection kept(m_server->port(), m_server->caFile());
        const std::string body = std::string(60 * 1024, ' ') + "{}";
        for (int i = 0; i < 10; ++i) {
            QVERIFY(kept.send("POST /users/login HTTP/1.1\r\nHost: localhost\r\nContent-Length: "
                              + std::to_string(body.size()) + "\r\n\r\n" + body));
            const std::string answer = kept.receiveAnswer(10000);
            QVERIFY2(answer.starts_with("HTTP/1.1 400 "), answer.c_str());
        }
        QVERIFY(kept.isOpen());

        // Header lines without end: cut off before an answer, not kept in memory until a deadline.
        RawTlsConnection flooding(m_server->port(), m_server->caFile());
        flooding.send("POST /users/login HTTP/1.1\r\nHost: localhost\r\n");
        const std::string line = "X-Filler: " + std::string(8000, 'x') + "\r\n";
        for (int i = 0; i < 1000 && flooding.send(line); ++i) {
        }
        QCOMPARE(flooding.receive(5000), std::string());
        QVERIFY(!flooding.isOpen());
        QCOMPARE(m_server->call("GET", "/animals").status, 200);
    }

private:
    ContentFixture m_content;
    std::unique_ptr<ServerProcess> m_server;
};

QTEST_GUILESS_MAIN(TestServerConnections)
#include "tst_server_connections.moc"
