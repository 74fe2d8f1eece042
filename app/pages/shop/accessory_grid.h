// SPDX-License-Identifier: MIT
// The grid of the shop and the placement editor: a translucent dark box 304 × 404 that scrolls
// vertically, holding 48 outlined 50 × 50 cells six to a row. The first cells show the shop's
// accessories in order and react to a tap; the rest stay empty and do nothing.
#pragma once

#include <functional>
#include <vector>

#include <QGraphicsObject>

class PictureItem;
class TapArea;

class AccessoryGrid : public QGraphicsObject {
    Q_OBJECT
public:
    static constexpr int kCellCount = 48;

    AccessoryGrid(std::function<void(int index)> onTap, QGraphicsItem* parent = nullptr);

    int itemCount() const { return int(m_items.size()); }
    TapArea* cell(int index) const { return m_items.at(index); }
    PictureItem* picture(int index) const { return m_pictures.at(index); }
    // The empty cells after the items, for their place on screen.
    QGraphicsItem* emptyCell(int index) const { return m_emptyCells.at(index - itemCount()); }

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

protected:
    void wheelEvent(QGraphicsSceneWheelEvent* event) override;

private:
    QGraphicsObject* m_content;
    std::vector<TapArea*> m_items;
    std::vector<PictureItem*> m_pictures;
    std::vector<QGraphicsItem*> m_emptyCells;
};
