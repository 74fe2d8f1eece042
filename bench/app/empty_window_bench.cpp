// SPDX-License-Identifier: MIT
// The yardstick of first_frame_bench: a plain Qt Widgets program, linked with Qt Widgets alone,
// showing an empty window of the game window's default size (1000 × 625).
#include <QApplication>
#include <QWidget>

#include "first_paint.h"

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    bench::FirstPaint watcher;
    application.installEventFilter(&watcher);
    QWidget empty;
    empty.resize(1000, 625);
    empty.show();
    watcher.window = &empty;
    return application.exec();
}
