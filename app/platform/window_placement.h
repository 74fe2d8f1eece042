// SPDX-License-Identifier: MIT
// Where the window was when it closed: its size, position and full-screen state, kept in the
// player's data folder so the next start opens it the same way.
#pragma once

#include <QString>

class QWidget;

namespace window_placement {

// The file in the player's data folder (it follows XDG_DATA_HOME).
QString file();

// Puts `window` where it was when it last closed (or keeps its own size when nothing was kept or
// the kept state cannot be used), shows it, and keeps its place whenever it closes or the
// application quits.
void showAndKeep(QWidget& window);

} // namespace window_placement
