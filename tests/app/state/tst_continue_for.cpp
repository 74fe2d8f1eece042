// SPDX-License-Identifier: MIT
// continueFor, the one way a screen waits: the step runs on the GUI thread with the value or the
// failure, never for a screen that is gone, and never after the application object is gone.
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <thread>

#include <QCoreApplication>
#include <QObject>
#include <QPromise>
#include <QTest>
#include <QThread>

#include "await_future.h"
#include "platform/continue_for.h"

namespace {

// What a step saw: which callback ran, with what, on which thread.
struct Seen {
    // The promises in this file deliver 7, so a -1 left here means the value step did not run.
    int value = -1;
    bool failed = false;
    // Stays null until one of the two steps runs, so it also shows that neither ran.
    QThread* thread = nullptr;
};

// Attaches both steps to the future and hands back the chain's own future. Each step holds a copy
// of the shared pointer, so the record lives as long as a step that could still write to it, even
// after the test has returned. The failure step takes no argument, so an exception and a
// cancellation leave the same record.
template <class T>
QFuture<void> watch(QObject* screen, QFuture<T> future, std::shared_ptr<Seen> seen)
{
    return continueFor(
        screen, future,
        [seen](int v) {
            seen->value = v;
            seen->thread = QThread::currentThread();
        },
        [seen] {
            seen->failed = true;
            seen->thread = QThread::currentThread();
        });
}

// Finished after the application object is destroyed; checked at the end of main.
std::shared_ptr<QPromise<int>> lateAfterApplication;
// Shared with the steps of the pending request; main reads it once the application object is gone.
std::shared_ptr<Seen> seenAfterApplication;
// Has no parent, so it lives until main deletes it. If the screen went first, its absence alone
// could explain why no step ran.
QObject* screenAfterApplication = nullptr;

} // namespace

class TestContinueFor : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void endings_data()
    {
        QTest::addColumn<QString>("ending");
        QTest::addColumn<bool>("fromWorker");
        QTest::addColumn<int>("value");
        QTest::addColumn<bool>("failed");
        // The value column is what Seen should hold at the end: 7 when the value step ran, -1 when
        // the failure step ran and left the field alone.
        QTest::newRow("value") << "value" << false << 7 << false;
        QTest::newRow("value from another thread") << "value" << true << 7 << false;
        QTest::newRow("failure") << "exception" << false << -1 << true;
        QTest::newRow("failure from another thread") << "exception" << true << -1 << true;
        QTest::newRow("cancelled") << "cancel" << false << -1 << true;
    }

    void endings()
    {
        QFETCH(QString, ending);
        QFETCH(bool, fromWorker);
        QFETCH(int, value);
        QFETCH(bool, failed);

        QObject screen;
        QPromise<int> promise;
        promise.start();
        auto seen = std::make_shared<Seen>();
        // Attached while the promise is still open, so the step is triggered by the ending below
        // and not by a result already there.
        const QFuture<void> ended = watch(&screen, promise.future(), seen);

        // Captures the slot's locals by reference, which holds for the worker too because the
        // thread is joined before the slot goes on.
        auto end = [&] {
            if (ending == QLatin1String("value"))
                promise.addResult(7);
            else if (ending == QLatin1String("exception"))
                promise.setException(std::make_exception_ptr(std::runtime_error("no answer")));
            else
                promise.future().cancel();
            // Needed for each of the three endings: a promise that was given a value, an exception
            // or a cancel still counts as running until it is finished.
            promise.finish();
        };
        // The GUI thread is blocked in join while the worker ends the promise, so a step bound to
        // the GUI thread can only run after join returns.
        if (fromWorker)
            std::thread(end).join();
        else
            end();

        awaitDone(ended);
        // A failure or cancellation that the failure step has handled ends there: the returned
        // future finishes normally in all rows.
        QVERIFY(!ended.isCanceled());
        QCOMPARE(seen->value, value);
        QCOMPARE(seen->failed, failed);
        // Fails as well when no step ran, since the thread is then still null.
        QCOMPARE(seen->thread, QCoreApplication::instance()->thread());
    }

    void aScreenGoneFirstRunsNothingAndTheChainIsCancelled_data()
    {
        QTest::addColumn<bool>("succeeds");
        QTest::newRow("then a value") << true;
        QTest::newRow("then a failure") << false;
    }

    void aScreenGoneFirstRunsNothingAndTheChainIsCancelled()
    {
        QFETCH(bool, succeeds);
        auto screen = std::make_unique<QObject>();
        QPromise<int> promise;
        promise.start();
        auto seen = std::make_shared<Seen>();
        const QFuture<void> ended = watch(screen.get(), promise.future(), seen);

        // Destroyed after the steps are attached and before the promise ends, so the missing
        // screen is the only thing that can hold them back.
        screen.reset();
        if (succeeds)
            promise.addResult(7);
        else
            promise.setException(std::make_exception_ptr(std::runtime_error("no answer")));
        promise.finish();

        // The chain has to finish although no step runs, or whoever waits on it would wait for
        // good.
        QVERIFY(QTest::qWaitFor([&] { return ended.isFinished(); }, 5000));
        QVERIFY(ended.isCanceled());
        QCOMPARE(seen->value, -1);
        QVERIFY(!seen->failed);
        QCOMPARE(seen->thread, nullptr);
    }

    void aVoidFutureRunsTheStepWithoutAnArgument()
    {
        QObject screen;
        QPromise<void> promise;
        promise.start();
        bool ran = false;
        const QFuture<void> ended = continueFor(&screen, promise.future(), [&] { ran = true; });
        QVERIFY(!ran);
        promise.finish();
        awaitDone(ended);
        QVERIFY(ran);
    }

    // Leaves a request pending past the application's end: main finishes it afterwards.
    void leavesARequestPendingPastTheApplication()
    {
        lateAfterApplication = std::make_shared<QPromise<int>>();
        lateAfterApplication->start();
        seenAfterApplication = std::make_shared<Seen>();
        screenAfterApplication = new QObject;
        // The returned future is dropped; the steps stay attached through the promise, which main
        // still holds.
        watch(screenAfterApplication, lateAfterApplication->future(), seenAfterApplication);
    }
};

int main(int argc, char* argv[])
{
    // Declared outside the inner block so that the test result outlives the application object,
    // which is destroyed at the block's end.
    int status = 0;
    {
        QCoreApplication app(argc, argv);
        TestContinueFor test;
        status = QTest::qExec(&test, argc, argv);
    }
    // The application object is gone, the screen is still there: the value arrives and nothing
    // runs, nothing crashes.
    lateAfterApplication->addResult(7);
    lateAfterApplication->finish();
    delete screenAfterApplication;
    // Checks both fields, since neither the value step nor the failure step may run. The return of
    // 1 makes the run fail even if all slots passed.
    if (seenAfterApplication->value != -1 || seenAfterApplication->failed) {
        std::fputs("FAIL!  : a step ran after the application object was gone\n", stderr);
        return 1;
    }
    std::puts("PASS   : a value arriving after the application object is gone runs nothing");
    return status;
}

#include "tst_continue_for.moc"
