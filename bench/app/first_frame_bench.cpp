// Starts the game's shell exactly as the game does and, once the window has painted its first
// frame, prints the wall-clock time (ns since the epoch) and the resident memory, then quits.
// With --empty it shows a plain QWidget of the game window's size instead: the yardstick.
// run_first_frame.py launches it repeatedly and subtracts its own launch time.
#include <ctime>
#include <fstream>
#include <iostream>
#include <string>

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include "my_app.h"
#include "startup.h"

namespace {

long residentKilobytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return -1;
}

long long wallClockNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return now.tv_sec * 1'000'000'000LL + now.tv_nsec;
}

// Watches every widget: the root itself is covered by its pages and gets no paint of its own.
class FirstPaint : public QObject {
public:
    const QWidget* root = nullptr;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (event->type() == QEvent::Paint && !m_seen && root && widget && widget->window() == root) {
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

} // namespace

int main(int argc, char* argv[])
{
    prepareProcess();
    QApplication application(argc, argv);
    FirstPaint watcher;
    application.installEventFilter(&watcher);
    if (argc > 1 && std::string(argv[1]) == "--empty") {
        QWidget empty;
        empty.resize(MyApp::kDefaultSize);
        empty.show();
        watcher.root = &empty;
        return application.exec();
    }
    startGame([&watcher](MyApp& root) { watcher.root = &root; });
    return application.exec();
}
