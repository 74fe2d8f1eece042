// The account screens' background: "assets/v2_images/new_account_bg.png" at opacity 0.7, turned a
// quarter turn about its centre and covering the whole canvas once turned.
#pragma once

class PictureItem;
class QGraphicsItem;

PictureItem* makeAccountBackground(QGraphicsItem* canvas);
