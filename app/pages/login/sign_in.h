// The last step of logging in and of making an account: remember the signed-in user and let the
// start route "/" decide where the player goes next.
#pragma once

#include "objects/user.h"

// Starts storing `user` and, without waiting for the write, replaces the whole stack with "/"
// (the start route's read of the user comes after the write, so it sees the new user).
void enterSignedIn(const bf::User& user);
