// SPDX-License-Identifier: MIT
#include "get_controller/users_register_controller.h"

// Fills the held form at construction through the same copy-and-notify path as later updates, so
// observers have one source.
UsersRegisterController::UsersRegisterController(const bf::UsersRegister& initial)
{
    updateDisplay(initial);
}

void UsersRegisterController::updateDisplay(const bf::UsersRegister& record)
{
    usersRegister.edit() = record;
    usersRegister.notify();
}
