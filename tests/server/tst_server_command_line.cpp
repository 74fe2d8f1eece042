// The server's command line as a newcomer meets it: --help, and mistakes answered with the usage.
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class TestServerCommandLine : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void usage_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<bool>("usageOnStandardOutput");
        QTest::newRow("--help") << QStringList{QStringLiteral("--help")} << 0 << true;
        QTest::newRow("-h after other options")
            << QStringList{QStringLiteral("--port"), QStringLiteral("1"), QStringLiteral("-h")} << 0 << true;
        QTest::newRow("nothing") << QStringList{} << 2 << false;
        QTest::newRow("unknown option") << QStringList{QStringLiteral("--halp")} << 2 << false;
        QTest::newRow("no database connections")
            << QStringList{QStringLiteral("--database-connections"), QStringLiteral("0")} << 2 << false;
    }
    void usage()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(bool, usageOnStandardOutput);
        // A folder of its own, so that nothing a wrong parse might create lands in the tree.
        QTemporaryDir folder;
        QProcess server;
        server.setWorkingDirectory(folder.path());
        server.start(QStringLiteral(BRACKENFOLD_SERVER_BINARY), arguments);
        QVERIFY(server.waitForFinished(10'000));
        QCOMPARE(server.exitStatus(), QProcess::NormalExit);
        QCOMPARE(server.exitCode(), exitCode);
        const QByteArray out = server.readAllStandardOutput();
        const QByteArray err = server.readAllStandardError();
        const QByteArray& withUsage = usageOnStandardOutput ? out : err;
        QVERIFY2(withUsage.startsWith(usageOnStandardOutput ? "usage: brackenfold-server" : "brackenfold-server: "),
                 withUsage.constData());
        QVERIFY(withUsage.contains("usage: brackenfold-server --data DIR"));
        QVERIFY(withUsage.contains("create-user USERNAME FULLNAME"));
        if (usageOnStandardOutput)
            QVERIFY2(err.isEmpty(), err.constData());
        QVERIFY(QDir(folder.path()).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestServerCommandLine)
#include "tst_server_command_line.moc"
