// SPDX-License-Identifier: MIT
#include "platform/spinner.h"

#include <QApplication>
#include <QEasingCurve>
#include <QPainter>

namespace {
// Width of the pen that draws the arc, in the painter's units; paintSpinner insets the ring by
// half of it.
constexpr qreal kStroke = 4;
constexpr int kCycleMs = 1333; // one grow-and-shrink of the arc
constexpr int kFrameMs = 16;
} // namespace

void paintSpinner(QPainter& painter, const QRectF& box, qint64 elapsed, const QColor& color)
{
    painter.setRenderHint(QPainter::Antialiasing);
    // The remainder is taken in integers, so the phase stays exact however long the spinner runs:
    // 2000 ms gives 667 / 1333, about 0.5.
    const qreal phase = qreal(elapsed % kCycleMs) / kCycleMs;
    const QEasingCurve ease(QEasingCurve::InOutCubic);
    // The head runs ahead in the first half, the tail catches up in the second.
    const qreal head = ease.valueForProgress(qMin(1.0, phase * 2));
    const qreal tail = ease.valueForProgress(qMax(0.0, phase * 2 - 1));
    // The arc spans 10 degrees at both ends of a cycle and 300 in the middle, where head is 1 and
    // tail still 0.
    const qreal sweep = 10 + 290 * (head - tail);
    // The tail's travel adds up over cycles, so each cycle starts where the last one ended.
    const qreal start = -(elapsed * 0.36) - 290 * (qreal(elapsed / kCycleMs) + tail);
    QPen pen(color, kStroke);
    pen.setCapStyle(Qt::SquareCap);
    painter.setPen(pen);
    // The pen straddles the ring, so half its width is taken off each side to keep the stroke
    // inside the box.
    const QRectF ring = box.adjusted(kStroke / 2, kStroke / 2, -kStroke / 2, -kStroke / 2);
    // drawArc counts in sixteenths of a degree, counter-clockwise from three o'clock; the negative
    // values make the arc turn clockwise.
    painter.drawArc(ring, qRound(start * 16), -qRound(sweep * 16));
}

Spinner::Spinner(QWidget* parent) : QWidget(parent)
{
    setFixedSize(sizeHint());
    m_tick.setInterval(kFrameMs);
    connect(&m_tick, &QTimer::timeout, this, qOverload<>(&QWidget::update));
}

void Spinner::showEvent(QShowEvent*)
{
    // Each showing starts the animation again from its short arc.
    m_clock.start();
    m_tick.start();
}

void Spinner::hideEvent(QHideEvent*)
{
    m_tick.stop();
}

void Spinner::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // A paint before the first show event finds the clock not started and draws frame zero.
    paintSpinner(painter, QRectF(rect()), m_clock.isValid() ? m_clock.elapsed() : 0,
                 palette().color(QPalette::Highlight));
}

SpinnerItem::SpinnerItem(QGraphicsItem* parent) : QGraphicsObject(parent)
{
    m_tick.setInterval(kFrameMs);
    connect(&m_tick, &QTimer::timeout, this, [this] { update(); });
    // Unlike the widget's clock, this one is never restarted: after hiding, the item reappears at
    // the phase it would have reached.
    m_clock.start();
    m_tick.start();
}

QVariant SpinnerItem::itemChange(GraphicsItemChange change, const QVariant& value)
{
    // A hidden spinner costs nothing.
    if (change == ItemVisibleHasChanged) {
        if (value.toBool())
            m_tick.start();
        else
            m_tick.stop();
    }
    return QGraphicsObject::itemChange(change, value);
}

void SpinnerItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    paintSpinner(*painter, boundingRect(), m_clock.elapsed(), QApplication::palette().color(QPalette::Highlight));
}
