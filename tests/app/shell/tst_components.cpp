// SPDX-License-Identifier: MIT
// The shared screen parts: fixed placement and dragging, the outlined button, the coin display
// and the outlined text.
#include <QFontMetricsF>
#include <QGraphicsRectItem>
#include <QPainter>
#include <QPainterPathStroker>

#include "components/bordered_text.h"
#include "components/coins_controls.h"
#include "components/fixed_image.h"
#include "components/form/action_button.h"
#include "components/main_scaffold.h"
#include "get_controller/user_controller.h"
#include "platform/tap_area.h"
#include "platform/text_item.h"
#include "shell_fixture.h"

namespace {

// Puts shared screen parts on a real scaffold in a shown window and checks them by mouse events,
// by grabbed pixels and by the log lines they write. Most tests go the same way: showScaffold()
// makes the page and waits for it to settle, a part is placed on the scaffold's body, and
// onScreen() turns canvas points into viewport pixels for clicks and probes. The tests of letter
// marks and of the underline use a text item alone. The window must have settled before points are
// mapped, since the mapping depends on its size.
QGraphicsRectItem* block(qreal width, qreal height, QColor colour = Qt::darkCyan)
{
    auto* item = new QGraphicsRectItem(0, 0, width, height);
    item->setBrush(colour);
    item->setPen(Qt::NoPen);
    return item;
}

// Shows `scaffold` as the only page of a window of `size` and returns it.
MainScaffold* showScaffold(ShellFixture& shell, QSize size)
{
    // The window gets its size first, so the page's wait below is for the size it will keep.
    shell.root->resize(size);
    auto* scaffold = new MainScaffold;
    shell.pages()->replaceAll(scaffold);
    // Sized to the window and faded in.
    if (!QTest::qWaitFor([&] { return scaffold->size() == size && !scaffold->graphicsEffect(); }))
        qWarning("the page did not settle");
    // A page that did not settle only leaves a warning and is still returned: QVERIFY cannot be
    // used here, as it returns without a value.
    return scaffold;
}

// Turns a canvas point into a viewport pixel, strips and scale included. In a 1000 × 500 window
// the canvas starts at x 100, so (240, 120) becomes (340, 120); at 1600 × 1000 it becomes (480,
// 240).
QPoint onScreen(MainScaffold* scaffold, QPointF canvasPoint)
{
    return scaffold->mapFromScene(canvasPoint);
}

// Counting over the whole image lets a test ask for a colour without knowing where the glyphs
// fall.
int countPixels(const QImage& image, const std::function<bool(QColor)>& wanted)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += wanted(QColor(image.pixel(x, y))) ? 1 : 0;
    return count;
}

} // namespace

// The fixture lives as long as the test object, so its store folder is reused, while init() and
// cleanup() give each test and each data row a new root window and an emptied controller registry.
class ComponentsTest : public QObject {
    Q_OBJECT
    ShellFixture shell;

private Q_SLOTS:
    void init() { shell.start(); }
    void cleanup() { shell.stop(); }

    void fixedImagePlacesItsChildAndLogsOnce()
    {
        MainScaffold* scaffold = showScaffold(shell, QSize(1000, 500));
        LogCapture log;
        // The arguments are top, then left, so 133 and 26.5 land at the point (26.5, 133). The log
        // line keeps the same order.
        auto* placed = new FixedImage(block(50, 50), 133, 26.5, scaffold->body());
        QCOMPARE(placed->child()->scenePos(), QPointF(26.5, 133));
        // Comparing the whole list also proves that placing the item logs nothing else.
        QCOMPARE(log.lines, std::vector<std::string>{"133.0 - 26.5"});
    }

    void plainFixedImagePassesTapsToItsChild()
    {
        MainScaffold* scaffold = showScaffold(shell, QSize(1000, 500));
        int taps = 0;
        auto* button = new TapArea([&] { ++taps; });
        button->setSize(QSizeF(80, 40));
        // The button covers x 200 to 280 and y 100 to 140, so the click at (240, 120) hits its
        // middle.
        auto* placed = new FixedImage(button, 100, 200, scaffold->body());
        QTest::mouseClick(scaffold->viewport(), Qt::LeftButton, {}, onScreen(scaffold, QPointF(240, 120)));
        QCOMPARE(taps, 1);
        // Dragging over it does not move it.
        QTest::mousePress(scaffold->viewport(), Qt::LeftButton, {}, onScreen(scaffold, QPointF(240, 120)));
        QTest::mouseMove(scaffold->viewport(), onScreen(scaffold, QPointF(270, 130)));
        QTest::mouseRelease(scaffold->viewport(), Qt::LeftButton, {}, onScreen(scaffold, QPointF(270, 130)));
        QCOMPARE(placed->currentLeft(), 200.0);
        QCOMPARE(placed->currentTop(), 100.0);
    }

    void dragMovesWithThePointer_data()
    {
        // Two scales, because a drag measured in window pixels instead of canvas units would pass
        // at full size and move twice as far at the other.
        QTest::addColumn<QSize>("window");
        QTest::newRow("canvas at full size") << QSize(1000, 500);
        QTest::newRow("canvas at twice the size") << QSize(1600, 1000);
    }
    void dragMovesWithThePointer()
    {
        QFETCH(QSize, window);
        MainScaffold* scaffold = showScaffold(shell, window);
        QList<QPointF> reported;
        FixedImage::Options options;
        options.draggable = true;
        options.onDrag = [&](qreal left, qreal top) { reported.append(QPointF(left, top)); };
        auto* placed = new FixedImage(block(60, 60), 100, 200, options, scaffold->body());
        QVERIFY(reported.isEmpty()); // not called at creation

        LogCapture log;
        QWidget* viewport = scaffold->viewport();
        QTest::mousePress(viewport, Qt::LeftButton, {}, onScreen(scaffold, QPointF(230, 130)));
        QVERIFY(reported.isEmpty()); // nor at the press
        // Three moves add up to 30 right and 10 down. Points in between may be rounded to whole
        // pixels, but the last one is exactly (260, 140), so the end position can be compared
        // exactly.
        for (int step = 1; step <= 3; ++step)
            QTest::mouseMove(viewport, onScreen(scaffold, QPointF(230 + 10 * step, 130 + 10 * step / 3.0)));
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, onScreen(scaffold, QPointF(260, 140)));

        // Moved by exactly the pointer's movement, at any window size.
        QCOMPARE(placed->currentLeft(), 230.0);
        QCOMPARE(placed->currentTop(), 110.0);
        QCOMPARE(placed->child()->scenePos(), QPointF(230, 110));
        // One report for each move; the release at the last point adds none.
        QCOMPARE(reported.size(), 3);
        QCOMPARE(reported.last(), QPointF(230, 110));
        QCOMPARE(log.lines.at(0), std::string("onHorizontalDragStart"));
        // The start line gives top before left, unlike the update line checked last, which names
        // both and puts left first.
        QCOMPARE(log.lines.at(1), std::string("100.0, 200.0"));
        QCOMPARE(log.lines.at(3), std::string("onHorizontalDragUpdate"));
        QCOMPARE(log.lines.back(), std::string("left: 230.0 - top: 110.0"));
    }

    void dragBeyondTheCanvasIsNotClamped()
    {
        MainScaffold* scaffold = showScaffold(shell, QSize(1000, 500));
        FixedImage::Options options;
        options.draggable = true;
        auto* placed = new FixedImage(block(60, 60), 20, 20, options, scaffold->body());
        QWidget* viewport = scaffold->viewport();
        QTest::mousePress(viewport, Qt::LeftButton, {}, onScreen(scaffold, QPointF(30, 30)));
        QTest::mouseMove(viewport, onScreen(scaffold, QPointF(30, 10)));
        // From the press at (30, 30) the pointer moves by (-80, -35), which takes the item from
        // (20, 20) to (-60, -15).
        QTest::mouseMove(viewport, onScreen(scaffold, QPointF(-50, -5)));
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, onScreen(scaffold, QPointF(-50, -5)));
        QCOMPARE(placed->currentLeft(), -60.0);
        QCOMPARE(placed->currentTop(), -15.0);
    }

    void identityKeepsThePlaceAcrossNewInputs()
    {
        MainScaffold* scaffold = showScaffold(shell, QSize(1000, 500));
        FixedImage::Options options;
        options.identityKey = QStringLiteral("glass_1");
        auto* placed = new FixedImage(block(10, 10), 50, 60, options, scaffold->body());
        // New inputs under an unchanged key leave the item where it was. Once the key changes, the
        // inputs given last take effect: top 70 and left 80.
        placed->setInputs(70, 80);
        placed->setIdentityKey(QStringLiteral("glass_1"));
        QCOMPARE(placed->child()->scenePos(), QPointF(60, 50));
        placed->setIdentityKey(QStringLiteral("glass_2"));
        QCOMPARE(placed->child()->scenePos(), QPointF(80, 70));
    }

    void actionButtonDrawsItsOutlineAndPresses_data()
    {
        // An empty optional stands for no outline given, in which case the button picks its own
        // default colour.
        QTest::addColumn<std::optional<QColor>>("outline");
        QTest::addColumn<QColor>("drawn");
        QTest::newRow("default outline") << std::optional<QColor>() << QColor(198, 192, 169);
        QTest::newRow("given outline") << std::optional<QColor>(QColor(Qt::red)) << QColor(Qt::red);
    }
    void actionButtonDrawsItsOutlineAndPresses()
    {
        QFETCH(std::optional<QColor>, outline);
        QFETCH(QColor, drawn);
        // At 800 × 500 the canvas fills the window at scale 1, so canvas points and viewport
        // pixels have the same numbers, which the click on the pill's centre relies on.
        MainScaffold* scaffold = showScaffold(shell, QSize(800, 500));
        int presses = 0;
        auto* label = new TextItem(QStringLiteral("Log in"), TextStyle{.family = QStringLiteral("LobsterTwo"), .size = 30});
        auto* button = new ActionButton(label, [&] { ++presses; }, 350, outline);
        new FixedImage(button, 100, 200, scaffold->body());
        // Without an inner margin the label sits right in the button: the button is as tall as it.
        QCOMPARE(button->boundingRect().height() - 2, qMax(36.0, label->size().height()));
        const QImage shot = scaffold->grab().toImage();
        // The bounding rectangle has a margin of one unit on each side; taking it off gives the
        // edge where the outline is drawn.
        const QRectF pill = scaffold->mapFromScene(button->sceneBoundingRect().adjusted(1, 1, -1, -1)).boundingRect();
        // The middle of the top edge is outline; the inside stays the frame colour.
        QCOMPARE(QColor(shot.pixel(qRound(pill.center().x()), qFloor(pill.top()))), drawn);
        QCOMPARE(QColor(shot.pixel(qRound(pill.left() + 30), qRound(pill.top() + 4))), Global::mainColor);
        QTest::mouseClick(scaffold->viewport(), Qt::LeftButton, {}, onScreen(scaffold, pill.center()));
        QCOMPARE(presses, 1);
    }

    void coinsFollowTheUser()
    {
        auto users = std::make_shared<UserController>(bf::User{.fullName = "Lan"});
        // Registered before the coin display is made, so that the display has a user to show from
        // the start.
        ControllerRegistry::put(users);
        MainScaffold* scaffold = showScaffold(shell, QSize(800, 500));
        auto* coins = new CoinsControls;
        new FixedImage(coins, 10, 10, scaffold->body());
        QCOMPARE(coins->shownCount(), QStringLiteral("0")); // a user without coin shows 0
        QCOMPARE(coins->boundingRect().width() - 2, 120.0);
        // The change is made on a copy and handed to updateDisplay(), which is what tells the
        // display. The check then retries, as the new count need not show at once.
        bf::User rewarded = users->user.value();
        rewarded.coin = 15;
        users->updateDisplay(rewarded);
        QTRY_COMPARE(coins->shownCount(), QStringLiteral("15"));
    }

    void borderedTextKeepsItsFillInsideTheOutline()
    {
        MainScaffold* scaffold = showScaffold(shell, QSize(800, 500));
        auto* name = new TextItem(QStringLiteral("Panda"), TextStyle{.family = QStringLiteral("DynaPuff"), .size = 60, .fill = Qt::red});
        auto* bordered = new BorderedText(name, QColor(0xFF, 0xE8, 0x65), 5);
        new FixedImage(bordered, 100, 100, scaffold->body());
        QVERIFY(!bordered->outline()->style().fill.isValid()); // the copy below has no fill
        const QImage shot = scaffold->grab(scaffold->mapFromScene(bordered->sceneBoundingRect()).boundingRect()).toImage();
        // Edge pixels are blends of neighbouring colours, so a channel may differ by up to 7 and
        // still count.
        auto near = [](QColor a, QColor b) {
            return qAbs(a.red() - b.red()) < 8 && qAbs(a.green() - b.green()) < 8 && qAbs(a.blue() - b.blue()) < 8;
        };
        // Both colours have to cover a fair area: an outline drawn over the fill would leave too
        // little red, and a missing one no yellow.
        QVERIFY(countPixels(shot, [&](QColor c) { return near(c, Qt::red); }) > 200);
        QVERIFY(countPixels(shot, [&](QColor c) { return near(c, QColor(0xFF, 0xE8, 0x65)); }) > 200);
    }

    // A mark reaching past its letter (the grave beside a circumflex, a horn) never runs into the
    // letter beside it: that pair of letters is given more room.
    void marksKeepClearOfTheLetterBeside_data()
    {
        QTest::addColumn<QString>("words");
        QTest::addColumn<QString>("family");
        QTest::addColumn<qreal>("size");
        QTest::addColumn<qreal>("letterSpacing");
        QTest::newRow("grave into the H's loop") << "Hồ sơ của bạn" << "Gladiola" << 100.0 << 0.0;
        QTest::newRow("circumflex under the T's bar") << "Tên đăng nhập" << "LobsterTwo" << 28.0 << 0.0;
        // A spacing of -8 pulls the letters together, so the extra room must hold against it.
        QTest::newRow("horn into the n, letters drawn closer") << "Cảm ơn bạn" << "lazy_dog" << 70.0 << -8.0;
    }

    void marksKeepClearOfTheLetterBeside()
    {
        QFETCH(QString, words);
        QFETCH(QString, family);
        QFETCH(qreal, size);
        QFETCH(qreal, letterSpacing);
        const TextItem text(words, TextStyle{.family = family, .size = size, .letterSpacing = letterSpacing});
        const std::vector<TextItem::Letter> letters = text.letters();
        int marked = 0;
        for (std::size_t i = 0; i < letters.size(); ++i) {
            // A letter without a separate base has no mark to check.
            if (letters[i].base.isEmpty())
                continue;
            ++marked;
            QPainterPathStroker edge;
            // The stroke straddles the outline, so half its width lies outside: at size 100 it is
            // 4 wide and reaches 2 beyond the base.
            edge.setWidth(size / 25);
            // Taking away the base and its widened edge leaves only what truly stands out as the
            // mark, not slivers along the shared contour.
            const QPainterPath mark =
                letters[i].outline.subtracted(letters[i].base.united(edge.createStroke(letters[i].base)));
            // For the first letter i - 1 wraps round to the largest value, so the one bound check
            // below drops both a missing left and a missing right neighbour.
            for (const std::size_t j : {i - 1, i + 1})
                if (j < letters.size())
                    QVERIFY2(!letters[j].outline.intersects(mark),
                             qPrintable(letters[i].text + QStringLiteral(" touches ") + letters[j].text));
        }
        // Fails if no letter was split into base and mark, since the loop would then have checked
        // nothing.
        QVERIFY(marked > 0);
    }

    // The underline is one unbroken line, also where descenders cross it.
    void underlineRunsUnderTheWholeText()
    {
        const TextStyle style{.family = QStringLiteral("Arturo"), .size = 40, .weight = QFont::Bold, .italic = true,
                              .underline = true};
        TextItem text(QStringLiteral("jumpy gap"), style);
        QImage image(text.size().toSize(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        text.paint(&painter, nullptr, nullptr);
        painter.end();

        const QFontMetricsF metrics(style.font());
        // The baseline lies at the ascent, the underline's offset is counted from there, and half
        // its thickness leads to the middle of the line.
        const int row = qRound(metrics.ascent() + metrics.underlinePos() + metrics.lineWidth() / 2);
        QVERIFY(row < image.height());
        // The outermost column on each side is left out; every other pixel in the row has to be
        // dark.
        for (int x = 1; x < image.width() - 1; ++x)
            QVERIFY2(QColor(image.pixel(x, row)).lightness() < 80, qPrintable(QStringLiteral("gap at x %1").arg(x)));
    }
};

QTEST_MAIN(ComponentsTest)
#include "tst_components.moc"
