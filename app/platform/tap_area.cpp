// SPDX-License-Identifier: MIT
#include "platform/tap_area.h"

#include <QCursor>
#include <QGraphicsSceneMouseEvent>

// Turns left-button presses into one call of the action. A press takes the mouse grab, moves
// switch the pressed state as the pointer leaves or re-enters the bounds, and the release decides
// whether it was a tap. All state changes go through setPressed, which signals only real changes.
TapArea::TapArea(std::function<void()> onTap, QGraphicsItem* parent)
    : QGraphicsObject(parent), m_onTap(std::move(onTap))
{
    setFlag(ItemHasNoContents);
    setAcceptedMouseButtons(Qt::LeftButton);
    setCursor(Qt::PointingHandCursor);
}

void TapArea::setSize(const QSizeF& size)
{
    prepareGeometryChange();
    m_size = size;
}

QRectF TapArea::boundingRect() const
{
    return m_size ? QRectF(QPointF(0, 0), *m_size) : childrenBoundingRect();
}

void TapArea::paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*) {}

void TapArea::setPressed(bool pressed)
{
    if (pressed == m_pressed)
        return;
    m_pressed = pressed;
    Q_EMIT pressedChanged(pressed);
}

void TapArea::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    event->accept();
    setPressed(true);
}

void TapArea::mouseMoveEvent(QGraphicsSceneMouseEvent* event)
{
    setPressed(boundingRect().contains(event->pos()));
}

void TapArea::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    // Read before setPressed clears the flag this depends on.
    const bool tapped = m_pressed && boundingRect().contains(event->pos());
    setPressed(false);
    if (tapped && m_onTap)
        m_onTap(); // may delete this item: nothing after it
}

bool TapArea::sceneEvent(QEvent* event)
{
    // The grab can be taken away without a release arriving; the press then ends with no tap.
    if (event->type() == QEvent::UngrabMouse)
        setPressed(false);
    return QGraphicsObject::sceneEvent(event);
}
