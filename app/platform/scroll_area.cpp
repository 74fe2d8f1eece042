// SPDX-License-Identifier: MIT
#include "platform/scroll_area.h"

#include <QGraphicsSceneMouseEvent>
#include <QGraphicsSceneWheelEvent>
#include <QPainter>

namespace {

// Scrolls a content item inside a fixed box by shifting it up by the current offset. The wheel, a
// press beside the thumb and a drag of the thumb all end in scrollTo(), which clamps the offset
// and repaints. The range and the thumb are worked out from the content's children whenever they
// are needed, so new items count without any notice.
constexpr qreal kBarWidth = 4;
constexpr qreal kBarReach = 12; // the bar's grip is wider than its drawing
constexpr qreal kWheelStep = 40; // canvas units per notch of a wheel (120 eighths of a degree)

// Holds the scrolled items; it draws nothing and its box is its children's.
class ContentItem : public QGraphicsItem {
public:
    explicit ContentItem(QGraphicsItem* parent) : QGraphicsItem(parent) { setFlag(ItemHasNoContents); }
    QRectF boundingRect() const override { return {}; }
    void paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*) override {}
};

} // namespace

ScrollArea::ScrollArea(const QSizeF& size, QGraphicsItem* parent)
    : QGraphicsObject(parent), m_size(size), m_content(new ContentItem(this))
{
    setFlag(ItemClipsChildrenToShape);
    setAcceptedMouseButtons(Qt::LeftButton);
}

qreal ScrollArea::maxOffset() const
{
    // Measured in the content item's own coordinates, so the current scroll position does not
    // change the result.
    const QRectF laidOut = m_content->childrenBoundingRect();
    return qMax<qreal>(0, laidOut.bottom() - m_size.height());
}

void ScrollArea::scrollTo(qreal offset)
{
    m_offset = qBound<qreal>(0, offset, maxOffset());
    m_content->setPos(0, -m_offset);
    update();
}

QRectF ScrollArea::boundingRect() const
{
    return QRectF(QPointF(0, 0), m_size);
}

QRectF ScrollArea::thumb() const
{
    const qreal contentHeight = m_size.height() + maxOffset();
    // The thumb takes the share of the box that the box takes of the content. A box of 200 over
    // content of 500 gives a height of 80; at offset 150 of 300 the top is (200 - 80) * 0.5 = 60.
    const qreal height = m_size.height() * m_size.height() / contentHeight;
    const qreal top = (m_size.height() - height) * (maxOffset() > 0 ? m_offset / maxOffset() : 0);
    return QRectF(m_size.width() - kBarWidth, top, kBarWidth, height);
}

void ScrollArea::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    if (maxOffset() <= 0)
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(QColor(0, 0, 0, 90));
    painter->drawRoundedRect(thumb(), kBarWidth / 2, kBarWidth / 2);
}

void ScrollArea::wheelEvent(QGraphicsSceneWheelEvent* event)
{
    if (event->orientation() != Qt::Vertical || maxOffset() <= 0) {
        event->ignore();
        return;
    }
    scrollTo(m_offset - event->delta() / 120.0 * kWheelStep);
    event->accept();
}

void ScrollArea::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    // Only the bar's grip is taken; a press elsewhere belongs to what lies under the box.
    if (maxOffset() <= 0 || event->pos().x() < m_size.width() - kBarReach) {
        event->ignore();
        return;
    }
    const QRectF grip = thumb();
    if (!grip.adjusted(-kBarReach, 0, 0, 0).contains(event->pos()))
        scrollTo(m_offset + (event->pos().y() < grip.top() ? -1 : 1) * m_size.height());
    // thumb() is asked again because a page jump has just moved it, which leaves `grip` out of
    // date.
    m_grabbedAt = event->pos().y() - thumb().top();
    event->accept();
}

void ScrollArea::mouseMoveEvent(QGraphicsSceneMouseEvent* event)
{
    const qreal travel = m_size.height() - thumb().height();
    if (travel <= 0)
        return;
    // The inverse of thumb(): in a box of 200 over content of 500, a thumb top of 60 with a travel
    // of 120 gives 60 / 120 * 300 = 150.
    scrollTo((event->pos().y() - m_grabbedAt) / travel * maxOffset());
}
