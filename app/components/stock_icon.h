// SPDX-License-Identifier: MIT
// The stock icons of the screens (assets/icons/, one outlined icon set): square, at a given size,
// in the toolkit's icon colour, black at 87 %.
#pragma once

#include <QString>

class PictureItem;
class QGraphicsItem;

PictureItem* stockIcon(const QString& assetPath, qreal size, QGraphicsItem* parent = nullptr);
