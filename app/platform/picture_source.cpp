#include "platform/picture_source.h"

#include <map>

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QPixmapCache>
#include <QSvgRenderer>

#include "log.h"
#include "platform/assets.h"

namespace {

// Rendering beyond this would only cost memory: no window shows more.
constexpr int kMaxPixels = 4096;

std::map<QString, std::weak_ptr<PictureSource>>& assetSources()
{
    static std::map<QString, std::weak_ptr<PictureSource>> sources;
    return sources;
}

bool looksLikeSvg(const QString& key, const QByteArray& bytes)
{
    return key.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive)
        || bytes.left(256).contains("<svg");
}

// "png" for a resource or address whose path ends in ".png", with or without a query.
QByteArray formatHint(const QString& key)
{
    return QFileInfo(key.section(QLatin1Char('?'), 0, 0)).suffix().toLower().toLatin1();
}

} // namespace

PictureSource::~PictureSource() = default;

std::shared_ptr<PictureSource> PictureSource::fromAsset(const QString& assetPath)
{
    const QString resource = assets::resourcePath(assetPath);
    if (auto shared = assetSources()[resource].lock())
        return shared;
    QFile file(resource);
    if (!file.open(QIODevice::ReadOnly)) {
        bf::logLine("picture: no asset " + assetPath.toStdString());
        return nullptr;
    }
    auto source = fromBytes(file.readAll(), resource);
    if (!source)
        bf::logLine("picture: cannot decode " + assetPath.toStdString());
    else
        assetSources()[resource] = source;
    return source;
}

std::shared_ptr<PictureSource> PictureSource::fromBytes(const QByteArray& bytes, const QString& key)
{
    std::shared_ptr<PictureSource> source(new PictureSource);
    source->m_key = key;
    if (looksLikeSvg(key, bytes)) {
        source->m_svg = std::make_unique<QSvgRenderer>(bytes);
        if (!source->m_svg->isValid())
            return nullptr;
        source->m_naturalSize = source->m_svg->viewBoxF().size();
        if (source->m_naturalSize.isEmpty())
            source->m_naturalSize = source->m_svg->defaultSize();
    } else {
        QBuffer buffer;
        buffer.setData(bytes);
        // The name's suffix as a hint: probing the content alone loads every image format plugin
        // (≈100 ms at start up); the content still decides when the hint is wrong.
        QImageReader reader(&buffer, formatHint(key));
        reader.setAutoTransform(true);
        source->m_bitmap = reader.read();
        if (source->m_bitmap.isNull())
            return nullptr;
        source->m_bitmap = source->m_bitmap.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        source->m_naturalSize = source->m_bitmap.size();
    }
    if (source->m_naturalSize.isEmpty())
        return nullptr;
    return source;
}

QPixmap PictureSource::rendered(const QRectF& sourceRect, QSize pixelSize) const
{
    pixelSize = pixelSize.boundedTo(QSize(kMaxPixels, kMaxPixels)).expandedTo(QSize(1, 1));
    const QString cacheKey = QStringLiteral("%1|%2,%3,%4,%5|%6x%7")
                                 .arg(m_key)
                                 .arg(sourceRect.x()).arg(sourceRect.y())
                                 .arg(sourceRect.width()).arg(sourceRect.height())
                                 .arg(pixelSize.width()).arg(pixelSize.height());
    QPixmap cached;
    if (QPixmapCache::find(cacheKey, &cached))
        return cached;

    QImage image;
    if (m_svg) {
        image = QImage(pixelSize, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        // Map the wanted part of the view box onto the whole image.
        const qreal sx = pixelSize.width() / sourceRect.width();
        const qreal sy = pixelSize.height() / sourceRect.height();
        const QRectF whole(QPointF(-sourceRect.x() * sx, -sourceRect.y() * sy),
                           QSizeF(m_naturalSize.width() * sx, m_naturalSize.height() * sy));
        m_svg->render(&painter, whole);
    } else {
        const QRect part = sourceRect.toAlignedRect().intersected(m_bitmap.rect());
        const QImage cropped = part == m_bitmap.rect() ? m_bitmap : m_bitmap.copy(part);
        image = cropped.size() == pixelSize
            ? cropped
            : cropped.scaled(pixelSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    cached = QPixmap::fromImage(std::move(image));
    QPixmapCache::insert(cacheKey, cached);
    return cached;
}
