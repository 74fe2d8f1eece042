// SPDX-License-Identifier: MIT
// Connections over TLS: only modern protocol versions and suites, and clients that send slowly
// or not at all neither hold other players up nor stay connected for long.
#include <QElapsedTimer>
#include <QTest>

#include <openssl/ssl.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "raw_tls_connection.h"
#include "server_harness.h"

using bf::test::ContentFixture;
using bf::test::RawTlsConnection;
using bf::test::ServerProcess;

namespace {

// A TCP connection that never starts TLS: what a client holding connections for nothing opens.
class IdleConnection {
public:
    IdleConnection(int port, const char* sourceAddress)
    {
        m_socket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in source{};
        source.sin_family = AF_INET;
        ::inet_pton(AF_INET, sourceAddress, &source.sin_addr);
        sockaddr_in server{};
        server.sin_family = AF_INET;
        server.sin_port = htons(static_cast<std::uint16_t>(port));
        server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        m_connected = ::bind(m_socket, reinterpret_cast<const sockaddr*>(&source), sizeof source) == 0
                      && ::connect(m_socket, reinterpret_cast<const sockaddr*>(&server), sizeof server) == 0;
    }
    ~IdleConnection() { ::close(m_socket); }
    IdleConnection(const IdleConnection&) = delete;
    IdleConnection& operator=(const IdleConnection&) = delete;

    // Connected, and the server has neither closed nor reset it.
    bool isOpen() const
    {
        if (!m_connected)
            return false;
        pollfd ready{.fd = m_socket, .events = POLLIN, .revents = 0};
        if (::poll(&ready, 1, 0) == 0)
            return true;
        char byte;
        return ::recv(m_socket, &byte, 1, MSG_PEEK | MSG_DONTWAIT) > 0;
    }

private:
    int m_socket = -1;
    bool m_connected = false;
};

} // namespace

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

    void connectionsThatNeverSpeakAreCheap()
    {
        // Spread over many addresses, as a client with many would, so that the per-address cap
        // is not what holds them: the newcomer is answered while all of them are still open.
        std::vector<std::unique_ptr<IdleConnection>> idle;
        for (int i = 0; i < 600; ++i) {
            const std::string source = "127.0.1." + std::to_string(1 + i % 200);
            idle.push_back(std::make_unique<IdleConnection>(m_server->port(), source.c_str()));
            QVERIFY(idle.back()->isOpen());
        }
        QCOMPARE(m_server->call("GET", "/animals").status, 200);
        QVERIFY(std::all_of(idle.begin(), idle.end(), [](const auto& connection) { return connection->isOpen(); }));
        // They are closed once the time for the handshake and a first request has passed.
        QTRY_VERIFY_WITH_TIMEOUT(std::none_of(idle.begin(), idle.end(),
                                              [](const auto& connection) { return connection->isOpen(); }),
                                 10000);
    }

    void oneAddressHoldsOnlyItsShare()
    {
        ServerProcess capped(m_content.path());
        capped.setServeOptions({QStringLiteral("--connections"), QStringLiteral("8")});
        QVERIFY2(capped.start(), qPrintable(capped.output()));
        std::vector<std::unique_ptr<IdleConnection>> held;
        for (int i = 0; i < 8; ++i)
            held.push_back(std::make_unique<IdleConnection>(capped.port(), "127.0.0.7"));
        // Past its share, the same address is refused at once rather than queued.
        const IdleConnection refused(capped.port(), "127.0.0.7");
        QTRY_VERIFY(!refused.isOpen());
        QVERIFY(!RawTlsConnection(capped.port(), capped.caFile(), {.sourceAddress = "127.0.0.7"}).isOpen());
        // Everybody else is served meanwhile.
        QCOMPARE(capped.callFrom("127.0.0.8", "GET", "/animals").status, 200);
        QCOMPARE(capped.call("GET", "/animals").status, 200);
        QVERIFY(std::all_of(held.begin(), held.end(), [](const auto& connection) { return connection->isOpen(); }));
        // A share given back can be taken again.
        held.pop_back();
        QTRY_COMPARE(capped.callFrom("127.0.0.7", "GET", "/animals").status, 200);
        QCOMPARE(capped.stop(), 0);
    }

private:
    ContentFixture m_content;
    std::unique_ptr<ServerProcess> m_server;
};

QTEST_GUILESS_MAIN(TestServerConnections)
#include "tst_server_connections.moc"
