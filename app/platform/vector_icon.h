// SPDX-License-Identifier: MIT
// A Material glyph drawn as a vector shape on the canvas, in one colour, at any size; stays sharp
// at every window size and needs no picture file.
#pragma once

#include <QColor>
#include <QGraphicsItem>
#include <QPainterPath>

class VectorIcon : public QGraphicsItem {
public:
    enum class Glyph { Check, Close, CircleOutline };

    VectorIcon(Glyph glyph, qreal size, const QColor& color, QGraphicsItem* parent = nullptr);

    Glyph glyph() const { return m_glyph; }
    QColor color() const { return m_color; }
    void setColor(const QColor& color);
    qreal size() const { return m_size; }

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    Glyph m_glyph;
    qreal m_size;
    QColor m_color;
    QPainterPath m_shape;
};
