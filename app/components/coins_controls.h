// SPDX-License-Identifier: MIT
// The coin balance: a rounded box 120 wide with the count in "MoreSugar" 25 and the coin
// picture. The count is the coin of the user held by the registered UserController, redrawn
// whenever that user changes.
#pragma once

#include <QGraphicsObject>

class PictureItem;
class TextItem;

class CoinsControls : public QGraphicsObject {
    Q_OBJECT
public:
    explicit CoinsControls(QGraphicsItem* parent = nullptr);

    QString shownCount() const;

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    void showCoins(std::int64_t coins);
    void layOut();

    TextItem* m_count;
    PictureItem* m_coin;
    QSizeF m_size;
};
