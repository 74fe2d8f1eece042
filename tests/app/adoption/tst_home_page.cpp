// SPDX-License-Identifier: MIT
// The home screen: the controllers it makes and registers, the pet drawn with its bound
// accessories (placed, sized and turned as the catalogue's adult step-3 placement says), the
// name and coins following their records, and every control opening its screen on top.
#include <QGraphicsScene>
#include <QTest>

#include "components/coins_controls.h"
#include "components/pet_picture.h"
#include "functions/global.h"
#include "get_controller/my_pets_controller.h"
#include "get_controller/user_controller.h"
#include "my_app.h"
#include "pages/home/home_page.h"
#include "platform/controller_registry.h"
#include "platform/page_stack.h"
#include "platform/picture_item.h"
#include "platform/tap_area.h"
#include "platform/text_item.h"
#include "screen_fixture.h"

// Opens the home screen over chosen records and checks what it draws, what its controllers hold
// and where its controls lead. One fixture serves the whole run: initTestCase starts the game and
// lets the start route finish before a test navigates. openHome then writes the catalogue, player
// and pet into Global and routes to a new home screen, so the tests do not depend on records left
// by an earlier one. Control destinations outlive a single page, so the test that sets one also
// clears it.
Q_DECLARE_METATYPE(HomeControl)

namespace {

// The arguments run x, y, width, while the record lists width first; the designated initialisers
// keep them apart. The animal is fixed to the panda, the one entry in the catalogue.
bf::PetAccessory placement(const char* accessory, std::int64_t stage, std::int64_t grow, double x, double y,
                           double width, double rotate)
{
    return bf::PetAccessory{.accessory_id = accessory, .animal_id = "panda", .animal_stage = stage,
                            .animal_stage_grow = grow, .width = width, .x = x, .y = y, .rotate = rotate};
}

// Glasses placed on the adult step-3 picture; the hair clip only on the newborn one.
std::vector<bf::DataAnimal> catalogue()
{
    bf::DataAnimal panda;
    panda.id = "panda";
    // Two entries for the same glasses differ only in growth step and placement. Choosing step 2
    // by mistake would put them at (0, 0) with width 10 instead of at (40, 30) with width 80.
    panda.accessories = {placement("glass_1.png", 3, 2, 0, 0, 10, 0), placement("glass_1.png", 3, 3, 40, 30, 80, 50),
                         placement("hairclip_1.png", 1, 0, 5, 5, 60, 0)};
    return {panda};
}

bf::MyPets wearing(std::vector<std::string> accessories)
{
    // The stage is deliberately not the adult one: the tests still expect the adult picture and
    // placements, so the drawing must not follow this field.
    bf::MyPets pet{.animalId = "panda", .name = "Bo", .age = 4, .stage = "Teenager"};
    // Order and duplicates are kept, so a test can bind the same accessory twice.
    for (std::string& id : accessories)
        pet.accessoriesBind.push_back(bf::MyPetsAccessory{.accessory_id = std::move(id)});
    return pet;
}

CoinsControls* coinsOf(HomePage& home)
{
    // Items that are not graphics objects give a null pointer here, which the cast passes on as
    // null, so they are skipped.
    for (QGraphicsItem* item : home.scene()->items())
        if (auto* coins = qobject_cast<CoinsControls*>(item->toGraphicsObject()))
            return coins;
    return nullptr;
}

qreal rightEdge(const QGraphicsItem& item)
{
    // Measures the children, not the item's own rectangle, and in scene coordinates, so controls
    // with different parents can be compared.
    return item.mapRectToScene(item.childrenBoundingRect()).right();
}

} // namespace

class HomePageTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<ScreenFixture> m_fixture;

    HomePage* openHome(std::optional<bf::User> user, std::optional<bf::MyPets> pet)
    {
        // The records must be in place before the route runs, because the new page fills its
        // controllers from them. An empty optional also clears what an earlier test left.
        Global::animals = catalogue();
        Global::user = std::move(user);
        Global::myPet = std::move(pet);
        Global::replaceAll(u"/HomePage");
        return ScreenFixture::topAs<HomePage>();
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_fixture = std::make_unique<ScreenFixture>();
        QVERIFY2(m_fixture->setUpError().isEmpty(), qPrintable(m_fixture->setUpError()));
        m_fixture->openGame();
        // The start route settles first (no stored player: the welcome screen).
        QTRY_VERIFY_WITH_TIMEOUT(ScreenFixture::topPage() && ScreenFixture::topPage()->inherits("WelcomePage"), 15000);
    }

    void cleanupTestCase() { m_fixture.reset(); }

    void controllersFollowTheRecords()
    {
        const bf::User player{.id = "7", .fullName = "Lan", .token = "t", .coin = 35};
        HomePage* home = openHome(player, wearing({}));
        QVERIFY(home);
        // Addresses are compared, so an equal but separate controller in the registry would fail.
        QCOMPARE(ControllerRegistry::find<UserController>(), &home->userController());
        QCOMPARE(ControllerRegistry::find<MyPetsController>(), &home->petController());
        QCOMPARE(home->userController().user.value(), player);
        QCOMPARE(home->petController().pet.value(), wearing({}));
        QCOMPARE(home->nameText()->text(), QStringLiteral("Bo"));
        QCOMPARE(coinsOf(*home)->shownCount(), QStringLiteral("35"));

        // Changes made elsewhere (quiz, shop) show without a new home screen.
        bf::MyPets renamed = wearing({"glass_1.png"});
        renamed.name = "Bo Bo";
        home->petController().updateDisplay(renamed);
        // The coin is edited in place and then announced with notify, whereas the pet goes through
        // updateDisplay.
        home->userController().user.edit().coin = 40;
        home->userController().user.notify();
        QTRY_COMPARE(home->nameText()->text(), QStringLiteral("Bo Bo"));
        QTRY_COMPARE(coinsOf(*home)->shownCount(), QStringLiteral("40"));
        // The panda plus the glasses, which have a step-3 placement.
        QCOMPARE(home->petPicture()->pictures().size(), 2);

        // A new home screen makes a fresh pair from the application's values.
        HomePage* again = openHome(player, wearing({}));
        QVERIFY(again && again != home);
        QCOMPARE(ControllerRegistry::find<MyPetsController>(), &again->petController());
        // The new name was given only to the old page's controller; openHome has put "Bo" back
        // into Global.
        QCOMPARE(again->petController().pet.value().name, std::optional<std::string>("Bo"));
    }

    void nothingKnownStillOpens()
    {
        HomePage* home = openHome(std::nullopt, std::nullopt);
        QVERIFY(home);
        QCOMPARE(home->userController().user.value(), bf::User{});
        QCOMPARE(home->petController().pet.value(), bf::MyPets{});
        QCOMPARE(home->nameText()->text(), QString());
        QCOMPARE(coinsOf(*home)->shownCount(), QStringLiteral("0"));
        // The bottom picture is there even when no animal is known.
        QCOMPARE(home->petPicture()->pictures().size(), 1);
    }

    void petWearsItsAdultPlacements()
    {
        // Bound twice, and a clip placed only on the newborn picture: the glasses are drawn once.
        HomePage* home = openHome(bf::User{}, wearing({"glass_1.png", "hairclip_1.png", "glass_1.png"}));
        QVERIFY(home);
        PetPicture* pet = home->petPicture();
        const bf::LayeredPicture& layers = pet->layers();
        // Three bound ids give two layers: the panda and one pair of glasses. The repeat and the
        // clip without an adult placement add nothing.
        QCOMPARE(layers.size(), std::size_t(2));
        QCOMPARE(layers[0].source, bf::PictureLayer::Source::Network);
        QCOMPARE(layers[0].address, Global::backend().api("Images/panda/adult_3.png"));
        QCOMPARE(layers[0].width, std::optional<double>(250));
        QCOMPARE(layers[1].address, std::string("assets/v2_images/glass_1.png"));

        PictureItem* glasses = pet->pictures().at(1);
        QCOMPARE(glasses->pos(), QPointF(40, 30));
        QCOMPARE(glasses->size().width(), 80.0);
        // The catalogue's rotate of 50 is expected as 90 degrees on the item, so the two values
        // are not in the same unit.
        QCOMPARE(glasses->rotation(), 90.0);
        // Turning about the middle keeps the glasses in place; Qt's default origin, the top left
        // corner, would swing them away.
        QCOMPARE(glasses->transformOriginPoint(), QRectF(QPointF(0, 0), glasses->size()).center());

        // The adult picture arrives from the backend: 250 wide, its bottom 69 above the canvas's.
        QTRY_VERIFY_WITH_TIMEOUT(pet->pictures().front()->isReady(), 15000);
        QCOMPARE(pet->size().width(), 250.0);
        QVERIFY(pet->size().height() > 0);
        QCOMPARE(pet->pos().x(), 220.0);
        // The picture is anchored by its bottom edge at 431, whatever height it arrives with.
        QCOMPARE(pet->pos().y() + pet->size().height(), 500.0 - 69.0);

        // Taking the glasses off keeps the same bottom picture.
        PictureItem* bottom = pet->pictures().front();
        home->petController().updateDisplay(wearing({}));
        QTRY_COMPARE(pet->pictures().size(), 1);
        QCOMPARE(pet->pictures().front(), bottom);
    }

    void controlsOpenTheirScreens_data()
    {
        // A column of this type needs the metatype declaration at the top.
        QTest::addColumn<HomeControl>("control");
        QTest::newRow("shop") << HomeControl::Shop;
        QTest::newRow("information") << HomeControl::Information;
        QTest::newRow("donate") << HomeControl::Donate;
        QTest::newRow("email") << HomeControl::Email;
        QTest::newRow("settings") << HomeControl::Settings;
        QTest::newRow("about") << HomeControl::About;
        QTest::newRow("videos") << HomeControl::Videos;
        QTest::newRow("game") << HomeControl::Game;
    }

    void controlsOpenTheirScreens()
    {
        QFETCH(HomeControl, control);
        HomePage* home = openHome(bf::User{}, wearing({}));
        QVERIFY(home);
        // Waits for pages of the previous row to go, since the depth is compared again below.
        QTRY_COMPARE(Global::pages()->depth(), 1);

        // Without a screen behind it a control opens nothing.
        HomePage::setDestination(control, {});
        ScreenFixture::tap(*home, *home->control(control));
        QCOMPARE(Global::pages()->depth(), 1);

        QPointer<QWidget> opened;
        // The factory records the page it makes, so the test can tell both that it was called and
        // that this very page is on top.
        HomePage::setDestination(control, [&opened] { return opened = new MainScaffold; });
        ScreenFixture::tap(*home, *home->control(control));
        QVERIFY(opened);
        QCOMPARE(ScreenFixture::topPage(), opened.data());
        Global::back();
        QTRY_COMPARE(ScreenFixture::topPage(), home);
        // The factory refers to the local pointer above, so it must not stay set for a later tap
        // once this function has ended.
        HomePage::setDestination(control, {});
    }

    void rightColumnKeepsItsEdge()
    {
        HomePage* home = openHome(bf::User{}, wearing({}));
        QVERIFY(home);
        const qreal edge = rightEdge(*home->control(HomeControl::Settings));
        // About ends 25 units left of the shared edge: with Settings ending at 980, it would end
        // at 955.
        QCOMPARE(rightEdge(*home->control(HomeControl::About)) + 25, edge);
        QCOMPARE(rightEdge(*home->control(HomeControl::Videos)), edge);
    }
};

QTEST_MAIN(HomePageTest)
#include "tst_home_page.moc"
