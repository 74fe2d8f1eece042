// SPDX-License-Identifier: MIT
// A fixed-width outlined pill button on the canvas: transparent inside, an outline 1 wide in
// the outline colour (#C6C0A9 unless given), the label centred inside the inner margin.
#pragma once

#include <functional>
#include <optional>

#include <QColor>
#include <QGraphicsObject>
#include <QMarginsF>

class TapArea;

class ActionButton : public QGraphicsObject {
    Q_OBJECT
public:
    static inline const QColor defaultOutline{198, 192, 169};

    // Takes `label` (any canvas item, usually a TextItem) as its child.
    ActionButton(QGraphicsItem* label, std::function<void()> onPressed, qreal width,
                 std::optional<QColor> outline = std::nullopt, std::optional<QMarginsF> margin = std::nullopt,
                 QGraphicsItem* parent = nullptr);

    QColor outlineColor() const { return m_outline; }
    QGraphicsItem* label() const { return m_label; }
    QSizeF size() const { return m_size; }
    void press(); // as a tap on the button does

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    QGraphicsItem* m_label;
    TapArea* m_tap;
    std::function<void()> m_onPressed;
    QColor m_outline;
    QSizeF m_size;
    bool m_pressed = false;
};
