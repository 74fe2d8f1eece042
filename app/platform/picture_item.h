// SPDX-License-Identifier: MIT
// The one picture item of the canvas: a picture from the assets or from a network address,
// drawn sharp at whatever size the window shows it (rendered at its on-screen pixel size).
// Turn, scale and translucency are the item's own rotation, scale and opacity.
#pragma once

#include <memory>
#include <optional>

#include <QColor>
#include <QGraphicsObject>
#include <QImage>
#include <QPointer>
#include <QUrl>

#include "rules/pet_view.h"

class PictureSource;
class QNetworkReply;

class PictureItem : public QGraphicsObject {
    Q_OBJECT
public:
    // How the picture fills a box given by setSize.
    enum class Fit {
        Stretch, // the whole picture, distorted to the box
        Contain, // the whole picture, as large as fits, centred
        Cover,   // the box fully covered, centred, the overflow cut off
    };

    explicit PictureItem(QGraphicsItem* parent = nullptr);
    ~PictureItem() override;

    static PictureItem* asset(const QString& assetPath, std::optional<qreal> width = std::nullopt,
                              QGraphicsItem* parent = nullptr);
    static PictureItem* network(const QUrl& address, std::optional<qreal> width = std::nullopt,
                                QGraphicsItem* parent = nullptr);
    // One layer of a pet composition, placed and turned as the layer says.
    static PictureItem* layer(const bf::PictureLayer& layer, QGraphicsItem* parent = nullptr);

    void setAsset(const QString& assetPath);
    // Fetched through the shared network manager; nothing is drawn while loading or after failure.
    void setNetworkAddress(const QUrl& address);

    // Width in canvas units; the height follows the picture's aspect ratio.
    void setWidth(qreal width);
    void setSize(const QSizeF& size, Fit fit = Fit::Stretch);
    // Turns about the picture's centre, clockwise, in degrees.
    void setTurn(qreal degrees);
    // Every opaque pixel drawn in `colour`, keeping its alpha (none: the picture's own colours).
    void setTint(std::optional<QColor> colour);

    bool isReady() const { return m_source != nullptr; }
    // The asset shown, or empty for a network picture.
    const QString& assetPath() const { return m_assetPath; }
    QSizeF size() const;

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

Q_SIGNALS:
    // The picture is known (a network picture has arrived); its size may have changed.
    void ready();

private:
    void useSource(std::shared_ptr<PictureSource> source);
    void dropPendingFetch();

    std::shared_ptr<PictureSource> m_source;
    // What the last paint drew, kept for as long as the item shows that part at that pixel size
    // (tint included): one rendering per picture on screen, let go with the item.
    QImage m_rendered;
    QRectF m_renderedPart;
    QString m_assetPath;
    std::optional<qreal> m_width;
    std::optional<QSizeF> m_box;
    Fit m_fit = Fit::Stretch;
    std::optional<QColor> m_tint;
    QPointer<QNetworkReply> m_reply;
};
