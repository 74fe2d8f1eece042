// SPDX-License-Identifier: MIT
#include "platform/keep_awake.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QtConcurrent/QtConcurrentRun>

#include "log.h"
#include "platform/continue_for.h"

namespace {

void inhibitScreenSaver(QDBusConnection session)
{
    if (!session.isConnected()) {
        bf::logLine("keep-awake: no session bus");
        return;
    }
    QDBusMessage inhibit = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("/org/freedesktop/ScreenSaver"),
        QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("Inhibit"));
    inhibit << QStringLiteral("BRACKENFOLD") << QStringLiteral("A game is being played");
    auto* watcher = new QDBusPendingCallWatcher(session.asyncCall(inhibit), QCoreApplication::instance());
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, [](QDBusPendingCallWatcher* call) {
        const QDBusPendingReply<uint> reply = *call;
        if (reply.isError())
            bf::logLine("keep-awake: " + reply.error().message().toStdString());
        call->deleteLater();
    });
}

} // namespace

void KeepAwake::enable()
{
    // Connecting to the session bus blocks (without one, Qt even starts dbus-launch and waits for
    // it): on a worker thread, so the window does not wait for it.
    continueFor(QCoreApplication::instance(), QtConcurrent::run([] { return QDBusConnection::sessionBus(); }),
                [](const QDBusConnection& session) { inhibitScreenSaver(session); });
}
