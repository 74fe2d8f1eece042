#include "platform/assets.h"

#include <QFileInfo>

namespace assets {

namespace {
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
    return QLatin1String(":/") + relativeToRepository(assetPath);
}

QUrl resourceUrl(QStringView assetPath)
{
    QUrl url;
    url.setScheme(QStringLiteral("qrc"));
    url.setPath(QLatin1Char('/') + relativeToRepository(assetPath));
    return url;
}

bool exists(QStringView assetPath)
{
    return QFileInfo(resourcePath(assetPath)).isFile();
}

} // namespace assets
