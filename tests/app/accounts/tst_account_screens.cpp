// SPDX-License-Identifier: MIT
// The welcome, login and new-account screens driven like a player: taps on the canvas, the input
// sheet for every field, against the real server.
#include <QGraphicsItem>
#include <QTest>

#include "accounts_fixture.h"
#include "components/form/action_button.h"
#include "components/icon_button.h"
#include "functions/global.h"
#include "functions/local_storage.h"
#include "pages/login/bring_pet_page.h"
#include "pages/login/field_box.h"
#include "pages/login/login_page.h"
#include "pages/login/make_account_page.h"
#include "pages/login/okay_button.h"
#include "pages/login/welcome_page.h"
#include "platform/dialog_layer.h"
#include "platform/page_stack.h"

namespace {

// A click in the middle of `item`, where the player sees it.
void tap(MainScaffold* page, QGraphicsItem* item)
{
    // The item knows its place in scene coordinates, while the mouse event goes to the viewport,
    // so the centre is mapped first. A centre that lies outside the visible viewport would not hit
    // the item.
    const QPoint at = page->mapFromScene(item->sceneBoundingRect().center());
    QTest::mouseClick(page->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

// Polls the top page until it is a Page, for up to 15 seconds, with events handled meanwhile so
// that route changes can finish. On timeout it prints the fixture's situation and returns null.
// QVERIFY cannot be used here because it returns without a value, so the caller checks the
// pointer.
template <class Page>
Page* waitForTop(AccountsFixture& fixture)
{
    Page* page = nullptr;
    // The cast result is stored by the condition itself, so the pointer returned is the one seen
    // by the last, successful poll.
    if (QTest::qWaitFor([&] { return (page = qobject_cast<Page*>(fixture.top())) != nullptr; }, 15'000))
        return page;
    qWarning("%s", qPrintable(fixture.situation()));
    return nullptr;
}

using Field = MakeAccountPage::Field;

} // namespace

// One fixture, with one server, serves all the tests here, and the accounts made on that server
// have names that differ from test to test (fox, mit_..., owl, bear). A new test that registers a
// name needs one of its own.
class TestAccountScreens : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<AccountsFixture> fixture;

    WelcomePage* openWelcome()
    {
        // Leaves the welcome page alone on the stack. refusedLoginKeepsTheScreen counts on this:
        // depth 2 with the login page above it, and 1 after going back.
        Global::replaceAll(u"/WelcomePage");
        return waitForTop<WelcomePage>(*fixture);
    }

    // Fills one field of the new-account form through its box and the input sheet.
    bool fill(MakeAccountPage* page, Field field, const QString& hint, const QString& text)
    {
        // The member pointer picks both the box to tap and, later, the value to compare. The hint
        // passed on ties the open sheet to the intended field, so a tap that opens a neighbour's
        // sheet can be told apart.
        tap(page, page->box(field));
        return fixture->answerInput(text, hint);
    }

private Q_SLOTS:
    void initTestCase()
    {
        fixture = std::make_unique<AccountsFixture>();
        // The constructor cannot fail a test by itself, so it keeps its error as text for this
        // check. When initTestCase fails, Qt Test runs none of the test functions.
        QVERIFY2(fixture->setUpError().isEmpty(), qPrintable(fixture->setUpError()));
    }
    // With the dot this destroys the fixture; init() uses the arrow, which calls the fixture's own
    // reset() and keeps its window and server.
    void cleanupTestCase() { fixture.reset(); }
    // Qt Test calls this before each test function and again before each data row, so rows do not
    // inherit a player or a pet from one another.
    void init() { fixture->reset(); }

    // A new player makes an account, lands on the animal choice, logs out and logs in again.
    void registerThenLoginReachAnimalChoice()
    {
        WelcomePage* welcome = openWelcome();
        QVERIFY(welcome);
        tap(welcome, welcome->makeAccountButton());
        auto* form = waitForTop<MakeAccountPage>(*fixture);
        QVERIFY(form);

        QVERIFY(fill(form, &bf::UsersRegister::fullName, "Input your name", "Little Fox"));
        QVERIFY(fill(form, &bf::UsersRegister::username, "Input your username", "fox"));
        QVERIFY(fill(form, &bf::UsersRegister::password, "Input your pasword", "secret"));
        QVERIFY(fill(form, &bf::UsersRegister::rePassword, "Confirm your pasword", "secret"));
        // The texts are polled because a box may show its new value a little after the sheet has
        // been answered. Passwords appear as one star per character: "secret" has six.
        QTRY_COMPARE(form->box(&bf::UsersRegister::username)->shownText(), QStringLiteral("fox"));
        QTRY_COMPARE(form->box(&bf::UsersRegister::password)->shownText(), QStringLiteral("******"));
        QTRY_COMPARE(form->box(&bf::UsersRegister::rePassword)->shownText(), QStringLiteral("******"));

        // A double tap registers once: a second registration would be refused with a red dialog.
        tap(form, form->okayButton());
        tap(form, form->okayButton());
        QVERIFY2(fixture->waitForRoute("/ChooseAnimalPage"), qPrintable(fixture->currentRoute()));
        // A refusal of a second registration could arrive after the route has changed. Waiting
        // until no request is in flight makes the check for dialogs below meaningful.
        QVERIFY(fixture->waitUntilIdle());
        QVERIFY(fixture->dialogs().isEmpty());
        QVERIFY(fixture->log().contains(QStringLiteral("activeAnimal: null")));
        const auto stored = waitForResult(LocalStorage::getUser());
        // Two optionals are nested here: the outer one is empty when the read timed out, the inner
        // one when no user is stored.
        QVERIFY(stored && *stored);
        QVERIFY((*stored)->hasToken());
        QCOMPARE((*stored)->fullName, std::optional<std::string>("Little Fox"));
        // The player in memory and the one in the store must be equal, not merely both present.
        QCOMPARE(Global::user, *stored);
        // Neither password reaches the log.
        for (const QString& line : fixture->log())
            QVERIFY2(!line.contains(QStringLiteral("secret")), qPrintable(line));

        // Back through the welcome screen with the same account.
        Global::logout();
        // The pointer is fetched again because the first welcome page left the stack when the
        // animal choice became the only page.
        welcome = waitForTop<WelcomePage>(*fixture);
        QVERIFY(welcome);
        tap(welcome, welcome->loginButton());
        auto* login = waitForTop<LoginPage>(*fixture);
        QVERIFY(login);
        tap(login, login->loginNameBox());
        QVERIFY(fixture->answerInput("fox", QStringLiteral("Input your username")));
        tap(login, login->passwordBox());
        QVERIFY(fixture->answerInput("secret", QStringLiteral("Input your password")));
        tap(login, login->okayButton());
        QVERIFY2(fixture->waitForRoute("/ChooseAnimalPage"), qPrintable(fixture->currentRoute()));
        QVERIFY(Global::user && Global::user->hasToken());
        // The login form asks for a username and a password only, so the full name has to come
        // with the account.
        QCOMPARE(Global::user->fullName, std::optional<std::string>("Little Fox"));
    }

    // A player who raised Mit without an account (a teenager of age 2 after 12 right answers,
    // glasses bought and worn, 50 coins) makes an account: Mit comes along when the player says
    // so, and stays here otherwise. A refused move keeps Mit here too, and is offered once more.
    void aGuestPetComesAlongIntoANewAccount_data()
    {
        // The value picks the branch in the test body; anything other than "bring" and "new pet"
        // runs the refusal branch.
        QTest::addColumn<QString>("choice");
        QTest::newRow("bring Mit along") << "bring";
        QTest::newRow("start with a new pet") << "new pet";
        QTest::newRow("refused twice") << "refused";
    }

    void aGuestPetComesAlongIntoANewAccount()
    {
        QFETCH(QString, choice);
        // The pet carries no coins of its own. The test expects 50 on the account after bringing
        // it and 0 after choosing a new pet.
        const bf::MyPets mit{.animalId = "saola",
                             .name = "Mit",
                             .age = 2,
                             .stage = "Teenager",
                             .accessories = {{.accessory_id = "glass_1.png"}},
                             .accessoriesBind = {{.accessory_id = "glass_1.png"}}};
        // The pet has to be stored before the account is made: it is what leads to the offer page,
        // whereas registerThenLoginReachAnimalChoice, with an empty store, goes straight to the
        // animal choice.
        fixture->storeMyPet(mit);
        // The first three letters of the choice give each row its own account on the shared
        // server: mit_bri, mit_new and mit_ref.
        const std::string userName = "mit_" + choice.toStdString().substr(0, 3);

        WelcomePage* welcome = openWelcome();
        QVERIFY(welcome);
        tap(welcome, welcome->makeAccountButton());
        auto* form = waitForTop<MakeAccountPage>(*fixture);
        QVERIFY(form);
        QVERIFY(fill(form, &bf::UsersRegister::fullName, "Input your name", "Mai"));
        QVERIFY(fill(form, &bf::UsersRegister::username, "Input your username", QString::fromStdString(userName)));
        QVERIFY(fill(form, &bf::UsersRegister::password, "Input your pasword", "pass1234"));
        QVERIFY(fill(form, &bf::UsersRegister::rePassword, "Confirm your pasword", "pass1234"));
        tap(form, form->okayButton());
        auto* offer = waitForTop<BringPetPage>(*fixture);
        QVERIFY2(offer, qPrintable(fixture->currentRoute()));
        // The button can be null when the page first appears, so its presence is polled before it
        // is tapped.
        QTRY_VERIFY(offer->bringButton());
        QVERIFY(fixture->waitUntilIdle());

        // Asks the server directly instead of trusting the game's memory. It logs in anew for a
        // token and returns the saola, or none if the account has no such pet, together with the
        // account's coins. The account must already be registered with this password.
        const auto serverPet = [&] {
            const auto login = fixture->server().call("POST", "/users/login",
                                                      bf::Json{{"username", userName}, {"password", "pass1234"}});
            const std::string token = (*login.envelope.value)["token"].get<std::string>();
            const auto pet = fixture->server().call("GET", "/pets?animal_id=saola", std::nullopt, token);
            return std::pair(pet.envelope.value, (*login.envelope.value)["coin"].get<std::int64_t>());
        };
        // Flattens the two optionals into one, so a read that times out counts as no pet.
        const auto storedPet = [] { return waitForResult(LocalStorage::getMyPet()).value_or(std::nullopt); };

        if (choice == QLatin1String("bring")) {
            tap(offer, offer->bringButton());
            QVERIFY2(fixture->waitForRoute("/HomePage"), qPrintable(fixture->currentRoute()));
            const auto [pet, coins] = serverPet();
            QVERIFY(pet);
            const bf::MyPets held = bf::MyPets::fromJson(*pet);
            QCOMPARE(held.stage, std::optional<std::string>("Teenager"));
            QCOMPARE(held.age, std::optional<std::int64_t>(2));
            QCOMPARE(held.accessoriesBind, mit.accessoriesBind);
            QCOMPARE(coins, std::int64_t(50));
            QCOMPARE(Global::user->coin, std::optional<std::int64_t>(50));
            // The pet is moved, not copied: once the server holds it, the local store no longer
            // does.
            QVERIFY(!storedPet());
            // The saola is also the active animal now, in keeping with the home page being reached
            // without an animal choice.
            QCOMPARE(waitForResult(LocalStorage::getData(StorageType::ActiveAnimal)).value_or(std::nullopt),
                     std::optional<QString>(QStringLiteral("saola")));
        } else if (choice == QLatin1String("new pet")) {
            tap(offer, offer->newPetButton());
            QVERIFY2(fixture->waitForRoute("/ChooseAnimalPage"), qPrintable(fixture->currentRoute()));
            const auto [pet, coins] = serverPet();
            QVERIFY(!pet);
            QCOMPARE(coins, std::int64_t(0));
            // The whole pet is compared, so a change to its age, stage or accessories would fail
            // here as well as its loss.
            QCOMPARE(storedPet(), std::optional<bf::MyPets>(mit));
        } else {
            // The account has played meanwhile: the server refuses, the pet stays here.
            const auto login = fixture->server().call("POST", "/users/login",
                                                      bf::Json{{"username", userName}, {"password", "pass1234"}});
            // This call goes round the game, so the open offer page does not know of it and still
            // shows its button.
            fixture->server().call("POST", "/users/add-coin", bf::Json::object(),
                                   (*login.envelope.value)["token"].get<std::string>());
            // The first round shows that a refusal leaves the offer usable, the second that it is
            // then withdrawn. The dialog is closed at the end of each round, so the next wait can
            // only be met by a new one.
            for (int attempt = 0; attempt < 2; ++attempt) {
                tap(offer, offer->bringButton());
                QVERIFY(fixture->waitForDialogText());
                QVERIFY(fixture->waitUntilIdle());
                fixture->closeDialogs();
                QCOMPARE(fixture->top(), offer);
                QCOMPARE(storedPet(), std::optional<bf::MyPets>(mit));
            }
            // The button is hidden rather than deleted, so its pointer may still be asked. The
            // new-pet button remains as the way on.
            QVERIFY(!offer->bringButton()->isVisible());
            tap(offer, offer->newPetButton());
            QVERIFY2(fixture->waitForRoute("/ChooseAnimalPage"), qPrintable(fixture->currentRoute()));
        }
    }

    // Logging in to an existing account never offers to bring a pet along.
    void loggingInNeverBringsAPet()
    {
        QVERIFY(fixture->signedInUser("owl").hasToken());
        // The same kind of local pet brings up the offer after a registration, so the store is
        // given one here to show that a login passes it by.
        fixture->storeMyPet(bf::MyPets{.animalId = "panda", .name = "Mit", .age = 0, .stage = "Newborn"});
        WelcomePage* welcome = openWelcome();
        tap(welcome, welcome->loginButton());
        auto* login = waitForTop<LoginPage>(*fixture);
        QVERIFY(login);
        tap(login, login->loginNameBox());
        QVERIFY(fixture->answerInput("owl"));
        tap(login, login->passwordBox());
        QVERIFY(fixture->answerInput("pass1234"));
        tap(login, login->okayButton());
        // The wait needs the animal choice to be the only page, so a stop at the offer page would
        // time out here.
        QVERIFY2(fixture->waitForRoute("/ChooseAnimalPage"), qPrintable(fixture->currentRoute()));
    }

    void refusedLoginKeepsTheScreen()
    {
        // The account exists, so the refusal below is due to the password and not to an unknown
        // name.
        QVERIFY(fixture->signedInUser("bear").hasToken());
        WelcomePage* welcome = openWelcome();
        tap(welcome, welcome->loginButton());
        auto* login = waitForTop<LoginPage>(*fixture);
        QVERIFY(login);
        tap(login, login->loginNameBox());
        QVERIFY(fixture->answerInput("bear"));
        // Eight UTF-16 code units, one of them outside the Latin range.
        tap(login, login->passwordBox());
        QVERIFY(fixture->answerInput(QStringLiteral("wr\u00F6ng-pw")));

        tap(login, login->okayButton());
        const std::optional<QString> message = fixture->waitForDialogText();
        QVERIFY(message && !message->isEmpty());
        QVERIFY(fixture->waitUntilIdle());
        // After a refusal the form may be sent again.
        fixture->closeDialogs();
        // The old dialog was closed first and no request is pending, so the dialog awaited next
        // can only come from this second attempt.
        tap(login, login->okayButton());
        QVERIFY(fixture->waitForDialogText());
        QVERIFY(fixture->waitUntilIdle());
        QCOMPARE(fixture->top(), login);
        QCOMPARE(Global::pages()->depth(), 2);
        QCOMPARE(login->loginName.value(), QStringLiteral("bear"));
        QCOMPARE(login->loginNameBox()->shownText(), QStringLiteral("bear"));
        // One star stands for one UTF-16 code unit: "wröng-pw" gives eight. Counting UTF-8 bytes
        // would give nine, because the ö takes two.
        QCOMPARE(login->passwordBox()->shownText(), QStringLiteral("********"));
        const auto stored = waitForResult(LocalStorage::getUser());
        // The read itself must succeed and find nobody: a refused login stores no user.
        QVERIFY(stored && !*stored);

        // The back button returns to the welcome screen.
        fixture->closeDialogs();
        tap(login, login->backButton());
        QTRY_COMPARE(Global::pages()->depth(), 1);
        // It is the same page object as before, so the welcome page stayed on the stack beneath
        // the login page and was not built again.
        QCOMPARE(fixture->top(), welcome);
    }

    void validationMessages_data()
    {
        // The order of the values must match the fields array in the test body. An empty string
        // means that the field is never opened, not that an empty text is typed.
        QTest::addColumn<QStringList>("values"); // fullName, username, password, rePassword
        QTest::addColumn<QString>("message");

        QTest::newRow("fresh form") << QStringList{"", "", "", ""} << "Please input all required fields";
        // A missing repetition also differs from the password, yet the message about required
        // fields is expected, so that check has to win.
        QTest::newRow("repeat missing") << QStringList{"Kim", "kim", "Secret1", ""}
                                        << "Please input all required fields";
        QTest::newRow("letter case differs") << QStringList{"Kim", "kim", "Secret1", "secret1"}
                                             << "Password and confirm password do not match";
    }
    void validationMessages()
    {
        QFETCH(QStringList, values);
        QFETCH(QString, message);

        MakeAccountPage* form = nullptr;
        WelcomePage* welcome = openWelcome();
        // The button is pressed directly and the sheets are opened through ask(), because this
        // test is about the messages; the taps on the boxes are covered by fill().
        welcome->makeAccountButton()->press();
        QVERIFY(form = waitForTop<MakeAccountPage>(*fixture));
        const Field fields[] = {&bf::UsersRegister::fullName, &bf::UsersRegister::username,
                                &bf::UsersRegister::password, &bf::UsersRegister::rePassword};
        for (int i = 0; i < 4; ++i) {
            if (values[i].isEmpty())
                continue;
            form->ask(fields[i]);
            QVERIFY(fixture->answerInput(values[i]));
        }

        tap(form, form->okayButton());
        QCOMPARE(fixture->waitForDialogText(), std::optional<QString>(message));
        QCOMPARE(fixture->dialogs().constLast()->content().textColor, Global::redAccent);
        // Nothing was sent, and every value is still there.
        QVERIFY(fixture->log().filter(QStringLiteral("users/register")).isEmpty());
        for (int i = 0; i < 4; ++i) {
            const auto& value = form->controller.usersRegister.value().*fields[i];
            // A field that was never answered may hold no value at all; it is read as an empty
            // string so that it matches the empty entry in the row.
            QCOMPARE(value.value_or(""), values[i].toStdString());
        }
    }
};

// Creates the QApplication that the widgets need before the test object runs. The moc file is
// included below because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestAccountScreens)
#include "tst_account_screens.moc"
