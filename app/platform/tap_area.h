// SPDX-License-Identifier: MIT
// A tap area on the canvas: calls its action when pressed and released inside without being
// dragged away. Its size is given, or follows the items put into it.
#pragma once

#include <functional>
#include <optional>

#include <QGraphicsObject>

class TapArea : public QGraphicsObject {
    Q_OBJECT
public:
    explicit TapArea(std::function<void()> onTap, QGraphicsItem* parent = nullptr);

    void setOnTap(std::function<void()> onTap) { m_onTap = std::move(onTap); }
    // A fixed size; without one the area covers its child items.
    void setSize(const QSizeF& size);
    bool isPressed() const { return m_pressed; }

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

Q_SIGNALS:
    void pressedChanged(bool pressed);

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    bool sceneEvent(QEvent* event) override;

private:
    void setPressed(bool pressed);

    std::function<void()> m_onTap;
    std::optional<QSizeF> m_size;
    bool m_pressed = false;
};
