// SPDX-License-Identifier: MIT
// A text with an outline: the same text drawn as an outline only (the fill dropped), with the
// given colour, width, cap and join, and the text itself unchanged on top, centred on each other.
#pragma once

#include <QGraphicsObject>

#include "platform/text_item.h"

class BorderedText : public QGraphicsObject {
    Q_OBJECT
public:
    // Takes `text` as the upper copy; the outline copy repeats its text, layout and font.
    BorderedText(TextItem* text, const QColor& outlineColor, qreal outlineWidth,
                 Qt::PenCapStyle cap = Qt::RoundCap, Qt::PenJoinStyle join = Qt::RoundJoin,
                 QGraphicsItem* parent = nullptr);

    TextItem* text() const { return m_text; }
    TextItem* outline() const { return m_outline; }
    QSizeF size() const { return m_text->size(); }

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    TextItem* m_outline;
    TextItem* m_text;
};
