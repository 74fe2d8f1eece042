// SPDX-License-Identifier: MIT
#include "components/icon_button.h"

#include "platform/picture_item.h"

// Builds a square tap area with its picture in the middle: an icon of 24 gets a side of 48 and
// sits at (12, 12), while one of 60 fills its target.
IconButton::IconButton(const QString& assetPath, qreal iconSize, std::function<void()> onTap, QGraphicsItem* parent)
    : TapArea(std::move(onTap), parent)
{
    const qreal side = qMax(kMinTarget, iconSize);
    setSize(QSizeF(side, side));
    auto* icon = PictureItem::asset(assetPath, std::nullopt, this);
    icon->setSize(QSizeF(iconSize, iconSize), PictureItem::Fit::Contain);
    icon->setPos((side - iconSize) / 2, (side - iconSize) / 2);
}
