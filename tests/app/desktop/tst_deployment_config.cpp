// SPDX-License-Identifier: MIT
// The deployment settings in force: the compiled values under the system file under the user's,
// each malformed value reported with its file and key and left out.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include "api/api.h"
#include "functions/administrator.h"
#include "pages/follow_animals/video_site.h"
#include "platform/deployment_config.h"
#include "test_certificates.h"
#include "webview/web_view_address.h"

namespace {

// Writes small settings files into a temporary folder and checks which values the deployment
// settings end up with. Most cases point the system and user scopes at a fresh numbered folder,
// call readConfiguration with a callback that gathers the reports, and compare values and reports
// with what the files held. One case goes through the game's own functions instead, which keep
// what they read first. The environment variables and the QSettings path belong to the whole
// process, so a case has to redirect them before it reads anything.
QString field(const deployment::Settings& settings, const QString& key)
{
    const std::string* text = key == u"backend_address"         ? &settings.backendBaseUrl
                              : key == u"video_oembed_endpoint" ? &settings.oembedEndpoint
                              : key == u"video_watch_prefix"    ? &settings.watchPagePrefix
                              : key == u"donation_address"      ? &settings.donationUrl
                              : key == u"administrator_id"      ? &settings.administratorId
                              : key == u"language"              ? &settings.language
                                                                : nullptr;
    return text ? QString::fromStdString(*text) : QString();
}

// Creates the parent folders first, because QFile does not make them. The result is true only if
// the file opened and write took every byte. The file closes as the function returns, so the
// content is flushed before a caller reads it.
bool writeFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size();
}

} // namespace

class TestDeploymentConfig : public QObject {
    Q_OBJECT

    QTemporaryDir m_root;
    // Raised before use, so the first call of useFiles gets folder "1".
    int m_case = 0;
    QString m_systemFile;
    QString m_userFile;

    // Both scopes in folders of their own for each case (QSettings keeps files it has read).
    void useFiles(const QByteArray& system, const QByteArray& user)
    {
        const QString folder = m_root.filePath(QString::number(++m_case));
        // The variable names the folder above "brackenfold"; the folder and file name are added to
        // it in m_systemFile.
        qputenv("XDG_CONFIG_DIRS", (folder + QStringLiteral("/system")).toUtf8());
        // setPath affects only QSettings objects created afterwards, so it has to come before the
        // read.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder + QStringLiteral("/user"));
        m_systemFile = folder + QStringLiteral("/system/brackenfold/brackenfold.conf");
        m_userFile = folder + QStringLiteral("/user/brackenfold/brackenfold.conf");
        if (!system.isNull())
            QVERIFY(writeFile(m_systemFile, system));
        // A null array means no file in this scope; an empty but non-null one would still write an
        // empty file.
        if (!user.isNull())
            QVERIFY(writeFile(m_userFile, user));
    }

    static deployment::Settings read(QStringList& reports)
    {
        // A string_view need not end in a zero, so its length is passed along. Lines are appended
        // and the list is not cleared, so callers hand in an empty one.
        return deployment::readConfiguration(
            [&reports](std::string_view line) { reports.append(QString::fromUtf8(line.data(), qsizetype(line.size()))); });
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        // Where the files are looked for before anything is redirected: the package installs the
        // system file in /etc/xdg, and a user's file lives under XDG_CONFIG_HOME.
        qunsetenv("XDG_CONFIG_DIRS");
        QCOMPARE(deployment::systemFolders(), QStringList{QStringLiteral("/etc/xdg")});
        // The variable is a colon-separated list, and its order must survive, because an earlier
        // folder wins over a later one.
        qputenv("XDG_CONFIG_DIRS", "/etc/xdg/xdg-gnome:/etc/xdg");
        QCOMPARE(deployment::systemFolders(), (QStringList{QStringLiteral("/etc/xdg/xdg-gnome"), QStringLiteral("/etc/xdg")}));
        // Set before the QSettings below is built, so that the user's path is worked out from the
        // temporary folder and not from the runner's home.
        qputenv("XDG_CONFIG_HOME", m_root.filePath(QStringLiteral("home-config")).toUtf8());
        QCOMPARE(QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("brackenfold"),
                           QStringLiteral("brackenfold"))
                     .fileName(),
                 m_root.filePath(QStringLiteral("home-config/brackenfold/brackenfold.conf")));
    }

    // The game reads the file once and every address and the administrator follow it.
    void theGameFollowsTheFile()
    {
        // This case needs the game's settings not to have been read yet in this process. Qt Test
        // runs the slots in the order they are declared, so it stands before the others. Only a
        // system file is written, so the values can come from nowhere else.
        useFiles("backend_address=https://school.example:9443/\n"
                 "video_watch_prefix=https://videos.school.example/watch?v=\n"
                 "administrator_id=42\n",
                 QByteArray());
        QCOMPARE(uri(), QUrl(QStringLiteral("https://school.example:9443/")));
        QCOMPARE(api("pets/add"), QUrl(QStringLiteral("https://school.example:9443/pets/add")));
        QCOMPARE(video_site::watchPage(QStringLiteral("abc")),
                 QUrl(QStringLiteral("https://videos.school.example/watch?v=abc")));
        // The id must match as a whole: "42" is the administrator, "43" is not.
        QVERIFY(isAdministrator(bf::User{.id = "42"}));
        QVERIFY(!isAdministrator(bf::User{.id = "43"}));
        QVERIFY(webview::isAllowedAddress(QUrl(QStringLiteral("https://school.example:9443/campaign/x"))));
        // The web view's allowed addresses follow the configured backend too, so a different host
        // and port is refused even with the same path.
        QVERIFY(!webview::isAllowedAddress(QUrl(QStringLiteral("https://localhost:8443/campaign/x"))));

        // Read once: a later change of the file waits for the next start.
        QVERIFY(writeFile(m_systemFile, "backend_address=https://elsewhere.example/\n"));
        QCOMPARE(uri(), QUrl(QStringLiteral("https://school.example:9443/")));
    }

    void eachKey_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("wellFormed");
        // wellFormed tells eachKey which half of its checks applies: the value is taken unchanged,
        // or it is reported and left out.
        const auto row = [](const char* name, const char* key, const char* value, bool wellFormed) {
            QTest::newRow(name) << QString::fromLatin1(key) << QString::fromUtf8(value) << wellFormed;
        };
        row("backend", "backend_address", "https://school.example:9443/", true);
        row("backend over http", "backend_address", "http://school.example/", false);
        // The backend must be a bare root with its closing slash, because request paths are
        // appended to it. That is why this row and the next are refused.
        row("backend with a path", "backend_address", "https://school.example/api/", false);
        row("backend without its slash", "backend_address", "https://school.example", false);
        row("backend with a user", "backend_address", "https://me@school.example/", false);
        row("backend not an address", "backend_address", "school server", false);
        row("oEmbed endpoint", "video_oembed_endpoint", "https://videos.example/oembed", true);
        // The endpoint may not bring a query of its own; the request adds one with the video's
        // address.
        row("oEmbed endpoint with a query", "video_oembed_endpoint", "https://videos.example/oembed?f=1", false);
        // Here a query is expected: the video id is appended directly after "v=".
        row("watch prefix", "video_watch_prefix", "https://videos.example/watch?v=", true);
        row("watch prefix over ftp", "video_watch_prefix", "ftp://videos.example/watch?v=", false);
        row("donation", "donation_address", "https://give.example/campaign?#/story", true);
        // QSettings splits an unquoted value at its commas, so "a=1,2" arrives as a list of two.
        // The reader has to give back the whole text.
        row("donation with a comma", "donation_address", "https://give.example/c?a=1,2", true);
        row("donation as script", "donation_address", "javascript:alert(1)", false);
        row("administrator", "administrator_id", "7f3a-42", true);
        // Empty is a valid setting here, not a missing one: it must be kept without a report. The
        // empty language below follows the same rule.
        row("no administrator", "administrator_id", "", true);
        row("administrator with a blank", "administrator_id", "7 42", false);
        row("Vietnamese", "language", "vi", true);
        row("the desktop's language", "language", "", true);
        row("a language without texts", "language", "fr", false);
    }
    void eachKey()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(bool, wellFormed);
        // The line goes into the user's file and no system file exists, so a refused value can
        // only fall back to the compiled one.
        useFiles(QByteArray(), (key + u'=' + value + u'\n').toUtf8());
        QStringList reports;
        const deployment::Settings settings = read(reports);
        const QString compiled = field(deployment::compiledDefaults(), key);
        if (wellFormed) {
            QCOMPARE(reports, QStringList());
            QCOMPARE(field(settings, key), value);
        } else {
            QCOMPARE(reports.size(), 1);
            // A report begins with the file's path, a colon and the key, and holds the refused
            // text, so the line can be traced to its place in the file.
            QVERIFY2(reports.front().startsWith(m_userFile + QStringLiteral(": ") + key), qPrintable(reports.front()));
            QVERIFY(reports.front().contains(value));
            QCOMPARE(field(settings, key), compiled);
        }
    }

    void userFileOverSystemFile()
    {
        // The layers merge key by key, not file by file. The address comes from the user's file,
        // administrator "7" from the system file, and the donation address, which neither names,
        // from the compiled values.
        useFiles("backend_address=https://school.example/\nadministrator_id=7\n",
                 "backend_address=https://home.example/\n");
        QStringList reports;
        const deployment::Settings settings = read(reports);
        QCOMPARE(reports, QStringList());
        QCOMPARE(settings.backendBaseUrl, "https://home.example/");
        QCOMPARE(settings.administratorId, "7");
        QCOMPARE(settings.donationUrl, deployment::compiledDefaults().donationUrl);
    }

    // A desktop session puts its own folder before /etc/xdg: both are read, the first wins.
    void everySystemFolder()
    {
        // Both arrays are null, so this only sets up fresh paths. It also drops the user file of
        // the case before, which would otherwise win over both system folders.
        useFiles(QByteArray(), QByteArray());
        const QString session = m_root.filePath(QStringLiteral("session"));
        QVERIFY(writeFile(session + QStringLiteral("/brackenfold/brackenfold.conf"),
                          "backend_address=https://session.example/\n"));
        QVERIFY(writeFile(m_systemFile, "backend_address=https://school.example/\nadministrator_id=7\n"));
        // Section 0 to -2 cuts the last part of the path: ".../system/brackenfold" becomes
        // ".../system", the form the variable needs. This replaces the value useFiles set, with
        // the session folder in front.
        qputenv("XDG_CONFIG_DIRS", (session + u':' + QFileInfo(m_systemFile).path().section(u'/', 0, -2)).toUtf8());
        QStringList reports;
        const deployment::Settings settings = read(reports);
        QCOMPARE(reports, QStringList());
        QCOMPARE(settings.backendBaseUrl, "https://session.example/");
        QCOMPARE(settings.administratorId, "7");
    }

    // A child's mistyped file does not take the classroom's server away.
    void malformedUserValueKeepsSystemValue()
    {
        // The user's value lacks the colon after "https". It is refused on its own, and the
        // fallback is the layer directly below, here the system file and not the compiled value.
        useFiles("backend_address=https://school.example/\n", "backend_address=https//home.example\n");
        QStringList reports;
        const deployment::Settings settings = read(reports);
        QCOMPARE(settings.backendBaseUrl, "https://school.example/");
        QCOMPARE(reports.size(), 1);
        QVERIFY(reports.front().startsWith(m_userFile));
    }

    void certificateAuthority()
    {
        const TestCertificates certificates;
        QVERIFY2(certificates.isValid(), qPrintable(certificates.error()));
        const QString notPem = m_root.filePath(QStringLiteral("not-a-certificate.pem"));
        QVERIFY(writeFile(notPem, "just text\n"));
        // Taken from the compiled settings and not written out, so the fallback rows hold whatever
        // authorities are built in.
        const QList<QSslCertificate> compiled = deployment::compiledDefaults().certificateAuthorities;

        struct Case {
            QString path;
            bool wellFormed;
            QList<QSslCertificate> expected;
        };
        // An empty path is well formed and means no extra authority, so it gives an empty list and
        // not the compiled one. A missing file, a file without a certificate and a relative path
        // each give one report and leave the compiled list in force.
        const QList<Case> cases = {
            {certificates.authorityPath(), true, {certificates.authority()}},
            {QString(), true, {}},
            {m_root.filePath(QStringLiteral("missing.pem")), false, compiled},
            {notPem, false, compiled},
            {QStringLiteral("ca.pem"), false, compiled},
        };
        for (const Case& each : cases) {
            // Each round gets its own folder through useFiles, so a path from the round before
            // cannot linger.
            useFiles((QStringLiteral("certificate_authority=") + each.path + u'\n').toUtf8(), QByteArray());
            QStringList reports;
            const deployment::Settings settings = read(reports);
            QCOMPARE(reports.size(), each.wellFormed ? 0 : 1);
            QCOMPARE(settings.certificateAuthorities, each.expected);
        }
    }
};

QTEST_GUILESS_MAIN(TestDeploymentConfig)
#include "tst_deployment_config.moc"
