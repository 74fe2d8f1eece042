// SPDX-License-Identifier: MIT
#include "platform/font_registry.h"

#include <map>
#include <set>

#include <QFile>
#include <QFontDatabase>
#include <QRawFont>

#include "json.h"
#include "log.h"
#include "platform/assets.h"

namespace {

struct BundledFamily {
    QString family;     // how Qt names it, "Family [Foundry]" when a system font shares the name
    QString baseFamily; // the name inside the file
    int weight = QFont::Normal; // the weight of the bundled file
};

std::map<QString, BundledFamily>& spelledToActual()
{
    static std::map<QString, BundledFamily> families;
    return families;
}

// When a system font has the same family name, Qt tells them apart as "Family [Foundry]";
// the bundled one is then named with its own foundry, the vendor id in its OS/2 table.
QString uniqueFamilyName(const QString& family, const QRawFont& font)
{
    const QString prefix = family + QLatin1String(" [");
    QStringList clashing;
    for (const QString& known : QFontDatabase::families())
        if (known.startsWith(prefix))
            clashing.append(known);
    if (clashing.isEmpty())
        return family;
    const QByteArray os2 = font.fontTable("OS/2");
    const QString vendor = os2.size() >= 62 ? QString::fromLatin1(os2.mid(58, 4)).trimmed() : QString();
    for (const QString& known : clashing)
        if (known.compare(prefix + vendor + QLatin1Char(']'), Qt::CaseInsensitive) == 0)
            return known;
    return family;
}

std::optional<bf::Json> readFamiliesFile()
{
    QFile file(assets::resourcePath(u"assets/fonts/families.json"));
    if (!file.open(QIODevice::ReadOnly)) {
        bf::logLine("fonts: assets/fonts/families.json is missing");
        return std::nullopt;
    }
    const QByteArray bytes = file.readAll();
    bf::Json families;
    try {
        families = bf::json::parse(std::string_view(bytes.constData(), std::size_t(bytes.size())));
    } catch (const bf::Json::exception&) {
    }
    if (!families.is_object()) {
        bf::logLine("fonts: assets/fonts/families.json is not a JSON object");
        return std::nullopt;
    }
    return families;
}

// The families file, read once per run: none when it is missing or unreadable (said once).
const std::optional<bf::Json>& familiesFile()
{
    static const std::optional<bf::Json> families = readFamiliesFile();
    return families;
}

// Registers the file behind a spelled family the first time that family is asked for, so only
// the fonts the screens shown so far use are loaded; false when it has no bundled font.
bool registerFamily(const QString& spelledFamily)
{
    if (spelledToActual().contains(spelledFamily))
        return true;
    static std::set<QString> tried; // a family that failed is reported once
    if (!tried.insert(spelledFamily).second || !familiesFile())
        return false;
    const std::string spelled = spelledFamily.toStdString();
    const auto listed = familiesFile()->find(spelled);
    if (listed == familiesFile()->end())
        return false;
    static std::map<QString, BundledFamily> loadedFiles; // file → family it provides
    try {
        bf::json::requireObject(*listed, spelled);
        const std::optional<std::string> fileName = bf::json::text(*listed, "file");
        if (!fileName)
            throw bf::DecodeError(spelled + ": no \"file\"");
        const QString file = QString::fromStdString(*fileName);
        if (!loadedFiles.contains(file)) {
            QFile fontFile(assets::resourcePath(QString(QStringLiteral("assets/fonts/") + file)));
            const QByteArray data = fontFile.open(QIODevice::ReadOnly) ? fontFile.readAll() : QByteArray();
            const int id = data.isEmpty() ? -1 : QFontDatabase::addApplicationFontFromData(data);
            const QStringList provided = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
            if (provided.isEmpty()) {
                bf::logLine("fonts: cannot load assets/fonts/" + *fileName);
                return false;
            }
            const QRawFont raw(data, 12);
            loadedFiles[file] = BundledFamily{uniqueFamilyName(provided.first(), raw), provided.first(), raw.weight()};
        }
        const BundledFamily& actual = loadedFiles[file];
        spelledToActual()[spelledFamily] = actual;
        // Substitutions take plain names only; where a system font shares the name, a plain
        // QFont may get that one: screens use font() below, which names the bundled one.
        if (spelledFamily != actual.baseFamily)
            QFont::insertSubstitution(spelledFamily, actual.baseFamily);
        return true;
    } catch (const bf::DecodeError& error) {
        bf::logLine(std::string("fonts: ") + error.what());
        return false;
    }
}

} // namespace

QStringList FontRegistry::registerBundledFonts()
{
    QStringList resolved;
    if (!familiesFile())
        return resolved;
    for (const auto& listed : familiesFile()->items()) {
        const QString spelled = QString::fromStdString(listed.key());
        if (registerFamily(spelled))
            resolved.append(spelled);
    }
    return resolved;
}

QString FontRegistry::actualFamily(const QString& spelledFamily)
{
    registerFamily(spelledFamily);
    const auto found = spelledToActual().find(spelledFamily);
    return found == spelledToActual().end() ? spelledFamily : found->second.family;
}

QFont FontRegistry::font(const QString& spelledFamily, qreal pixelSize, int weight)
{
    registerFamily(spelledFamily);
    const auto found = spelledToActual().find(spelledFamily);
    const bool bundled = found != spelledToActual().end();
    QFont font(bundled ? found->second.family : spelledFamily);
    font.setPixelSize(qMax(1, qRound(pixelSize)));
    // The plain weight is the bundled file's own, so a system font of the same family name
    // (Quicksand is one) does not win the match with its regular cut.
    font.setWeight(QFont::Weight(bundled && weight == QFont::Normal ? found->second.weight : weight));
    font.setHintingPreference(QFont::PreferNoHinting); // drawn scaled: hinting would distort
    return font;
}
