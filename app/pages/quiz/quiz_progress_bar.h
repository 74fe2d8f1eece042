// SPDX-License-Identifier: MIT
// How far the pet is through its stage: ten equal segments in a row, separated by thin white
// borders; the first `filled` of them strong pink, the others pale pink.
#pragma once

#include <QColor>
#include <QGraphicsItem>

class QuizProgressBar : public QGraphicsItem {
public:
    static constexpr int kSegments = 10;
    static constexpr qreal kHeight = 45;
    static inline const QColor filledColor{0xFF, 0x88, 0x88};
    static inline const QColor emptyColor{0xFF, 0xC7, 0xC7};

    explicit QuizProgressBar(qreal width, QGraphicsItem* parent = nullptr);

    // Segments 0 to filled − 1 are filled.
    void setFilled(int filled);
    int filled() const { return m_filled; }
    QColor segmentColor(int index) const { return index < m_filled ? filledColor : emptyColor; }

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    qreal m_width;
    int m_filled = 0;
};
