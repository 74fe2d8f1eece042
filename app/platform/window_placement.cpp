#include "platform/window_placement.h"

#include <QSettings>
#include <QStandardPaths>
#include <QWidget>

#include "log.h"

namespace window_placement {

namespace {
// QWidget::saveGeometry's blob: normal geometry, screen, maximised and full-screen state. Its
// reader puts a window that would lie off every screen back onto one.
constexpr char kGeometryKey[] = "geometry";
} // namespace

QString file()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/window.conf");
}

void restoreAndShow(QWidget& window)
{
    const QSettings kept(file(), QSettings::IniFormat);
    const QByteArray geometry = kept.value(QLatin1String(kGeometryKey)).toByteArray();
    if (!geometry.isEmpty() && !window.restoreGeometry(geometry))
        bf::logLine("The window's last size and place cannot be read; it opens at its usual size");
    window.show();
}

void save(const QWidget& window)
{
    QSettings kept(file(), QSettings::IniFormat);
    kept.setValue(QLatin1String(kGeometryKey), window.saveGeometry());
    kept.sync();
    if (kept.status() != QSettings::NoError)
        bf::logLine("The window's size and place cannot be kept in " + file().toStdString());
}

} // namespace window_placement
