// SPDX-License-Identifier: MIT
// What the start-up benchmarks share: once a watched window has painted its first frame, print
// the wall-clock time (ns since the epoch) and the resident memory, then quit.
#pragma once

#include <ctime>
#include <fstream>
#include <iostream>
#include <string>

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace bench {

inline long residentKilobytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return -1;
}

inline long long wallClockNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return now.tv_sec * 1'000'000'000LL + now.tv_nsec;
}

// Install on the application: watches every widget, since a window covered by its children gets
// no paint of its own.
class FirstPaint : public QObject {
public:
    const QWidget* window = nullptr;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (event->type() == QEvent::Paint && !m_seen && window && widget && widget->window() == window) {
            m_seen = true;
            // After this paint has been flushed to the window.
            QTimer::singleShot(0, [] {
                std::cout << "first_frame_ns " << wallClockNanoseconds() << "\n"
                          << "rss_kb " << residentKilobytes() << std::endl;
                QCoreApplication::quit();
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_seen = false;
};

} // namespace bench
