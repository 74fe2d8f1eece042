// SPDX-License-Identifier: MIT
// Work held back until the window's first frame: it runs after that frame has been painted,
// once, and not at all when the window goes first.
#include <QPointer>
#include <QTest>
#include <QWidget>

#include "platform/after_first_frame.h"

namespace {

class PaintRecorder : public QWidget {
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override { ++paints; }
};

} // namespace

class FirstFrameTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void runsOnceAfterThePaint()
    {
        PaintRecorder window;
        window.resize(200, 120);
        window.show();
        int runs = 0;
        int paintsThen = -1;
        afterFirstFrame(window, [&] {
            ++runs;
            paintsThen = window.paints;
        });
        QCOMPARE(runs, 0); // never inside the call
        QTRY_COMPARE(runs, 1);
        QVERIFY(paintsThen >= 1);
        // Later exposures run nothing again.
        window.hide();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::qWait(50);
        QCOMPARE(runs, 1);
    }

    void nothingRunsForAWindowGoneFirst()
    {
        auto* window = new PaintRecorder;
        window->resize(200, 120);
        window->show();
        bool ran = false;
        afterFirstFrame(*window, [&ran] { ran = true; });
        delete window;
        QTest::qWait(1200); // past the limit for a window never put on screen
        QVERIFY(!ran);
    }
};

QTEST_MAIN(FirstFrameTest)
#include "tst_first_frame.moc"
