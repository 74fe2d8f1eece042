// The addresses the web view helper opens (the deployment's watch pages and backend, over https)
// and the helper's refusal of any other before it loads a page.
#include <QProcess>
#include <QTest>
#include <QUrl>

#include "deployment_settings.h"
#include "webview/web_view_address.h"

class TestWebViewAddress : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void allowedAddresses_data()
    {
        const QString watch = QString::fromUtf8(bf::deployment::watchPagePrefix);
        const QString base = QString::fromUtf8(bf::deployment::backendBaseUrl);
        const QUrl baseUrl(base);
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("a watch page") << watch + QStringLiteral("abc123") << true;
        QTest::newRow("a page of the backend") << base + QStringLiteral("campaign/x") << true;
        QTest::newRow("plain http") << QStringLiteral("http://%1/watch?v=abc").arg(QUrl(watch).authority()) << false;
        QTest::newRow("another host") << QStringLiteral("https://example.org/watch?v=abc") << false;
        QTest::newRow("a host that only starts like ours")
            << QStringLiteral("https://%1.example.org/").arg(baseUrl.host()) << false;
        QTest::newRow("another port")
            << QStringLiteral("https://%1:1/watch?v=abc").arg(baseUrl.host()) << false;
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

    void helperRefusesOtherAddresses_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("another host") << QStringList{QStringLiteral("https://example.org/")};
        QTest::newRow("no address") << QStringList{};
        QTest::newRow("two addresses")
            << QStringList{QString::fromUtf8(bf::deployment::watchPagePrefix) + QStringLiteral("a"),
                           QStringLiteral("https://example.org/")};
    }
    void helperRefusesOtherAddresses()
    {
        QFETCH(QStringList, arguments);
        QProcess helper;
        helper.start(QStringLiteral(WEB_VIEW_HELPER_PATH), arguments);
        QVERIFY(helper.waitForFinished(60000));
        QCOMPARE(helper.exitStatus(), QProcess::NormalExit);
        QCOMPARE(helper.exitCode(), 2);
        QVERIFY(helper.readAllStandardOutput().contains("web view: refused"));
    }
};

QTEST_GUILESS_MAIN(TestWebViewAddress)
#include "tst_web_view_address.moc"
