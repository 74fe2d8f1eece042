// SPDX-License-Identifier: MIT
#include "pages/about/page_background.h"

#include "functions/global.h"
#include "platform/picture_item.h"

// Puts one picture under the given canvas item, stretched to fill it; call this before adding what
// must appear above.
PictureItem* pageBackground(QGraphicsItem* canvas)
{
    auto* background = PictureItem::asset(QStringLiteral("assets/v2_images/choose_animal_bg.png"), std::nullopt, canvas);
    background->setSize(Global::targetPlatform, PictureItem::Fit::Stretch);
    return background;
}
