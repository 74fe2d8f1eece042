// SPDX-License-Identifier: MIT
#include "components/bordered_text.h"

BorderedText::BorderedText(TextItem* text, const QColor& outlineColor, qreal outlineWidth, Qt::PenCapStyle cap,
                           Qt::PenJoinStyle join, QGraphicsItem* parent)
    : QGraphicsObject(parent), m_text(text)
{
    setFlag(ItemHasNoContents);
    TextStyle outlineOnly = text->style();
    outlineOnly.fill = QColor();
    outlineOnly.shadows.clear();
    outlineOnly.outline = TextStyle::Outline{outlineColor, outlineWidth, cap, join};
    m_outline = text->copyWithStyle(outlineOnly, this);
    m_text->setParentItem(this);
    m_text->setPos(0, 0);
    // Same text, font and layout: the copies share their box, so they are centred on each other.
    m_outline->setPos(0, 0);
}

QRectF BorderedText::boundingRect() const
{
    return childrenBoundingRect();
}

void BorderedText::paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*) {}
