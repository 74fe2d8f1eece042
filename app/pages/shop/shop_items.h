// The accessories the shop sells and the placement editor places, in shop order. An id is also
// the file name of the accessory's picture under assets/v2_images/.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include <QString>

inline constexpr std::int64_t kAccessoryPrice = 10;

inline const std::array<std::string, 11> kShopAccessoryIds = {
    "glass_1.png",    "glass_2.png",    "hairclip_1.png", "hairclip_2.png", "hairclip_3.png", "hairclip_4.png",
    "hairclip_5.png", "hairclip_6.png", "hairclip_7.png", "neck_1.png",     "neck_2.png"};

inline QString accessoryPicturePath(const std::string& id)
{
    return QStringLiteral("assets/v2_images/") + QString::fromStdString(id);
}
