// SPDX-License-Identifier: MIT
#include "components/stock_icon.h"

#include "platform/picture_item.h"

PictureItem* stockIcon(const QString& assetPath, qreal size, QGraphicsItem* parent)
{
    // The icons are drawn black; the opacity gives the theme's 87 % black.
    auto* icon = PictureItem::asset(assetPath, std::nullopt, parent);
    icon->setSize(QSizeF(size, size), PictureItem::Fit::Contain);
    icon->setOpacity(0.87);
    return icon;
}
