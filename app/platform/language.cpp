// SPDX-License-Identifier: MIT
#include "platform/language.h"

#include <QCoreApplication>
#include <QTranslator>

#include "log.h"

namespace language {

namespace {
QString s_current = QStringLiteral("en");
}

QString chooseLanguage(const QString& configured, const QLocale& systemLocale)
{
    // " VI " counts as "vi", but "vi_VN" matches neither and falls through to the desktop's
    // language.
    const QString wanted = configured.trimmed().toLower();
    if (wanted == QLatin1String("vi") || wanted == QLatin1String("en"))
        return wanted;
    return systemLocale.language() == QLocale::Vietnamese ? QStringLiteral("vi") : QStringLiteral("en");
}

// The first call needs the application to exist, since it becomes the translator's owner.
// current() changes only on success.
bool install(const QString& language)
{
    // One translator for the whole run, removed again for English, the sources' own language.
    static auto* translator = new QTranslator(QCoreApplication::instance());
    if (language == QLatin1String("en")) {
        QCoreApplication::removeTranslator(translator);
        s_current = language;
        return true;
    }
    if (!translator->load(QStringLiteral(":/i18n/brackenfold_") + language)) {
        bf::logLine("language: no translation for " + language.toStdString() + ", the game stays in English");
        return false;
    }
    // Texts already fetched through the translation functions stay as they are; only later
    // lookups, or widgets that handle the language change event, show the new language.
    QCoreApplication::installTranslator(translator);
    s_current = language;
    return true;
}

QString current()
{
    return s_current;
}

} // namespace language
