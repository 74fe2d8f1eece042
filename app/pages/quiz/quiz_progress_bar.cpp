// SPDX-License-Identifier: MIT
#include "pages/quiz/quiz_progress_bar.h"

#include <QPainter>

namespace {
// Paints the bar from one clamped count: setFilled() stores it and asks for a repaint, and paint()
// takes each segment's brush from segmentColor().
constexpr qreal kBorder = 1;
} // namespace

QuizProgressBar::QuizProgressBar(qreal width, QGraphicsItem* parent) : QGraphicsItem(parent), m_width(width) {}

void QuizProgressBar::setFilled(int filled)
{
    // Counts outside the range are clamped before the comparison, so 12 fills all ten segments, −3
    // fills none, and a repeated 12 causes no repaint.
    filled = qBound(0, filled, kSegments);
    if (filled == m_filled)
        return;
    m_filled = filled;
    update();
}

QRectF QuizProgressBar::boundingRect() const
{
    return QRectF(0, 0, m_width, kHeight);
}

void QuizProgressBar::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    const qreal segment = m_width / kSegments;
    painter->setPen(QPen(Qt::white, kBorder));
    for (int i = 0; i < kSegments; ++i) {
        painter->setBrush(segmentColor(i));
        // The border is drawn inside the segment, so neighbours share a white line of two.
        painter->drawRect(QRectF(i * segment, 0, segment, kHeight).adjusted(kBorder / 2, kBorder / 2, -kBorder / 2,
                                                                               -kBorder / 2));
    }
}
