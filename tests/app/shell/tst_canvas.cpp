// SPDX-License-Identifier: MIT
// The 800 × 500 canvas scaled into windows of any shape, with black strips around it.
#include <QGraphicsRectItem>

#include "components/main_scaffold.h"
#include "shell_fixture.h"

class CanvasTest : public QObject {
    Q_OBJECT
    ShellFixture shell;

private Q_SLOTS:
    void init()
    {
        Routes::add(u"/CanvasPage", [] {
            auto* scaffold = new MainScaffold;
            // A marker square on the canvas' top-left 100 × 100.
            auto* marker = new QGraphicsRectItem(0, 0, 100, 100, scaffold->body());
            marker->setBrush(Qt::red);
            marker->setPen(Qt::NoPen);
            // Something reaching far outside the canvas, which must be cut off.
            auto* overflow = new QGraphicsRectItem(-400, 200, 1600, 20, scaffold->body());
            overflow->setBrush(Qt::blue);
            overflow->setPen(Qt::NoPen);
            return scaffold;
        });
        shell.start();
    }
    void cleanup() { shell.stop(); }

    void canvasFitsTheWindow_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QRect>("canvas"); // where the canvas lands, in window pixels
        QTest::newRow("8:5, twice the size") << QSize(1600, 1000) << QRect(0, 0, 1600, 1000);
        QTest::newRow("8:5, full size") << QSize(800, 500) << QRect(0, 0, 800, 500);
        QTest::newRow("square: strips above and below") << QSize(800, 800) << QRect(0, 150, 800, 500);
        QTest::newRow("wide: strips left and right") << QSize(1000, 500) << QRect(100, 0, 800, 500);
        QTest::newRow("tall and narrow") << QSize(400, 1000) << QRect(0, 375, 400, 250);
    }
    void canvasFitsTheWindow()
    {
        QFETCH(QSize, window);
        QFETCH(QRect, canvas);
        shell.root->resize(window);
        Global::replaceAll(u"/CanvasPage");
        QTRY_VERIFY(shell.pages()->top()->graphicsEffect() == nullptr); // faded in
        const QImage shot = shell.root->grab().toImage();
        QCOMPARE(shot.size(), window);
        const qreal scale = canvas.width() / 800.0;
        auto colourAt = [&](int x, int y) { return QColor(shot.pixel(x, y)); };

        // Inside: the frame colour, and the marker scaled with the canvas.
        QCOMPARE(colourAt(canvas.right() - 2, canvas.bottom() - 2), Global::mainColor);
        QCOMPARE(colourAt(canvas.left() + qRound(95 * scale), canvas.top() + qRound(95 * scale)), QColor(Qt::red));
        QCOMPARE(colourAt(canvas.left() + qRound(105 * scale), canvas.top() + qRound(105 * scale)), Global::mainColor);
        // Outside: black, also where the overflowing bar would reach.
        const int barY = canvas.top() + qRound(210 * scale);
        if (canvas.left() > 0) {
            QCOMPARE(colourAt(canvas.left() / 2, window.height() / 2), QColor(Qt::black));
            QCOMPARE(colourAt(canvas.left() / 2, barY), QColor(Qt::black));
            QCOMPARE(colourAt(window.width() - 1 - canvas.left() / 2, barY), QColor(Qt::black));
        }
        if (canvas.top() > 0) {
            QCOMPARE(colourAt(window.width() / 2, canvas.top() / 2), QColor(Qt::black));
            QCOMPARE(colourAt(window.width() / 2, window.height() - 1 - canvas.top() / 2), QColor(Qt::black));
        }
        if (canvas == QRect(QPoint(0, 0), window)) {
            // No strips at 8:5: the window's edges are canvas.
            QCOMPARE(colourAt(window.width() - 1, window.height() - 1), Global::mainColor);
            QCOMPARE(colourAt(0, window.height() - 1), Global::mainColor);
        }
        QCOMPARE(colourAt(canvas.center().x(), barY), QColor(Qt::blue));
    }

    void frameColourCanBeGiven()
    {
        MainScaffold scaffold(QColor(Qt::darkGreen));
        scaffold.resize(800, 500);
        const QImage shot = scaffold.grab().toImage();
        QCOMPARE(QColor(shot.pixel(400, 250)), QColor(Qt::darkGreen));
    }
};

QTEST_MAIN(CanvasTest)
#include "tst_canvas.moc"
