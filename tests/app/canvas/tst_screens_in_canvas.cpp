// SPDX-License-Identifier: MIT
// Every screen inside its canvas: each screen of the game opened as a player reaches it, with a
// pet, a player and the backend's own catalogue, at 1600 × 1000, 1000 × 625 and 1024 × 768
// (letterboxed). No text, picture or drawn control may reach past the 800 × 500 canvas, no text
// may lie under another element, no tap target may be taken by another and no mark of a letter
// may touch another letter, text or a picture over it, unless the screen places it so on purpose
// (the exceptions below, each with its reason). The window-level layers
// (message, question dialog, input sheet, loading overlay) must stay inside the window.
//
// Every named route must have a row here, so a new screen cannot slip past the check.
//
// BRACKENFOLD_SCREENS_DIR=folder also saves each screen at 1600 × 1000 there (tools/screens-sheet).
// Another language: BRACKENFOLD_TEST_LANGUAGE=vi runs the same rows with the game's translation
// for that language installed, and the catalogue in it; the exceptions hold for every language.
#include <functional>
#include <map>

#include <QApplication>
#include <QGraphicsScene>
#include <QLineEdit>
#include <QTest>

#include "api/api.h"
#include "api/services/animals_provider.h"
#include "canvas_audit.h"
#include "components/fixed_image.h"
#include "components/loading_dialog.h"
#include "components/main_scaffold.h"
#include "functions/class_reporting.h"
#include "functions/global.h"
#include "functions/local_storage.h"
#include "get_controller/loading_controller.h"
#include "my_app.h"
#include "pages/about/my_class_page.h"
#include "pages/about/profile_page.h"
#include "pages/donate/donate_thanks_page.h"
#include "pages/home/home_page.h"
#include "pages/login/choose_animal_name_page.h"
#include "pages/login/login_page.h"
#include "pages/login/bring_pet_page.h"
#include "pages/login/make_account_page.h"
#include "pages/login/play_without_account_page.h"
#include "pages/follow_animals/video_site.h"
#include "pages/quiz/quiz_page.h"
#include "pages/quiz/quiz_routes.h"
#include "pages/shop/shop_config_page.h"
#include "pages/start/redirect_page.h"
#include "platform/dialog_layer.h"
#include "platform/language.h"
#include "platform/input_sheet.h"
#include "platform/page_stack.h"
#include "platform/picture_item.h"
#include "platform/tap_area.h"
#include "platform/text_item.h"
#include "recording_url_opener.h"
#include "routes.h"
#include "screen_fixture.h"
#include "platform/deployment_for_tests.h"

namespace {

const QList<QSize> kWindowSizes{{1600, 1000}, {1000, 625}, {1024, 768}};

QString sizeName(const QSize& size)
{
    return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

// An element a screen places beyond the canvas edge, or over another, on purpose.
struct Exception {
    QString screen;
    CanvasFault::Problem problem;
    QString element; // as the fault names it: kind and name
    const char* reason;
};

using Problem = CanvasFault::Problem;

const QList<Exception> kExceptions{
    {QStringLiteral("/WelcomePage"), Problem::Outside, QStringLiteral("picture \"assets/v2_images/welcome_tho_top.png\""),
     "230 wide at left 667: the pika peeks in from beyond the right edge"},
    {QStringLiteral("PlayWithoutAccountPage"), Problem::Outside,
     QStringLiteral("picture \"assets/v2_images/no_account_deco.png\""),
     "380 wide at left -138 and at left 561, turned a quarter turn: the garlands run along both side edges"},
    {QStringLiteral("PlayWithoutAccountPage"), Problem::Outside,
     QStringLiteral("picture \"assets/v2_images/no_account_bottom.png\""), "at top 465: flowers growing up from below"},
    {QStringLiteral("ChooseAnimalNamePage"), Problem::Outside, QStringLiteral("picture \"assets/images/image52.png\""),
     "bottom 0, right -20: a corner garland"},
    {QStringLiteral("ChooseAnimalNamePage"), Problem::Outside, QStringLiteral("picture \"assets/images/image54.png\""),
     "top -65 right 0, and bottom -20 left -20: corner garlands"},
    {QStringLiteral("ChooseAnimalNamePage"), Problem::Outside, QStringLiteral("picture \"assets/images/image56.png\""),
     "top -20, right -46: a corner decoration"},
    {QStringLiteral("QuizStartPage"), Problem::Outside, QStringLiteral("picture \"assets/images/image25.png\""),
     "its top 20 above the canvas, its right edge 105 beyond it: corner art"},
    {QStringLiteral("QuizStartPage"), Problem::Outside, QStringLiteral("picture \"assets/images/image22.png\""),
     "its left edge 80 beyond the canvas, its bottom 44 below it: corner art"},
    {QStringLiteral("InformationPage"), Problem::Outside,
     QStringLiteral("picture \"assets/v2_images/information_broad.png\""), "the board hangs from top -21"},
    {QStringLiteral("AboutPage"), Problem::Outside, QStringLiteral("picture \"assets/v2_images/about_buom.png\""),
     "at top 0, turned 54° about its centre: its corners reach past the top edge"},
    {QStringLiteral("DonateThanksPage"), Problem::Outside, QStringLiteral("picture \"assets/images/image25.png\""),
     "top -25, right -70: corner art"},
    {QStringLiteral("DonateThanksPage"), Problem::Outside, QStringLiteral("picture \"assets/images/image130.png\""),
     "top -10: hangs from the top edge"},
    {QStringLiteral("DonateThanksPage"), Problem::Outside, QStringLiteral("picture \"assets/images/image24.gif\""),
     "top -50: hangs from the top edge"},
    {QStringLiteral("DonateThanksPage"), Problem::Outside, QStringLiteral("picture \"assets/images/image127.gif\""),
     "left -100, bottom -100: a corner animation"},
    {QStringLiteral("DonateThanksPage"), Problem::Outside, QStringLiteral("picture \"assets/images/image128.png\""),
     "bottom -10: stands below the bottom edge"},
    {QStringLiteral("DonateThanksPage"), Problem::Outside, QStringLiteral("picture \"assets/images/image129.png\""),
     "bottom -10: stands below the bottom edge"},
    {QStringLiteral("EmailStartPage"), Problem::Outside, QStringLiteral("picture \"assets/images/Picture13.png\""),
     "left -50, bottom -15: corner art"},
    {QStringLiteral("EmailStartPage"), Problem::Outside, QStringLiteral("picture \"assets/images/image1.png\""),
     "top 0, right -40: corner art"},
};

bool excepted(const QString& screen, const CanvasFault& fault)
{
    for (const Exception& exception : kExceptions)
        if (exception.screen == screen && exception.problem == fault.problem && exception.element == fault.element)
            return true;
    return false;
}

// The player and the pet every game screen shows: a grown panda wearing glasses and a scarf.
bf::User player()
{
    return bf::User{.fullName = "Mai Anh", .coin = 60};
}

bf::MyPets adultPanda()
{
    bf::MyPets pet{.animalId = "panda", .name = "Bamboo", .age = 9, .stage = "Adult"};
    for (const char* accessory : {"glass_1.png", "neck_1.png", "hairclip_2.png"})
        pet.accessories.push_back(bf::MyPetsAccessory{.accessory_id = accessory});
    pet.accessoriesBind = {bf::MyPetsAccessory{.accessory_id = "glass_1.png"},
                           bf::MyPetsAccessory{.accessory_id = "neck_1.png"}};
    return pet;
}

template <class Future>
bool settle(const Future& future)
{
    return QTest::qWaitFor([&] { return future.isFinished(); }, 10000);
}

} // namespace

class ScreensInCanvasTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ScreenFixture> m_fixture;
    std::vector<bf::DataAnimal> m_catalogue;
    struct Screen {
        // Opens the screen on top of what it needs and returns its page.
        std::function<QWidget*()> open;
        const char* picture;
    };
    std::map<QString, Screen> m_screens;
    QString m_openScreen;
    QPointer<QWidget> m_openPage;

    MyApp& app() { return *qobject_cast<MyApp*>(Global::window()); }

    static QWidget* shownTop()
    {
        QWidget* top = ScreenFixture::topPage();
        if (!top || !QTest::qWaitFor([top = QPointer<QWidget>(top)] { return top && !top->graphicsEffect(); }, 5000))
            return nullptr;
        return top;
    }

    // The state every game screen starts from: the player, the pet and the catalogue in memory.
    void resetGameState()
    {
        Global::user = player();
        Global::myPet = adultPanda();
        Global::animals = m_catalogue;
    }

    QWidget* enter(QStringView route)
    {
        resetGameState();
        Global::replaceAll(route);
        return shownTop();
    }

    QWidget* push(QStringView route, const std::function<QWidget*()>& make)
    {
        if (!enter(route))
            return nullptr;
        Global::to(make());
        return shownTop();
    }

    QWidget* fromHome(HomeControl control)
    {
        auto* home = qobject_cast<HomePage*>(enter(u"/HomePage"));
        if (!home)
            return nullptr;
        home->open(control);
        return shownTop();
    }

    // The start route when the backend cannot be reached for a signed-in player: its recovery.
    QWidget* startRecovery()
    {
        resetGameState();
        settle(LocalStorage::setUser(bf::User{.id = "1", .fullName = "Mai Anh", .token = "t", .coin = 5}));
        settle(LocalStorage::setData(StorageType::ActiveAnimal, QStringLiteral("panda")));
        deployment::for_tests::setBackend("https://localhost:1/");
        Global::replaceAll(u"/");
        auto* start = qobject_cast<StartRoutePage*>(ScreenFixture::topPage());
        const bool recovered = start && QTest::qWaitFor([&] {
            return start->redirectPage() && start->redirectPage()->tryAgainButton();
        }, 15000);
        m_fixture->useServer();
        // The failed requests' messages are window-level; the canvas is what is checked here.
        for (QWidget* dialog = ScreenFixture::openDialog(); dialog; dialog = ScreenFixture::openDialog()) {
            qobject_cast<ModalLayer*>(dialog)->close();
            if (!QTest::qWaitFor([dialog = QPointer<QWidget>(dialog)] { return dialog.isNull(); }, 2000))
                return nullptr;
        }
        return recovered ? start->redirectPage() : nullptr;
    }

    // The offer after making an account, for a pet raised without one: a teenager in glasses.
    QWidget* bringPet()
    {
        bf::MyPets teenager{.animalId = "panda", .name = "Bamboo", .age = 2, .stage = "Teenager"};
        teenager.accessories = {bf::MyPetsAccessory{.accessory_id = "glass_1.png"}};
        teenager.accessoriesBind = teenager.accessories;
        settle(LocalStorage::setMyPet(teenager));
        auto* page = qobject_cast<BringPetPage*>(push(u"/WelcomePage", [] { return new BringPetPage; }));
        return page && QTest::qWaitFor([page] { return page->bringButton() != nullptr; }, 5000) ? page : nullptr;
    }

    // The class screen over the profile, for a signed-in player in `joined` (or in no class), or
    // for the player without account every other screen shows.
    QWidget* myClass(bool signedIn, std::optional<bf::SchoolClass> joined)
    {
        return push(u"/HomePage", [signedIn, joined] {
            if (signedIn)
                Global::user = bf::User{.id = "1", .fullName = "Mai Anh", .token = "t", .coin = 60};
            ClassReporting::instance().schoolClass.set(joined);
            return new MyClassPage;
        });
    }

    // Network pictures (the pet, video thumbnails, the editor's preview) have arrived or failed.
    // One that never arrives draws nothing, so the check goes on without it.
    static void waitForPictures(const MainScaffold& page)
    {
        static_cast<void>(QTest::qWaitFor([&] {
            for (QGraphicsItem* item : page.scene()->items())
                if (auto* picture = dynamic_cast<PictureItem*>(item);
                    picture && picture->assetPath().isEmpty() && !picture->isReady() && picture->isVisible())
                    return false;
            return true;
        }, 4000));
        QTest::qWait(50);
    }

    MainScaffold* open(const QString& screen)
    {
        if (m_openScreen == screen && m_openPage && ScreenFixture::topPage() == m_openPage)
            return qobject_cast<MainScaffold*>(m_openPage.data());
        m_openScreen = screen;
        m_openPage = m_screens.at(screen).open();
        auto* page = qobject_cast<MainScaffold*>(m_openPage.data());
        if (page)
            waitForPictures(*page);
        // Requests in flight cover the window; the screen is checked as the player sees it after.
        if (!QTest::qWaitFor([] { return !Global::loadingController->isLoading(); }, 5000)) {
            qWarning("still loading: %d", Global::loadingController->counter.value());
            return nullptr;
        }
        return page;
    }

    void registerScreens()
    {
        // Name → how a player reaches it, and the name of its picture in docs/screenshots.
        m_screens = {
            {QStringLiteral("/"), {[this] { return startRecovery(); }, "start_recovery"}},
            {QStringLiteral("/WelcomePage"), {[this] { return enter(u"/WelcomePage"); }, "welcome"}},
            {QStringLiteral("/ChooseAnimalPage"), {[this] { return enter(u"/ChooseAnimalPage"); }, "choose_animal"}},
            {QStringLiteral("/HomePage"), {[this] { return enter(u"/HomePage"); }, "home"}},
            {QStringLiteral("LoginPage"), {[this] { return push(u"/WelcomePage", [] { return new LoginPage; }); }, "login"}},
            {QStringLiteral("MakeAccountPage"),
             {[this] { return push(u"/WelcomePage", [] { return new MakeAccountPage; }); }, "make_account"}},
            {QStringLiteral("/BringPetPage"), {[this] { return bringPet(); }, "bring_pet"}},
            {QStringLiteral("PlayWithoutAccountPage"),
             {[this] { return push(u"/WelcomePage", [] { return new PlayWithoutAccountPage; }); }, "play_without_account"}},
            {QStringLiteral("ChooseAnimalNamePage"),
             {[this] { return push(u"/ChooseAnimalPage", [] { return new ChooseAnimalNamePage; }); }, "choose_animal_name"}},
            {QStringLiteral("ShopPage"), {[this] { return fromHome(HomeControl::Shop); }, "shop"}},
            {QStringLiteral("ShopConfigPage"),
             {[this] { return push(u"/HomePage", [] { return new ShopConfigPage; }); }, "shop_config"}},
            {QStringLiteral("InformationPage"), {[this] { return fromHome(HomeControl::Information); }, "information"}},
            {QStringLiteral("DonatePage"), {[this] { return fromHome(HomeControl::Donate); }, "donate"}},
            {QStringLiteral("DonateThanksPage"),
             {[this] { return push(u"/HomePage", [] { return new DonateThanksPage; }); }, "donate_thanks"}},
            {QStringLiteral("EmailStartPage"), {[this] { return fromHome(HomeControl::Email); }, "email"}},
            {QStringLiteral("SettingPage"), {[this] { return fromHome(HomeControl::Settings); }, "setting"}},
            {QStringLiteral("ProfilePage"), {[this] { return push(u"/HomePage", [] { return new ProfilePage; }); }, "profile"}},
            {QStringLiteral("MyClassPage"), {[this] { return myClass(false, std::nullopt); }, "my_class_without_account"}},
            {QStringLiteral("MyClassPage joining"), {[this] { return myClass(true, std::nullopt); }, "my_class_join"}},
            // Long names: cut with an ellipsis inside their rows.
            {QStringLiteral("MyClassPage in a class"),
             {[this] {
                  return myClass(true, bf::SchoolClass{.id = 7,
                                                       .name = "Lớp 4A — Trường Tiểu học Nguyễn Văn Trỗi, Quận 3, "
                                                               "Thành phố Hồ Chí Minh",
                                                       .teacher = "Nguyễn Thị Thu Hương Trần Bảo Ngọc"});
              },
              "my_class"}},
            {QStringLiteral("AboutPage"), {[this] { return fromHome(HomeControl::About); }, "about"}},
            {QStringLiteral("FollowVideoListPage"), {[this] { return fromHome(HomeControl::Videos); }, "videos"}},
            {QStringLiteral("QuizStartPage"), {[this] { return fromHome(HomeControl::Game); }, "quiz_start"}},
            {QStringLiteral("QuizPage"), {[this] { return push(u"/HomePage", [] { return new QuizPage; }); }, "quiz_question"}},
        };
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The game's own switch: its texts, and the catalogue asked for in that language.
        if (const QString chosen = QString::fromLatin1(qgetenv("BRACKENFOLD_TEST_LANGUAGE")); !chosen.isEmpty())
            QVERIFY2(language::install(chosen), qPrintable(QStringLiteral("no translation for ") + chosen));
        m_fixture = std::make_unique<ScreenFixture>();
        QVERIFY2(m_fixture->setUpError().isEmpty(), qPrintable(m_fixture->setUpError()));
        registerQuizRoutes();
        // The thanks page opens the campaign in the browser after 3 s: recorded, not opened.
        UrlOpener::use(std::make_unique<RecordingUrlOpener>());
        const std::string backend = "https://localhost:" + std::to_string(m_fixture->server().port()) + "/";
        deployment::for_tests::setVideoSite(backend + "oembed", backend + "watch?v=");

        QFuture<std::vector<bf::DataAnimal>> catalogue = API::animals().get();
        QVERIFY(settle(catalogue));
        m_catalogue = catalogue.result();
        QVERIFY(!m_catalogue.empty());
        registerScreens();
        m_fixture->openGame();
    }

    void cleanupTestCase()
    {
        m_fixture.reset();
        deployment::for_tests::setVideoSite(std::nullopt, std::nullopt);
    }

    // The check itself, on a small page with one fault of each kind and their sound twins.
    void auditFindsWhatAPlayerSees()
    {
        MainScaffold page;
        const TextStyle style{.family = QStringLiteral("Gladiola"), .size = 40};
        auto place = [&](QGraphicsItem* item, qreal top, qreal left) { new FixedImage(item, top, left, page.body()); };
        place(new TextItem(QStringLiteral("Above the top"), style), -20, 100);
        place(new TextItem(QStringLiteral("Inside"), style), 200, 20);
        place(new TextItem(QStringLiteral("Hidden"), style), 300, 300);
        place(PictureItem::asset(QStringLiteral("assets/v2_images/home_setting.png"), 200), 260, 290);
        place(new TextItem(QStringLiteral("Left"), style), 100, -30);
        place(PictureItem::asset(QStringLiteral("assets/images/image87.png"), 60), 440, 200); // inside
        place(new TapArea([] {}), 0, 0); // no size: covers nothing
        auto* lower = new TapArea([] {});
        lower->setSize(QSizeF(60, 60));
        place(lower, 100, 600);
        auto* upper = new TapArea([] {});
        upper->setSize(QSizeF(60, 60));
        place(upper, 110, 610);
        // Marks: the tail of a "g" runs into the hook of the "ả" under it when the lines stand
        // half a size apart, not when they stand one and a half apart; a picture drawn over a
        // circumflex hides it (too little of the word's ink for it to count as covered).
        TextStyle lines{.family = QStringLiteral("Gladiola"), .size = 30, .lineHeight = 0.5};
        place(new TextItem(QStringLiteral("g\nả"), lines), 320, 10);
        lines.lineHeight = 1.5;
        place(new TextItem(QStringLiteral("y\nả"), lines), 330, 80);
        auto* nest = new TextItem(QStringLiteral("Tổ"), style);
        place(nest, 300, 600);
        const QRectF hat = nest->letters().back().outline.boundingRect();
        place(PictureItem::asset(QStringLiteral("assets/images/image87.png"), 8), 300 + hat.top() - 2,
              600 + hat.center().x() - 4);

        QStringList found;
        for (const CanvasFault& fault : canvasFaults(page))
            found << QString::number(int(fault.problem)) + QLatin1Char(' ') + fault.element;
        found.sort();
        const QStringList expected{
            QStringLiteral("0 text \"Above the top\""),
            QStringLiteral("0 text \"Left\""),
            QStringLiteral("1 tap \"tap area\""),
            QStringLiteral("1 text \"Hidden\""),
            QStringLiteral("2 text \"Tổ\""),
            QStringLiteral("2 text \"g\nả\""),
        };
        QVERIFY2(found == expected, qPrintable(found.join(QStringLiteral("\n"))));
    }

    void everyRouteHasARow()
    {
        for (const QString& route : Routes::names())
            QVERIFY2(m_screens.contains(route), qPrintable(route + QStringLiteral(" is not checked")));
    }

    void screenStaysInsideItsCanvas_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QSize>("window");
        for (const auto& [screen, how] : m_screens)
            for (const QSize& size : kWindowSizes)
                QTest::newRow(qPrintable(screen + QLatin1Char(' ') + sizeName(size))) << screen << size;
    }
    void screenStaysInsideItsCanvas()
    {
        QFETCH(QString, screen);
        QFETCH(QSize, window);
        app().resize(window);
        MainScaffold* page = open(screen);
        QVERIFY2(page, "the screen did not open");
        QTRY_COMPARE(page->size(), window);

        // The canvas fills the window's width or height and is centred in the other.
        const QRect canvas = page->mapFromScene(QRectF(QPointF(0, 0), Global::targetPlatform)).boundingRect();
        QVERIFY2(QRect(QPoint(0, 0), window).adjusted(-1, -1, 1, 1).contains(canvas), qPrintable(sizeName(canvas.size())));
        QVERIFY(qAbs(canvas.center().x() - window.width() / 2) <= 1 && qAbs(canvas.center().y() - window.height() / 2) <= 1);

        // tools/screens-sheet collects these for docs/screens.png and the README's pictures; the
        // smaller window's are named with their size.
        if (const QString folder = qEnvironmentVariable("BRACKENFOLD_SCREENS_DIR");
            !folder.isEmpty() && window != QSize(1024, 768))
            QVERIFY(app().grab().save(folder + QLatin1Char('/') + QLatin1String(m_screens.at(screen).picture)
                                      + (window == kWindowSizes.front() ? QString() : QLatin1Char('-') + sizeName(window))
                                      + QStringLiteral(".png")));

        QStringList found;
        for (const CanvasFault& fault : canvasFaults(*page))
            if (!excepted(screen, fault))
                found << fault.element + QStringLiteral(": ") + fault.detail;
        found.removeDuplicates();
        QVERIFY2(found.isEmpty(), qPrintable(QStringLiteral("\n  ") + found.join(QStringLiteral("\n  "))));
    }

    void exceptionsStillApply()
    {
        // An exception no screen needs any more would hide the next fault of that element.
        for (const Exception& exception : kExceptions) {
            MainScaffold* page = open(exception.screen);
            QVERIFY(page);
            bool needed = false;
            for (const CanvasFault& fault : canvasFaults(*page))
                needed |= fault.problem == exception.problem && fault.element == exception.element;
            QVERIFY2(needed, qPrintable(exception.screen + QStringLiteral(": ") + exception.element));
        }
    }

    void windowLayersStayInsideTheWindow_data()
    {
        QTest::addColumn<QSize>("window");
        for (const QSize& size : kWindowSizes)
            QTest::newRow(qPrintable(sizeName(size))) << size;
    }
    void windowLayersStayInsideTheWindow()
    {
        QFETCH(QSize, window);
        app().resize(window);
        auto* profile = qobject_cast<ProfilePage*>(open(QStringLiteral("ProfilePage")));
        QVERIFY(profile);
        QTRY_COMPARE(profile->size(), window);
        const QRect inside(QPoint(0, 0), window);

        // The question dialog of the profile, with its title, text and two buttons.
        ScreenFixture::tap(*profile, *profile->deleteLink());
        auto* question = qobject_cast<DialogLayer*>(ScreenFixture::openDialog());
        QVERIFY(question);
        QCOMPARE(question->geometry(), inside);
        QVERIFY2(inside.contains(question->cardRect()), "the question dialog's card");
        for (int button = 0; button < question->content().buttons.size(); ++button)
            QVERIFY(question->cardRect().contains(question->buttonRect(button)));
        question->close();
        QTRY_VERIFY(!ScreenFixture::openDialog());

        // A message long enough to wrap.
        Global::showMessage(QStringLiteral("Please pick a accessory. Not enough coins! Please input your pet name"));
        auto* message = qobject_cast<DialogLayer*>(ScreenFixture::openDialog());
        QVERIFY(message);
        QVERIFY2(inside.contains(message->cardRect()), "the message's card");
        message->close();
        QTRY_VERIFY(!ScreenFixture::openDialog());

        Global::showInput(QStringLiteral("Input your pet name"), QStringLiteral("Bamboo"));
        InputSheet* sheet = ScreenFixture::openSheet();
        QVERIFY(sheet);
        QTRY_VERIFY(sheet->reveal() >= 1);
        QVERIFY2(inside.contains(sheet->boxRect()), "the input sheet's box");
        QVERIFY(inside.contains(sheet->field()->geometry().translated(sheet->mapTo(&app(), QPoint(0, 0)))));
        QVERIFY(ScreenFixture::answerSheet(QStringLiteral("Bamboo")));

        Global::loadingController->showLoading();
        LoadingDialog* loading = app().loadingLayer();
        QTRY_VERIFY(loading->isVisible());
        QCOMPARE(loading->geometry(), inside);
        QVERIFY2(inside.contains(loading->card()->geometry()), "the loading card");
        Global::loadingController->offLoading();
        QTRY_VERIFY(!loading->isVisible());
    }
};

QTEST_MAIN(ScreensInCanvasTest)
#include "tst_screens_in_canvas.moc"
