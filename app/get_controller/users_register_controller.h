// SPDX-License-Identifier: MIT
// The new-account form being filled in; the new-account screen keeps it for itself.
#pragma once

#include "objects/users/users_register.h"
#include "platform/observable.h"

class UsersRegisterController {
public:
    explicit UsersRegisterController(const bf::UsersRegister& initial);

    // The held record: changed in place for the controller's whole life, never replaced.
    Observable<bf::UsersRegister> usersRegister;

    // Copies every field of `record` into the held one, then notifies once, changed or not.
    void updateDisplay(const bf::UsersRegister& record);
};
