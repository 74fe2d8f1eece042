// SPDX-License-Identifier: MIT
// The server's command line as a newcomer meets it: --help, --version, mistakes answered with the
// usage, and operator commands on a data folder without a database.
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

// Starts the built server binary as a child process and judges it from outside: by exit code, by
// what lands on each output stream and by what is left on disk. Qt Test calls a slot ending in
// _data first, then runs its partner once per row, and QFETCH looks columns up by name and type,
// so both slots of a pair must change together. Exit code 2 stands for a command line that cannot
// be used, 1 for a command that finds no database. Every case starts its own process, so no state
// passes between them.
class TestServerCommandLine : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void usage_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<bool>("usageOnStandardOutput");
        QTest::newRow("--help") << QStringList{QStringLiteral("--help")} << 0 << true;
        // Help wins even after another option with its value, so the code is 0 rather than 2.
        QTest::newRow("-h after other options")
            << QStringList{QStringLiteral("--port"), QStringLiteral("1"), QStringLiteral("-h")} << 0 << true;
        QTest::newRow("nothing") << QStringList{} << 2 << false;
        QTest::newRow("unknown option") << QStringList{QStringLiteral("--halp")} << 2 << false;
        // The option is known and its value is a number; it is the 0 that is refused, with the
        // same code as a misspelt option.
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
        // False after ten seconds, and also when the binary could not be started, so either case
        // ends the row before any result is read.
        QVERIFY(server.waitForFinished(10'000));
        // An exit code means something only after a normal exit, so a crash is ruled out first.
        QCOMPARE(server.exitStatus(), QProcess::NormalExit);
        QCOMPARE(server.exitCode(), exitCode);
        const QByteArray out = server.readAllStandardOutput();
        const QByteArray err = server.readAllStandardError();
        // Both kinds of answer contain the usage text, but on different streams and with different
        // first words: help opens with "usage: ", while a mistake opens with the program's name
        // and a colon.
        const QByteArray& withUsage = usageOnStandardOutput ? out : err;
        QVERIFY2(withUsage.startsWith(usageOnStandardOutput ? "usage: brackenfold-server" : "brackenfold-server: "),
                 withUsage.constData());
        QVERIFY(withUsage.contains("usage: brackenfold-server --data DIR"));
        QVERIFY(withUsage.contains("create-user USERNAME FULLNAME"));
        if (usageOnStandardOutput)
            QVERIFY2(err.isEmpty(), err.constData());
        QVERIFY(QDir(folder.path()).isEmpty());
    }

    void versionNamesTheSchemas()
    {
        QProcess server;
        server.start(QStringLiteral(BRACKENFOLD_SERVER_BINARY), {QStringLiteral("--version")});
        QVERIFY(server.waitForFinished(10'000));
        QCOMPARE(server.exitCode(), 0);
        const QString out = QString::fromUtf8(server.readAllStandardOutput());
        // A line such as "brackenfold-server 1.4.0 (SQLite schema 7, PostgreSQL schema 3)" with
        // its newline matches; a two-part version or a missing newline does not.
        static const QRegularExpression line(
            QStringLiteral("^brackenfold-server \\d+\\.\\d+\\.\\d+ \\(SQLite schema \\d+, PostgreSQL schema \\d+\\)\n$"));
        QVERIFY2(line.match(out).hasMatch(), qPrintable(out));
    }

    // A mistyped --data must not become a new, empty set of accounts: every command refuses it,
    // names the file it looked for, and leaves the folder as it was.
    void commandsNeedTheServersDatabase_data()
    {
        QTest::addColumn<QStringList>("command");
        QTest::addColumn<QByteArray>("input");
        QTest::newRow("create-user") << QStringList{QStringLiteral("create-user"), QStringLiteral("mai"), QStringLiteral("Mai")} << QByteArray("secret-1\n");
        QTest::newRow("reset-password") << QStringList{QStringLiteral("reset-password"), QStringLiteral("mai")} << QByteArray("secret-1\n");
        QTest::newRow("delete-user") << QStringList{QStringLiteral("delete-user"), QStringLiteral("mai")} << QByteArray();
        QTest::newRow("list-users") << QStringList{QStringLiteral("list-users")} << QByteArray();
        QTest::newRow("grant-admin") << QStringList{QStringLiteral("grant-admin"), QStringLiteral("mai")} << QByteArray();
        QTest::newRow("user-id") << QStringList{QStringLiteral("user-id"), QStringLiteral("mai")} << QByteArray();
        // The target is relative, so a copy made by mistake would land in the working directory,
        // whose entries are compared at the end.
        QTest::newRow("backup") << QStringList{QStringLiteral("backup"), QStringLiteral("copy.sqlite3")} << QByteArray();
    }
    void commandsNeedTheServersDatabase()
    {
        QFETCH(QStringList, command);
        QFETCH(QByteArray, input);
        QTemporaryDir work;
        const QString empty = work.filePath(QStringLiteral("empty"));
        QVERIFY(QDir().mkdir(empty));
        // The two ways to name a wrong folder: one that exists but holds nothing, and one that
        // does not exist at all.
        for (const QString& folder : {empty, work.filePath(QStringLiteral("mistyped"))}) {
            QProcess server;
            server.setWorkingDirectory(work.path());
            server.start(QStringLiteral(BRACKENFOLD_SERVER_BINARY),
                         QStringList{QStringLiteral("--data"), folder} + command);
            server.write(input);
            // Signals the end of input, so that a command reading to the end does not wait until
            // the timeout.
            server.closeWriteChannel();
            QVERIFY(server.waitForFinished(10'000));
            const QString err = QString::fromUtf8(server.readAllStandardError());
            QCOMPARE(server.exitCode(), 1);
            QVERIFY2(err.contains(QStringLiteral("no database at ") + folder + QStringLiteral("/brackenfold.sqlite3")),
                     qPrintable(err));
            QVERIFY(server.readAllStandardOutput().isEmpty());
        }
        QVERIFY(QDir(empty).isEmpty());
        // Looked at after both rounds: "mistyped" was not created by being named, and no backup
        // file appeared beside "empty".
        QCOMPARE(QDir(work.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("empty")});
    }
};

QTEST_GUILESS_MAIN(TestServerCommandLine)
#include "tst_server_command_line.moc"
