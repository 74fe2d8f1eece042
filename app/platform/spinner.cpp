#include "platform/spinner.h"

#include <QEasingCurve>
#include <QPainter>

namespace {
constexpr qreal kStroke = 4;
constexpr int kCycleMs = 1333; // one grow-and-shrink of the arc
}

Spinner::Spinner(QWidget* parent) : QWidget(parent)
{
    setFixedSize(sizeHint());
    m_tick.setInterval(16);
    connect(&m_tick, &QTimer::timeout, this, qOverload<>(&QWidget::update));
}

void Spinner::showEvent(QShowEvent*)
{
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
    painter.setRenderHint(QPainter::Antialiasing);
    const qint64 elapsed = m_clock.isValid() ? m_clock.elapsed() : 0;
    const qreal phase = qreal(elapsed % kCycleMs) / kCycleMs;
    const QEasingCurve ease(QEasingCurve::InOutCubic);
    // The head runs ahead in the first half, the tail catches up in the second.
    const qreal head = ease.valueForProgress(qMin(1.0, phase * 2));
    const qreal tail = ease.valueForProgress(qMax(0.0, phase * 2 - 1));
    const qreal sweep = 10 + 290 * (head - tail);
    // The tail's travel adds up over cycles, so each cycle starts where the last one ended.
    const qreal start = -(elapsed * 0.36) - 290 * (qreal(elapsed / kCycleMs) + tail);
    QPen pen(palette().color(QPalette::Highlight), kStroke);
    pen.setCapStyle(Qt::SquareCap);
    painter.setPen(pen);
    const QRectF ring = QRectF(rect()).adjusted(kStroke / 2, kStroke / 2, -kStroke / 2, -kStroke / 2);
    painter.drawArc(ring, qRound(start * 16), -qRound(sweep * 16));
}
