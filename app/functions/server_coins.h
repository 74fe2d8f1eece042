// SPDX-License-Identifier: MIT
// A signed-in player's coins are what the server holds, on every computer the account plays on.
// Every answer that carries the balance hands it here, and the game asks for it at start and when
// it comes back to the front after a long time away.
#pragma once

#include <cstdint>

// Shows `coin` as the player's balance: the player in memory and the screens' user controller.
// (A player without account's own count goes the same way.) Storing it is left to the caller,
// which stores the user with its other changes.
void showServerBalance(std::int64_t coin);

// Asks the backend for the signed-in player's account in the background and shows and stores its
// balance. Nothing for a player without account; a failure changes nothing and shows nothing
// (the stored balance stays on screen, and the next answer corrects it).
void refreshServerBalance();
