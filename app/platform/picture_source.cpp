// SPDX-License-Identifier: MIT
#include "platform/picture_source.h"

#include <map>
#include <optional>
#include <utility>

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QResource>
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

// An opaque picture keeps three bytes a pixel instead of four: a full-window background is 4.8 MB
// rather than 6.4 at 1600 × 1000, and it paints the same colours.
QImage::Format paintedFormat(const QImage& image)
{
    return image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB888;
}

QImage read(const QByteArray& encoded, const QByteArray& format, bool detectFormat)
{
    QBuffer buffer;
    buffer.setData(encoded);
    QImageReader reader(&buffer, format);
    reader.setAutoDetectImageFormat(detectFormat);
    reader.setAutoTransform(true);
    return reader.read();
}

QImage decode(const QByteArray& encoded, const QString& key)
{
    // The name's suffix first, without detection: even with a format named, detection asks every
    // image format plugin whether it reads it, which loads them all (≈25 ms at start-up), though
    // PNG needs none. Detection from the content is the fallback when the name is wrong.
    const QByteArray format = formatHint(key);
    QImage image = read(encoded, format, false);
    if (image.isNull())
        image = read(encoded, format, true);
    if (image.isNull())
        return image;
    return image.convertToFormat(paintedFormat(image));
}

// A compiled-in asset stored uncompressed is read in place, in the program's own mapped pages:
// a copy on the heap would stay for as long as the picture may be decoded again.
std::optional<QByteArray> assetBytes(const QString& path)
{
    if (const QResource resource(path); resource.isValid()) {
        QByteArray bytes = resource.uncompressedData();
        if (!bytes.isNull()) // null: a folder, or data that does not decompress
            return bytes;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

} // namespace

PictureSource::~PictureSource() = default;

std::shared_ptr<PictureSource> PictureSource::fromAsset(const QString& assetPath)
{
    const QString resource = assets::resourcePath(assetPath);
    if (auto shared = assetSources()[resource].lock())
        return shared;
    const std::optional<QByteArray> bytes = assetBytes(resource);
    if (!bytes) {
        bf::logLine("picture: no asset " + assetPath.toStdString());
        return nullptr;
    }
    auto source = fromBytes(*bytes, resource);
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
        source->m_firstDecode = decode(bytes, key);
        if (source->m_firstDecode.isNull())
            return nullptr;
        source->m_encoded = bytes;
        source->m_naturalSize = source->m_firstDecode.size();
    }
    if (source->m_naturalSize.isEmpty())
        return nullptr;
    return source;
}

QImage PictureSource::decodedBitmap() const
{
    if (!m_firstDecode.isNull())
        return std::exchange(m_firstDecode, QImage());
    return decode(m_encoded, m_key);
}

QSize PictureSource::renderedSize(QSize wanted)
{
    return wanted.boundedTo(QSize(kMaxPixels, kMaxPixels)).expandedTo(QSize(1, 1));
}

QImage PictureSource::rendered(const QRectF& sourceRect, QSize pixelSize) const
{
    pixelSize = renderedSize(pixelSize);
    if (m_svg) {
        QImage image(pixelSize, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        // Map the wanted part of the view box onto the whole image.
        const qreal sx = pixelSize.width() / sourceRect.width();
        const qreal sy = pixelSize.height() / sourceRect.height();
        const QRectF whole(QPointF(-sourceRect.x() * sx, -sourceRect.y() * sy),
                           QSizeF(m_naturalSize.width() * sx, m_naturalSize.height() * sy));
        m_svg->render(&painter, whole);
        return image;
    }
    QImage bitmap = decodedBitmap();
    if (bitmap.isNull()) // the bytes decoded once; only a lack of memory fails here
        return bitmap;
    const QRect part = sourceRect.toAlignedRect().intersected(bitmap.rect());
    if (part != bitmap.rect())
        bitmap = bitmap.copy(part);
    if (bitmap.size() == pixelSize)
        return bitmap;
    // Smooth scaling works in four bytes a pixel.
    return bitmap.scaled(pixelSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(paintedFormat(bitmap));
}
