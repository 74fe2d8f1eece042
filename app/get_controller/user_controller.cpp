// SPDX-License-Identifier: MIT
#include "get_controller/user_controller.h"

// Fills the held player at construction through the same copy-and-notify path as later updates.
UserController::UserController(const bf::User& initial)
{
    updateDisplay(initial);
}

void UserController::updateDisplay(const bf::User& record)
{
    user.edit() = record;
    user.notify();
}
