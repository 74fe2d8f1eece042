// SPDX-License-Identifier: MIT
// The start route "/": catalogue first, then the decision from what is stored, against the real
// server; a refused token; the recovery when the pet cannot be fetched.
#include <QTest>

#include "accounts_fixture.h"
#include "components/form/action_button.h"
#include "functions/global.h"
#include "functions/local_storage.h"
#include "pages/start/redirect_page.h"

namespace {

// Prepares a stored player, pet and active animal, sends the game to "/", and checks where it
// settles and what remains in memory and in the store. The table test decision() covers the
// ordinary outcomes, with this enum choosing who is stored; the other tests cover a refused token
// and a server that cannot be reached. The server is shared by the whole run while init() resets
// the fixture before each row, so a test that stops the server starts it again and calls
// useServer().
enum class Player { None, WithoutAccount, SignedIn };

bf::MyPets localPet()
{
    bf::MyPets pet;
    pet.animalId = "saola";
    pet.name = "Mist";
    pet.age = 4;
    pet.stage = "Newborn";
    return pet;
}

bool logHas(const QStringList& log, const QString& part)
{
    // A plain substring test on each line, so a short part such as "/pets" also matches inside
    // longer paths.
    for (const QString& line : log)
        if (line.contains(part))
            return true;
    return false;
}

} // namespace

// The macro specialises a Qt template, so it has to stand outside the unnamed namespace that holds
// the enum.
Q_DECLARE_METATYPE(Player)

class TestStartDecision : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<AccountsFixture> fixture;
    // Not set back between rows, so each signed-in row registers a name of its own: start1, start2
    // and so on.
    int accounts = 0;

    std::string nextUserName() { return "start" + std::to_string(++accounts); }

    RedirectPage* redirectPage() const
    {
        // Looked up afresh at each call and null while another page is on top, so it can be polled
        // before the start route has appeared. Do not keep the result across a change of route.
        auto* start = qobject_cast<StartRoutePage*>(fixture->top());
        return start ? start->redirectPage() : nullptr;
    }

private Q_SLOTS:
    void initTestCase()
    {
        fixture = std::make_unique<AccountsFixture>();
        QVERIFY2(fixture->setUpError().isEmpty(), qPrintable(fixture->setUpError()));
    }
    void cleanupTestCase() { fixture.reset(); }
    void init() { fixture->reset(); }

    void decision_data()
    {
        // The first four columns are what is prepared, the last two what is expected.
        QTest::addColumn<Player>("player");
        QTest::addColumn<bool>("storedPet");
        QTest::addColumn<QString>("activeAnimal");
        QTest::addColumn<bool>("petOnServer");
        QTest::addColumn<QString>("route");
        QTest::addColumn<bool>("petSet");

        QTest::newRow("no stored user") << Player::None << false << QString() << false << "/WelcomePage" << false;
        QTest::newRow("without account, no pet") << Player::WithoutAccount << false << QString() << false
                                                 << "/WelcomePage" << false;
        QTest::newRow("without account, pet") << Player::WithoutAccount << true << QString() << false << "/HomePage"
                                              << true;
        QTest::newRow("signed in, no active animal") << Player::SignedIn << false << QString() << false
                                                     << "/ChooseAnimalPage" << false;
        QTest::newRow("signed in, no pet on the backend") << Player::SignedIn << false << "panda" << false
                                                          << "/ChooseAnimalPage" << false;
        // The stored pet is a local player's; a signed-in player's comes from the backend.
        QTest::newRow("signed in, pet on the backend") << Player::SignedIn << true << "panda" << true << "/HomePage"
                                                       << true;
    }
    void decision()
    {
        QFETCH(Player, player);
        QFETCH(bool, storedPet);
        QFETCH(QString, activeAnimal);
        QFETCH(bool, petOnServer);
        QFETCH(QString, route);
        QFETCH(bool, petSet);

        // Stays empty for Player::None; the comparison with Global::user below then expects
        // nobody.
        std::optional<bf::User> user;
        if (player == Player::WithoutAccount)
            user = bf::User{.fullName = "Kim"};
        if (player == Player::SignedIn) {
            user = fixture->signedInUser(nextUserName());
            QVERIFY(user->hasToken());
        }
        // Dereferences the user, so petOnServer may be true only in rows that have a player, and
        // the request needs a signed-in one.
        if (petOnServer)
            QVERIFY(fixture->addPetOnServer(*user, "panda", "Bamboo"));
        if (user)
            fixture->storeUser(user);
        if (storedPet)
            fixture->storeMyPet(localPet());
        if (!activeAnimal.isEmpty())
            fixture->storeActiveAnimal(activeAnimal);

        Global::replaceAll(u"/");
        QVERIFY2(fixture->waitForRoute(route), qPrintable(fixture->currentRoute()));

        // Checked for each row, including those ending on the welcome screen: the catalogue does
        // not depend on a player.
        QCOMPARE(Global::animals.size(), std::size_t(4));
        // This holds for the player without account and pet too: the route is the welcome screen,
        // yet Kim stays in memory.
        QCOMPARE(Global::user, user);
        QCOMPARE(Global::myPet.has_value(), petSet);
        // The name tells where the pet came from. The last row has Mist in the store and Bamboo on
        // the server, so Bamboo proves that the local pet was passed over.
        if (petSet)
            QCOMPARE(Global::myPet->name, std::optional<std::string>(petOnServer ? "Bamboo" : "Mist"));
        if (player == Player::SignedIn) {
            // An absent animal is logged as the word null, so the first signed-in row looks for
            // "activeAnimal: null" and the others for "activeAnimal: panda".
            QVERIFY(logHas(fixture->log(), "activeAnimal: " + (activeAnimal.isEmpty() ? "null" : activeAnimal)));
            // No active animal: no pet request at all.
            QCOMPARE(logHas(fixture->log(), "/pets"), !activeAnimal.isEmpty());
        }
        QVERIFY(fixture->dialogs().isEmpty());
    }

    void refusedTokenSignsOutToWelcome()
    {
        fixture->storeUser(bf::User{.id = "1", .fullName = "Old", .token = "no-longer-valid"});
        // Needed for the token to be put to the test: without an active animal the start sends no
        // pet request, as decision() checks.
        fixture->storeActiveAnimal(QStringLiteral("panda"));

        Global::replaceAll(u"/");
        QVERIFY(fixture->waitForDialogText().has_value());
        QVERIFY2(fixture->waitForRoute("/WelcomePage"), qPrintable(fixture->currentRoute()));
        QVERIFY(!Global::user);
        const auto stored = waitForResult(LocalStorage::getUser());
        QVERIFY(stored.has_value());
        // The outer optional says that the read finished, the inner one that no user is stored any
        // more.
        QVERIFY(!stored->has_value());
    }

    // The backend is unreachable while the pet is fetched: the frame offers a way on.
    void unreachableBackendOffersRecovery()
    {
        const bf::User user = fixture->signedInUser(nextUserName());
        QVERIFY(fixture->addPetOnServer(user, "rhino", "Horny"));
        fixture->storeUser(user);
        fixture->storeActiveAnimal(QStringLiteral("rhino"));
        // Stopped after the account and its pet exist, so only the start itself meets the missing
        // server.
        QCOMPARE(fixture->server().stop(), 0);

        Global::replaceAll(u"/");
        // The page and its button are both polled, as the button is there only once the start has
        // given up on the pet.
        QVERIFY(QTest::qWaitFor([&] { return redirectPage() && redirectPage()->tryAgainButton(); }, 20'000));
        QVERIFY(fixture->waitUntilIdle());
        QCOMPARE(fixture->currentRoute(), QStringLiteral("/"));
        QVERIFY(!fixture->dialogs().isEmpty());
        // A server that does not answer is no refusal of the token, so the player stays signed in.
        QVERIFY(Global::user.has_value());
        fixture->closeDialogs();

        // "Try again" runs the whole start again, catalogue first.
        QVERIFY(fixture->server().start());
        fixture->useServer();
        redirectPage()->tryAgainButton()->press();
        QVERIFY2(fixture->waitForRoute("/HomePage"), qPrintable(fixture->currentRoute()));
        QCOMPARE(Global::animals.size(), std::size_t(4));
        // The pet was never stored locally, so its name shows that the second attempt reached the
        // server.
        QCOMPARE(Global::myPet->name, std::optional<std::string>("Horny"));
    }

    void backToStartKeepsWhatIsStored()
    {
        const bf::User user = fixture->signedInUser(nextUserName());
        fixture->storeUser(user);
        fixture->storeActiveAnimal(QStringLiteral("panda"));
        QCOMPARE(fixture->server().stop(), 0);

        Global::replaceAll(u"/");
        QVERIFY(QTest::qWaitFor([&] { return redirectPage() && redirectPage()->backToStartButton(); }, 20'000));
        fixture->closeDialogs();
        redirectPage()->backToStartButton()->press();
        QVERIFY(fixture->waitForRoute("/WelcomePage"));
        // Going back drops the player from memory only. The stored user and active animal stay, as
        // the checks below confirm, so a later start can pick them up.
        QVERIFY(!Global::user);
        const auto storedUser = waitForResult(LocalStorage::getUser());
        QVERIFY(storedUser.has_value());
        QCOMPARE(*storedUser, std::optional<bf::User>(user));
        const auto storedAnimal = waitForResult(LocalStorage::getData(StorageType::ActiveAnimal));
        QVERIFY(storedAnimal.has_value());
        QCOMPARE(*storedAnimal, std::optional<QString>(QStringLiteral("panda")));

        // Brought back for the tests that follow.
        QVERIFY(fixture->server().start());
        fixture->useServer();
    }
};

QTEST_MAIN(TestStartDecision)
#include "tst_start_decision.moc"
