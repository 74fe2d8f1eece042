// SPDX-License-Identifier: MIT
// Starts the game's shell exactly as the game does and, once the window has painted its first
// frame, prints the wall-clock time (ns since the epoch) and the resident memory, then quits.
// run_first_frame.py launches it and empty_window_bench repeatedly and subtracts its own launch
// time.
#include <QApplication>

#include "first_paint.h"
#include "my_app.h"
#include "startup.h"

int main(int argc, char* argv[])
{
    prepareProcess();
    QApplication application(argc, argv);
    bench::FirstPaint watcher;
    application.installEventFilter(&watcher);
    startGame([&watcher](MyApp& root) { watcher.window = &root; });
    return application.exec();
}
