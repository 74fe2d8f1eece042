// SPDX-License-Identifier: MIT
// A picture (bitmap or SVG) that renders itself at any pixel size with smooth filtering.
// Sources are shared, one per asset. A bitmap keeps only its encoded bytes: the full-size decode
// made to check them serves the first rendering and is then let go, so no picture is held at a
// size the window does not show. Whoever draws keeps the rendering it needs.
#pragma once

#include <memory>

#include <QByteArray>
#include <QImage>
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

    // The size a rendering asked for `wanted` pixels has: at least 1 × 1, at most 4096 on a side.
    static QSize renderedSize(QSize wanted);
    // The part `sourceRect` (in natural units) drawn into renderedSize(pixelSize) device pixels.
    QImage rendered(const QRectF& sourceRect, QSize pixelSize) const;

private:
    PictureSource() = default;

    QImage decodedBitmap() const;

    QString m_key;
    QSizeF m_naturalSize;
    QByteArray m_encoded;
    // The decode made when the bytes were checked, until the first rendering takes it.
    mutable QImage m_firstDecode;
    std::unique_ptr<QSvgRenderer> m_svg;
};
