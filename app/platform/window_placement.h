// Where the window was when it closed: its size, position and full-screen state, kept in the
// player's data folder so the next start opens it the same way.
#pragma once

#include <QString>

class QWidget;

namespace window_placement {

// The file in the player's data folder (it follows XDG_DATA_HOME).
QString file();

// Puts `window` where it was when save() last ran, before it is shown; keeps its own size when
// nothing was saved or the saved state cannot be used. Then shows it.
void restoreAndShow(QWidget& window);
void save(const QWidget& window);

} // namespace window_placement
