// SPDX-License-Identifier: MIT
// A pet drawn as one item from its layered picture (core's PetView): the first layer gives the
// item its size and origin, every further layer is placed, sized and turned on it. Showing a new
// composition keeps the bottom picture when it is the same, so a changed accessory does not
// make the pet blink.
#pragma once

#include <QGraphicsObject>
#include <QList>

#include "rules/pet_view.h"

class PictureItem;

class PetPicture : public QGraphicsObject {
    Q_OBJECT
public:
    explicit PetPicture(QGraphicsItem* parent = nullptr);

    void show(const bf::LayeredPicture& layers);
    const bf::LayeredPicture& layers() const { return m_layers; }
    // The pictures drawn, bottom first.
    const QList<PictureItem*>& pictures() const { return m_pictures; }
    // The bottom picture's size (empty until it has arrived).
    QSizeF size() const;

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

Q_SIGNALS:
    // The bottom picture arrived or changed: the size may be new.
    void sizeChanged();

private:
    bf::LayeredPicture m_layers;
    QList<PictureItem*> m_pictures;
};
