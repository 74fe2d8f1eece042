// SPDX-License-Identifier: MIT
// A vertically scrollable column on the canvas: a viewport of fixed size showing its content
// from the current offset, clipped to the viewport. The wheel and a drag on the content scroll
// it; a drag is never a tap, so a row dragged to scroll is not chosen. A thin thumb at the right
// edge shows the place when the content is taller than the viewport.
#pragma once

#include <QGraphicsObject>

class QGraphicsRectItem;

class ScrollColumn : public QGraphicsObject {
    Q_OBJECT
public:
    explicit ScrollColumn(const QSizeF& viewport, QGraphicsItem* parent = nullptr);

    // Put the column's items in here, in content coordinates (0 at the content's top).
    QGraphicsItem* content() const;
    // Call after the content was laid out again: takes its new height and keeps the offset in range.
    void contentChanged();

    QSizeF viewport() const { return m_viewport; }
    qreal contentHeight() const { return m_contentHeight; }
    qreal offset() const { return m_offset; }
    qreal maxOffset() const;
    // Scrolls to `offset`, kept within 0 and maxOffset().
    void scrollTo(qreal offset);

    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

protected:
    void wheelEvent(QGraphicsSceneWheelEvent* event) override;
    bool sceneEventFilter(QGraphicsItem* watched, QEvent* event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;

private:
    enum class Drag { None, Pending, Scrolling };

    void pressAt(QPointF scenePoint);
    // True once the movement is a scroll (the event is then the column's).
    bool moveTo(QPointF scenePoint);
    bool release();
    void placeThumb();

    QSizeF m_viewport;
    QGraphicsRectItem* m_content;
    QGraphicsRectItem* m_thumb;
    qreal m_contentHeight = 0;
    qreal m_offset = 0;
    Drag m_drag = Drag::None;
    QPointF m_pressPoint;
    qreal m_pressOffset = 0;
};
