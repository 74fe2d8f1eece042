// SPDX-License-Identifier: MIT
#include "platform/after_first_frame.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace {

// A window is painted while its first exposure is handled, so work posted from here runs after
// that frame has been drawn and flushed.
class FirstExposure : public QObject {
public:
    FirstExposure(QWidget& window, std::function<void()> then) : QObject(&window), m_then(std::move(then))
    {
        if (QWindow* handle = window.windowHandle())
            handle->installEventFilter(this);
        QTimer::singleShot(kNeverExposedLimitMs, this, [this] { finish(); });
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed())
            QTimer::singleShot(0, this, [this] { finish(); });
        return QObject::eventFilter(watched, event);
    }

private:
    static constexpr int kNeverExposedLimitMs = 1000;

    void finish()
    {
        if (!m_then)
            return;
        const std::function<void()> then = std::move(m_then);
        m_then = nullptr;
        deleteLater();
        then();
    }

    std::function<void()> m_then;
};

} // namespace

void afterFirstFrame(QWidget& window, std::function<void()> then)
{
    new FirstExposure(window, std::move(then));
}
