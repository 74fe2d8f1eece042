// SPDX-License-Identifier: MIT
#include "pages/login/okay_button.h"

#include "platform/animated_picture_item.h"
#include "platform/text_item.h"
#include "platform/font_families.h"

// Puts the animated picture and its label together as children of one tap area. The area takes its
// size from the picture alone, so the label at (15, 28) does not enlarge it.
OkayButton::OkayButton(std::function<void()> onTap, QGraphicsItem* parent) : TapArea(std::move(onTap), parent)
{
    constexpr int kCycleMilliseconds = 6000;
    auto* picture = new AnimatedPictureItem(QStringLiteral("assets/v2_images/new_account_btn.gif"), kCycleMilliseconds,
                                            80, this);
    setSize(picture->size());
    auto* label = new TextItem(tr("Okay!"), TextStyle{.family = font_family::lobsterTwo(), .size = 20},
                               this);
    label->setPos(15, 28);
}
