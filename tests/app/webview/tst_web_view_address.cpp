// SPDX-License-Identifier: MIT
// The addresses the web view helper opens (the deployment's watch pages and backend, over https)
// and the helper's refusal of any other before it loads a page.
#include <QProcess>
#include <QSslConfiguration>
#include <QTest>
#include <QUrl>

#include "platform/deployment_config.h"
#include "test_certificates.h"
#include "webview/web_view_address.h"

// Checks the three rules behind the web view (which addresses may open, which certificate errors
// pass, which navigations stay inside) and then the helper program that enforces the first. Each
// test slot runs once per row of the slot with the same name plus _data, and the column names and
// types there must match its QFETCH lines. The first three tests call the webview functions
// directly. The last starts the built helper as a separate process and judges it by exit code and
// output.
class TestWebViewAddress : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void allowedAddresses_data()
    {
        // Both prefixes come from the deployment's own configuration, so the allowed rows follow
        // whatever deployment the build is set for.
        const QString watch = QString::fromStdString(deployment::current().watchPagePrefix);
        const QString base = QString::fromStdString(deployment::current().backendBaseUrl);
        const QUrl baseUrl(base);
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("a watch page") << watch + QStringLiteral("abc123") << true;
        QTest::newRow("a page of the backend") << base + QStringLiteral("campaign/x") << true;
        // authority() keeps a port if the prefix has one, so the scheme is what rules this address
        // out, not a lost port.
        QTest::newRow("plain http") << QStringLiteral("http://%1/watch?v=abc").arg(QUrl(watch).authority()) << false;
        QTest::newRow("another host") << QStringLiteral("https://example.org/watch?v=abc") << false;
        // The backend's host becomes the first labels of a longer name under example.org. A check
        // that compared only the start of the text would let it pass.
        QTest::newRow("a host that only starts like ours")
            << QStringLiteral("https://%1.example.org/").arg(baseUrl.host()) << false;
        QTest::newRow("another port")
            << QStringLiteral("https://%1:1/watch?v=abc").arg(baseUrl.host()) << false;
        // Everything before the @ is a user name, so the real host here is example.org.
        QTest::newRow("user info before our host")
            << QStringLiteral("https://%1@example.org/").arg(baseUrl.host()) << false;
        QTest::newRow("a local file") << QStringLiteral("file:///etc/passwd") << false;
        QTest::newRow("nothing") << QString() << false;
    }
    void allowedAddresses()
    {
        QFETCH(QString, address);
        QFETCH(bool, allowed);
        QCOMPARE(webview::isAllowedAddress(QUrl(address)), allowed);
    }

    // Which certificate errors the web view lets through: only an unknown authority, only for a
    // chain that verifies and ends at the deployment's own CA.
    void certificateErrors_data()
    {
        QTest::addColumn<bool>("unknownAuthority");
        QTest::addColumn<int>("chain"); // 0 ours, 1 another CA's, 2 none
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("unknown authority, our CA") << true << 0 << QStringLiteral("localhost") << true;
        // Same chain and host as the row above. Only the kind of error differs, so a good chain
        // alone must not be enough.
        QTest::newRow("another error, our CA") << false << 0 << QStringLiteral("localhost") << false;
        QTest::newRow("our CA, but for another host") << true << 0 << QStringLiteral("example.org") << false;
        QTest::newRow("another CA that verifies") << true << 1 << QStringLiteral("localhost") << false;
        QTest::newRow("no chain") << true << 2 << QStringLiteral("localhost") << false;
    }
    void certificateErrors()
    {
        QFETCH(bool, unknownAuthority);
        QFETCH(int, chain);
        QFETCH(QString, host);
        QFETCH(bool, accepted);
        // Static, so both authorities are made on the first row and reused by the later ones.
        static const TestCertificates ours(QStringLiteral("Brackenfold deployment CA"));
        static const TestCertificates theirs(QStringLiteral("Some other CA"));
        QVERIFY(ours.isValid() && theirs.isValid());
        // Both CAs are trusted for verification, as the system's and the deployment's are.
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        // With both trusted, the other CA's chain verifies too. Its row can then fail only because
        // that CA is missing from the list passed as the last argument below.
        tls.setCaCertificates({ours.authority(), theirs.authority()});
        QSslConfiguration::setDefaultConfiguration(tls);

        // Indexed by the chain column, so the order must stay 0 ours, 1 theirs, 2 empty. The
        // server's own certificate comes before its issuer.
        const QList<QSslCertificate> chains[] = {{ours.serverCertificate(), ours.authority()},
                                                 {theirs.serverCertificate(), theirs.authority()},
                                                 {}};
        QCOMPARE(webview::acceptsCertificateError(unknownAuthority, chains[chain], host, {ours.authority()}), accepted);
    }

    void staysOnItsOrigin_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("stays");
        QTest::newRow("same site, another page") << QStringLiteral("https://localhost:8443/videos/a.webm") << true;
        QTest::newRow("another port") << QStringLiteral("https://localhost:9443/watch") << false;
        QTest::newRow("plain http") << QStringLiteral("http://localhost:8443/watch") << false;
        QTest::newRow("another host") << QStringLiteral("https://example.org/") << false;
    }
    void staysOnItsOrigin()
    {
        QFETCH(QString, target);
        QFETCH(bool, stays);
        QCOMPARE(webview::staysInView(QUrl(QStringLiteral("https://localhost:8443/watch?v=abc")), QUrl(target)), stays);
    }

    void helperRefusesOtherAddresses_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("another host") << QStringList{QStringLiteral("https://example.org/")};
        QTest::newRow("no address") << QStringList{};
        // The first address has the watch page prefix, so a valid address must not carry a second,
        // foreign one through.
        QTest::newRow("two addresses")
            << QStringList{QString::fromStdString(deployment::current().watchPagePrefix) + QStringLiteral("a"),
                           QStringLiteral("https://example.org/")};
    }
    void helperRefusesOtherAddresses()
    {
        QFETCH(QStringList, arguments);
        QProcess helper;
        helper.start(QStringLiteral(WEB_VIEW_HELPER_PATH), arguments);
        // Waits up to a minute. The exit status is checked before the code, because the code means
        // nothing after a crash.
        QVERIFY(helper.waitForFinished(60000));
        QCOMPARE(helper.exitStatus(), QProcess::NormalExit);
        QCOMPARE(helper.exitCode(), 2);
        QVERIFY(helper.readAllStandardOutput().contains("web view: refused"));
    }
};

// QProcess needs no window system, so a core application without a GUI is enough.
QTEST_GUILESS_MAIN(TestWebViewAddress)
#include "tst_web_view_address.moc"
