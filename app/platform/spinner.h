// SPDX-License-Identifier: MIT
// An indeterminate circular progress spinner in the theme's primary colour: a widget for window
// layers, and the same drawing as a canvas item.
#pragma once

#include <QElapsedTimer>
#include <QGraphicsObject>
#include <QTimer>
#include <QWidget>

// One frame of the spinner's ring inside `box`, `elapsed` milliseconds after it started.
void paintSpinner(QPainter& painter, const QRectF& box, qint64 elapsed, const QColor& color);

class Spinner : public QWidget {
    Q_OBJECT
public:
    explicit Spinner(QWidget* parent = nullptr);
    QSize sizeHint() const override { return QSize(36, 36); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QElapsedTimer m_clock;
    QTimer m_tick;
};

// The spinner on the canvas, 36 × 36 canvas units; it turns while it is visible.
class SpinnerItem : public QGraphicsObject {
    Q_OBJECT
public:
    static constexpr qreal kSide = 36;

    explicit SpinnerItem(QGraphicsItem* parent = nullptr);
    bool isTurning() const { return m_tick.isActive(); }

    QRectF boundingRect() const override { return QRectF(0, 0, kSide, kSide); }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;

private:
    QElapsedTimer m_clock;
    QTimer m_tick;
};
