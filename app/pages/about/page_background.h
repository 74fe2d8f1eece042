// SPDX-License-Identifier: MIT
// The background the about, information and donation screens share: the adoption picture
// stretched over the whole canvas.
#pragma once

class PictureItem;
class QGraphicsItem;

PictureItem* pageBackground(QGraphicsItem* canvas);
