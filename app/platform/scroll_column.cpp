// SPDX-License-Identifier: MIT
#include "platform/scroll_column.h"

#include <QGraphicsRectItem>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsSceneWheelEvent>
#include <QPen>

namespace {
// Canvas units a press may wander and still be a tap.
constexpr qreal kDragSlop = 4;
// Canvas units scrolled by one notch of a mouse wheel (120 eighths of a degree).
constexpr qreal kWheelStep = 40;
constexpr qreal kThumbWidth = 4;
constexpr qreal kThumbMargin = 2;
} // namespace

ScrollColumn::ScrollColumn(const QSizeF& viewport, QGraphicsItem* parent)
    : QGraphicsObject(parent), m_viewport(viewport), m_content(new QGraphicsRectItem(this)),
      m_thumb(new QGraphicsRectItem(this))
{
    setFlag(ItemClipsChildrenToShape);
    setFlag(ItemHasNoContents);
    // Events for the content's items, however deep, pass through sceneEventFilter() first, so a
    // drag that begins on a row can still scroll.
    setFiltersChildEvents(true);
    setAcceptedMouseButtons(Qt::LeftButton);
    m_content->setPen(Qt::NoPen);
    m_thumb->setPen(Qt::NoPen);
    m_thumb->setBrush(QColor(0, 0, 0, 90));
    // Keeps the thumb above the content, its sibling.
    m_thumb->setZValue(1);
    m_thumb->hide();
}

QGraphicsItem* ScrollColumn::content() const
{
    return m_content;
}

void ScrollColumn::contentChanged()
{
    // The height is stored here and maxOffset() relies on it, so items added or removed do not
    // change the range until this runs.
    m_contentHeight = qMax<qreal>(0, m_content->childrenBoundingRect().bottom());
    // The same offset goes through the clamp again in case the content shrank, and the thumb is
    // placed anew.
    scrollTo(m_offset);
}

qreal ScrollColumn::maxOffset() const
{
    return qMax<qreal>(0, m_contentHeight - m_viewport.height());
}

void ScrollColumn::scrollTo(qreal offset)
{
    m_offset = qBound<qreal>(0, offset, maxOffset());
    m_content->setPos(0, -m_offset);
    placeThumb();
}

void ScrollColumn::placeThumb()
{
    if (maxOffset() <= 0) {
        m_thumb->hide();
        return;
    }
    const qreal track = m_viewport.height() - 2 * kThumbMargin;
    // At least 20 long, however tall the content. A viewport of 200 over content of 800 gives a
    // track of 196 and a length of 49; at offset 300 of 600 the top is 2 + 147 * 0.5 = 75.5.
    const qreal length = qMax<qreal>(20, track * m_viewport.height() / m_contentHeight);
    const qreal top = kThumbMargin + (track - length) * m_offset / maxOffset();
    m_thumb->setRect(QRectF(m_viewport.width() - kThumbWidth - kThumbMargin, top, kThumbWidth, length));
    m_thumb->show();
}

QRectF ScrollColumn::boundingRect() const
{
    return QRectF(QPointF(0, 0), m_viewport);
}

QPainterPath ScrollColumn::shape() const
{
    QPainterPath clip;
    clip.addRect(boundingRect());
    return clip;
}

void ScrollColumn::paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*) {}

void ScrollColumn::wheelEvent(QGraphicsSceneWheelEvent* event)
{
    if (event->orientation() != Qt::Vertical || maxOffset() <= 0) {
        event->ignore();
        return;
    }
    scrollTo(m_offset - event->delta() / 120.0 * kWheelStep);
    event->accept();
}

// Scene coordinates, because the event may come from any item and the content moves under the
// pointer while it scrolls.
void ScrollColumn::pressAt(QPointF scenePoint)
{
    m_drag = Drag::Pending;
    m_pressPoint = scenePoint;
    m_pressOffset = m_offset;
}

bool ScrollColumn::moveTo(QPointF scenePoint)
{
    if (m_drag == Drag::None)
        return false;
    const qreal moved = scenePoint.y() - m_pressPoint.y();
    if (m_drag == Drag::Pending) {
        if (maxOffset() <= 0 || qAbs(moved) <= kDragSlop)
            return false;
        m_drag = Drag::Scrolling;
    }
    // Counted from the press, not from the last move, so steps cut off at either end do not add
    // up. Pressed at y 100 with offset 50, a move to y 90 gives 50 + 10 = 60.
    scrollTo(m_pressOffset - moved);
    return true;
}

bool ScrollColumn::release()
{
    // Read before the reset, since the caller needs to know whether the gesture that just ended
    // was a scroll.
    const bool wasScroll = m_drag == Drag::Scrolling;
    m_drag = Drag::None;
    return wasScroll;
}

// Returning true keeps the event from the item under the pointer. Moves within the slop still
// reach it; those that scroll do not.
bool ScrollColumn::sceneEventFilter(QGraphicsItem*, QEvent* event)
{
    switch (event->type()) {
    case QEvent::GraphicsSceneMousePress: {
        auto* mouse = static_cast<QGraphicsSceneMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton)
            pressAt(mouse->scenePos());
        return false; // the item may still take the press (a tap)
    }
    case QEvent::GraphicsSceneMouseMove:
        return moveTo(static_cast<QGraphicsSceneMouseEvent*>(event)->scenePos());
    case QEvent::GraphicsSceneMouseRelease:
        return release(); // a scroll is no tap
    default:
        return false;
    }
}

void ScrollColumn::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    // Reached when no item took the press, as in a gap between rows. Accepting it makes the column
    // the mouse grabber, so the moves and the release come here as well.
    event->accept();
    pressAt(event->scenePos());
}

void ScrollColumn::mouseMoveEvent(QGraphicsSceneMouseEvent* event)
{
    moveTo(event->scenePos());
}

void ScrollColumn::mouseReleaseEvent(QGraphicsSceneMouseEvent*)
{
    release();
}
