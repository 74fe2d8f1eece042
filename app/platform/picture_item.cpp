// SPDX-License-Identifier: MIT
#include "platform/picture_item.h"

#include <chrono>
#include <cmath>
#include <numbers>

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>

#include "log.h"
#include "platform/network.h"
#include "platform/picture_source.h"

// Draws one picture, held as a shared source, at the pixel size the painter asks for. Setting an
// asset installs its source at once; setting an address clears the item, starts a fetch and
// installs the source from the finished handler, which then emits ready(). Source, width and box
// together decide the size, so changes to them announce a geometry change first and move the
// turning centre afterwards. Painting reuses the last rendering until the source, tint, visible
// part or pixel size changes.
PictureItem::PictureItem(QGraphicsItem* parent) : QGraphicsObject(parent) {}

PictureItem::~PictureItem()
{
    dropPendingFetch();
}

PictureItem* PictureItem::asset(const QString& assetPath, std::optional<qreal> width, QGraphicsItem* parent)
{
    auto* item = new PictureItem(parent);
    if (width)
        item->setWidth(*width);
    item->setAsset(assetPath);
    return item;
}

PictureItem* PictureItem::network(const QUrl& address, std::optional<qreal> width, QGraphicsItem* parent)
{
    auto* item = new PictureItem(parent);
    if (width)
        item->setWidth(*width);
    item->setNetworkAddress(address);
    return item;
}

PictureItem* PictureItem::layer(const bf::PictureLayer& layer, QGraphicsItem* parent)
{
    auto* item = new PictureItem(parent);
    if (layer.width)
        item->setWidth(*layer.width);
    const QString address = QString::fromStdString(layer.address);
    if (layer.source == bf::PictureLayer::Source::Network)
        item->setNetworkAddress(QUrl(address));
    else
        item->setAsset(address);
    item->setPos(layer.x, layer.y);
    item->setTurn(layer.rotateRadians * 180.0 / std::numbers::pi);
    return item;
}

void PictureItem::setAsset(const QString& assetPath)
{
    dropPendingFetch();
    m_assetPath = assetPath;
    useSource(PictureSource::fromAsset(assetPath));
}

namespace {
// Far above any real picture (the largest is about 300 KB); beyond either, the fetch fails.
constexpr qint64 kPictureBytesLimit = 4 * 1024 * 1024;
constexpr std::chrono::seconds kPictureTransferLimit{30};
} // namespace

void PictureItem::setNetworkAddress(const QUrl& address)
{
    dropPendingFetch();
    m_assetPath.clear();
    useSource(nullptr);
    if (!address.isValid() || address.isEmpty())
        return;
    QNetworkRequest request = network::request(address);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferCache);
    m_reply = network::manager().get(request);
    network::limit(m_reply, kPictureBytesLimit, kPictureTransferLimit);
    connect(m_reply, &QNetworkReply::finished, this, [this, reply = m_reply.data(), address] {
        reply->deleteLater();
        // A dropped or replaced reply still ends up here; it is freed above but must not touch the
        // item, which may be waiting for a newer one.
        if (m_reply != reply)
            return;
        m_reply = nullptr;
        if (reply->error() != QNetworkReply::NoError) {
            const QString broken = network::limitBroken(reply);
            bf::logLine("picture: " + address.toString().toStdString() + ": "
                        + (broken.isEmpty() ? reply->errorString() : broken).toStdString());
            return;
        }
        auto source = PictureSource::fromBytes(reply->readAll(), address.toString());
        if (!source) {
            bf::logLine("picture: " + address.toString().toStdString() + " is not a picture");
            return;
        }
        useSource(std::move(source));
        Q_EMIT ready();
    });
}

void PictureItem::dropPendingFetch()
{
    if (m_reply) {
        QNetworkReply* reply = m_reply;
        // Cleared before abort(), which emits finished() at once: the handler then sees a reply
        // that is no longer current and skips the error line.
        m_reply = nullptr;
        reply->abort();
    }
}

void PictureItem::useSource(std::shared_ptr<PictureSource> source)
{
    prepareGeometryChange();
    m_source = std::move(source);
    // The old rendering must go here, since paint() compares only part and pixel size and would
    // keep showing the previous picture if both matched.
    m_rendered = QImage();
    setTransformOriginPoint(boundingRect().center());
    update();
}

void PictureItem::setWidth(qreal width)
{
    prepareGeometryChange();
    m_width = width;
    // Width and box exclude each other: size() looks at the box first, so a box left here would
    // override the new width.
    m_box.reset();
    setTransformOriginPoint(boundingRect().center());
}

void PictureItem::setSize(const QSizeF& size, Fit fit)
{
    prepareGeometryChange();
    m_box = size;
    m_fit = fit;
    m_width.reset();
    setTransformOriginPoint(boundingRect().center());
}

void PictureItem::setTurn(qreal degrees)
{
    setTransformOriginPoint(boundingRect().center());
    setRotation(degrees);
}

QSizeF PictureItem::size() const
{
    if (m_box)
        return *m_box;
    const QSizeF natural = m_source ? m_source->naturalSize() : QSizeF();
    if (!m_width)
        return natural;
    // Before a network picture arrives there is no ratio to follow, so the height is 0 and paint()
    // draws nothing. Once known, 400 × 300 at width 200 gives 200 × 150.
    if (natural.isEmpty())
        return QSizeF(*m_width, 0);
    return QSizeF(*m_width, *m_width * natural.height() / natural.width());
}

void PictureItem::setTint(std::optional<QColor> colour)
{
    m_tint = colour;
    m_rendered = QImage();
    update();
}

QRectF PictureItem::boundingRect() const
{
    return QRectF(QPointF(0, 0), size());
}

void PictureItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    if (!m_source)
        return;
    const QSizeF natural = m_source->naturalSize();
    QRectF target(QPointF(0, 0), size());
    QRectF sourceRect(QPointF(0, 0), natural);
    if (m_box && m_fit != Fit::Stretch) {
        // For a 400 × 200 picture in a 100 × 100 box, Cover scales to 200 × 100 and Contain to 100
        // × 50, which is then placed at (0, 25).
        const QSizeF scaled = natural.scaled(*m_box, m_fit == Fit::Cover ? Qt::KeepAspectRatioByExpanding
                                                                        : Qt::KeepAspectRatio);
        if (m_fit == Fit::Contain) {
            target = QRectF(QPointF((m_box->width() - scaled.width()) / 2, (m_box->height() - scaled.height()) / 2), scaled);
        } else {
            // The part of the picture that lands inside the box, in natural units.
            const qreal unitsPerCanvas = natural.width() / scaled.width();
            // In the same example one canvas unit is 400 / 200 = 2 natural units, so 200 × 200 of
            // the picture is visible, starting at (100, 0).
            const QSizeF visible = *m_box * unitsPerCanvas;
            sourceRect = QRectF(QPointF((natural.width() - visible.width()) / 2, (natural.height() - visible.height()) / 2), visible);
        }
    }
    if (target.isEmpty())
        return;
    // Device pixels per canvas unit along each axis: view scale, item scale and device ratio.
    const QTransform device = painter->deviceTransform();
    // The length of each transformed axis, so a turned item keeps its true scale; m11 alone would
    // drop to 0 at 90 degrees.
    const qreal sx = std::hypot(device.m11(), device.m12());
    const qreal sy = std::hypot(device.m21(), device.m22());
    const QSize pixels(qCeil(target.width() * sx), qCeil(target.height() * sy));
    // Compared with the clamped size: a request above the limit would otherwise never match and be
    // rendered anew at each paint.
    if (m_rendered.isNull() || m_renderedPart != sourceRect
        || m_rendered.size() != PictureSource::renderedSize(pixels)) {
        QImage picture = m_source->rendered(sourceRect, pixels);
        if (m_tint && !picture.isNull()) {
            QPainter tint(&picture);
            // SourceIn takes the colour from the fill and the alpha from the picture, so
            // transparent parts stay transparent; a picture without alpha becomes a plain
            // rectangle.
            tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
            tint.fillRect(picture.rect(), *m_tint);
        }
        m_rendered = std::move(picture);
        m_renderedPart = sourceRect;
    }
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(target, m_rendered, QRectF(m_rendered.rect()));
}
