#include "platform/font_registry.h"

#include <map>

#include <QFile>
#include <QFontDatabase>

#include "json.h"
#include "log.h"
#include "platform/assets.h"

namespace {

std::map<QString, QString>& spelledToActual()
{
    static std::map<QString, QString> families;
    return families;
}

std::optional<bf::Json> readFamiliesFile()
{
    QFile file(assets::resourcePath(u"assets/fonts/families.json"));
    if (!file.open(QIODevice::ReadOnly)) {
        bf::logLine("fonts: assets/fonts/families.json is missing");
        return std::nullopt;
    }
    const QByteArray bytes = file.readAll();
    bf::Json families = bf::Json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (families.is_discarded() || !families.is_object()) {
        bf::logLine("fonts: assets/fonts/families.json is not a JSON object");
        return std::nullopt;
    }
    return families;
}

} // namespace

QStringList FontRegistry::registerBundledFonts()
{
    QStringList resolved;
    const std::optional<bf::Json> families = readFamiliesFile();
    if (!families)
        return resolved;
    std::map<QString, QString> loadedFiles; // file → family it provides
    for (const auto& [spelled, entry] : families->items()) {
        const QString spelledFamily = QString::fromStdString(spelled);
        try {
            bf::json::requireObject(entry, spelled);
            const std::optional<std::string> fileName = bf::json::text(entry, "file");
            if (!fileName)
                throw bf::DecodeError(spelled + ": no \"file\"");
            const QString file = QString::fromStdString(*fileName);
            if (!loadedFiles.contains(file)) {
                const int id = QFontDatabase::addApplicationFont(assets::resourcePath(QString(QStringLiteral("assets/fonts/") + file)));
                const QStringList provided = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
                if (provided.isEmpty()) {
                    bf::logLine("fonts: cannot load assets/fonts/" + *fileName);
                    continue;
                }
                loadedFiles[file] = provided.first();
            }
            const QString actual = loadedFiles[file];
            spelledToActual()[spelledFamily] = actual;
            if (spelledFamily != actual)
                QFont::insertSubstitution(spelledFamily, actual);
            resolved.append(spelledFamily);
        } catch (const bf::DecodeError& error) {
            bf::logLine(std::string("fonts: ") + error.what());
        }
    }
    return resolved;
}

QString FontRegistry::actualFamily(const QString& spelledFamily)
{
    const auto found = spelledToActual().find(spelledFamily);
    return found == spelledToActual().end() ? spelledFamily : found->second;
}

QFont FontRegistry::font(const QString& spelledFamily, qreal pixelSize, int weight)
{
    QFont font(actualFamily(spelledFamily));
    font.setPixelSize(qMax(1, qRound(pixelSize)));
    font.setWeight(QFont::Weight(weight));
    font.setHintingPreference(QFont::PreferNoHinting); // drawn scaled: hinting would distort
    return font;
}
