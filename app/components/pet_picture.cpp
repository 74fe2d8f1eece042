// SPDX-License-Identifier: MIT
#include "components/pet_picture.h"

#include "platform/picture_item.h"

// Stacks pictures as child items and takes its own size from the bottom one. show() carries the
// bottom child over if its layer is unchanged, rebuilds the others, and signals a possible new
// size when the bottom layer is not carried over or becomes ready.
PetPicture::PetPicture(QGraphicsItem* parent) : QGraphicsObject(parent)
{
    setFlag(ItemHasNoContents);
}

void PetPicture::show(const bf::LayeredPicture& layers)
{
    const bool sameBottom = !m_layers.empty() && !layers.empty() && m_layers.front() == layers.front();
    // Going from layers A, B to A, C keeps one picture: B is deleted and the loop starts at index
    // 1. An empty list keeps none.
    const qsizetype kept = sameBottom ? 1 : 0;
    while (m_pictures.size() > kept)
        delete m_pictures.takeLast();
    m_layers = layers;
    for (std::size_t index = std::size_t(kept); index < layers.size(); ++index) {
        PictureItem* picture = PictureItem::layer(layers[index], this);
        if (index == 0)
            connect(picture, &PictureItem::ready, this, [this] {
                prepareGeometryChange();
                Q_EMIT sizeChanged();
            });
        m_pictures.append(picture);
    }
    if (!sameBottom) {
        prepareGeometryChange();
        Q_EMIT sizeChanged();
    }
}

QSizeF PetPicture::size() const
{
    return m_pictures.isEmpty() ? QSizeF() : m_pictures.front()->size();
}

QRectF PetPicture::boundingRect() const
{
    return QRectF(QPointF(0, 0), size());
}

void PetPicture::paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*) {}
