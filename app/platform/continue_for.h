// SPDX-License-Identifier: MIT
// The one way a screen waits for something (a request, the local store, a dialog).
//
// Not a wait, and so not this: composing futures where no screen's code runs (a provider turning
// a reply into a record, Global chaining a store write into a navigation) maps one result to the
// next with QFuture::then(QtFuture::Launch::Sync, f), without a context object, which cannot
// outlive anything. Whoever finally waits on the composed future does so here.
//
// Qt 6.4's QFuture::then(context, ...) must not outlive its context: when the context is gone by
// the time the future finishes, a debug build aborts on Q_ASSERT(context) and a release build
// drops the continuation, so a chain behind it never ends. Here the continuation is attached
// without a context and runs on the GUI thread; a guard on the screen decides whether the
// screen's code still runs: a closed screen never runs late code, and every chain ends.
#pragma once

#include <memory>
#include <type_traits>
#include <utility>

#include <QCoreApplication>
#include <QFuture>
#include <QMetaObject>
#include <QPointer>
#include <QPromise>
#include <QThread>

namespace continue_for_detail {

struct NoFailureStep {
    void operator()() const {}
};

} // namespace continue_for_detail

// Runs `onValue` with the future's result when it completes (without an argument for
// QFuture<void>), or `onFailure` when it fails or is cancelled. Neither runs once `screen` is
// destroyed. A failure has already been shown to the player where it arose (the request runner
// shows its own message), so `onFailure` only restores the screen's state.
//
// The returned future finishes once the step has run, and is cancelled when the screen was gone.
template <class T, class OnValue, class OnFailure = continue_for_detail::NoFailureStep>
QFuture<void> continueFor(QObject* screen, QFuture<T> future, OnValue onValue, OnFailure onFailure = {})
{
    auto ended = std::make_shared<QPromise<void>>();
    QFuture<void> endedFuture = ended->future();
    ended->start();
    auto step = [guard = QPointer<QObject>(screen), onValue = std::move(onValue),
                 onFailure = std::move(onFailure), ended](QFuture<T> done) mutable {
        if (!guard) {
            ended->future().cancel();
            ended->finish();
            return;
        }
        if (done.isCanceled()) {
            // A failure is stored as an exception and marks the future cancelled too.
            try {
                done.waitForFinished();
            } catch (...) {
            }
            onFailure();
        } else if constexpr (std::is_void_v<T>) {
            onValue();
        } else {
            onValue(done.result());
        }
        ended->finish();
    };
    auto deliver = [step = std::make_shared<decltype(step)>(std::move(step))](QFuture<T> done) {
        QCoreApplication* app = QCoreApplication::instance();
        if (!app)
            return;
        if (QThread::currentThread() == app->thread())
            (*step)(std::move(done));
        else
            QMetaObject::invokeMethod(app, [step, done]() mutable { (*step)(std::move(done)); },
                                      Qt::QueuedConnection);
    };
    // Attached without a context object: no Q_ASSERT(context) can fire, also when a pending
    // future is released after the application object at exit. A future cancelled without a
    // failure skips the continuation (Qt passes the cancellation on instead), so the
    // cancellation is taken up after it: the failure step runs then too.
    future.then(QtFuture::Launch::Sync, [deliver](QFuture<T> done) { deliver(std::move(done)); })
        .onCanceled([deliver, future] { deliver(future); });
    return endedFuture;
}
