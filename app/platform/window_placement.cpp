// SPDX-License-Identifier: MIT
#include "platform/window_placement.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QSettings>
#include <QStandardPaths>
#include <QWidget>

#include "log.h"

namespace window_placement {

namespace {

// QWidget::saveGeometry's blob: normal geometry, screen, maximised and full-screen state. Its
// reader puts a window that would lie off every screen back onto one.
constexpr char kGeometryKey[] = "geometry";

void save(const QWidget& window)
{
    QSettings kept(file(), QSettings::IniFormat);
    kept.setValue(QLatin1String(kGeometryKey), window.saveGeometry());
    kept.sync();
    if (kept.status() != QSettings::NoError)
        bf::logLine("The window's size and place cannot be kept in " + file().toStdString());
}

// Saves its window as it closes, and when the application quits with the window still open.
class Keeper : public QObject {
public:
    explicit Keeper(QWidget& window) : QObject(&window), m_window(&window)
    {
        window.installEventFilter(this);
        connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, [this] {
            if (m_window && m_window->isVisible())
                save(*m_window);
        });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_window && event->type() == QEvent::Close)
            save(*m_window);
        return false;
    }

private:
    QPointer<QWidget> m_window;
};

} // namespace

QString file()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/window.conf");
}

void showAndKeep(QWidget& window)
{
    const QSettings kept(file(), QSettings::IniFormat);
    const QByteArray geometry = kept.value(QLatin1String(kGeometryKey)).toByteArray();
    if (!geometry.isEmpty() && !window.restoreGeometry(geometry))
        bf::logLine("The window's last size and place cannot be read; it opens at its usual size");
    new Keeper(window);
    window.show();
}

} // namespace window_placement
