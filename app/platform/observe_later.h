// SPDX-License-Identifier: MIT
// Observing a value from a screen part: the part is redrawn after the current event, once, with
// the latest value, however many times the value changed during that event. The observation
// belongs to `context` and ends with it, also when a redraw is already queued.
#pragma once

#include <optional>
#include <utility>

#include <QMetaObject>
#include <QObject>

#include "platform/observable.h"

namespace observe_later_detail {

template <class T, class Callback>
class LaterObserver : public QObject {
public:
    LaterObserver(QObject* context, Callback callback)
        : QObject(context), m_callback(std::move(callback))
    {
    }

    void start(Observable<T>& observable)
    {
        m_subscription = observable.subscribe([this](const T& value) { schedule(value); });
    }

private:
    void schedule(const T& value)
    {
        const bool alreadyQueued = m_latest.has_value();
        m_latest = value;
        if (alreadyQueued)
            return;
        // Queued on this object: deleting the context deletes it and drops the pending call.
        QMetaObject::invokeMethod(this, [this] { deliver(); }, Qt::QueuedConnection);
    }

    void deliver()
    {
        std::optional<T> value = std::exchange(m_latest, std::nullopt);
        if (value)
            m_callback(*value);
    }

    Callback m_callback;
    std::optional<T> m_latest;
    Subscription m_subscription;
};

} // namespace observe_later_detail

// Calls `callback(value)` on the event loop after each event in which `observable` notified.
template <class T, class Callback>
void observeLater(Observable<T>& observable, QObject* context, Callback callback)
{
    auto* observer = new observe_later_detail::LaterObserver<T, Callback>(context, std::move(callback));
    observer->start(observable);
}
