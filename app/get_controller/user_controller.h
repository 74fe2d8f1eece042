// SPDX-License-Identifier: MIT
// The player shown by the screens: coin display, quiz, shop, profile.
#pragma once

#include "objects/user.h"
#include "platform/observable.h"

class UserController {
public:
    explicit UserController(const bf::User& initial);

    // The held record: changed in place for the controller's whole life, never replaced.
    Observable<bf::User> user;

    // Copies every field of `record` into the held one, then notifies once, changed or not.
    void updateDisplay(const bf::User& record);
};
