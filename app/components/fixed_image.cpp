// SPDX-License-Identifier: MIT
#include "components/fixed_image.h"

#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>

#include "log.h"
#include "platform/decimal_text.h"

namespace {
// Movement (window pixels) after which a press becomes a drag; a mouse is precise.
constexpr qreal kDragSlop = 1;
} // namespace

FixedImage::FixedImage(QGraphicsItem* child, qreal top, qreal left, QGraphicsItem* parent)
    : FixedImage(child, top, left, Options{}, parent)
{
}

FixedImage::FixedImage(QGraphicsItem* child, qreal top, qreal left, Options options, QGraphicsItem* parent)
    : QGraphicsObject(parent), m_child(child), m_options(std::move(options)), m_inputTop(top), m_inputLeft(left),
      m_top(top), m_left(left)
{
    setFlag(ItemHasNoContents);
    m_child->setParentItem(this);
    m_child->setPos(0, 0);
    setPos(m_left, m_top);
    // Made straight into a shown parent, the scene-change notice came before this object was
    // complete: count it as shown now.
    noteShown();
    if (m_options.draggable) {
        setFiltersChildEvents(true);
        setAcceptedMouseButtons(Qt::LeftButton);
    } else {
        // Taps go straight to the child.
        setAcceptedMouseButtons(Qt::NoButton);
    }
}

void FixedImage::setInputs(qreal top, qreal left)
{
    m_inputTop = top;
    m_inputLeft = left;
}

void FixedImage::setIdentityKey(const QVariant& key)
{
    if (key == m_options.identityKey)
        return;
    m_options.identityKey = key;
    m_shown = false;
    startFromInputs();
}

void FixedImage::startFromInputs()
{
    m_top = m_inputTop;
    m_left = m_inputLeft;
    m_drag = Drag::None;
    m_grabX = m_grabY = 0;
    setPos(m_left, m_top);
    noteShown();
}

void FixedImage::noteShown()
{
    if (!scene() || m_shown)
        return;
    m_shown = true;
    bf::logLine(decimalText(m_inputTop) + " - " + decimalText(m_inputLeft));
}

QVariant FixedImage::itemChange(GraphicsItemChange change, const QVariant& value)
{
    if (change == ItemSceneHasChanged)
        noteShown();
    return QGraphicsObject::itemChange(change, value);
}

QRectF FixedImage::boundingRect() const
{
    // Only a draggable component needs an area of its own, to catch presses its child ignores.
    return m_options.draggable ? childrenBoundingRect() : QRectF();
}

void FixedImage::paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*) {}

QPointF FixedImage::pointerOf(const QGraphicsSceneMouseEvent* event) const
{
    auto* view = qobject_cast<QGraphicsView*>(event->widget() ? event->widget()->parentWidget() : nullptr);
    if (!view)
        return event->scenePos();
    // The window position, in canvas units, so the item follows the pointer at any window size.
    const QPointF inWindow = view->window()->mapFromGlobal(event->screenPos());
    const qreal scale = view->transform().m11();
    return scale > 0 ? inWindow / scale : inWindow;
}

void FixedImage::pressAt(QPointF pointer)
{
    m_drag = Drag::Pending;
    m_pressPointer = pointer;
}

bool FixedImage::moveTo(QPointF pointer)
{
    if (m_drag == Drag::None)
        return false;
    if (m_drag == Drag::Pending) {
        const QPointF moved = pointer - m_pressPointer;
        auto* view = scene() && !scene()->views().isEmpty() ? scene()->views().first() : nullptr;
        const qreal slop = kDragSlop / (view ? view->transform().m11() : 1.0);
        if (qAbs(moved.x()) <= slop && qAbs(moved.y()) <= slop)
            return false;
        m_drag = qAbs(moved.x()) >= qAbs(moved.y()) ? Drag::Horizontal : Drag::Vertical;
        bf::logLine(m_drag == Drag::Horizontal ? "onHorizontalDragStart" : "onVerticalDragStart");
        // The drag starts where the pointer went down, so the item moves exactly as the pointer.
        m_grabY = m_pressPointer.y() - m_top;
        m_grabX = m_pressPointer.x() - m_left;
        bf::logLine(decimalText(m_top) + ", " + decimalText(m_left));
        bf::logLine(decimalText(m_pressPointer.y()) + ", " + decimalText(m_pressPointer.x()));
    }
    bf::logLine(m_drag == Drag::Horizontal ? "onHorizontalDragUpdate" : "onVerticalDragUpdate");
    m_top = pointer.y() - m_grabY;
    m_left = pointer.x() - m_grabX;
    setPos(m_left, m_top);
    bf::logLine("left: " + decimalText(m_left) + " - top: " + decimalText(m_top));
    if (m_options.onDrag)
        m_options.onDrag(m_left, m_top);
    return true;
}

bool FixedImage::release()
{
    const bool wasDrag = m_drag == Drag::Horizontal || m_drag == Drag::Vertical;
    m_drag = Drag::None;
    return wasDrag;
}

bool FixedImage::sceneEventFilter(QGraphicsItem*, QEvent* event)
{
    if (!m_options.draggable)
        return false;
    switch (event->type()) {
    case QEvent::GraphicsSceneMousePress: {
        auto* mouse = static_cast<QGraphicsSceneMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton)
            pressAt(pointerOf(mouse));
        return false; // the child may still take the press (a tap)
    }
    case QEvent::GraphicsSceneMouseMove:
        return moveTo(pointerOf(static_cast<QGraphicsSceneMouseEvent*>(event)));
    case QEvent::GraphicsSceneMouseRelease:
        return release(); // a drag is no tap
    default:
        return false;
    }
}

void FixedImage::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    event->accept();
    pressAt(pointerOf(event));
}

void FixedImage::mouseMoveEvent(QGraphicsSceneMouseEvent* event)
{
    moveTo(pointerOf(event));
}

void FixedImage::mouseReleaseEvent(QGraphicsSceneMouseEvent*)
{
    release();
}
