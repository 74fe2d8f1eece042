// SPDX-License-Identifier: MIT
// The background of the shop and the placement editor: "assets/v2_images/shop_bg.png" across the
// canvas' full width from the top.
#pragma once

class QGraphicsItem;

void addShopBackground(QGraphicsItem* canvas);
