// SPDX-License-Identifier: MIT
// The shop: buying for 10 coins, putting on and taking off, for a player without account (kept
// across a restart) and for a signed-in one (the backend first, a failed request changes
// nothing), and the administrator's way to the placement editor.
#include <QTest>

#include "components/pet_picture.h"
#include "functions/administrator.h"
#include "functions/global.h"
#include "get_controller/my_pets_controller.h"
#include "get_controller/user_controller.h"
#include "my_app.h"
#include "pages/home/home_page.h"
#include "pages/shop/accessory_grid.h"
#include "pages/shop/shop_config_page.h"
#include "pages/shop/shop_page.h"
#include "platform/controller_registry.h"
#include "platform/page_stack.h"
#include "platform/picture_item.h"
#include "platform/tap_area.h"
#include "shop_fixture.h"
#include "platform/deployment_for_tests.h"

namespace {

// Taps its way through the shop as a player would and checks that controllers, widgets and saved
// copies agree after a step. One ShopFixture serves the whole run: it opens home, then the shop
// above it, and init resets its state before each test. Tapping the same cell moves an accessory
// from unowned to owned, then worn, then taken off. Without an account the saved copy is the local
// store; with one it is the server's. The last test stops the server after its setup and starts it
// again at the end.
const std::vector<bf::MyPetsAccessory> kGlasses{{.accessory_id = "glass_1.png"}};

bf::MyPets saola()
{
    return bf::MyPets{.animalId = "saola", .name = "Sao", .age = 0, .stage = "Newborn"};
}

// An entry that was never written gives nullopt, so a test can tell a missing pet from a stored
// one. It reads the store itself, not the controller, and so shows what a restart would find.
std::optional<bf::MyPets> storedPet()
{
    const std::optional<QString> text = ScreenFixture::stored(StorageType::MyPet);
    if (!text)
        return std::nullopt;
    return bf::MyPets::fromJson(bf::json::parse(text->toStdString()));
}

// Text that parses to something other than an object, such as a JSON null, counts as no user, the
// same as a missing entry.
std::optional<bf::User> storedUser()
{
    const std::optional<QString> text = ScreenFixture::stored(StorageType::User);
    if (!text)
        return std::nullopt;
    const bf::Json json = bf::json::parse(text->toStdString());
    return json.is_object() ? std::optional(bf::User::fromJson(json)) : std::nullopt;
}

} // namespace

class ShopPageTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<ShopFixture> m_fixture;

    // Home comes first because the shop is opened from it. A home that did not open gives nullptr,
    // which the callers catch with QVERIFY.
    ShopPage* openShop(std::optional<bf::User> user, std::optional<bf::MyPets> pet)
    {
        HomePage* home = m_fixture->openHome(std::move(user), std::move(pet));
        return home ? m_fixture->openShop(*home) : nullptr;
    }

    // Looks the controller up on each call, so after the restart in withoutAccount it reads the
    // one registered then. The result is a reference: a before-and-after comparison needs a copy.
    static const bf::MyPets& pet() { return ControllerRegistry::find<MyPetsController>()->pet.value(); }
    static const bf::User& user() { return ControllerRegistry::find<UserController>()->user.value(); }

private Q_SLOTS:
    // An empty text means the start succeeded; otherwise it is the reason, shown by QVERIFY2. When
    // this function fails, QtTest runs none of the tests.
    void initTestCase()
    {
        m_fixture = std::make_unique<ShopFixture>();
        const QString notStarted = m_fixture->startAtWelcome();
        QVERIFY2(notStarted.isEmpty(), qPrintable(notStarted));
    }

    void cleanupTestCase() { m_fixture.reset(); }

    // QtTest calls this before each test function and again before each data row, so the five rows
    // of the editor test also begin with a reset.
    void init() { m_fixture->resetState(); }

    void withoutAccount()
    {
        // Nine is one coin short of the price, the nearest balance that must be refused.
        const bf::User player{.fullName = "Mai", .coin = 9};
        Global::user = player;
        ShopPage* shop = openShop(player, saola());
        QVERIFY(shop);
        // Cells 0 to 10 hold accessories, so 11 is also where the loop over empty cells starts
        // further down. A change in the number of accessories affects both places.
        QCOMPARE(shop->grid()->itemCount(), 11);
        // Home stays at the bottom of the page stack while the shop is open. Its picture is
        // compared later, to show that dressing the pet in the shop reaches the page below too.
        HomePage* home = qobject_cast<HomePage*>(Global::pages()->pageAt(0));
        QVERIFY(home);

        // 9 coins: the message and nothing else.
        ScreenFixture::tap(*shop, *shop->grid()->cell(0));
        QCOMPARE(ShopFixture::takeDialogText(), QStringLiteral("Not enough coins!"));
        QCOMPARE(pet(), saola());
        QCOMPARE(user().coin, std::optional<std::int64_t>(9));
        QVERIFY(shop->badge(0)->isVisible());

        // Exactly 10: owned, nothing left, the badge gone, the pet still bare.
        ControllerRegistry::find<UserController>()->user.edit().coin = 10;
        // The coin was changed in place through edit(); notify() then announces it. The balance is
        // now 10, the boundary case for a price of 10.
        ControllerRegistry::find<UserController>()->user.notify();
        ScreenFixture::tap(*shop, *shop->grid()->cell(0));
        QCOMPARE(pet().accessories, kGlasses);
        QVERIFY(pet().accessoriesBind.empty());
        // 10 - 10 = 0. A shop that asked for more than the price, not just the price itself, would
        // have refused this tap and left 10.
        QCOMPARE(user().coin, std::optional<std::int64_t>(0));
        QTRY_VERIFY(!shop->badge(0)->isVisible());
        // Only the bought cell loses its badge; the neighbour's must stay.
        QVERIFY(shop->badge(1)->isVisible());
        // One layer is the bare pet. Each accessory worn adds another, so owning the glasses
        // without wearing them still gives 1, and wearing them gives 2.
        QCOMPARE(shop->petPicture()->layers().size(), std::size_t(1));

        // Owned: a tap puts it on, dimmed in the grid and drawn on the pet here and at home.
        ScreenFixture::tap(*shop, *shop->grid()->cell(0));
        // Without an account no request has to finish, so the controller is compared straight
        // after the tap. The widgets below are polled with QTRY, since they may follow a little
        // later.
        QCOMPARE(pet().accessoriesBind, kGlasses);
        QTRY_COMPARE(shop->grid()->picture(0)->opacity(), 0.5);
        QTRY_COMPARE(shop->petPicture()->layers().size(), std::size_t(2));
        QTRY_COMPARE(home->petPicture()->layers().size(), std::size_t(2));
        // Layer 0 is the pet and layer 1 the glasses; the address is the picture folder followed
        // by the accessory's id.
        QCOMPARE(shop->petPicture()->layers()[1].address, std::string("assets/v2_images/glass_1.png"));

        // The empty cells do nothing.
        for (int index = 11; index < AccessoryGrid::kCellCount; ++index)
            ScreenFixture::tap(*shop, *shop->grid()->emptyCell(index));
        QVERIFY(!ScreenFixture::openDialog());
        QCOMPARE(pet().accessories, kGlasses);
        QCOMPARE(pet().accessoriesBind, kGlasses);

        // Stored, binding included: a restart finds the pet dressed and the coins spent.
        QCOMPARE(storedPet()->accessoriesBind, kGlasses);
        QCOMPARE(storedUser()->coin, std::optional<std::int64_t>(0));
        m_fixture->openGame();
        // topAs gives null until a home page is on top, so the pointer is fetched only after this
        // wait. From here on the test uses the new home and reopens the shop, not the pages from
        // before the restart.
        QTRY_VERIFY_WITH_TIMEOUT(ScreenFixture::topAs<HomePage>(), 15000);
        HomePage* restarted = ScreenFixture::topAs<HomePage>();
        QCOMPARE(restarted->petController().pet.value().accessories, kGlasses);
        QCOMPARE(restarted->petController().pet.value().accessoriesBind, kGlasses);
        QCOMPARE(restarted->userController().user.value().coin, std::optional<std::int64_t>(0));

        // Taken off again: opaque, and the pet bare.
        shop = m_fixture->openShop(*restarted);
        QVERIFY(shop);
        ScreenFixture::tap(*shop, *shop->grid()->cell(0));
        QVERIFY(pet().accessoriesBind.empty());
        QTRY_COMPARE(shop->grid()->picture(0)->opacity(), 1.0);
        QTRY_COMPARE(shop->petPicture()->layers().size(), std::size_t(1));
        // Taking off must reach the store as well, or the next start would dress the pet again.
        QVERIFY(storedPet()->accessoriesBind.empty());
    }

    void signedIn()
    {
        const bf::User player = m_fixture->signedInUser("shopper", 10, "saola");
        // These two checks settle the starting point, a token and the price of exactly one
        // accessory, so that a later failure points at the purchase and not at the setup.
        QVERIFY(player.hasToken());
        QCOMPARE(player.coin, std::optional<std::int64_t>(10));
        ShopPage* shop = openShop(player, m_fixture->serverPet(player, "saola"));
        QVERIFY(shop);

        ScreenFixture::tap(*shop, *shop->grid()->cell(2));
        // The tap sets off a request, so the outcome is read only once the fixture reports that
        // nothing is under way.
        QVERIFY(ShopFixture::waitUntilIdle());
        const std::vector<bf::MyPetsAccessory> clip{{.accessory_id = "hairclip_1.png"}};
        QTRY_COMPARE(pet().accessories, clip);
        QCOMPARE(user().coin, std::optional<std::int64_t>(0));
        // Pet and coins are read back from the server too, which shows that the backend holds the
        // purchase and not only the page.
        QCOMPARE(m_fixture->serverPet(player, "saola")->accessories, clip);
        QCOMPARE(m_fixture->serverCoins("shopper"), std::optional<std::int64_t>(0));

        ScreenFixture::tap(*shop, *shop->grid()->cell(2));
        QVERIFY(ShopFixture::waitUntilIdle());
        QTRY_COMPARE(pet().accessoriesBind, clip);
        QCOMPARE(m_fixture->serverPet(player, "saola")->accessoriesBind, clip);

        ScreenFixture::tap(*shop, *shop->grid()->cell(2));
        QVERIFY(ShopFixture::waitUntilIdle());
        QTRY_VERIFY(pet().accessoriesBind.empty());
        QVERIFY(m_fixture->serverPet(player, "saola")->accessoriesBind.empty());
    }

    // The button needs an exact match of the two texts: "42 " would pass if ids were trimmed
    // first. In the last row both texts are empty and therefore equal, yet the button must stay
    // away, so an unset administrator matches nobody.
    void editorButtonIsTheAdministrators_data()
    {
        QTest::addColumn<QString>("administrator");
        QTest::addColumn<bool>("hasUser");
        QTest::addColumn<QString>("userId");
        QTest::addColumn<bool>("shown");
        QTest::newRow("the administrator") << "42" << true << "42" << true;
        QTest::newRow("another user") << "42" << true << "43" << false;
        QTest::newRow("same digits, more text") << "42" << true << "42 " << false;
        QTest::newRow("no user") << "42" << false << "" << false;
        QTest::newRow("nobody set, user without id") << "" << true << "" << false;
    }

    void editorButtonIsTheAdministrators()
    {
        QFETCH(QString, administrator);
        QFETCH(bool, hasUser);
        QFETCH(QString, userId);
        QFETCH(bool, shown);
        deployment::for_tests::setAdministrator(administrator.toStdString());
        std::optional<bf::User> player;
        // Two different cases: a player whose id is the empty text, and, when hasUser is false, no
        // player at all.
        if (hasUser)
            player = bf::User{.id = userId.toStdString(), .fullName = "Mai", .coin = 0};
        ShopPage* shop = openShop(player, saola());
        QVERIFY(shop);
        // A player who may not edit gets a null button, not a hidden one.
        QCOMPARE(shop->editorButton() != nullptr, shown);
        if (shown) {
            ScreenFixture::tap(*shop, *shop->editorButton());
            QTRY_VERIFY(ScreenFixture::topAs<ShopConfigPage>());
        }
        deployment::for_tests::setAdministrator(std::nullopt);
    }

    // The backend stops for this test and starts again after it.
    void failedRequestChangesNothing()
    {
        // Twenty coins cover the price twice over, so a refusal here cannot come from the balance.
        const bf::User player = m_fixture->signedInUser("unlucky", 20, "saola");
        ShopPage* shop = openShop(player, m_fixture->serverPet(player, "saola"));
        QVERIFY(shop);
        // A copy, because pet() refers to the controller's current value and would otherwise be
        // compared with itself.
        const bf::MyPets before = pet();
        // Stopped only now, since creating the account and reading the server's pet need it
        // running.
        m_fixture->server().stop();

        ScreenFixture::tap(*shop, *shop->grid()->cell(3));
        // Waits up to 20 seconds, as a request to a stopped server may take a while to fail.
        QVERIFY(ShopFixture::takeDialogText(20'000).has_value());
        QVERIFY(ShopFixture::waitUntilIdle());
        QCOMPARE(pet(), before);
        QCOMPARE(user().coin, std::optional<std::int64_t>(20));
        QVERIFY(shop->badge(3)->isVisible());
        QVERIFY(!ScreenFixture::stored(StorageType::MyPet));
        QVERIFY(!ScreenFixture::stored(StorageType::User));
        QVERIFY2(m_fixture->server().start(), qPrintable(m_fixture->server().output()));
        m_fixture->useServer();
    }
};

QTEST_MAIN(ShopPageTest)
#include "tst_shop_page.moc"
