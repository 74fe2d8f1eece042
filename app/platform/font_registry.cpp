#include "platform/font_registry.h"

#include <map>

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

QStringList loadBundledFonts()
{
    QStringList resolved;
    const std::optional<bf::Json> families = readFamiliesFile();
    if (!families)
        return resolved;
    std::map<QString, BundledFamily> loadedFiles; // file → family it provides
    for (const auto& [spelled, entry] : families->items()) {
        const QString spelledFamily = QString::fromStdString(spelled);
        try {
            bf::json::requireObject(entry, spelled);
            const std::optional<std::string> fileName = bf::json::text(entry, "file");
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
                    continue;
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
            resolved.append(spelledFamily);
        } catch (const bf::DecodeError& error) {
            bf::logLine(std::string("fonts: ") + error.what());
        }
    }
    return resolved;
}

} // namespace

QStringList FontRegistry::registerBundledFonts()
{
    static const QStringList resolved = loadBundledFonts();
    return resolved;
}

QString FontRegistry::actualFamily(const QString& spelledFamily)
{
    registerBundledFonts();
    const auto found = spelledToActual().find(spelledFamily);
    return found == spelledToActual().end() ? spelledFamily : found->second.family;
}

QFont FontRegistry::font(const QString& spelledFamily, qreal pixelSize, int weight)
{
    registerBundledFonts();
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
