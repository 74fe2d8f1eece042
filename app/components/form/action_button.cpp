// SPDX-License-Identifier: MIT
#include "components/form/action_button.h"

#include <QPainter>
#include <QPainterPath>

#include "platform/tap_area.h"

namespace {
// Builds a pill-shaped button around a given label. The constructor fixes the size and lays a tap
// area of that size over the label; taps lead to press(), and the pressed state leads to a repaint
// with a light tint. The label is measured once, so one that changes size later is not centred
// again.
constexpr qreal kRadius = 50;
constexpr qreal kMinHeight = 36;    // a raised button's least height
constexpr qreal kSidePadding = 16;  // a raised button's own padding left and right
} // namespace

ActionButton::ActionButton(QGraphicsItem* label, std::function<void()> onPressed, qreal width,
                           std::optional<QColor> outline, std::optional<QMarginsF> margin, QGraphicsItem* parent)
    : QGraphicsObject(parent), m_label(label), m_onPressed(std::move(onPressed)),
      m_outline(outline.value_or(defaultOutline))
{
    const QMarginsF inner = margin.value_or(QMarginsF());
    const QRectF labelBox = label->boundingRect();
    // A label 20 high without margin gives the least height, 36; one 30 high with 5 above and
    // below gives 40. The width is taken as given, even for a wider label.
    m_size = QSizeF(width, qMax(kMinHeight, labelBox.height() + inner.top() + inner.bottom()));

    m_tap = new TapArea([this] { press(); }, this);
    m_tap->setSize(m_size);
    connect(m_tap, &TapArea::pressedChanged, this, [this](bool pressed) {
        m_pressed = pressed;
        update();
    });
    // The label sits centred in the room the padding and the inner margin leave.
    label->setParentItem(this);
    const QRectF room = QRectF(QPointF(0, 0), m_size).adjusted(kSidePadding + inner.left(), inner.top(),
                                                                -kSidePadding - inner.right(), -inner.bottom());
    // Uses the box's centre, not half its size, so a label whose bounds do not start at 0 is
    // centred too.
    label->setPos(room.center() - labelBox.center());
    m_tap->setZValue(1); // over the label, so the whole pill is one target
}

void ActionButton::press()
{
    // Calling an empty std::function throws, so a button without an action ignores the tap.
    if (m_onPressed)
        m_onPressed();
}

QRectF ActionButton::boundingRect() const
{
    return QRectF(QPointF(0, 0), m_size).adjusted(-1, -1, 1, 1);
}

void ActionButton::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    painter->setRenderHint(QPainter::Antialiasing);
    const QRectF pill = QRectF(QPointF(0, 0), m_size).adjusted(0.5, 0.5, -0.5, -0.5);
    // At height 36 the pill is 35 high and the radius 17.5, which makes the ends half circles;
    // kRadius takes effect only for pills higher than 100.
    const qreal radius = qMin(kRadius, pill.height() / 2);
    QPainterPath shape;
    shape.addRoundedRect(pill, radius, radius);
    if (m_pressed)
        painter->fillPath(shape, QColor(255, 255, 255, 70));
    painter->setPen(QPen(m_outline, 1));
    painter->drawPath(shape);
}
