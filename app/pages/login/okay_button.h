// SPDX-License-Identifier: MIT
// The "Okay!" button of the account screens: the looping new_account_btn.gif, 80 wide, with
// "Okay!" over it. Its whole rectangle takes taps, also where the picture is transparent.
#pragma once

#include <functional>

#include "platform/tap_area.h"

class OkayButton : public TapArea {
    Q_OBJECT
public:
    explicit OkayButton(std::function<void()> onTap, QGraphicsItem* parent = nullptr);
};
