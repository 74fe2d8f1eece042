// SPDX-License-Identifier: MIT
#include "pages/shop/accessory_grid.h"

#include <QGraphicsRectItem>
#include <QGraphicsSceneWheelEvent>
#include <QPainter>
#include <QPen>

#include "pages/shop/shop_items.h"
#include "platform/picture_item.h"
#include "platform/tap_area.h"

namespace {

// Builds all cells once in the constructor, as children of one content item that wheelEvent()
// shifts up and down while the box stays still. Each item cell is a tap area carrying an outline
// and a picture, and it hands its own index to the shared callback. Cells past the accessory list
// are bare outlines kept in a separate list.
constexpr QSizeF kBox{304, 404};
constexpr qreal kCell = 50;
constexpr int kColumns = 6;
constexpr qreal kPadding = 2;

// The scrolled rows; the grid clips them to its box.
class GridContent : public QGraphicsObject {
public:
    using QGraphicsObject::QGraphicsObject;
    QRectF boundingRect() const override { return childrenBoundingRect(); }
    void paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*) override {}
};

QGraphicsRectItem* outline(QGraphicsItem* parent)
{
    auto* frame = new QGraphicsRectItem(QRectF(0, 0, kCell, kCell), parent);
    frame->setPen(QPen(QColor(255, 255, 255, 170), 1));
    frame->setBrush(Qt::NoBrush);
    return frame;
}

} // namespace

AccessoryGrid::AccessoryGrid(std::function<void(int index)> onTap, QGraphicsItem* parent)
    : QGraphicsObject(parent), m_content(new GridContent(this))
{
    // Without clipping, rows scrolled past the box would be drawn outside it.
    setFlag(ItemClipsChildrenToShape);
    for (int index = 0; index < kCellCount; ++index) {
        // Cells fill row by row: index 13 is column 1 of row 2, so it sits at (52, 102).
        const QPointF place(kPadding + (index % kColumns) * kCell, kPadding + (index / kColumns) * kCell);
        // The items take the leading cells without gaps, which emptyCell() relies on when it
        // subtracts itemCount().
        if (index >= int(kShopAccessoryIds.size())) {
            QGraphicsRectItem* empty = outline(m_content);
            empty->setPos(place);
            m_emptyCells.push_back(empty);
            continue;
        }
        auto* cell = new TapArea([onTap, index] { onTap(index); }, m_content);
        cell->setSize(QSizeF(kCell, kCell));
        cell->setPos(place);
        outline(cell);
        // The picture at its own size, shrunk to the cell only when larger, centred.
        auto* picture = PictureItem::asset(accessoryPicturePath(kShopAccessoryIds[index]), std::nullopt, cell);
        // A picture of 100 × 60 becomes 50 × 30 and is then placed at (0, 10), so the size has to
        // be read again after scaling.
        const QSizeF natural = picture->size();
        if (natural.width() > kCell || natural.height() > kCell)
            picture->setSize(natural.scaled(kCell, kCell, Qt::KeepAspectRatio));
        picture->setPos((kCell - picture->size().width()) / 2, (kCell - picture->size().height()) / 2);
        m_items.push_back(cell);
        m_pictures.push_back(picture);
    }
}

QRectF AccessoryGrid::boundingRect() const
{
    return QRectF(QPointF(0, 0), kBox);
}

void AccessoryGrid::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    painter->fillRect(boundingRect(), QColor(0, 0, 0, 110));
}

void AccessoryGrid::wheelEvent(QGraphicsSceneWheelEvent* event)
{
    // Rows that reach below the box scroll into view; the first row never leaves its top.
    const qreal overflow = qMax<qreal>(0, m_content->childrenBoundingRect().bottom() + kPadding - kBox.height());
    // Turning the wheel down gives a negative delta and moves the rows up by a quarter of it: a
    // notch of 120 asks for 30, and the clamp cuts that to the overflow.
    const qreal y = qBound(-overflow, m_content->y() + event->delta() / 4.0, 0.0);
    m_content->setY(y);
    event->accept();
}
