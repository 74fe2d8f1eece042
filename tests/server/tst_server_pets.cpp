// SPDX-License-Identifier: MIT
// Pets over HTTPS: one per account and kind, growth, and the accessories it owns and wears.
#include <QTest>

#include <mutex>
#include <random>
#include <thread>

#include "objects/pets/my_pets.h"
#include "server_harness.h"

using bf::Json;
using bf::test::ContentFixture;
using bf::test::ServerProcess;

namespace {

// Takes the ids in the order the server lists them, so the comparisons below check order as well
// as content. An item without "accessory_id" makes at() throw.
std::vector<std::string> accessoryIds(const Json& list)
{
    std::vector<std::string> ids;
    for (const Json& item : list)
        ids.push_back(item.at("accessory_id").get<std::string>());
    return ids;
}

} // namespace

// The slots share one server and run in the order they stand in. The first ones build on each
// other through the panda of m_token: it is created, grown to a teenager of age 4, then given
// accessories. From aPurchaseIsPaidForInTheSameStep on, each slot signs up accounts of its own, so
// balances start at zero and a deleted account harms no other slot.
class TestServerPets : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        m_server = std::make_unique<ServerProcess>(m_content.path());
        QVERIFY2(m_server->start(), qPrintable(m_server->output()));
        m_token = m_server->signUp("petowner");
        m_other = m_server->signUp("neighbour");
        // An empty token would make the later slots fail far from the cause.
        QVERIFY(!m_token.empty() && !m_other.empty());
    }
    void cleanupTestCase() { QCOMPARE(m_server->stop(), 0); }

    void aNewPetStartsAsANewborn()
    {
        auto reply = m_server->call("GET", "/pets?animal_id=panda", std::nullopt, m_token);
        QCOMPARE(reply.status, 200);
        QVERIFY(reply.envelope.isSuccess);
        QVERIFY(!reply.envelope.value); // no pet yet: null value

        // This route takes "animalId", while the query and the other pet routes take "animal_id".
        // The name has a letter outside ASCII, so it also has to come back unharmed as UTF-8.
        reply = m_server->call("POST", "/pets/add", Json{{"animalId", "panda"}, {"name", "Bông"}}, m_token);
        QCOMPARE(reply.status, 200);
        reply = m_server->call("GET", "/pets?animal_id=panda", std::nullopt, m_token);
        const bf::MyPets pet = bf::MyPets::fromJson(*reply.envelope.value);
        QCOMPARE(pet.animalId, std::optional<std::string>("panda"));
        QCOMPARE(pet.name, std::optional<std::string>("Bông"));
        QCOMPARE(pet.age, std::optional<std::int64_t>(0));
        QCOMPARE(pet.stage, std::optional<std::string>("Newborn"));
        // These values differ from run to run, so only their presence is checked.
        QVERIFY(pet.userId && pet.id && pet.creationTime && pet.concurrencyStamp);
        // Read from the raw JSON: a new pet has empty lists, not null or absent ones.
        QCOMPARE_JSON((*reply.envelope.value)["accessories"], Json::array());
        QCOMPARE_JSON((*reply.envelope.value)["accessoriesBind"], Json::array());
        // Pets belong to their account only.
        QVERIFY(!m_server->call("GET", "/pets?animal_id=panda", std::nullopt, m_other).envelope.value);
    }

    // Each row has one fault. The rows about names use the rhino, which this account does not
    // have, so a 400 cannot be due to a pet that exists already.
    void addingAPetIsChecked_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<int>("status");
        // Needs the panda that aNewPetStartsAsANewborn added. The body is well formed, hence 409
        // and not 400.
        QTest::newRow("second of a kind") << R"({"animalId":"panda","name":"Again"})" << 409;
        QTest::newRow("unknown kind") << R"({"animalId":"dragon","name":"Rồng"})" << 400;
        QTest::newRow("empty name") << R"({"animalId":"rhino","name":""})" << 400;
        // U+1EA1 takes three bytes in UTF-8, so these 41 characters are 123 bytes in the body.
        QTest::newRow("41 characters") << QStringLiteral(R"({"animalId":"rhino","name":"%1"})")
                                              .arg(QString(41, QChar(0x1EA1)))
                                       << 400;
        QTest::newRow("name not text") << R"({"animalId":"rhino","name":7})" << 400;
        QTest::newRow("no kind") << R"({"name":"Nobody"})" << 400;
    }

    void addingAPetIsChecked()
    {
        QFETCH(QString, body);
        QFETCH(int, status);
        // Sent as plain text, just as the row spells it.
        const auto reply = m_server->rawPost("/pets/add", body.toStdString(), m_token);
        QCOMPARE(reply.status, status);
        QVERIFY(!reply.envelope.isSuccess);
        QVERIFY(!reply.description().empty());
        // A refused body must leave no rhino behind; one stored by an earlier row would show here
        // too.
        QVERIFY(!m_server->call("GET", "/pets?animal_id=rhino", std::nullopt, m_token).envelope.value);
    }

    void ageAndStageAreStoredInCanonicalSpelling()
    {
        // The stage is matched without regard to case and stored as "Teenager", which is what the
        // reads below expect.
        const Json update = {{"age", 4}, {"stage", "tEENAGER"}, {"animal_id", "panda"}};
        QCOMPARE(m_server->call("POST", "/pets/update-age-stage", update, m_token).status, 200);
        const auto pet = m_server->call("GET", "/pets?animal_id=panda", std::nullopt, m_token);
        QCOMPARE_JSON((*pet.envelope.value)["age"], 4);
        QCOMPARE_JSON((*pet.envelope.value)["stage"], "Teenager");

        // One fault per body: a negative age, an unknown stage, an age sent as text, and a kind
        // this account has no pet of.
        const Json refused[] = {
            {{"age", -1}, {"stage", "Adult"}, {"animal_id", "panda"}},
            {{"age", 1}, {"stage", "Elder"}, {"animal_id", "panda"}},
            {{"age", "1"}, {"stage", "Adult"}, {"animal_id", "panda"}},
            {{"age", 1}, {"stage", "Adult"}, {"animal_id", "saola"}}, // no such pet
        };
        for (const Json& body : refused) {
            const auto reply = m_server->call("POST", "/pets/update-age-stage", body, m_token);
            QVERIFY2(!reply.envelope.isSuccess, body.dump().c_str());
            // The loop accepts either status, so it does not fix which refusal belongs to which
            // body.
            QVERIFY(reply.status == 400 || reply.status == 404);
        }
        // Nothing may be half applied: "Adult" is a valid stage, so storing it before the age was
        // checked would show here.
        const auto after = m_server->call("GET", "/pets?animal_id=panda", std::nullopt, m_token);
        QCOMPARE_JSON((*after.envelope.value)["age"], 4);
        QCOMPARE_JSON((*after.envelope.value)["stage"], "Teenager");
    }

    void accessoriesAreBoughtThenWornAndTakenOff()
    {
        // The routes used here answer with a list, which accessoryIds copies out while the
        // temporary reply still exists. A reply without a value must not be dereferenced this way,
        // so refusals are checked by status alone.
        const auto send = [&](const char* path, const char* accessory) {
            return m_server->call("POST", path,
                                  Json{{"accessory_id", accessory}, {"animal_id", "panda"}}, m_token);
        };
        // Four calls of 5 coins each; an accessory costs 10, so both purchases below use up the
        // whole balance.
        earn(m_token, 20); // two accessories
        QCOMPARE(accessoryIds(*send("/pets/add-accessory", "neck_2.png").envelope.value),
                 (std::vector<std::string>{"neck_2.png"}));
        // The answer is the full owned list, oldest purchase first, not just the new item.
        QCOMPARE(accessoryIds(*send("/pets/add-accessory", "glass_1.png").envelope.value),
                 (std::vector<std::string>{"neck_2.png", "glass_1.png"}));
        QCOMPARE(send("/pets/add-accessory", "glass_1.png").status, 409);   // owned already
        QCOMPARE(send("/pets/add-accessory", "crown.png").status, 400);     // not sold
        // The last part is an accessory on sale, but the name is compared as a whole, so a path in
        // front of it makes it unknown.
        QCOMPARE(send("/pets/add-accessory", "../glass_1.png").status, 400);
        QCOMPARE(send("/pets/accessory-bind", "hairclip_7.png").status, 409); // not owned

        // Binding answers with the worn list, which has its own order: glass_1.png comes first
        // here although neck_2.png was bought first.
        QCOMPARE(accessoryIds(*send("/pets/accessory-bind", "glass_1.png").envelope.value),
                 (std::vector<std::string>{"glass_1.png"}));
        QCOMPARE(accessoryIds(*send("/pets/accessory-bind", "neck_2.png").envelope.value),
                 (std::vector<std::string>{"glass_1.png", "neck_2.png"}));
        // Binding again changes nothing.
        QCOMPARE(accessoryIds(*send("/pets/accessory-bind", "glass_1.png").envelope.value),
                 (std::vector<std::string>{"glass_1.png", "neck_2.png"}));
        QCOMPARE(accessoryIds(*send("/pets/accessory-unbind", "glass_1.png").envelope.value),
                 (std::vector<std::string>{"neck_2.png"}));
        // Taking off something that is owned but not worn succeeds and changes nothing.
        QCOMPARE(send("/pets/accessory-unbind", "glass_1.png").status, 200); // still owned

        const auto pet = m_server->call("GET", "/pets?animal_id=panda", std::nullopt, m_token);
        // Wearing and taking off leave the owned list as the purchases made it.
        QCOMPARE(accessoryIds((*pet.envelope.value)["accessories"]),
                 (std::vector<std::string>{"neck_2.png", "glass_1.png"}));
        QCOMPARE(accessoryIds((*pet.envelope.value)["accessoriesBind"]),
                 (std::vector<std::string>{"neck_2.png"}));

        // Without a pet of that kind.
        const auto none = m_server->call(
            "POST", "/pets/add-accessory", Json{{"accessory_id", "neck_1.png"}, {"animal_id", "saola"}},
            m_token);
        // The accessory is a real one, so the missing saola is what is refused, with 404.
        QCOMPARE(none.status, 404);
    }

    void aPurchaseIsPaidForInTheSameStep()
    {
        // A new account, so the balance starts at 0 and every coin below can be followed.
        const std::string token = m_server->signUp("shopper");
        QCOMPARE(m_server->call("POST", "/pets/add", Json{{"animalId", "rhino"}, {"name", "Tê"}}, token).status,
                 200);
        // Three calls give 15 coins: enough for one accessory at 10, with 5 left over.
        earn(token, 15);
        const auto buy = [&](const char* accessory) {
            return m_server->call("POST", "/pets/add-accessory",
                                  Json{{"accessory_id", accessory}, {"animal_id", "rhino"}}, token);
        };
        const auto bought = buy("glass_1.png");
        QCOMPARE(bought.status, 200);
        // Read through a new login, so this is the stored balance and not just what the purchase
        // reported.
        QCOMPARE(balance("shopper"), std::int64_t(5));
        // The balance it left, beside the owned list, so the game shows the server's coins.
        QCOMPARE(bought.envelope.coin, std::optional<std::int64_t>(5));
        // The coin stands at the top level of the envelope, not inside its value.
        QCOMPARE_JSON(bought.json["coin"], 5);
        QCOMPARE(buy("glass_1.png").status, 409); // owned already: nothing more is charged
        QCOMPARE(balance("shopper"), std::int64_t(5));

        const auto refused = buy("neck_1.png");
        QCOMPARE(refused.status, 409);
        QVERIFY(!refused.envelope.isSuccess);
        // The text names the price and the balance, so a change to either the price or the wording
        // has to be made here too.
        QCOMPARE(refused.description(), std::string("Not enough coins! An accessory costs 10 coins and you have 5."));
        const auto pet = m_server->call("GET", "/pets?animal_id=rhino", std::nullopt, token);
        // A purchase that could not be paid for must not leave the accessory behind.
        QCOMPARE(accessoryIds((*pet.envelope.value)["accessories"]), (std::vector<std::string>{"glass_1.png"}));

        // What an older game sends after a purchase: the balance it computed, already the server's.
        QCOMPARE(m_server->call("POST", "/users/diff-coin", Json{{"coin", 5}}, token).status, 200);
        // The route takes a balance, not an amount to add: adding the 5 would have made 10.
        QCOMPARE(balance("shopper"), std::int64_t(5));
    }

    // A pet raised without an account comes along into a new one only when its numbers add up
    // the way honest play adds them up, and only into an account with no pet and no coins.
    void aGuestPetComesAlongOnlyWhenItAddsUp_data()
    {
        // The accepted rows fit one sum: 5 coins for each step of age, 50 for each stage already
        // passed, less 10 for each accessory owned. A refused row keeps to that sum wherever it
        // can, so that its other fault alone must be caught.
        QTest::addColumn<Json>("pet");
        QTest::addColumn<int>("coin");
        QTest::addColumn<int>("status");
        // The two lists have the shape in which the server sends them, so they can be compared
        // with the stored pet as they are.
        const auto pet = [](const char* stage, int age, Json owned, Json worn) {
            return Json{{"animalId", "saola"}, {"name", "Mit"},          {"age", age},
                        {"stage", stage},      {"accessories", owned}, {"accessoriesBind", worn}};
        };
        const Json glasses = Json::array({Json{{"accessory_id", "glass_1.png"}}});
        const Json two = Json::array({Json{{"accessory_id", "glass_1.png"}}, Json{{"accessory_id", "neck_2.png"}}});
        QTest::newRow("a newborn that never answered") << pet("Newborn", 0, Json::array(), Json::array()) << 0 << 200;
        // 50 for the newborn stage, 10 for age 2, less 10 for the glasses: 50.
        QTest::newRow("a teenager with glasses worn") << pet("Teenager", 2, glasses, glasses) << 50 << 200;
        // 100 for two stages, 15 for age 3, less 20 for two accessories: 95. The odd spelling must
        // not upset the stage's share of the sum.
        QTest::newRow("an adult in any case, two owned, one worn") << pet("aDULT", 3, two, glasses) << 95 << 200;
        QTest::newRow("inflated coins") << pet("Teenager", 2, glasses, glasses) << 55 << 400;
        // Too few coins are refused just like too many: the sum has to match exactly.
        QTest::newRow("coins kept back") << pet("Teenager", 2, glasses, glasses) << 45 << 400;
        // The sum is right, as only owned accessories count; neck_2.png is worn without having
        // been bought.
        QTest::newRow("worn but not owned") << pet("Teenager", 2, glasses, two) << 50 << 400;
        // 100 less 10 is 90, so the coins fit and only the name of the accessory is wrong.
        QTest::newRow("an accessory the shop does not sell")
            << pet("Adult", 0, Json::array({Json{{"accessory_id", "crown.png"}}}), Json::array()) << 90 << 400;
        // Both copies are paid for, 100 less 20, so only the duplicate can be the reason.
        QTest::newRow("one accessory owned twice")
            << pet("Adult", 0, Json::array({Json{{"accessory_id", "neck_1.png"}}, Json{{"accessory_id", "neck_1.png"}}}), Json::array())
            << 80 << 400;
        // Ten steps do give 50 coins, but 50 is also a teenager's start: by then the stage should
        // have changed.
        QTest::newRow("a newborn past its stage") << pet("Newborn", 10, Json::array(), Json::array()) << 50 << 400;
        // The sum holds even here, 5 times -1, so the sign of the age needs its own check.
        QTest::newRow("a negative age") << pet("Newborn", -1, Json::array(), Json::array()) << -5 << 400;
        QTest::newRow("an unknown stage") << pet("Elder", 0, Json::array(), Json::array()) << 0 << 400;
        // The lists may be left out, as aGuestPetComesAlongOnlyOnce does with success, so the kind
        // is the only fault.
        QTest::newRow("an unknown kind") << Json{{"animalId", "dodo"}, {"name", "Mit"}, {"age", 0}, {"stage", "Newborn"}} << 0 << 400;
        QTest::newRow("no name") << Json{{"animalId", "saola"}, {"age", 0}, {"stage", "Newborn"}} << 0 << 400;
    }

    void aGuestPetComesAlongOnlyWhenItAddsUp()
    {
        QFETCH(Json, pet);
        QFETCH(int, coin);
        QFETCH(int, status);
        // The slot runs once per row and the static counter outlives each run, giving guest1,
        // guest2 and so on. Each row needs an unused account, since an import is refused once
        // there is a pet or a coin.
        static int row = 0;
        const std::string name = "guest" + std::to_string(++row);
        const std::string token = m_server->signUp(name);
        const auto reply = m_server->call("POST", "/pets/import-guest", Json{{"pet", pet}, {"coin", coin}}, token);
        // Not QCOMPARE, so that a failure prints the server's reason.
        QVERIFY2(reply.status == status, reply.description().c_str());
        const auto stored = m_server->call("GET", "/pets?animal_id=saola", std::nullopt, token);
        if (status != 200) {
            QVERIFY(!reply.envelope.isSuccess);
            QVERIFY(!reply.description().empty());
            // Nothing stored: no pet, no coins.
            QVERIFY(!stored.envelope.value);
            // balance gives -1 when the login fails, so 0 also shows that the account itself is
            // still there.
            QCOMPARE(balance(name), std::int64_t(0));
            return;
        }
        QCOMPARE(reply.envelope.coin, std::optional<std::int64_t>(coin));
        QCOMPARE(balance(name), std::int64_t(coin));
        const bf::MyPets held = bf::MyPets::fromJson(*stored.envelope.value);
        QCOMPARE(held.age, std::optional<std::int64_t>(pet["age"].get<std::int64_t>()));
        // The server may store its own spelling, as for "aDULT", so case is ignored.
        QCOMPARE(QString::fromStdString(*held.stage).toLower(), QString::fromStdString(pet["stage"].get<std::string>()).toLower());
        // The accepted rows carry both lists. With a row that left one out, operator[] would put a
        // null in its place and the comparison would be against that.
        QCOMPARE_JSON((*stored.envelope.value)["accessories"], pet["accessories"]);
        QCOMPARE_JSON((*stored.envelope.value)["accessoriesBind"], pet["accessoriesBind"]);
        // The import answers with the pet as a later read returns it.
        QCOMPARE_JSON(*reply.envelope.value, *stored.envelope.value);
    }

    // Once per account, and never into an account that has played already.
    void aGuestPetComesAlongOnlyOnce()
    {
        // One step of age is worth 5 coins, so this pet adds up and the refusals below are due to
        // the account.
        const Json newborn{{"animalId", "panda"}, {"name", "Mit"}, {"age", 1}, {"stage", "Newborn"}};
        const std::string token = m_server->signUp("once");
        QCOMPARE(m_server->call("POST", "/pets/import-guest", Json{{"pet", newborn}, {"coin", 5}}, token).status, 200);
        QCOMPARE(m_server->call("POST", "/pets/import-guest", Json{{"pet", newborn}, {"coin", 5}}, token).status, 409);
        // 5 and not 10: the second import added nothing.
        QCOMPARE(balance("once"), std::int64_t(5));

        // A pet without coins is enough to refuse, even though it is of another kind.
        const std::string player = m_server->signUp("player");
        QCOMPARE(m_server->call("POST", "/pets/add", Json{{"animalId", "rhino"}, {"name", "Tê"}}, player).status, 200);
        QCOMPARE(m_server->call("POST", "/pets/import-guest", Json{{"pet", newborn}, {"coin", 5}}, player).status, 409);
        // The reverse case: coins without a pet refuse the import as well.
        const std::string earner = m_server->signUp("earner");
        earn(earner, 5);
        QCOMPARE(m_server->call("POST", "/pets/import-guest", Json{{"pet", newborn}, {"coin", 5}}, earner).status, 409);
        // The refused import left no panda behind.
        QVERIFY(!m_server->call("GET", "/pets?animal_id=panda", std::nullopt, earner).envelope.value);
        QCOMPARE(m_server->call("POST", "/pets/import-guest", Json{{"pet", newborn}, {"coin", 5}}).status, 401);
    }

    // An account deleted while its pets and coins change: every answer is a whole envelope, the
    // account's own or a refusal once it is gone, and a pet answered is the one just written.
    void deletionRacesEveryPetAndCoinRoute()
    {
        // Bodies that are valid for the account set up in each round. A refusal therefore comes
        // from what the other threads have done, such as a rhino added already, or from the
        // deletion.
        const std::vector<std::pair<std::string, Json>> requests = {
            {"/pets/add", Json{{"animalId", "rhino"}, {"name", "Tê"}}},
            {"/pets/update-age-stage", Json{{"age", 3}, {"stage", "Teenager"}, {"animal_id", "panda"}}},
            {"/pets/add-accessory", Json{{"accessory_id", "neck_1.png"}, {"animal_id", "panda"}}},
            {"/pets/accessory-bind", Json{{"accessory_id", "neck_1.png"}, {"animal_id", "panda"}}},
            {"/pets/accessory-unbind", Json{{"accessory_id", "neck_1.png"}, {"animal_id", "panda"}}},
            {"/users/add-coin", Json::object()},
            {"/users/diff-coin", Json{{"coin", 0}}},
        };
        // A fixed seed, so that the delays do not change from run to run; how the threads
        // interleave still does.
        std::minstd_rand random(29);
        std::mutex mutex;
        // A failed check macro only returns from the function it stands in, so the threads note
        // what they saw, under the mutex, and the slot judges it after they are joined.
        std::vector<std::string> faults;
        for (int round = 0; round < 10; ++round) {
            const std::string token = m_server->signUp("racer" + std::to_string(round));
            QVERIFY(!token.empty());
            QCOMPARE(m_server->call("POST", "/pets/add", Json{{"animalId", "panda"}, {"name", "Bông"}}, token).status, 200);
            // Two calls give 10 coins, the price of the one accessory the threads try to buy.
            QCOMPARE(m_server->call("POST", "/users/add-coin", Json::object(), token).status, 200);
            QCOMPARE(m_server->call("POST", "/users/add-coin", Json::object(), token).status, 200);
            std::vector<std::thread> clients;
            // One thread per route, each with its own copy of path and body. The token is shared
            // by reference, which holds because the threads are joined within the round.
            for (const auto& [path, body] : requests)
                clients.emplace_back([&, path = path, body = body] {
                    // Until the deletion shows: each request before, during and after it.
                    for (int i = 0; i < 40; ++i) {
                        const auto reply = m_server->call("POST", path, body, token);
                        // 401 once the account is gone, 404 for a pet that is gone, 409 for a rule
                        // of the game, such as a rhino owned already.
                        const bool refused = reply.status == 401 || reply.status == 404 || reply.status == 409;
                        // These two answer with the pet itself. A 200 with a null value would mean
                        // that the pet vanished between the write and the read for the answer.
                        const bool petAnswer = path == "/pets/add" || path == "/pets/update-age-stage";
                        const bool whole = reply.status == 200
                                           && (!petAnswer || (reply.envelope.value && reply.envelope.value->is_object()));
                        if (!(whole || (refused && !reply.envelope.isSuccess))) {
                            std::lock_guard lock(mutex);
                            faults.push_back(path + " " + std::to_string(reply.status) + " " + reply.body);
                        }
                        // After the deletion the token stays refused, so further requests would
                        // show nothing new.
                        if (reply.status == 401)
                            return;
                    }
                });
            // A delay of 0 to 30 ms moves the deletion to a different point among the requests
            // from round to round.
            std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution(0, 30)(random)));
            // The deletion must succeed although seven threads are using the account.
            QCOMPARE(m_server->call("DELETE", "/users/delete", std::nullopt, token).status, 200);
            for (auto& client : clients)
                client.join();
        }
        // The message may be evaluated even when the check passes, so front() must not be reached
        // on an empty list.
        QVERIFY2(faults.empty(), faults.empty() ? "" : faults.front().c_str());
        // Ten rounds later the server still answers.
        QCOMPARE(m_server->call("GET", "/animals").status, 200);
    }

private:
    // Each call is worth 5 coins, so an amount that is not a multiple of 5 is rounded up: 12 would
    // give 15.
    void earn(const std::string& token, int coins)
    {
        for (int earned = 0; earned < coins; earned += 5)
            QCOMPARE(m_server->call("POST", "/users/add-coin", Json::object(), token).status, 200);
    }

    // Logs in to read the stored balance, with the password that signUp gives its accounts. A
    // refused login gives -1, which no expected balance equals.
    std::int64_t balance(const std::string& userName)
    {
        const auto login = m_server->call("POST", "/users/login",
                                          Json{{"username", userName}, {"password", "pass1234"}});
        return login.envelope.value ? (*login.envelope.value)["coin"].get<std::int64_t>() : -1;
    }

    // Declared before m_server, so it is destroyed after it: the server is given this path.
    ContentFixture m_content;
    std::unique_ptr<ServerProcess> m_server;
    std::string m_token;
    std::string m_other;
};

// Makes Json known to Qt's meta-type system, which carries the "pet" column from addColumn to
// QFETCH.
Q_DECLARE_METATYPE(bf::Json)

QTEST_GUILESS_MAIN(TestServerPets)
#include "tst_server_pets.moc"
