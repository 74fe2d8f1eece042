// SPDX-License-Identifier: MIT
// The last step of logging in and of making an account: remember the signed-in user and let the
// start route "/" decide where the player goes next.
#pragma once

#include <functional>

#include "objects/user.h"

class QObject;

// Stores `user` and, once it is on disk, replaces the whole stack with "/". When the write fails
// the player has been told and stays on `screen`, whose `onNotStored` runs.
void enterSignedIn(QObject* screen, const bf::User& user, std::function<void()> onNotStored);

// The same for an account just made: when a pet raised here without an account is stored, the
// player is first offered to bring it along.
void enterNewAccount(QObject* screen, const bf::User& user, std::function<void()> onNotStored);
