// SPDX-License-Identifier: MIT
#include "pages/shop/shop_background.h"

#include "functions/global.h"
#include "platform/picture_item.h"

// Makes the picture a child of the canvas; call it first, so later siblings draw over it.
void addShopBackground(QGraphicsItem* canvas)
{
    PictureItem::asset(QStringLiteral("assets/v2_images/shop_bg.png"), Global::targetPlatform.width(), canvas);
}
