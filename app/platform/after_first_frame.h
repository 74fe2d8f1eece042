// SPDX-License-Identifier: MIT
// Work that the window's first frame does not need, run once that frame is on screen, so that it
// does not compete with the frame for the CPU.
#pragma once

#include <functional>

class QWidget;

// Runs `then` on the event loop once the shown `window` has painted its first frame, or after a
// second if the desktop never puts it on screen. Nothing runs if the window goes first.
void afterFirstFrame(QWidget& window, std::function<void()> then);
