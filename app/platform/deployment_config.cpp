// SPDX-License-Identifier: MIT
#include "platform/deployment_config.h"

#include <optional>
#include <variant>
#include <vector>

#include <QFile>
#include <QSettings>
#include <QStringList>
#include <QUrl>

#include "deployment_settings.h"
#include "platform/deployment_for_tests.h"
#include "log.h"

namespace deployment {

namespace {

// Why a value cannot be used.
struct Problem {
    // Ends the report line that applyFile() builds, after "is ignored: ", so it is worded as a
    // clause without a capital or full stop.
    std::string why;
};

template <class T>
using Parsed = std::variant<T, Problem>;

// An absolute https address with a host and no user name: what every deployment address is.
std::optional<QUrl> httpsUrl(const QString& text)
{
    // StrictMode refuses a malformed address; the default mode would quietly repair it, and the
    // text stored would differ from the one checked.
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty() || !url.userInfo().isEmpty())
        return std::nullopt;
    return url;
}

Parsed<std::string> backendBase(const QString& text)
{
    const std::optional<QUrl> url = httpsUrl(text);
    // The path must be exactly "/": a bare host has an empty path and is refused, as is one ending
    // in "/api/".
    if (!url || url->path() != QLatin1String("/") || url->hasQuery() || url->hasFragment())
        return Problem{"it must be an https address ending in \"/\" with no further path"};
    // The parsed URL serves only for the checks; what is stored is the text as written.
    return text.toStdString();
}

Parsed<std::string> endpoint(const QString& text)
{
    const std::optional<QUrl> url = httpsUrl(text);
    if (!url || url->hasQuery() || url->hasFragment())
        return Problem{"it must be an https address without a query"};
    return text.toStdString();
}

Parsed<std::string> watchPrefix(const QString& text)
{
    const std::optional<QUrl> url = httpsUrl(text);
    // A query is allowed, since the id may be the value of a parameter, as after "?v="; a fragment
    // would swallow whatever is appended.
    if (!url || url->hasFragment())
        return Problem{"it must be an https address to which a video id is appended"};
    return text.toStdString();
}

Parsed<std::string> webPage(const QString& text)
{
    if (!httpsUrl(text))
        return Problem{"it must be an https address"};
    return text.toStdString();
}

// Empty means nobody.
Parsed<std::string> accountId(const QString& text)
{
    // An empty text passes the loop untouched and gives the empty id.
    for (const QChar character : text)
        if (character.isSpace() || character.category() == QChar::Other_Control)
            return Problem{"an account id has no blanks or control characters"};
    return text.toStdString();
}

// A language the game has texts in; empty means the desktop's.
Parsed<std::string> languageCode(const QString& text)
{
    // Lowered before the check and stored that way, so "VI" is accepted and kept as "vi".
    const QString code = text.toLower();
    if (!code.isEmpty() && code != QLatin1String("en") && code != QLatin1String("vi"))
        return Problem{"the game speaks \"en\" and \"vi\""};
    return code.toStdString();
}

// A PEM file; empty means only the system's CAs.
Parsed<QList<QSslCertificate>> authorityFile(const QString& path)
{
    // An empty value is a valid one: it replaces the certificates of the layers beneath with none.
    if (path.isEmpty())
        return QList<QSslCertificate>{};
    // A relative path would depend on the folder the process was started from.
    if (!path.startsWith(u'/'))
        return Problem{"it must be the absolute path of a PEM file"};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Problem{"the file cannot be read: " + file.errorString().toStdString()};
    // At most 1 MiB is read, so a wrong path to a huge file cannot fill the memory.
    const QList<QSslCertificate> certificates = QSslCertificate::fromData(file.read(1024 * 1024), QSsl::Pem);
    if (certificates.isEmpty())
        return Problem{"the file holds no PEM certificate"};
    return certificates;
}

// One key of the file: its name, and how it sets its field (or why it cannot).
struct Key {
    const char* name;
    // Writes to `settings` only on success; when a Problem comes back, the field still holds its
    // earlier value.
    std::function<std::optional<Problem>(const QString& text, Settings& settings)> apply;
};

// T is deduced from both the field and the parser, so pairing a field with a parser of another
// type does not compile. The closure hides T, which lets keys of different types share one list.
template <class T>
Key key(const char* name, T Settings::*field, Parsed<T> (*parse)(const QString&))
{
    return Key{name, [field, parse](const QString& text, Settings& settings) -> std::optional<Problem> {
                   Parsed<T> parsed = parse(text);
                   if (auto* problem = std::get_if<Problem>(&parsed))
                       return *problem;
                   settings.*field = std::move(std::get<T>(parsed));
                   return std::nullopt;
               }};
}

const std::vector<Key>& keys()
{
    // applyFile() looks up these names and no others, in this order, which is also the order of
    // its reports.
    static const std::vector<Key> all = {
        key("backend_address", &Settings::backendBaseUrl, backendBase),
        key("certificate_authority", &Settings::certificateAuthorities, authorityFile),
        key("video_oembed_endpoint", &Settings::oembedEndpoint, endpoint),
        key("video_watch_prefix", &Settings::watchPagePrefix, watchPrefix),
        key("donation_address", &Settings::donationUrl, webPage),
        key("administrator_id", &Settings::administratorId, accountId),
        key("language", &Settings::language, languageCode),
    };
    return all;
}

// INI values with unquoted commas come back as lists: the text as written.
QString textOf(const QVariant& value)
{
    // A path such as "/a,b.pem" arrives as two strings and is joined again; toString() on that
    // list would give an empty text, which authorityFile() takes for "no file".
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(u',');
    return value.toString().trimmed();
}

// Serves as folder and as file name, and for the user's file as organisation and application name.
constexpr char kName[] = "brackenfold";

} // namespace

Settings compiledDefaults()
{
    // The compiled values do not pass through the parsers above. `language` is not set here and so
    // stays empty, meaning the desktop's.
    Settings settings{
        .backendBaseUrl = bf::deployment::backendBaseUrl,
        .oembedEndpoint = bf::deployment::oembedEndpoint,
        .watchPagePrefix = bf::deployment::watchPagePrefix,
        .donationUrl = bf::deployment::donationUrl,
        .administratorId = bf::deployment::adminUserId,
        .certificateAuthorities = {},
    };
    const QByteArray pem(bf::deployment::caCertificatePem);
    // A blank PEM is the ordinary case of no extra CA and is not logged; only a text that yields
    // no certificate is.
    if (!pem.trimmed().isEmpty()) {
        settings.certificateAuthorities = QSslCertificate::fromData(pem, QSsl::Pem);
        if (settings.certificateAuthorities.isEmpty())
            bf::logLine("network: the deployment's CA certificate cannot be read");
    }
    return settings;
}

void applyFile(QSettings& file, Settings& settings, const Report& report)
{
    const std::string where = file.fileName().toStdString();
    // A file that does not exist is no error for QSettings: it just contains no keys, so a missing
    // layer passes silently.
    if (file.status() != QSettings::NoError) {
        report(where + ": the file cannot be read; its settings are ignored");
        return;
    }
    for (const Key& each : keys()) {
        const QString name = QString::fromLatin1(each.name);
        // An absent key keeps the value beneath, while a key present but empty goes to its parser:
        // an empty "administrator_id" takes the right away from the account set below.
        if (!file.contains(name))
            continue;
        const QString text = textOf(file.value(name));
        if (const std::optional<Problem> problem = each.apply(text, settings))
            report(where + ": " + each.name + " \"" + text.toStdString() + "\" is ignored: " + problem->why);
    }
}

QStringList systemFolders()
{
    QStringList folders;
    // Relative and empty entries are dropped: "conf:/etc/a::/etc/b" gives "/etc/a" and "/etc/b".
    // If nothing is left, the default folder is used, as when the variable is unset.
    for (const QString& folder : QString::fromLocal8Bit(qgetenv("XDG_CONFIG_DIRS")).split(u':', Qt::SkipEmptyParts))
        if (folder.startsWith(u'/'))
            folders.append(folder);
    return folders.isEmpty() ? QStringList{QStringLiteral("/etc/xdg")} : folders;
}

Settings readConfiguration(const Report& report)
{
    Settings settings = compiledDefaults();
    const QString name = QString::fromLatin1(kName);
    // Layered key by key, least important first, so a malformed value leaves the one beneath in
    // force. Qt's own SystemScope reads only the first of XDG_CONFIG_DIRS, which desktop sessions
    // often point elsewhere (GNOME: /etc/xdg/xdg-gnome, Plasma: ~/.config/kdedefaults).
    const QStringList folders = systemFolders();
    // Walked backwards because a later file overwrites an earlier one: for "/etc/a:/etc/b", b's
    // file is applied first and a's wins.
    for (auto folder = folders.crbegin(); folder != folders.crend(); ++folder) {
        QSettings file(*folder + u'/' + name + u'/' + name + QStringLiteral(".conf"), QSettings::NativeFormat);
        applyFile(file, settings, report);
    }
    // NativeFormat: the INI syntax in "brackenfold.conf" (IniFormat would read "brackenfold.ini").
    QSettings user(QSettings::NativeFormat, QSettings::UserScope, name, name);
    // With fallbacks on, contains() would also find keys of the system-wide files, and applyFile()
    // would apply them again as if they stood in the user's file.
    user.setFallbacksEnabled(false);
    applyFile(user, settings, report);
    return settings;
}

namespace {

const Settings& configured()
{
    // Initialised once, at the first call, so each malformed value is logged once and later edits
    // to the files have no effect on this process.
    static const Settings settings = readConfiguration([](std::string_view line) { bf::logLine(line); });
    return settings;
}

std::optional<Settings>& replacement()
{
    static std::optional<Settings> settings;
    return settings;
}

} // namespace

const Settings& current()
{
    // While a replacement is set, configured() is not called here, so the files are not read on
    // its account. The reference returned may point into the replacement: do not keep it across
    // replaceForTests().
    const std::optional<Settings>& replaced = replacement();
    return replaced ? *replaced : configured();
}

void replaceForTests(std::optional<Settings> settings)
{
    replacement() = std::move(settings);
}

const Settings& configuredForTests()
{
    // Bypasses the replacement, so change() can restore one field while the others stay replaced.
    return configured();
}

} // namespace deployment
