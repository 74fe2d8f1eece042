// SPDX-License-Identifier: MIT
#include "platform/system_fonts.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QFuture>
#include <QtConcurrent/QtConcurrentRun>

void system_fonts::readInBackground()
{
    static QFuture<void> reading;
    if (reading.isValid())
        return;
    reading = QtConcurrent::run([] { QFontDatabase::families(); });
    // Done before the platform's font database goes with the application object.
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] { reading.waitForFinished(); });
}
