// SPDX-License-Identifier: MIT
// A page built from the shell's parts, looked at in two window sizes. With
// BRACKENFOLD_SCREENSHOT_DIR set it also saves the two views there (for docs/screenshots).
#include <QDir>

#include "components/bordered_text.h"
#include "components/coins_controls.h"
#include "components/fixed_image.h"
#include "components/form/action_button.h"
#include "components/main_scaffold.h"
#include "get_controller/user_controller.h"
#include "platform/animated_picture_item.h"
#include "platform/dialog_layer.h"
#include "platform/input_sheet.h"
#include "platform/picture_item.h"
#include "platform/text_item.h"
#include "shell_fixture.h"

namespace {

// Builds one page from the shell's pictures, texts, buttons and coin display, and shows it under a
// message dialog, under the input sheet and while loading. Each test sizes the window, opens the
// page by its route, waits for the fade-in, brings up its layer and hands the view to save(). The
// pixels are not compared; what is checked is that the dialog and the sheet open and finish
// revealing, and that a picture can be taken. The user controller is registered in init(), before
// any test opens the route and so before the coin display is made.
QWidget* demoPage()
{
    auto* scaffold = new MainScaffold;
    QGraphicsItem* canvas = scaffold->body();
    auto* background = PictureItem::asset(QStringLiteral("assets/v2_images/welcome_bg.png"));
    background->setSize(Global::targetPlatform, PictureItem::Fit::Cover);
    // Attached before the other items, so it lies beneath them: siblings of equal z value are
    // painted in the order they were added.
    background->setParentItem(canvas);
    // Top comes before left here: this picture sits 133 down and 26 across.
    new FixedImage(PictureItem::asset(QStringLiteral("assets/v2_images/welcome_tegiac.png"), 180), 133, 26, canvas);
    new FixedImage(PictureItem::asset(QStringLiteral("assets/v2_images/welcome_panda.png"), 140), 322, 46, canvas);
    new FixedImage(PictureItem::asset(QStringLiteral("assets/v2_images/welcome_tho.png"), 140), 248, 648, canvas);
    new FixedImage(new CoinsControls, 12, 660, canvas);

    TextStyle titleStyle{.family = QStringLiteral("Gladiola"), .size = 64, .fill = Qt::white};
    titleStyle.shadows = {TextStyle::glow(QColor(0x67, 0x3A, 0xB7), 10)};
    new FixedImage(new TextItem(QStringLiteral("Brackenfold"), titleStyle), 0, 240, canvas);

    auto* name = new TextItem(QStringLiteral("Gấu trúc"),
                              TextStyle{.family = QStringLiteral("DynaPuff"), .size = 44, .fill = QColor(0x43, 0x3B, 0x6B)});
    new FixedImage(new BorderedText(name, QColor(0xFF, 0xE8, 0x65), 5), 110, 300, canvas);

    auto* arc = new TextItem(QStringLiteral("Save the saola"),
                             TextStyle{.family = QStringLiteral("LobsterTwo"), .size = 22, .fill = QColor(0xC0, 0x39, 0x2B)});
    arc->setArc(70, 0);
    new FixedImage(arc, 300, 570, canvas);

    auto* label = new TextItem(QStringLiteral("Log in"), TextStyle{.family = QStringLiteral("LobsterTwo"), .size = 30});
    new FixedImage(new ActionButton(label, [] {}, 350), 200, 225, canvas);
    auto* second = new TextItem(QStringLiteral("Play with out account"),
                                TextStyle{.family = QStringLiteral("LobsterTwo"), .size = 30});
    new FixedImage(new ActionButton(second, [] {}, 350, QColor(0x43, 0x3B, 0x6B)), 270, 225, canvas);
    new FixedImage(new AnimatedPictureItem(QStringLiteral("assets/v2_images/new_account_btn.gif"), 6000, 80), 406, 695, canvas);
    return scaffold;
}

} // namespace

class DemoPageTest : public QObject {
    Q_OBJECT
    ShellFixture shell;

    // Takes the picture in every run, so drawing is exercised even when the folder variable is
    // unset and no file is written. A failed check in here is recorded but returns only from this
    // helper.
    void save(const QString& name)
    {
        const QImage shot = shell.root->grab().toImage();
        QVERIFY(!shot.isNull());
        const QString folder = qEnvironmentVariable("BRACKENFOLD_SCREENSHOT_DIR");
        if (!folder.isEmpty()) {
            QDir().mkpath(folder);
            QVERIFY(shot.save(folder + QLatin1Char('/') + name));
        }
    }

private Q_SLOTS:
    void init()
    {
        // Only the builder is stored now; the page itself is made when a test opens the route.
        Routes::add(u"/DemoPage", demoPage);
        shell.start();
        // Needed again for each test, because cleanup() empties the registry.
        ControllerRegistry::put(std::make_shared<UserController>(bf::User{.fullName = "Lan", .coin = 35}));
    }
    void cleanup() { shell.stop(); }

    void withAMessage()
    {
        shell.root->resize(1600, 1000);
        Global::replaceAll(u"/DemoPage");
        // The fade is an effect on the page that is removed at its end; a picture taken earlier
        // would show the page half faded.
        QTRY_VERIFY(shell.pages()->top()->graphicsEffect() == nullptr);
        Global::showMessage(QStringLiteral("Not enough coins!"), Global::redAccent);
        // With no open layer value(0) gives a null pointer, so the check below fails cleanly
        // instead of reading past the list.
        auto* dialog = qobject_cast<DialogLayer*>(ModalLayer::openLayers(shell.root.get()).value(0));
        QVERIFY(dialog);
        QTRY_COMPARE(dialog->reveal(), 1.0);
        save(QStringLiteral("shell-1600x1000.png"));
    }

    void withTheInputSheet()
    {
        shell.root->resize(1000, 500);
        Global::replaceAll(u"/DemoPage");
        QTRY_VERIFY(shell.pages()->top()->graphicsEffect() == nullptr);
        Global::showInput(QStringLiteral("Input your username"), QStringLiteral("Lan"));
        auto* sheet = qobject_cast<InputSheet*>(ModalLayer::openLayers(shell.root.get()).value(0));
        QVERIFY(sheet);
        // Waits until the sheet is fully revealed, so the picture does not catch it on its way in.
        QTRY_COMPARE(sheet->reveal(), 1.0);
        save(QStringLiteral("shell-1000x500.png"));
    }

    void whileLoading()
    {
        shell.root->resize(1000, 500);
        Global::replaceAll(u"/DemoPage");
        Global::loadingController->showLoading();
        // Runs the event loop for a fixed time so that the loading display can appear before the
        // picture is taken.
        QTest::qWait(400);
        save(QStringLiteral("shell-loading-1000x500.png"));
        // Switched off again while the root window still exists, before cleanup() destroys it.
        Global::loadingController->offLoading();
    }
};

QTEST_MAIN(DemoPageTest)
#include "tst_demo_page.moc"
