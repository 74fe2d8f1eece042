// SPDX-License-Identifier: MIT
// Places one canvas item at a fixed top and left inside its parent. Optionally draggable: the
// item then follows the pointer and reports each new (left, top). The current place is the
// component's own once shown: new inputs with the same identity leave it where it is; a new
// identity key starts again from the inputs.
#pragma once

#include <functional>

#include <QGraphicsObject>
#include <QVariant>

class FixedImage : public QGraphicsObject {
    Q_OBJECT
public:
    struct Options {
        bool draggable = false;
        std::function<void(qreal left, qreal top)> onDrag;
        QVariant identityKey;
    };

    FixedImage(QGraphicsItem* child, qreal top, qreal left, QGraphicsItem* parent = nullptr);
    FixedImage(QGraphicsItem* child, qreal top, qreal left, Options options, QGraphicsItem* parent = nullptr);

    // The parent lays the component out again with these inputs (kept for a new identity).
    void setInputs(qreal top, qreal left);
    void setIdentityKey(const QVariant& key);
    QVariant identityKey() const { return m_options.identityKey; }

    QGraphicsItem* child() const { return m_child; }
    qreal currentTop() const { return m_top; }
    qreal currentLeft() const { return m_left; }
    bool isDraggable() const { return m_options.draggable; }

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;
    bool sceneEventFilter(QGraphicsItem* watched, QEvent* event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;

private:
    enum class Drag { None, Pending, Horizontal, Vertical };

    // Pointer positions in window coordinates, in canvas units.
    QPointF pointerOf(const QGraphicsSceneMouseEvent* event) const;
    void pressAt(QPointF pointer);
    // True once the movement is a drag (the event is then the component's).
    bool moveTo(QPointF pointer);
    bool release();
    void startFromInputs();
    // The first-shown line, once per identity, when the component is in a scene.
    void noteShown();

    QGraphicsItem* m_child;
    Options m_options;
    qreal m_inputTop;
    qreal m_inputLeft;
    qreal m_top;
    qreal m_left;
    bool m_shown = false;
    Drag m_drag = Drag::None;
    QPointF m_pressPointer;
    qreal m_grabY = 0;
    qreal m_grabX = 0;
};
