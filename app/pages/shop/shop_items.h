// SPDX-License-Identifier: MIT
// The accessories' pictures: an accessory's id (the shop's list is in rules/shop_rules.h) is the
// file name of its picture under assets/v2_images/.
#pragma once

#include <string_view>

#include <QString>

#include "rules/shop_rules.h"

using bf::kAccessoryPrice;
using bf::kShopAccessoryIds;

inline QString accessoryPicturePath(std::string_view id)
{
    return QStringLiteral("assets/v2_images/") + QString::fromUtf8(id.data(), qsizetype(id.size()));
}
