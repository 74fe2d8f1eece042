// SPDX-License-Identifier: MIT
#include "pages/login/account_background.h"

#include "platform/picture_item.h"

PictureItem* accountBackground(QGraphicsItem* canvas)
{
    // The portrait picture is fitted to the canvas's sides swapped (500 × 800) around the
    // canvas's centre; turned a quarter, it then covers 800 × 500 exactly.
    auto* picture = PictureItem::asset(QStringLiteral("assets/v2_images/new_account_bg.png"), std::nullopt, canvas);
    picture->setSize(QSizeF(500, 800), PictureItem::Fit::Cover);
    picture->setPos(400 - 250, 250 - 400);
    picture->setTurn(90);
    picture->setOpacity(0.7);
    return picture;
}
