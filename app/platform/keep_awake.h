// SPDX-License-Identifier: MIT
// Keeps the display from dimming or sleeping while the game runs, through the freedesktop
// ScreenSaver D-Bus service. Where there is none, one console line says so and the game goes on.
#pragma once

class KeepAwake {
public:
    // Asks without waiting for the answer; the inhibition lasts until the process ends.
    static void enable();
};
