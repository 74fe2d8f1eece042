// SPDX-License-Identifier: MIT
#include <QApplication>

#include "startup.h"

// Prepares the process before QApplication exists, starts the game, then runs the event loop.
int main(int argc, char* argv[])
{
    prepareProcess();
    QApplication application(argc, argv);
    startGame();
    return application.exec();
}
