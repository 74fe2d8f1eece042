#include "platform/keep_awake.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

#include "log.h"

void KeepAwake::enable()
{
    QDBusConnection session = QDBusConnection::sessionBus();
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
