// A decoded picture (bitmap or SVG) that renders itself at any pixel size with smooth filtering.
// Sources are shared: one decode per asset or address, one rendering per pixel size.
#pragma once

#include <memory>

#include <QByteArray>
#include <QImage>
#include <QPixmap>
#include <QRectF>
#include <QSizeF>
#include <QString>

class QSvgRenderer;

class PictureSource {
public:
    // The asset, decoded once per run; nullptr when it is missing or cannot be decoded
    // (one console line names it).
    static std::shared_ptr<PictureSource> fromAsset(const QString& assetPath);
    // Bytes fetched from the network; nullptr when they are no picture. `key` names them in caches.
    static std::shared_ptr<PictureSource> fromBytes(const QByteArray& bytes, const QString& key);

    ~PictureSource();

    // Natural size in logical units.
    QSizeF naturalSize() const { return m_naturalSize; }

    // The part `sourceRect` (in natural units) drawn into `pixelSize` device pixels.
    QPixmap rendered(const QRectF& sourceRect, QSize pixelSize) const;

private:
    PictureSource() = default;

    QString m_key;
    QSizeF m_naturalSize;
    QImage m_bitmap;
    std::unique_ptr<QSvgRenderer> m_svg;
};
