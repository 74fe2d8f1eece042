// SPDX-License-Identifier: MIT
// Lets the event loop run until a future has completed (the store and the settings complete
// their work on the loop), then gives its result.
#pragma once

#include <QFuture>
#include <QTest>

template <class T>
T awaitResult(QFuture<T> future, int timeoutMs = 5000)
{
    if (!QTest::qWaitFor([&] { return future.isFinished(); }, timeoutMs))
        qFatal("a future did not complete in time");
    return future.result();
}

inline void awaitDone(QFuture<void> future, int timeoutMs = 5000)
{
    if (!QTest::qWaitFor([&] { return future.isFinished(); }, timeoutMs))
        qFatal("a future did not complete in time");
}
