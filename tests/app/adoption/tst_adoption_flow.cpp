// SPDX-License-Identifier: MIT
// A player without account from the welcome screen to the home screen: the name, the animal, the
// pet's name, what each step stores (nothing until the pet is named), the validation messages,
// and the start route taking the player home afterwards. A signed-in player's picks go to the
// backend instead.
#include <QTest>


#include "components/form/action_button.h"
#include "components/form/input_field.h"
#include "functions/global.h"
#include "functions/local_storage.h"
#include "get_controller/pet_add_controller.h"
#include "get_controller/user_controller.h"
#include "json.h"
#include "my_app.h"
#include "objects/pets/my_pets.h"
#include "objects/user.h"
#include "pages/home/home_page.h"
#include "pages/login/choose_animal_name_page.h"
#include "pages/login/choose_animal_page.h"
#include "pages/login/play_without_account_page.h"
#include "platform/controller_registry.h"
#include "platform/page_stack.h"
#include "platform/input_sheet.h"
#include "platform/tap_area.h"
#include "platform/text_item.h"
#include "screen_fixture.h"

namespace {

bf::Json storedJson(StorageType key)
{
    const std::optional<QString> text = ScreenFixture::stored(key);
    return text ? bf::Json::parse(text->toStdString(), nullptr, false) : bf::Json();
}

} // namespace

class AdoptionFlowTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<ScreenFixture> m_fixture;

    // The game open on the play-without-account screen, pushed over the welcome screen.
    PlayWithoutAccountPage* openNaming()
    {
        m_fixture->resetState();
        m_fixture->openGame();
        const bool welcomed = QTest::qWaitFor(
            [] { return ScreenFixture::topPage() && ScreenFixture::topPage()->inherits("WelcomePage"); }, 15000);
        if (!welcomed) {
            qWarning("the start route did not show the welcome screen; the top page is %s",
                     ScreenFixture::topPage() ? ScreenFixture::topPage()->metaObject()->className() : "none");
            return nullptr;
        }
        Global::to(new PlayWithoutAccountPage);
        return ScreenFixture::topAs<PlayWithoutAccountPage>();
    }

    static bool enterThroughField(MainScaffold& page, InputField& field, const QString& text)
    {
        ScreenFixture::tap(page, field);
        if (!QTest::qWaitFor([] { return ScreenFixture::openSheet() != nullptr; }, 5000))
            return false;
        return ScreenFixture::answerSheet(text) && QTest::qWaitFor([&] { return field.text() == text; }, 5000);
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_fixture = std::make_unique<ScreenFixture>();
        QVERIFY2(m_fixture->setUpError().isEmpty(), qPrintable(m_fixture->setUpError()));
    }

    void cleanupTestCase() { m_fixture.reset(); }

    void withoutAccountToHome()
    {
        PlayWithoutAccountPage* naming = openNaming();
        QVERIFY(naming);
        QCOMPARE(naming->userController().user.value(), bf::User{});
        QCOMPARE(ControllerRegistry::find<UserController>(), &naming->userController());

        // "Okay!" on the fresh screen: the message, and the screen stays.
        ScreenFixture::tap(*naming, *naming->okayButton());
        QCOMPARE(naming->nameField()->errorText(), QStringLiteral("Please input your name"));
        QCOMPARE(ScreenFixture::topPage(), naming);

        // A name, cleared again, then the final one: the message follows each answer.
        QVERIFY(enterThroughField(*naming, *naming->nameField(), QStringLiteral("Lan")));
        QCOMPARE(naming->nameField()->errorText(), QString());
        QVERIFY(enterThroughField(*naming, *naming->nameField(), QString()));
        QCOMPARE(naming->nameField()->errorText(), QStringLiteral("Please input your name"));
        QVERIFY(enterThroughField(*naming, *naming->nameField(), QStringLiteral("Mai Anh")));
        QCOMPARE(naming->userController().user.value(), bf::User{.fullName = "Mai Anh"});

        ScreenFixture::tap(*naming, *naming->okayButton());
        QTRY_VERIFY(ScreenFixture::topAs<ChooseAnimalPage>());
        auto* choice = ScreenFixture::topAs<ChooseAnimalPage>();
        QVERIFY(!ScreenFixture::stored(StorageType::User));

        // A pick without an account makes no request and asks for the pet's name.
        ScreenFixture::tap(*choice, *choice->animalTarget(QStringLiteral("rabbitpika")));
        QTRY_VERIFY(ScreenFixture::topAs<ChooseAnimalNamePage>());
        QCOMPARE(choice->petAddController().petAdd.value().animalId, std::optional<std::string>("rabbitpika"));
        auto* petName = ScreenFixture::topAs<ChooseAnimalNamePage>();

        ScreenFixture::tap(*petName, *petName->okayButton());
        QCOMPARE(petName->nameField()->errorText(), QStringLiteral("Please input your pet name"));
        QVERIFY(!ScreenFixture::stored(StorageType::MyPet));

        // Closing the pet-name screen keeps the name for the next pick, not in the new field.
        QVERIFY(enterThroughField(*petName, *petName->nameField(), QStringLiteral("Bông")));
        ScreenFixture::tap(*petName, *petName->closeArea());
        QTRY_COMPARE(ScreenFixture::topPage(), choice);
        ScreenFixture::tap(*choice, *choice->animalTarget(QStringLiteral("panda")));
        QTRY_VERIFY(ScreenFixture::topAs<ChooseAnimalNamePage>() && ScreenFixture::topPage() != petName);
        petName = ScreenFixture::topAs<ChooseAnimalNamePage>();
        QCOMPARE(petName->nameField()->text(), QString());
        ScreenFixture::tap(*petName, *petName->nameField());
        QTRY_VERIFY(ScreenFixture::openSheet());
        QCOMPARE(ScreenFixture::openSheet()->text(), QStringLiteral("Bông"));
        // Three blanks are a name.
        QVERIFY(ScreenFixture::answerSheet(QStringLiteral("   ")));
        QTRY_COMPARE(petName->nameField()->text(), QStringLiteral("   "));

        ScreenFixture::tap(*petName, *petName->okayButton());
        QTRY_VERIFY_WITH_TIMEOUT(ScreenFixture::topAs<HomePage>(), 15000);

        const bf::Json user = storedJson(StorageType::User);
        QVERIFY(user.is_object());
        QCOMPARE(user.value("fullName", ""), std::string("Mai Anh"));
        QVERIFY(user.at("token").is_null() && user.at("id").is_null() && user.at("coin").is_null());
        const bf::MyPets pet = bf::MyPets::fromJson(storedJson(StorageType::MyPet));
        QCOMPARE(pet.animalId, std::optional<std::string>("panda"));
        QCOMPARE(pet.name, std::optional<std::string>("   "));
        QCOMPARE(pet.age, std::optional<std::int64_t>(0));
        QCOMPARE(pet.stage, std::optional<std::string>("Newborn"));
        QVERIFY(!pet.id && !pet.userId && pet.accessories.empty() && pet.accessoriesBind.empty());

        auto* home = ScreenFixture::topAs<HomePage>();
        QCOMPARE(home->nameText()->text(), QStringLiteral("   "));

        // A new start lands on the home screen again.
        m_fixture->openGame();
        QTRY_VERIFY_WITH_TIMEOUT(ScreenFixture::topAs<HomePage>(), 15000);

        // A stray tap on the avatar, then the pet's own kind: home again with the same pet, not a
        // new Newborn over it. Another kind still asks for a new pet's name.
        home = ScreenFixture::topAs<HomePage>();
        ScreenFixture::tap(*home, *home->avatar());
        QTRY_VERIFY(ScreenFixture::topAs<ChooseAnimalPage>());
        choice = ScreenFixture::topAs<ChooseAnimalPage>();
        ScreenFixture::tap(*choice, *choice->animalTarget(QStringLiteral("panda")));
        QTRY_VERIFY_WITH_TIMEOUT(ScreenFixture::topAs<HomePage>(), 15000);
        QCOMPARE(bf::MyPets::fromJson(storedJson(StorageType::MyPet)), pet);
        QCOMPARE(Global::myPet, std::optional(pet));
        home = ScreenFixture::topAs<HomePage>();
        ScreenFixture::tap(*home, *home->avatar());
        QTRY_VERIFY(ScreenFixture::topAs<ChooseAnimalPage>());
        choice = ScreenFixture::topAs<ChooseAnimalPage>();
        ScreenFixture::tap(*choice, *choice->animalTarget(QStringLiteral("rhino")));
        QTRY_VERIFY(ScreenFixture::topAs<ChooseAnimalNamePage>());
        QCOMPARE(bf::MyPets::fromJson(storedJson(StorageType::MyPet)), pet);
    }

    void unsavedPetKeepsThePlayerHere()
    {
        PlayWithoutAccountPage* naming = openNaming();
        QVERIFY(naming);
        naming->userController().user.edit().fullName = "Mai";
        Global::to(new ChooseAnimalPage);
        QTRY_VERIFY(ScreenFixture::topAs<ChooseAnimalPage>());
        ScreenFixture::topAs<ChooseAnimalPage>()->pickAnimal(QStringLiteral("saola"));
        QTRY_VERIFY(ScreenFixture::topAs<ChooseAnimalNamePage>());
        auto* petName = ScreenFixture::topAs<ChooseAnimalNamePage>();
        QVERIFY(enterThroughField(*petName, *petName->nameField(), QStringLiteral("Sao")));

        // A store that cannot be written: the player is told and stays, name and all.
        LocalStorage::openAt(QStringLiteral("/proc/brackenfold-nowhere/store.sqlite"));
        ScreenFixture::tap(*petName, *petName->okayButton());
        QTRY_VERIFY(ScreenFixture::openDialog());
        QCOMPARE(ScreenFixture::topPage(), petName);
        QCOMPARE(petName->nameField()->text(), QStringLiteral("Sao"));
        m_fixture->resetState();
    }

    void signedInPlayer()
    {
        m_fixture->resetState();
        const std::string token = m_fixture->server().signUp("adopter");
        QVERIFY(!token.empty());
        QCOMPARE(m_fixture->server()
                     .call("POST", "/pets/add", bf::Json{{"animalId", "saola"}, {"name", "Sao"}}, token)
                     .status,
                 200);
        QFuture<std::optional<bool>> signedIn = LocalStorage::setUser(bf::User{.fullName = "Adopter", .token = token});
        QVERIFY(QTest::qWaitFor([&] { return signedIn.isFinished(); }, 5000));

        // No active animal yet: the start route asks for one.
        m_fixture->openGame();
        QTRY_VERIFY_WITH_TIMEOUT(ScreenFixture::topAs<ChooseAnimalPage>(), 15000);

        // An animal that has a pet already goes straight home with it.
        ScreenFixture::topAs<ChooseAnimalPage>()->pickAnimal(QStringLiteral("saola"));
        QTRY_VERIFY_WITH_TIMEOUT(ScreenFixture::topAs<HomePage>(), 15000);
        QCOMPARE(ScreenFixture::stored(StorageType::ActiveAnimal), std::optional<QString>(QStringLiteral("saola")));
        auto* home = ScreenFixture::topAs<HomePage>();
        QCOMPARE(home->nameText()->text(), QStringLiteral("Sao"));

        // The avatar leaves the animal choice as the only page.
        ScreenFixture::tap(*home, *home->avatar());
        QTRY_VERIFY(ScreenFixture::topAs<ChooseAnimalPage>());
        QCOMPARE(Global::pages()->depth(), 1);

        // One without a pet gets a name and is made on the backend.
        auto* choice = ScreenFixture::topAs<ChooseAnimalPage>();
        choice->pickAnimal(QStringLiteral("rhino"));
        QTRY_VERIFY_WITH_TIMEOUT(ScreenFixture::topAs<ChooseAnimalNamePage>(), 15000);
        auto* petName = ScreenFixture::topAs<ChooseAnimalNamePage>();
        QVERIFY(enterThroughField(*petName, *petName->nameField(), QStringLiteral("Tê Giác")));
        // A double tap adds it once: a second add would be refused with a red dialog.
        ScreenFixture::tap(*petName, *petName->okayButton());
        ScreenFixture::tap(*petName, *petName->okayButton());
        QTRY_VERIFY_WITH_TIMEOUT(ScreenFixture::topAs<HomePage>(), 15000);
        QVERIFY(!ScreenFixture::openDialog());
        QCOMPARE(ScreenFixture::stored(StorageType::ActiveAnimal), std::optional<QString>(QStringLiteral("rhino")));
        QCOMPARE(ScreenFixture::topAs<HomePage>()->nameText()->text(), QStringLiteral("Tê Giác"));
        const bf::test::Reply rhino = m_fixture->server().call("GET", "/pets?animal_id=rhino", std::nullopt, token);
        QCOMPARE(rhino.envelope.value.value_or(bf::Json()).value("name", ""), std::string("Tê Giác"));
        // Nothing of a signed-in player's pet is kept locally.
        QVERIFY(!ScreenFixture::stored(StorageType::MyPet));
    }
};

QTEST_MAIN(AdoptionFlowTest)
#include "tst_adoption_flow.moc"
