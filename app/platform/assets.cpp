// SPDX-License-Identifier: MIT
#include "platform/assets.h"

#include <QFileInfo>

#include "platform/language.h"

namespace assets {

namespace {
// Turns the asset paths that screens spell into compiled-in resource paths, with resourceUrl() and
// exists() both going through resourcePath() and so agreeing on the language variant. Leading
// slashes are dropped first, so "/assets/a.png" and "assets/a.png" name the same file.
QString relativeToRepository(QStringView assetPath)
{
    QString path = assetPath.toString();
    while (path.startsWith(QLatin1Char('/')))
        path.remove(0, 1);
    if (!path.startsWith(QLatin1String("assets/")))
        path.prepend(QLatin1String("assets/"));
    return path;
}
} // namespace

QString resourcePath(QStringView assetPath)
{
    const QString path = QLatin1String(":/") + relativeToRepository(assetPath);
    const QString language = language::current();
    if (language == QLatin1String("en"))
        return path;
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    // The second part keeps its slash, which separates the language folder from the file name.
    const QString variant = path.left(slash + 1) + language + path.mid(slash);
    return QFileInfo(variant).isFile() ? variant : path;
}

QUrl resourceUrl(QStringView assetPath)
{
    QUrl url;
    url.setScheme(QStringLiteral("qrc"));
    // Drops the leading colon, leaving the absolute path a qrc address needs.
    url.setPath(resourcePath(assetPath).mid(1));
    return url;
}

bool exists(QStringView assetPath)
{
    return QFileInfo(resourcePath(assetPath)).isFile();
}

} // namespace assets
