// SPDX-License-Identifier: MIT
// The placement editor: what it loads for each choice, what it refuses to save, and a placement
// dragged, turned and saved by the administrator, read back from the backend's catalogue and
// used at once by the home screen's pet.
#include <QComboBox>
#include <QSlider>
#include <QTest>

#include "components/fixed_image.h"
#include "components/pet_picture.h"
#include "functions/administrator.h"
#include "functions/global.h"
#include "pages/home/home_page.h"
#include "pages/shop/accessory_grid.h"
#include "pages/shop/shop_config_page.h"
#include "pages/shop/shop_page.h"
#include "platform/page_stack.h"
#include "platform/picture_item.h"
#include "platform/tap_area.h"
#include "shop_fixture.h"
#include "platform/deployment_for_tests.h"

namespace {

// Takes the placement editor from opening to a saved placement, on one backend and one
// administrator account shared by both tests. openEditor() goes the player's way, home, shop,
// editor button; the tests then work the editor's controls and compare its edited() record. A save
// is looked for in the backend's catalogue, in Global::animals and on the home screen's pet.
// openHome() fetches the catalogue anew, so changes that one test makes to Global::animals do not
// reach the next. placementIn() matches on animal, accessory, stage and growth together, and its
// pointer is good only while the searched vector is left unchanged.
const bf::PetAccessory* placementIn(const std::vector<bf::DataAnimal>& animals, const std::string& animalId,
                                    const std::string& accessoryId, std::int64_t stage, std::int64_t grow)
{
    for (const bf::DataAnimal& animal : animals)
        for (const bf::PetAccessory& placement : animal.accessories)
            if (placement.animal_id == animalId && placement.accessory_id == accessoryId
                && placement.animal_stage == stage && placement.animal_stage_grow == grow)
                return &placement;
    return nullptr;
}

} // namespace

class ShopConfigPageTest : public QObject {
    Q_OBJECT

private:
    // Held by pointer so that the backend and window start in initTestCase() and end in
    // cleanupTestCase(), not with the test object itself.
    std::unique_ptr<ShopFixture> m_fixture;
    bf::User m_administrator;

    // Gives null when any step on the way fails, a shop without an editor button included, so each
    // test checks the result before using it.
    ShopConfigPage* openEditor(std::vector<bf::MyPetsAccessory> worn = {})
    {
        bf::MyPets pet{.animalId = "saola", .name = "Sao", .age = 0, .stage = "Newborn"};
        // The same list fills both fields; the copy has to come first, since worn has no
        // dependable content after the move.
        pet.accessories = worn;
        pet.accessoriesBind = std::move(worn);
        HomePage* home = m_fixture->openHome(m_administrator, pet);
        ShopPage* shop = home ? m_fixture->openShop(*home) : nullptr;
        if (!shop || !shop->editorButton())
            return nullptr;
        ScreenFixture::tap(*shop, *shop->editorButton());
        ShopConfigPage* editor = nullptr;
        return QTest::qWaitFor([&] { return (editor = ScreenFixture::topAs<ShopConfigPage>()) != nullptr; }, 5000)
                   ? editor
                   : nullptr;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_fixture = std::make_unique<ShopFixture>();
        const QString notStarted = m_fixture->startAtWelcome();
        QVERIFY2(notStarted.isEmpty(), qPrintable(notStarted));
        // The account comes first: the grant names its user, and setAdministrator() needs the id
        // that the backend gave it. The grant counts on the backend, the id in the game, and
        // saving from the editor needs the account known to both.
        m_administrator = m_fixture->signedInUser("placer", 0, "saola");
        QVERIFY(m_administrator.id && m_administrator.hasToken());
        QVERIFY(m_fixture->server().runCommand({QStringLiteral("grant-admin"), QStringLiteral("placer")}));
        deployment::for_tests::setAdministrator(*m_administrator.id);
    }

    void cleanupTestCase()
    {
        // The administrator is set outside the fixture, so destroying the fixture would not clear
        // it.
        deployment::for_tests::setAdministrator(std::nullopt);
        m_fixture.reset();
    }

    void loadsStoredPlacementsOrKeepsTheWidth()
    {
        ShopConfigPage* editor = openEditor();
        QVERIFY(editor);
        const std::string first = Global::animals.front().id;
        // The state before any choice: the first animal, stage 1, growth 0, width 100, and no
        // accessory id.
        QCOMPARE(editor->edited(), (bf::PetAccessory{.animal_id = first, .animal_stage = 1, .animal_stage_grow = 0,
                                                     .width = 100.0, .x = 0.0, .y = 0.0, .rotate = 0.0}));
        QVERIFY(!editor->accessory());

        // Nothing chosen: nothing is sent.
        ScreenFixture::tap(*editor, *editor->saveButton());
        // Reading the text also closes the dialog, which would otherwise lie over the grid for the
        // next tap.
        QCOMPARE(ShopFixture::takeDialogText(), QStringLiteral("Please pick a accessory"));

        // A stored placement is loaded whole, and the width slider shows it.
        const bf::PetAccessory stored = *placementIn(Global::animals, first, "glass_1.png", 1, 0);
        ScreenFixture::tap(*editor, *editor->grid()->cell(0));
        QCOMPARE(editor->edited(), stored);
        // The slider holds whole numbers only, so it shows the width rounded while the record
        // keeps the stored value exactly.
        QCOMPARE(editor->widthSlider()->value(), qRound(*stored.width));
        QTRY_COMPARE(editor->grid()->picture(0)->opacity(), 0.5);
        QTRY_VERIFY(editor->accessory());
        QCOMPARE(editor->accessory()->currentLeft(), stored.x.value_or(0));
        QCOMPARE(editor->accessory()->currentTop(), stored.y.value_or(0));

        // Without one: the last width, at the corner, unturned.
        std::erase_if(Global::animals.front().accessories, [](const bf::PetAccessory& placement) {
            // Growth is left out on purpose of the match: every stage 1 entry of this accessory
            // goes, the one for growth 0 that the editor looks up among them. Only the game's copy
            // changes, not the backend.
            return placement.accessory_id == "glass_2.png" && placement.animal_stage == 1;
        });
        // Set while the first accessory is still chosen. The next one has no placement of its own
        // and takes over this 60, but not the first one's position or turn.
        editor->widthSlider()->setValue(60);
        editor->selectIndex(1);
        QCOMPARE(editor->edited().width, std::optional<double>(60));
        QCOMPARE(editor->edited().x, std::optional<double>(0));
        QCOMPARE(editor->edited().y, std::optional<double>(0));
        QCOMPARE(editor->edited().rotate, std::optional<double>(0));

        // Out of the sliders' ranges: they show their ends, the record keeps its values until moved.
        for (bf::PetAccessory& placement : Global::animals.front().accessories)
            if (placement.accessory_id == "hairclip_1.png" && placement.animal_stage == 1
                && placement.animal_stage_grow == 0) {
                // Both values lie above the sliders' upper end of 200.
                placement.width = 250.0;
                placement.rotate = 260.0;
            }
        editor->selectIndex(2);
        // QSlider limits a value to its range, so 250 and 260 both show as 200. That limited value
        // must not flow back into the record, or merely choosing an accessory would alter its
        // placement.
        QCOMPARE(editor->widthSlider()->value(), 200);
        QCOMPARE(editor->turnSlider()->value(), 200);
        QCOMPARE(editor->edited().width, std::optional<double>(250));
        QCOMPARE(editor->edited().rotate, std::optional<double>(260));
        // Moving one slider writes only its own value: the width becomes 150, while the turn stays
        // at 260 although its slider shows 200.
        editor->widthSlider()->setValue(150);
        QCOMPARE(editor->edited().width, std::optional<double>(150));
        QCOMPARE(editor->edited().rotate, std::optional<double>(260));
    }

    void draggedTurnedAndSaved()
    {
        // The pet wears the glasses from the start, so that the home screen has something to move
        // once the new placement is saved.
        const std::vector<bf::MyPetsAccessory> glasses{{.accessory_id = "glass_1.png"}};
        ShopConfigPage* editor = openEditor(glasses);
        QVERIFY(editor);
        // Found by its data, because the position in the list depends on the catalogue's order.
        editor->animalChoice()->setCurrentIndex(editor->animalChoice()->findData(QStringLiteral("saola")));
        // Stages count from 1 and growth steps from 0: index 2 here becomes animal_stage 3, while
        // index 3 below stays animal_stage_grow 3, whatever number its label shows.
        editor->stageChoice()->setCurrentIndex(2);  // Adult
        editor->growthChoice()->setCurrentIndex(3); // 9
        ScreenFixture::tap(*editor, *editor->grid()->cell(0));
        QCOMPARE(editor->edited().animal_id, std::optional<std::string>("saola"));
        QCOMPARE(editor->edited().animal_stage, std::optional<std::int64_t>(3));
        QCOMPARE(editor->edited().animal_stage_grow, std::optional<std::int64_t>(3));
        QTRY_VERIFY(editor->accessory() && editor->accessoryPicture());
        // The key joins the address of the animal's picture for this stage and growth with the
        // accessory's id, so it differs as soon as either choice changes.
        QCOMPARE(editor->accessory()->identityKey().toString(),
                 QString::fromStdString(Global::backend().api("Images/saola/adult_3.png")) + QStringLiteral("_glass_1.png"));

        // The saola's picture has arrived: 250 wide, its bottom 10 above the canvas' bottom.
        QTRY_VERIFY_WITH_TIMEOUT(editor->animalPicture()->isReady(), 15000);
        const QRectF picture = editor->animalPicture()->sceneBoundingRect();
        QCOMPARE(picture.left(), 10.0);
        QCOMPARE(picture.width(), 250.0);
        QCOMPARE(picture.bottom(), 490.0);

        // 15 canvas units to the right: x follows exactly.
        const double x = editor->edited().x.value_or(0);
        const double y = editor->edited().y.value_or(0);
        ShopFixture::drag(*editor, *editor->accessoryPicture(), 15, 0);
        QCOMPARE(editor->edited().x, std::optional<double>(x + 15));
        QVERIFY(qAbs(editor->edited().y.value_or(-1) - y) < 1e-9); // window units to canvas units and back

        // A turn of 50 is a quarter turn clockwise.
        editor->turnSlider()->setValue(50);
        // One unit is 1.8 degrees: 50 * 1.8 = 90. The record and the backend keep the slider's 50;
        // only the picture is turned in degrees.
        QTRY_COMPARE(editor->accessoryPicture()->rotation(), 90.0);

        ScreenFixture::tap(*editor, *editor->saveButton());
        // The backend's catalogue, read back, carries the new place.
        const bf::PetAccessory* saved = nullptr;
        // Lives outside the polling expression because saved points into it. Each round fetches
        // the catalogue, looks the placement up again and then tests it; only the last part of the
        // comma expression decides. The old x keeps the wait going until the save has arrived.
        std::vector<bf::DataAnimal> onServer;
        QTRY_VERIFY_WITH_TIMEOUT((onServer = m_fixture->catalogue(),
                                  saved = placementIn(onServer, "saola", "glass_1.png", 3, 3), saved && saved->x == x + 15),
                                 15000);
        QCOMPARE(saved->x, std::optional<double>(x + 15));
        QCOMPARE(saved->rotate, std::optional<double>(50));
        // The game's own catalogue is updated apart from the backend's, so it gets its own wait.
        QTRY_COMPARE(placementIn(Global::animals, "saola", "glass_1.png", 3, 3)->x, std::optional<double>(x + 15));

        // The home screen's pet, below the shop and the editor, wears it at the new place.
        auto* home = qobject_cast<HomePage*>(Global::pages()->pageAt(0));
        QVERIFY(home);
        // The animal is picture 0 and the glasses picture 1. The count is awaited first, since
        // at(1) needs both to be there.
        QTRY_COMPARE(home->petPicture()->pictures().size(), 2);
        QTRY_COMPARE(home->petPicture()->pictures().at(1)->pos().x(), x + 15);
        QTRY_COMPARE(home->petPicture()->pictures().at(1)->rotation(), 90.0);
    }
};

QTEST_MAIN(ShopConfigPageTest)
#include "tst_shop_config_page.moc"
