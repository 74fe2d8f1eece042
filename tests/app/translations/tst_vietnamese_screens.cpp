// SPDX-License-Identifier: MIT
// Every screen of the game in Vietnamese, against the real backend (whose catalogue answers in
// Vietnamese): no text is cut (an ellipsis or a word broken inside) and every text lies inside
// the 800 × 500 canvas, with the dialogs the screens raise. With BRACKENFOLD_SCREENSHOT_DIR set,
// each screen is also saved there at 1600 × 1000 and 1000 × 625 (for docs/screenshots/vi).
#include <functional>

#include <QDir>
#include <QGraphicsScene>
#include <QTest>

#include "api/api.h"
#include "components/main_scaffold.h"
#include "functions/class_reporting.h"
#include "functions/global.h"
#include "functions/local_storage.h"
#include "my_app.h"
#include "pages/about/about_page.h"
#include "pages/about/information_page.h"
#include "pages/about/my_class_page.h"
#include "pages/about/profile_page.h"
#include "pages/about/setting_page.h"
#include "pages/donate/donate_page.h"
#include "pages/donate/donate_thanks_page.h"
#include "pages/email/email_start_page.h"
#include "pages/follow_animals/follow_video_list_page.h"
#include "pages/login/choose_animal_name_page.h"
#include "pages/login/choose_animal_page.h"
#include "pages/login/login_page.h"
#include "pages/login/make_account_page.h"
#include "pages/login/play_without_account_page.h"
#include "pages/login/welcome_page.h"
#include "pages/quiz/answer_question.h"
#include "pages/quiz/quiz_page.h"
#include "pages/quiz/quiz_start_page.h"
#include "pages/shop/shop_config_page.h"
#include "pages/shop/shop_page.h"
#include "pages/start/redirect_page.h"
#include "platform/language.h"
#include "platform/modal_layer.h"
#include "platform/page_stack.h"
#include "platform/text_item.h"
#include "screen_fixture.h"
#include "platform/deployment_for_tests.h"

namespace {

using Open = std::function<void()>;

// The texts of a screen a player cannot read in full, described.
QStringList unreadableTexts(MainScaffold& page)
{
    QStringList problems;
    // The canvas widened by half a unit on every side, so rounding in the layout is not reported.
    // A text ending at x = 800.3 passes; one ending at 801 does not.
    const QRectF canvas(-0.5, -0.5, 801, 501);
    for (QGraphicsItem* item : page.scene()->items()) {
        // Plain graphics items have no object and give null here, as do objects of other types, so
        // only visible texts with content are measured.
        auto* text = qobject_cast<TextItem*>(item->toGraphicsObject());
        if (!text || !text->isVisible() || text->text().isEmpty())
            continue;
        if (text->isCut())
            problems << QStringLiteral("cut: ") + text->text();
        // Texts inside a clipping list (the video list) may scroll out of sight by design.
        bool clipped = false;
        // Climbs through all ancestors, because the clipping item may be several levels above the
        // text. Such texts are excused from the canvas check only; being cut still counts.
        for (QGraphicsItem* parent = text->parentItem(); parent; parent = parent->parentItem())
            clipped = clipped || (parent->flags() & QGraphicsItem::ItemClipsChildrenToShape);
        // Mapped into the page body, so the positions and scales of all parents in between are
        // included and the box is in canvas units.
        const QRectF box = text->mapRectToItem(page.body(), QRectF(QPointF(), text->size()));
        if (!clipped && !canvas.contains(box))
            problems << QStringLiteral("outside the canvas (%1, %2, %3 × %4): ")
                            .arg(box.x()).arg(box.y()).arg(box.width()).arg(box.height())
                        + text->text();
    }
    return problems;
}

} // namespace

// Lets the test table store a std::function: addColumn and QFETCH work only with types known to
// the meta-type system. It has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Open)

class TestVietnameseScreens : public QObject {
    Q_OBJECT

private:
    // One running game and its server serve all rows. Created in initTestCase and released in
    // cleanupTestCase, so whatever a row leaves behind is still there for the next.
    std::unique_ptr<ScreenFixture> m_fixture;

    // Keeps the event loop turning for up to ten seconds until the future finishes, since blocking
    // would stop work that needs this thread. True means finished in time and says nothing about
    // the result.
    template <class Future>
    static bool waitFor(const Future& future)
    {
        return QTest::qWaitFor([&] { return future.isFinished(); }, 10000);
    }

    static void push(QWidget* page)
    {
        Global::to(page);
    }

    // Back to the home screen of a player without account with a teenage saola (or another
    // animal), and no dialog.
    static void home(const char* animal = "saola")
    {
        // Dialogs can lie on top of each other, so they are closed one by one from the top. The
        // limit of ten rounds, about four seconds, keeps a dialog that will not close from hanging
        // the run.
        for (int i = 0; i < 10 && ScreenFixture::openDialog(); ++i) {
            if (auto* layer = qobject_cast<ModalLayer*>(ScreenFixture::openDialog()))
                layer->close();
            QTest::qWait(400); // the dialog fades out
        }
        // The records are replaced before the route opens, so the home screen is created for this
        // player. The user has no id or token, and zero coins, which the row about too few coins
        // relies on.
        Global::user = bf::User{.fullName = "Mai Anh", .coin = 0};
        Global::myPet = bf::MyPets{.animalId = animal, .name = "Bông", .age = 4, .stage = "Teenager"};
        Global::replaceAll(u"/HomePage");
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The language comes first, because the game's texts and the catalogue it requests have to
        // be Vietnamese from the start.
        QVERIFY(language::install(QStringLiteral("vi")));
        m_fixture = std::make_unique<ScreenFixture>();
        QVERIFY2(m_fixture->setUpError().isEmpty(), qPrintable(m_fixture->setUpError()));
        m_fixture->openGame();
        // The start route fetches the catalogue (in Vietnamese), then shows the welcome screen.
        QTRY_VERIFY_WITH_TIMEOUT(ScreenFixture::topAs<WelcomePage>(), 15000);
        QVERIFY(!Global::animals.empty());
        QCOMPARE(Global::animals[3].name, std::string("Sao la"));
    }

    void cleanupTestCase() { m_fixture.reset(); }

    void everyTextIsReadable_data()
    {
        // The column holds an action rather than data. Nothing opens while the table is built;
        // everyTextIsReadable runs the action when the row's turn comes.
        QTest::addColumn<Open>("open");
        // Takes a function that makes the page instead of the page itself, so the widget is
        // created only when the row runs, after home() has set the player and the pet.
        const auto onHome = [](std::function<QWidget*()> page) {
            return Open([page] {
                home();
                push(page());
            });
        };
        // Clears the player and the pet before showing the welcome screen, then puts the requested
        // page on top. An empty function means the welcome screen itself is the one to look at.
        const auto signedOut = [](std::function<QWidget*()> page) {
            return Open([page] {
                Global::user.reset();
                Global::myPet.reset();
                Global::replaceAll(u"/WelcomePage");
                if (page)
                    push(page());
            });
        };
        QTest::newRow("welcome") << signedOut(nullptr);
        QTest::newRow("login") << signedOut([] { return new LoginPage; });
        QTest::newRow("make_account") << signedOut([] { return new MakeAccountPage; });
        // The message is raised directly, with the text looked up in the page's own translation
        // context. The pause lets the page settle before the dialog covers it.
        QTest::newRow("make_account_incomplete") << Open([] {
            Global::replaceAll(u"/WelcomePage");
            push(new MakeAccountPage);
            QTest::qWait(400);
            Global::showMessage(MakeAccountPage::tr("Please input all required fields"), Global::redAccent);
        });
        // The two passwords differ by the final exclamation mark, so createAccount() runs into the
        // mismatch. The form is filled through the controller, without typing.
        QTest::newRow("make_account_mismatch") << Open([] {
            Global::replaceAll(u"/WelcomePage");
            auto* page = new MakeAccountPage;
            push(page);
            QTest::qWait(400);
            page->controller.updateDisplay(bf::UsersRegister{
                .username = "mai.anh", .password = "tre-xanh", .fullName = "Mai Anh", .rePassword = "tre-xanh!"});
            page->createAccount();
        });
        QTest::newRow("play_without_account") << signedOut([] { return new PlayWithoutAccountPage; });
        // A player who has a name but no animal yet.
        QTest::newRow("choose_animal") << Open([] {
            Global::user = bf::User{.fullName = "Mai Anh"};
            Global::myPet.reset();
            Global::replaceAll(u"/ChooseAnimalPage");
        });
        // Pushed on top of whatever the row before left, which in a full run is the choice of
        // animal.
        QTest::newRow("choose_animal_name") << Open([] { push(new ChooseAnimalNamePage); });
        QTest::newRow("home") << Open([] { home(); });
        QTest::newRow("quiz_start") << onHome([] { return new QuizStartPage; });
        // The fixed seed brings up the same questions on every run, so a text that does not fit
        // fails again the next time.
        QTest::newRow("quiz_question") << onHome([] { return new QuizPage(QRandomGenerator(7)); });
        // Looks for the matching answer row among the scene's items and taps it as a player would.
        // The loop stops after the tap, since the screen may change its items in response. The
        // next row does the same with the condition turned round.
        QTest::newRow("quiz_right_answer") << Open([] {
            home();
            auto* quiz = new QuizPage(QRandomGenerator(7));
            push(quiz);
            QTest::qWait(400);
            for (QGraphicsItem* item : quiz->scene()->items())
                if (auto* row = qobject_cast<AnswerQuestion*>(item->toGraphicsObject()); row && row->answer().c) {
                    ScreenFixture::tap(*quiz, *row);
                    break;
                }
        });
        QTest::newRow("quiz_wrong_answer") << Open([] {
            home();
            auto* quiz = new QuizPage(QRandomGenerator(7));
            push(quiz);
            QTest::qWait(400);
            for (QGraphicsItem* item : quiz->scene()->items())
                if (auto* row = qobject_cast<AnswerQuestion*>(item->toGraphicsObject()); row && !row->answer().c) {
                    ScreenFixture::tap(*quiz, *row);
                    break;
                }
        });
        QTest::newRow("shop") << onHome([] { return new ShopPage; });
        // home() leaves the player with zero coins, so tapping the first item brings up the
        // refusal instead of a purchase.
        QTest::newRow("shop_not_enough_coins") << Open([] {
            home();
            auto* shop = new ShopPage;
            push(shop);
            QTest::qWait(400);
            shop->tapItem(0);
        });
        QTest::newRow("shop_config") << onHome([] { return new ShopConfigPage; });
        // One row per animal, since each has its own information text. The lambda keeps only a
        // pointer, which is fine because string literals live as long as the program.
        for (const char* animal : {"panda", "rabbitpika", "rhino", "saola"})
            QTest::addRow("information_%s", animal) << Open([animal] {
                home(animal);
                push(new InformationPage);
            });
        QTest::newRow("about") << onHome([] { return new AboutPage; });
        QTest::newRow("donate") << onHome([] { return new DonatePage; });
        QTest::newRow("donate_thanks") << onHome([] { return new DonateThanksPage; });
        QTest::newRow("email") << onHome([] { return new EmailStartPage; });
        QTest::newRow("videos") << onHome([] { return new FollowVideoListPage; });
        QTest::newRow("setting") << onHome([] { return new SettingPage; });
        QTest::newRow("profile") << onHome([] { return new ProfilePage; });
        // Opens the question that comes before deleting. Nobody answers it, and the next row
        // closes it.
        QTest::newRow("profile_delete_dialog") << Open([] {
            home();
            auto* profile = new ProfilePage;
            push(profile);
            QTest::qWait(400);
            profile->handleDeleteAccount();
        });
        // The class screen: without account, joining, in a class, and the question before leaving.
        const auto myClass = [](bool signedIn, std::optional<bf::SchoolClass> joined) {
            // The order matters: home() resets the user to one without account, so the signed-in
            // user has to be set after it, and both the user and the class have to be in place
            // before the page is made.
            return Open([signedIn, joined] {
                home();
                if (signedIn)
                    Global::user = bf::User{.id = "1", .fullName = "Mai Anh", .token = "t", .coin = 60};
                // Set in every case, even to no class, because this object is shared and would
                // otherwise still hold the class of an earlier row.
                ClassReporting::instance().schoolClass.set(joined);
                push(new MyClassPage);
            });
        };
        const bf::SchoolClass class4a{.id = 7, .name = "Lớp 4A", .teacher = "Nguyễn Thị Thu Hương"};
        QTest::newRow("my_class_without_account") << myClass(false, std::nullopt);
        QTest::newRow("my_class_join") << myClass(true, std::nullopt);
        QTest::newRow("my_class") << myClass(true, class4a);
        // Builds the same signed-in state as the row above, but keeps the page pointer so that it
        // can ask to leave once the page has settled.
        QTest::newRow("my_class_leave_dialog") << Open([class4a] {
            home();
            Global::user = bf::User{.id = "1", .fullName = "Mai Anh", .token = "t", .coin = 60};
            ClassReporting::instance().schoolClass.set(class4a);
            auto* page = new MyClassPage;
            push(page);
            QTest::qWait(400);
            page->handleLeave();
        });
        // Last: the backend is out of reach for a while, so the catalogue is too.
        QTest::newRow("start_recovery") << Open([this] {
            // A stored player and animal put the start route in the position of a returning
            // player. Both writes must be finished before the route begins. A failed check in here
            // leaves only this lambda; the row is already marked as failed.
            QVERIFY(waitFor(LocalStorage::setUser(bf::User{.id = "1", .fullName = "Mai Anh", .token = "t", .coin = 5})));
            QVERIFY(waitFor(LocalStorage::setData(StorageType::ActiveAnimal, QStringLiteral("saola"))));
            // Nothing is expected to answer at this address. It has to be set before the start
            // route opens, so that its requests fail and it offers to try again.
            deployment::for_tests::setBackend("https://localhost:1/");
            Global::replaceAll(u"/");
            auto* start = qobject_cast<StartRoutePage*>(ScreenFixture::topPage());
            QVERIFY(start);
            // The recovery page appears only after the requests have failed, and its button may
            // come later still, so both are polled for up to fifteen seconds.
            QTRY_VERIFY_WITH_TIMEOUT(start->redirectPage() && start->redirectPage()->tryAgainButton(), 15000);
            // Points the game at the working server again now that the recovery page is showing.
            m_fixture->useServer();
            // The failed requests' messages have been read; the recovery is what is looked at.
            for (int i = 0; i < 10 && ScreenFixture::openDialog(); ++i) {
                if (auto* layer = qobject_cast<ModalLayer*>(ScreenFixture::openDialog()))
                    layer->close();
                QTest::qWait(400);
            }
        });
    }

    // Opens one screen, gives it time to settle, then collects every unreadable text before
    // failing, so that one run lists all problems of the screen. Pictures are saved only for a
    // screen that passed.
    void everyTextIsReadable()
    {
        QFETCH(Open, open);
        // What the screen before left open (a dialog) is closed first.
        for (int i = 0; i < 10 && ScreenFixture::openDialog(); ++i) {
            if (auto* layer = qobject_cast<ModalLayer*>(ScreenFixture::openDialog()))
                layer->close();
            QTest::qWait(400);
        }
        open();
        // Fades, pictures and the videos' titles; a right answer is looked at before the next
        // question replaces it a second later.
        const bool screenshots = !qEnvironmentVariableIsEmpty("BRACKENFOLD_SCREENSHOT_DIR");
        const QByteArray tag(QTest::currentDataTag());
        // The answer rows get 350 ms even when pictures are wanted, because the right answer is
        // soon replaced. Other rows wait 700 ms, or 1500 ms for pictures: "quiz_question" starts
        // like the answer rows but does not end like them, so it takes the longer wait.
        QTest::qWait(tag.startsWith("quiz_") && tag.endsWith("_answer") ? 350 : screenshots ? 1500 : 700);
        auto* page = qobject_cast<MainScaffold*>(ScreenFixture::topPage());
        // The start route shows its recovery page inside itself, so the page to measure is that
        // inner one and not the top of the stack.
        if (auto* start = qobject_cast<StartRoutePage*>(ScreenFixture::topPage()))
            page = start->redirectPage();
        // Fails when the top page is of another kind or the start route has no recovery page,
        // either of which would leave nothing to measure.
        QVERIFY(page);
        const QStringList problems = unreadableTexts(*page);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QStringLiteral("\n"))));

        if (!screenshots)
            return;
        const QString folder = qEnvironmentVariable("BRACKENFOLD_SCREENSHOT_DIR");
        QWidget* window = page->window();
        // Each size gets its own file, named after the row, such as "shop-1600x1000.png" and
        // "shop-1000x625.png". The wait lets the layout follow the new size before the window is
        // grabbed. The folder has to exist, since save() does not create it and the check would
        // fail.
        for (const QSize size : {QSize(1600, 1000), QSize(1000, 625)}) {
            window->resize(size);
            QTest::qWait(300);
            QVERIFY(window->grab().save(QDir(folder).filePath(QStringLiteral("%1-%2x%3.png")
                                                                  .arg(QString::fromLatin1(QTest::currentDataTag()))
                                                                  .arg(size.width())
                                                                  .arg(size.height()))));
        }
        // Goes back to the larger size, so the next row is not measured in the small window.
        window->resize(1600, 1000);
    }
};

// The screens are widgets, so this needs the full application and a platform that can show
// windows.
QTEST_MAIN(TestVietnameseScreens)
#include "tst_vietnamese_screens.moc"
