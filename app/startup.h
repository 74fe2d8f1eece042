// SPDX-License-Identifier: MIT
// The game's start-up, in its fixed order: the deployment settings, the language, Global::init,
// the local state (settings, waited for without blocking), then the root window; the desktop's
// fonts are read on a worker thread meanwhile. Once the window's first frame is on screen: its
// icon, the system CAs, keep-awake and the music when it is on.
#pragma once

#include <functional>
#include <memory>

class MyApp;

// Needs a QApplication. Calls `shown` with the root once it is on screen. The root lives until
// the application object is destroyed.
void startGame(std::function<void(MyApp&)> shown = {});

// Process settings that must precede the QApplication: the application's names, and how the
// allocator returns large freed blocks.
void prepareProcess();
