// SPDX-License-Identifier: MIT
// The game's backend client against the real brackenfold-server, over verified TLS: both sides
// speak the same protocol, from a new account to its pet, its coins and a refused token.
#include <functional>
#include <map>

#include <QTest>

#include "api/api.h"
#include "api/services/animals_provider.h"
#include "api/services/pets_provider.h"
#include "api/services/users_provider.h"
#include "functions/global.h"
#include "functions/local_storage.h"
#include "functions/server_coins.h"
#include "platform/network.h"
#include "platform/network_for_tests.h"
#include "runner_fixture.h"
#include "server_harness.h"
#include "platform/deployment_for_tests.h"

// Runs the game's own request code against a real server process on localhost. initTestCase starts
// the server, makes its certificate authority known to the client and points the backend address
// at it; the tests then call the API services and compare what comes back with what the server
// holds. The server runs for the whole class, so accounts and balances carry over from one test to
// the next: wrongPasswordDoesNotSignOut uses the account that accountPetAndCoins registers.
// Global::user is the signed-in player, and the tests set it before calls that need a token.
class ClientServerTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        m_fixture = std::make_unique<RunnerFixture>();
        QVERIFY2(m_fixture->setUpError().isEmpty(), qPrintable(m_fixture->setUpError()));
        m_server = std::make_unique<bf::test::ServerProcess>(QStringLiteral(BRACKENFOLD_SOURCE_DIR "/server/data"));
        QVERIFY2(m_server->start(), qPrintable(m_server->output()));

        const QList<QSslCertificate> authority =
            QSslCertificate::fromPath(m_server->dataFolder() + QStringLiteral("/tls/ca.crt"));
        // fromPath() gives an empty list for a missing or unreadable file, so this stops the
        // set-up before first() is called on nothing.
        QCOMPARE(authority.size(), 1);
        network::addTrustedCa(authority.first());
        network::resetManager();
        // The port is asked for after start(), once the server process is running.
        deployment::for_tests::setBackend("https://localhost:" + std::to_string(m_server->port()) + "/");
    }

    void cleanupTestCase()
    {
        deployment::for_tests::setBackend(std::nullopt);
        // cleanupTestCase also runs when initTestCase failed, and the server does not exist yet if
        // the fixture's set-up was what failed.
        if (m_server)
            QCOMPARE(m_server->stop(), 0);
        m_fixture.reset();
    }

    // Runs before each test function and resets the game side; the server keeps its data.
    void init() { m_fixture->reset(); }

    void accountPetAndCoins()
    {
        const bf::UsersRegister form{.username = "lan_anh", .password = "pass1234", .fullName = "Lan Anh",
                                     .rePassword = "pass1234"};
        QVERIFY(!waitFor(API::users().register_(form)).failure);

        const auto login = waitFor(API::users().login("lan_anh", "pass1234"));
        QVERIFY2(login.value.has_value(), qPrintable(login.failure.value_or(QString())));
        QVERIFY(login.value->hasToken());
        QCOMPARE(login.value->fullName, std::optional<std::string>("Lan Anh"));
        // The pet and coin calls below take no token argument, so the signed-in user has to be in
        // place first.
        Global::user = *login.value;
        const std::int64_t startCoins = login.value->coin.value_or(0);

        const auto none = waitFor(API::pets().get("panda"));
        QVERIFY2(none.value.has_value(), qPrintable(none.failure.value_or(QString())));
        // Two levels of optional: the outer value says the request succeeded, the empty inner one
        // that the account has no such pet yet.
        QVERIFY(!none.value->has_value());

        QVERIFY(!waitFor(API::pets().add(bf::PetAdd{.animalId = "panda", .name = "Bông"})).failure);
        QVERIFY(!waitFor(API::pets().updateAgeStage(3, "panda", "Newborn")).failure);
        const auto pet = waitFor(API::pets().get("panda"));
        QVERIFY(pet.value.has_value() && pet.value->has_value());
        QCOMPARE((*pet.value)->name, std::optional<std::string>("Bông"));
        QCOMPARE((*pet.value)->age, std::optional<std::int64_t>(3));

        QVERIFY(!waitFor(API::users().addCoin()).failure);
        QVERIFY(!waitFor(API::users().addCoin()).failure);
        // Logging in again reads the balance from the server instead of relying on what the client
        // remembers. Each addCoin() pays 5, so two of them give startCoins + 10.
        const auto richer = waitFor(API::users().login("lan_anh", "pass1234"));
        QVERIFY(richer.value.has_value());
        QCOMPARE(richer.value->coin, std::optional<std::int64_t>(startCoins + 10));

        const auto owned = waitFor(API::pets().addAccessory("glass_1.png", "panda"));
        QVERIFY2(owned.value.has_value(), qPrintable(owned.failure.value_or(QString())));
        const auto worn = waitFor(API::pets().accessoryBind("glass_1.png", "panda"));
        QVERIFY(worn.value.has_value());
        QCOMPARE(*worn.value, (std::vector<bf::MyPetsAccessory>{{.accessory_id = "glass_1.png"}}));
        QVERIFY(!waitFor(API::users().diffCoin(startCoins)).failure);
        const auto poorer = waitFor(API::users().login("lan_anh", "pass1234"));
        QVERIFY(poorer.value.has_value());
        // Two answers added 10 and the accessory took 10, so an account that began with 0 is back
        // at 0 + 10 - 10 = 0.
        QCOMPARE(poorer.value->coin, std::optional<std::int64_t>(startCoins));

        QCOMPARE(m_fixture->openDialogs(), 0);
        QCOMPARE(m_fixture->startRouteEntries(), 0);
    }

    void catalogue()
    {
        const auto animals = waitFor(API::animals().get());
        QVERIFY2(animals.value.has_value(), qPrintable(animals.failure.value_or(QString())));
        // An exact count, so adding an animal to the served catalogue or removing one means
        // changing this number.
        QCOMPARE(animals.value->size(), std::size_t(4));
    }

    // One account on two computers, right answers and purchases interleaved, one answer lost on
    // its way back: each computer shows the server's balance after its own next change, and no
    // coin is lost or made.
    void oneAccountOnTwoComputers()
    {
        const bf::UsersRegister form{.username = "two_pcs", .password = "pass1234", .fullName = "Minh",
                                     .rePassword = "pass1234"};
        QVERIFY(!waitFor(API::users().register_(form)).failure);
        // Each computer signed in on its own: its own token and its own idea of the balance.
        std::map<char, bf::User> computers;
        for (char name : {'A', 'B'}) {
            const auto login = waitFor(API::users().login("two_pcs", "pass1234"));
            QVERIFY(login.value && login.value->hasToken());
            computers[name] = *login.value;
        }
        Global::user = computers['A'];
        // The purchases below are all for "panda", so the account gets that pet first.
        QVERIFY(!waitFor(API::pets().add(bf::PetAdd{.animalId = "panda", .name = "Mit"})).failure);

        std::int64_t earned = 0; // what honest play adds up to, lost answer included
        // Asks the server directly, past the game's client, so it cannot repeat a client mistake.
        // -1 stands for an answer without a value and never equals `earned`, which does not drop
        // below 0 in the steps below.
        const auto serverBalance = [&] {
            const auto me = m_server->call("GET", "/users/me", std::nullopt, *computers['A'].token);
            return me.envelope.value ? (*me.envelope.value)["coin"].get<std::int64_t>() : -1;
        };
        // What the game does on each computer, through its own request code.
        const auto onComputer = [&](char name, const std::function<void()>& step) {
            // Both computers live in one process, so the player is swapped in for the step and
            // copied back with the balance the step left. The step must leave somebody signed in,
            // since Global::user is dereferenced afterwards.
            Global::user = computers[name];
            step();
            computers[name] = *Global::user;
        };
        const auto answerRight = [&] {
            const auto paid = waitFor(API::users().addCoin());
            QVERIFY(paid.value && *paid.value && (*paid.value)->coin);
            // The balance shown is the one the server sent, not the old one plus 5; that is how a
            // computer catches up on changes it never saw.
            showServerBalance(*(*paid.value)->coin);
            earned += 5;
        };
        const auto buy = [&](const std::string& accessory) {
            const auto bought = waitFor(API::pets().addAccessory(accessory, "panda"));
            QVERIFY2(bought.value && bought.value->coin, qPrintable(bought.failure.value_or(QString())));
            showServerBalance(*bought.value->coin);
            earned -= 10;
        };

        // `earned` after each step: 5, 10, 15, 5, 10, 15, 15, 5, 10, 15, 20. Both purchases happen
        // at 15, so there are always the 10 coins they cost.
        const struct {
            char computer;
            const char* step; // "answer", "buy <id>", "lost answer", "start"
        } steps[] = {{'A', "answer"}, {'A', "answer"}, {'B', "answer"},   {'A', "buy glass_1.png"},
                     {'B', "lost answer"}, {'B', "answer"}, {'A', "start"}, {'B', "buy neck_1.png"},
                     {'A', "answer"}, {'B', "lost answer"}, {'B', "answer"}};
        for (const auto& [computer, step] : steps) {
            const std::string what = step;
            // Paid with this computer's token but outside onComputer, so its stored balance goes
            // stale. Near the end B holds 5 after buying, A's answer and B's lost one bring the
            // server to 15, and B's next answer must show 20, not 10.
            if (what == "lost answer") {
                // The server pays it; the answer never reaches this computer.
                QCOMPARE(m_server->call("POST", "/users/add-coin", bf::Json::object(), *computers[computer].token).status, 200);
                earned += 5;
                continue;
            }
            onComputer(computer, [&] {
                if (what == "answer")
                    answerRight();
                else if (what == "start") {
                    refreshServerBalance();
                    // The refresh does not hand back a result to wait for, so the balance is
                    // polled. A still holds 5 from its purchase here and has to reach the server's
                    // 15.
                    QTRY_COMPARE(Global::user->coin, std::optional<std::int64_t>(serverBalance()));
                } else
                    buy(what.substr(4));
            });
            QCOMPARE(serverBalance(), earned);
            // Checks just the computer that took the step; the other one may lag behind until its
            // own next change.
            QVERIFY2(computers[computer].coin == std::optional<std::int64_t>(earned),
                     qPrintable(QStringLiteral("computer %1 after %2").arg(QChar::fromLatin1(computer), QLatin1String(step))));
        }
        // Eight right answers, the two lost ones included, and two purchases: 40 - 20 = 20.
        QCOMPARE(earned, std::int64_t(5 * 8 - 10 * 2));
        QCOMPARE(m_fixture->openDialogs(), 0);
    }

    // The balance asked at start fails quietly: no dialog, nobody signed out, the stored balance
    // stays.
    void aFailedBalanceFetchChangesNothing()
    {
        Global::user = bf::User{.id = "x", .fullName = "Nobody", .token = "not-a-real-token", .coin = 35};
        refreshServerBalance();
        // Nothing is supposed to happen, so there is no event to wait for; the pause gives the
        // refusal time to arrive and do its harm, if it did any.
        QTest::qWait(1500);
        QVERIFY(Global::user);
        QCOMPARE(Global::user->coin, std::optional<std::int64_t>(35));
        QCOMPARE(m_fixture->openDialogs(), 0);
        QCOMPARE(m_fixture->startRouteEntries(), 0);
    }

    void wrongPasswordDoesNotSignOut()
    {
        QVERIFY(waitFor(LocalStorage::setUser(bf::User{.id = "x", .token = "kept"})).finished);
        const auto refused = waitFor(API::users().login("lan_anh", "wrong-password"));
        QVERIFY(refused.failure.has_value());
        QCOMPARE(m_fixture->openDialogs(), 1);
        // A sign-out could follow the dialog with a delay, so the event loop runs a little before
        // the count is checked.
        QTest::qWait(50);
        QCOMPARE(m_fixture->startRouteEntries(), 0);
    }

    void refusedTokenSignsOut()
    {
        Global::user = bf::User{.id = "x", .fullName = "Nobody", .token = "not-a-real-token", .coin = 0};
        const auto refused = waitFor(API::pets().get("panda"));
        QVERIFY(refused.failure.has_value());
        QCOMPARE(m_fixture->openDialogs(), 1);
        QTRY_COMPARE(m_fixture->startRouteEntries(), 1);
        QVERIFY(!Global::user);
        const auto stored = waitFor(LocalStorage::getData(StorageType::User));
        QVERIFY(stored.value.has_value());
        // After a sign-out the stored user is the text "null", not a missing entry; the outer
        // value above shows that the read itself worked.
        QCOMPARE(*stored.value, std::optional(QStringLiteral("null")));
    }

private:
    std::unique_ptr<RunnerFixture> m_fixture;
    std::unique_ptr<bf::test::ServerProcess> m_server;
};

QTEST_MAIN(ClientServerTest)
#include "tst_client_server.moc"
