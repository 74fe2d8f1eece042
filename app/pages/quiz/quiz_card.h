// SPDX-License-Identifier: MIT
// The quiz's card: an outlined rounded card with a header bar (a small circle at its left, the
// close cross at its right) over a scrollable body that holds the question and its answers.
#pragma once

#include <functional>

#include <QGraphicsObject>

class ScrollColumn;
class TapArea;

class QuizCard : public QGraphicsObject {
    Q_OBJECT
public:
    QuizCard(const QSizeF& size, std::function<void()> onClose, QGraphicsItem* parent = nullptr);

    TapArea* closeButton() const { return m_close; }
    ScrollColumn* body() const { return m_body; }

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    QSizeF m_size;
    TapArea* m_close;
    ScrollColumn* m_body;
};
