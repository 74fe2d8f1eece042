// SPDX-License-Identifier: MIT
// The loading counter and its veil, the message dialog and the input sheet.
#include <QFontMetrics>
#include <QLineEdit>
#include <QToolButton>

#include "components/loading_dialog.h"
#include "platform/dialog_layer.h"
#include "platform/input_sheet.h"
#include "platform/modal_layer.h"
#include "shell_fixture.h"

namespace {
// Exercises what is drawn over the pages: the loading veil, which follows the LoadingController's
// counter, the message dialog and the input sheet. A call opens a dialog or sheet and hands back a
// future; openLayer() then finds that layer by type among the window's open modal layers, giving
// the first match or null, so a test can read its geometry and send it taps. Tests that read
// pixels first wait for reveal() to reach 1.0, because a layer caught halfway has other colours.
// Each test and data row gets its own started shell.
template <class Layer>
Layer* openLayer(QWidget* window)
{
    for (ModalLayer* layer : ModalLayer::openLayers(window))
        if (auto* wanted = qobject_cast<Layer*>(layer))
            return wanted;
    return nullptr;
}
} // namespace

class OverlaysTest : public QObject {
    Q_OBJECT
    ShellFixture shell;

private Q_SLOTS:
    void init() { shell.start(); }
    void cleanup() { shell.stop(); }

    void counterNeverGoesBelowZero()
    {
        LoadingController& loading = *Global::loadingController;
        QList<int> seen;
        // Subscribing reports nothing by itself: the first value in the expected list is the -1
        // from the surplus offLoading(), not the 0 the counter held before.
        Subscription watch = loading.counter.subscribe([&](int value) { seen.append(value); });
        loading.offLoading();
        QCOMPARE(loading.counter.value(), 0);
        QCOMPARE(seen, (QList<int>{-1, 0})); // observers hear the dip and the clamp
        // Had the counter stayed at -1, this call would only bring it to 0 and a real request
        // would run without its veil.
        loading.showLoading();
        QCOMPARE(loading.counter.value(), 1); // the surplus call left no debt
        loading.offLoading();
        QVERIFY(!shell.root->loadingLayer()->isVisible());
    }

    void veilStaysUntilTheLastOfOverlappingRequests()
    {
        LoadingController& loading = *Global::loadingController;
        LoadingDialog* veil = shell.root->loadingLayer();
        QVERIFY(!veil->isVisible());
        loading.showLoading();
        QVERIFY(veil->isVisible());
        // The counter runs 1, 2, 1, 0 through this test. The veil has to stay at the second 1 and
        // go only at 0, and it does so within the call, without a turn of the event loop.
        loading.showLoading();
        loading.offLoading();
        QVERIFY(veil->isVisible());
        loading.offLoading();
        QVERIFY(!veil->isVisible());
    }

    void veilCoversPagesPushedLaterAndTakesTheirTaps()
    {
        Global::loadingController->showLoading();
        auto* page = new QWidget;
        bool pressed = false;
        auto* button = new QToolButton(page);
        // Large enough to lie under the point (100, 100) that is clicked below, so the press would
        // reach the button if the veil were not above it.
        button->setGeometry(0, 0, 400, 400);
        connect(button, &QToolButton::clicked, this, [&] { pressed = true; });
        Global::to(page);
        LoadingDialog* veil = shell.root->loadingLayer();
        QCOMPARE(veil->geometry(), shell.root->rect());
        QCOMPARE(shell.root->childAt(QPoint(100, 100)), veil); // the veil is on top
        // QTest delivers a click straight to the widget it is given, so childAt() has to pick the
        // target as a real press would. The veil fills the window, which makes the window's point
        // (100, 100) the veil's own as well.
        QTest::mouseClick(shell.root->childAt(QPoint(100, 100)), Qt::LeftButton, {}, QPoint(100, 100));
        QVERIFY(!pressed);
        Global::loadingController->offLoading();
        // The counter-check: the same button does answer a click, so its silence before was the
        // veil's doing.
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(pressed);
    }

    void messageShowsOnlyItsTextAndClosesOnATapOutside()
    {
        // The future finishes when the message has closed, not when it has opened.
        QFuture<void> closed = Global::showMessage(QStringLiteral("Not enough coins!"), Global::redAccent);
        auto* dialog = openLayer<DialogLayer>(shell.root.get());
        QVERIFY(dialog);
        QTRY_COMPARE(dialog->reveal(), 1.0);
        // Black at an alpha of 138 over white leaves 255 * (1 - 138 / 255) = 117 in each channel.
        // The pixel near the corner is taken because the card does not reach it.
        const QImage shown = shell.root->grab().toImage();
        // The window behind is dimmed: white page pixels become 46 % grey.
        QCOMPARE(QColor(shown.pixel(5, 5)).red(), qRound(255 * (1 - 138 / 255.0)));
        QVERIFY(dialog->cardRect().width() < shell.root->width() / 2);
        QTest::mouseClick(dialog, Qt::LeftButton, {}, dialog->cardRect().center());
        QVERIFY(!dialog->isClosing()); // a tap on the card keeps it
        QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(5, 5));
        // Closing takes further turns of the event loop, hence the wait. By the time the future is
        // finished the layer must also be out of the window's list of open layers.
        QTRY_VERIFY(closed.isFinished());
        QVERIFY(openLayer<DialogLayer>(shell.root.get()) == nullptr);
    }

    void dialogReportsThePressedButton()
    {
        QFuture<int> answer = DialogLayer::ask(shell.root.get(), {QStringLiteral("Delete account"),
                                                                  QStringLiteral("Are you sure?"), Qt::black,
                                                                  {QStringLiteral("Cancel"), QStringLiteral("Delete")}});
        auto* dialog = openLayer<DialogLayer>(shell.root.get());
        // Buttons count from 0 in the order of their labels, so index 1 is "Delete" and the answer
        // expected below is 1.
        QTest::mouseClick(dialog, Qt::LeftButton, {}, dialog->buttonRect(1).center());
        QTRY_VERIFY(answer.isFinished());
        QCOMPARE(answer.result(), 1);
    }

    void dialogTakesItsFontsAndButtonColours()
    {
        DialogLayer::Content content{QStringLiteral("Delete Account"), QStringLiteral("Sure?"), Qt::black,
                                     {QStringLiteral("Cancel"), QStringLiteral("Delete")}};
        QFont large;
        large.setPixelSize(30);
        content.buttonFont = large;
        // Colours pair with labels by index. The invalid QColor() gives "Cancel" no colour of its
        // own, and the last check makes sure that red does not spill over to it.
        content.buttonColors = {QColor(), Qt::red};
        DialogLayer::ask(shell.root.get(), content);
        auto* dialog = openLayer<DialogLayer>(shell.root.get());
        QTRY_COMPARE(dialog->reveal(), 1.0);
        // The buttons grow with their font; only "Delete" is red.
        QVERIFY(dialog->buttonRect(1).height() >= QFontMetrics(large).height());
        const QImage shown = shell.root->grab().toImage();
        // Counts clearly red pixels. A letter's edge that is half blended with white, about (255,
        // 128, 128), does not count, so the limit of 20 used below is met by solid strokes.
        // QRect's bottom() and right() are the last row and column inside the area, hence the <=
        // in the loops.
        auto reds = [&](QRect area) {
            int count = 0;
            for (int y = area.top(); y <= area.bottom(); ++y)
                for (int x = area.left(); x <= area.right(); ++x) {
                    const QColor c(shown.pixel(x, y));
                    count += c.red() > 200 && c.green() < 80 && c.blue() < 80 ? 1 : 0;
                }
            return count;
        };
        QVERIFY(reds(dialog->buttonRect(1)) > 20);
        QCOMPARE(reds(dialog->buttonRect(0)), 0);
    }

    void inputWidthFollowsTheWindow_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<qreal>("width");
        // Each row fits the smaller of the window's width and 8/5 of its height: 500 * 8 / 5 = 800
        // is below 1600, so 800; 800 * 8 / 5 = 1280 exceeds 400, so 400; 800 exceeds 700, so 700;
        // at 1600 by 1000 both are 1600.
        QTest::newRow("wider than tall") << QSize(1600, 500) << 800.0;
        QTest::newRow("taller than wide") << QSize(400, 800) << 400.0;
        QTest::newRow("canvas wider than the window") << QSize(700, 500) << 700.0;
        QTest::newRow("8:5") << QSize(1600, 1000) << 1600.0;
    }
    void inputWidthFollowsTheWindow()
    {
        QFETCH(QSize, window);
        QFETCH(qreal, width);
        QCOMPARE(inputSheetWidth(window), width);
        // Resized before the sheet opens, so that it is laid out for the row's window, and before
        // the log capture starts, so that the three lines counted below come from opening the
        // sheet.
        shell.root->resize(window);
        LogCapture log;
        Global::showInput(QStringLiteral("Input your username"), QString());
        auto* sheet = openLayer<InputSheet>(shell.root.get());
        QVERIFY(sheet);
        QCOMPARE(log.lines.size(), std::size_t(3));
        // The first line is the same for every row; the second follows the window's width and the
        // third the resulting box width.
        QCOMPARE(log.lines[0], std::string("800.0"));
        QCOMPARE(log.lines[1], QString::number(window.width()).toStdString() + ".0");
        QCOMPARE(log.lines[2], "input_width: " + QString::number(width).toStdString() + ".0");
        QCOMPARE(sheet->boxRect().width(), qRound(width));
        // For the 1600 wide window with an 800 wide box this is (1600 - 800) / 2 = 400; in the
        // other rows the box fills the window and starts at 0.
        QCOMPARE(sheet->boxRect().left(), (window.width() - qRound(width)) / 2); // centred
        sheet->close();
    }

    void inputCompletesWithTheBuffer_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("closeBy");
        QTest::addColumn<QString>("result");
        // Every way of closing hands over the field's text, a tap outside included: it does not
        // cancel. Typing goes on after the initial "pan", which gives "panLan"; with nothing typed
        // the initial text comes back.
        QTest::newRow("enter") << "Lan" << "enter" << "panLan";
        QTest::newRow("arrow") << "Lan" << "arrow" << "panLan";
        QTest::newRow("tap outside") << "Lan" << "outside" << "panLan";
        QTest::newRow("nothing typed") << "" << "outside" << "pan";
    }
    void inputCompletesWithTheBuffer()
    {
        QFETCH(QString, typed);
        QFETCH(QString, closeBy);
        QFETCH(QString, result);
        QFuture<QString> entered = Global::showInput(QStringLiteral("Input your username"), QStringLiteral("pan"));
        auto* sheet = openLayer<InputSheet>(shell.root.get());
        // The sheet must have come to rest before it is used, so that the arrow and the free area
        // at (10, 10) are where the clicks expect them.
        QTRY_COMPARE(sheet->reveal(), 1.0);
        QCOMPARE(sheet->field()->text(), QStringLiteral("pan"));
        QTest::keyClicks(sheet->field(), typed);
        if (closeBy == QLatin1String("enter"))
            QTest::keyClick(sheet->field(), Qt::Key_Return);
        else if (closeBy == QLatin1String("arrow"))
            QTest::mouseClick(sheet->arrow(), Qt::LeftButton);
        else
            QTest::mouseClick(sheet, Qt::LeftButton, {}, QPoint(10, 10));
        QTRY_VERIFY(entered.isFinished());
        QCOMPARE(entered.result(), result);
    }

    void passwordsAreShownAsDots()
    {
        Global::showInput(QStringLiteral("Input your password"), QStringLiteral("secret"), true);
        auto* sheet = openLayer<InputSheet>(shell.root.get());
        QCOMPARE(sheet->field()->echoMode(), QLineEdit::Password);
        // displayText() is what the field draws, not what it holds: six letters in, six bullets
        // (U+2022) out.
        QCOMPARE(sheet->field()->displayText(), QString(6, QChar(0x2022)));
        sheet->close();
    }
};

QTEST_MAIN(OverlaysTest)
#include "tst_overlays.moc"
