// SPDX-License-Identifier: MIT
// A vertically scrolling box on the canvas: what is put into content() is clipped to the box and
// moves up and down with the mouse wheel (or touchpad) and with the thin bar at the right edge,
// which shows only when the content is taller than the box.
#pragma once

#include <QGraphicsObject>

class ScrollArea : public QGraphicsObject {
    Q_OBJECT
public:
    explicit ScrollArea(const QSizeF& size, QGraphicsItem* parent = nullptr);

    // The parent of the scrolled items, in the box's units, its top at offset 0.
    QGraphicsItem* content() const { return m_content; }
    QSizeF size() const { return m_size; }

    qreal offset() const { return m_offset; }
    // How far the content can move: its height beyond the box's, 0 when it fits.
    qreal maxOffset() const;
    // Moves the content so that `offset` of it is at the box's top, kept within 0..maxOffset().
    void scrollTo(qreal offset);

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

protected:
    void wheelEvent(QGraphicsSceneWheelEvent* event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;

private:
    QRectF thumb() const;

    QSizeF m_size;
    QGraphicsItem* m_content;
    qreal m_offset = 0;
    qreal m_grabbedAt = 0;
};
