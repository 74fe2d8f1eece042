// SPDX-License-Identifier: MIT
// Several server instances on one PostgreSQL database behave as one service: what one stores or
// counts, the other sees at once; a database that goes away costs 503 answers, not a restart;
// instances may start together; a home's SQLite data moves over whole.
#include <QDateTime>
#include <QProcess>
#include <QTest>

#include "server_harness.h"

#include <atomic>
#include <latch>
#include <thread>

using bf::Json;
using bf::test::ContentFixture;
using bf::test::ServerProcess;
using bf::test::TestPostgres;

namespace {

// All but x is fixed, so each save concerns the same accessory on the same animal, stage and step,
// and a test can tell one save from another by x alone.
Json placement(double x)
{
    return {{"accessory_id", "glass_1.png"}, {"animal_id", "saola"}, {"animal_stage", 2},
            {"animal_stage_grow", 3},        {"width", 70.5},         {"x", x},
            {"y", 11.25},                    {"rotate", -4.0}};
}

// The saola's placement for glass_1.png at stage 2, step 3, as `server` serves it.
Json servedPlacement(ServerProcess& server)
{
    // Kept in a variable because the loops walk values inside it; looping over the call's result
    // directly could leave them pointing into a reply already destroyed.
    const auto reply = server.call("GET", "/animals");
    for (const Json& kind : *reply.envelope.value)
        if (kind["id"] == "saola")
            for (const Json& item : kind["accessories"])
                if (item["accessory_id"] == "glass_1.png" && item["animal_stage"] == 2
                    && item["animal_stage_grow"] == 3)
                    return item;
    // Null when the catalogue has no such placement, so a comparison with a number then fails.
    return nullptr;
}

} // namespace

// Two running instances share one database, and most tests write through one and read through the
// other, so a pass means that neither relies on what it holds in memory alone. The database lasts
// for the whole run, so each test signs up its own accounts. Tests about starting or moving data
// use separate servers, leaving the shared pair running. Checks on timing use latches, or watch
// the database's own list of sessions, instead of fixed waits.
class TestServerCluster : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Without a cluster the run fails here; it does not pass with nothing tested.
        QVERIFY2(TestPostgres::enabled(), "BRACKENFOLD_TEST_POSTGRES_HOST names no cluster");
        m_first = std::make_unique<ServerProcess>(m_content.path());
        QVERIFY2(m_first->start(), qPrintable(m_first->output()));
        // Passing the first server makes the second use the same database. It starts only once the
        // first is up; starting several at the same moment has a test of its own.
        m_second = std::make_unique<ServerProcess>(m_content.path(), *m_first);
        QVERIFY2(m_second->start(), qPrintable(m_second->output()));
    }
    void cleanupTestCase()
    {
        QCOMPARE(m_second->stop(), 0);
        QCOMPARE(m_first->stop(), 0);
    }

    // One token is carried back and forth between the instances, so the account, its coins, its
    // rights and its deletion must each be read from the shared database.
    void bothInstancesShareAccountsTokensAndRights()
    {
        const std::string token = m_first->signUp("lan");
        QVERIFY(!token.empty());
        QCOMPARE(m_second->call("POST", "/users/add-coin", Json::object(), token).status, 200);
        const auto coins = m_first->call("POST", "/users/add-coin", Json::object(), token);
        // Five coins added through each instance. An instance counting from its own copy would
        // answer 5.
        QCOMPARE_JSON((*coins.envelope.value)["coin"], 10);
        // A right granted through one instance's database holds on the other at once.
        QCOMPARE(m_second->call("POST", "/animals/accessory", placement(10), token).status, 403);
        // The same token goes from 403 to 200 without a new sign-in, so the right is looked up for
        // the request and not fixed when the token was given out.
        QVERIFY(m_first->runCommand({QStringLiteral("grant-admin"), QStringLiteral("lan")}));
        QCOMPARE(m_second->call("POST", "/animals/accessory", placement(10), token).status, 200);
        QCOMPARE(m_second->call("DELETE", "/users/delete", std::nullopt, token).status, 200);
        // Deleted through the second instance, the account must be unknown to the first on the
        // very next request.
        QCOMPARE(m_first->call("POST", "/users/add-coin", Json::object(), token).status, 401);
    }

    void aPlacementSavedThroughOneIsServedByTheOtherAtOnce()
    {
        const std::string admin = m_first->signUp("editor");
        QVERIFY(m_first->runCommand({QStringLiteral("grant-admin"), QStringLiteral("editor")}));
        // Both cache the catalogue before the change.
        QCOMPARE(m_first->call("GET", "/animals").status, 200);
        QCOMPARE(m_second->call("GET", "/animals").status, 200);
        // Two rounds, because reading the first placement makes the second instance hold a fresh
        // catalogue again. The second round shows that this one is replaced too, and not only the
        // copy from before the first change.
        for (double x : {21.5, 33.75}) {
            QCOMPARE(m_first->call("POST", "/animals/accessory", placement(x), admin).status, 200);
            QCOMPARE_JSON(servedPlacement(*m_second)["x"], x);
            // Compares the whole catalogue, so nothing else in it may differ between the instances
            // either.
            QCOMPARE(m_second->call("GET", "/animals").body, m_first->call("GET", "/animals").body);
        }
    }

    void concurrentWritesThroughBothInstancesLoseNothing()
    {
        const std::string token = m_first->signUp("busy");
        // The pet has to exist first, since every accessory below is bought for it and worn by it.
        QCOMPARE(m_first->call("POST", "/pets/add", Json{{"animalId", "panda"}, {"name", "Bo"}}, token).status, 200);
        // 22 times 5 makes 110 coins, exactly the price of 11 accessories at 10 each. With nothing
        // to spare, one charge too many would leave a purchase unpaid.
        for (int i = 0; i < 22; ++i)
            m_first->call("POST", "/users/add-coin", Json::object(), token);
        // Every accessory bought and worn at the same moment, half through each instance, over
        // connections opened beforehand so that the requests really overlap.
        const char* ids[] = {"glass_1.png",    "glass_2.png",    "hairclip_1.png", "hairclip_2.png",
                             "hairclip_3.png", "hairclip_4.png", "hairclip_5.png", "hairclip_6.png",
                             "hairclip_7.png", "neck_1.png",     "neck_2.png"};
        constexpr int kCount = 11;
        // Holds each thread until all 11 have arrived, then lets them go together.
        std::latch ready(kCount);
        std::atomic<int> bought{0};
        std::atomic<int> worn{0};
        std::vector<std::thread> buyers;
        // The number w is copied into each thread because the loop goes on changing it. The rest
        // is shared by reference, which holds because the threads are joined before those
        // variables go.
        for (int w = 0; w < kCount; ++w)
            buyers.emplace_back([&, w] {
                // Even numbers use the first instance and odd ones the second, six threads and
                // five.
                auto client = (w % 2 ? *m_second : *m_first).client();
                const httplib::Headers auth = {{"Authorization", "Bearer " + token}};
                client->Get("/animals");
                const std::string body =
                    Json{{"accessory_id", ids[w]}, {"animal_id", "panda"}}.dump();
                ready.arrive_and_wait();
                // Buying and wearing run one after the other in the same thread, since an
                // accessory is worn only after it is bought; the overlap is between threads.
                // Results are counted and compared after the join, because a failed QCOMPARE in
                // here would only leave the lambda and not the test.
                if (auto r = client->Post("/pets/add-accessory", auth, body, "application/json"); r && r->status == 200)
                    ++bought;
                if (auto r = client->Post("/pets/accessory-bind", auth, body, "application/json"); r && r->status == 200)
                    ++worn;
            });
        for (auto& buyer : buyers)
            buyer.join();
        QCOMPARE(bought.load(), kCount);
        QCOMPARE(worn.load(), kCount);
        // Each entry its own place in both lists: none numbered from a stale largest one.
        const auto orders = m_first->queryTexts(
            "SELECT count(DISTINCT a.owned_order) || '/' || count(DISTINCT a.bound_order) "
            "FROM pet_accessories a JOIN pets p ON p.id = a.pet_id JOIN users u ON u.id = p.user_id "
            "WHERE u.username = 'busy'");
        // Eleven different places in each list. Two writers that both read the same largest number
        // would have taken the same place and lowered the count.
        QCOMPARE(orders, std::vector<std::string>{"11/11"});
        const auto coins = m_second->call("POST", "/users/add-coin", Json::object(), token);
        // 110 earned less 110 spent leaves 0, and this call adds 5. A lost payment would show as
        // more.
        QCOMPARE_JSON((*coins.envelope.value)["coin"], 22 * 5 - kCount * 10 + 5);
    }

    // Coins sent at the same moment by several players through both instances are added
    // together, and each answer is its own player's account; a stale token among them changes
    // nothing and is turned away on its own.
    void coinsSentTogetherReachEachPlayer()
    {
        constexpr int kPlayers = 4;
        constexpr int kSendersPerPlayer = 3;
        constexpr int kCoinsEach = 15;
        std::vector<std::string> tokens;
        for (int p = 0; p < kPlayers; ++p)
            tokens.push_back(m_first->signUp("player" + std::to_string(p)));
        const std::string staleToken = "not-a-token-of-anybody";

        // Four players with three senders each, and one sender with the stale token: 13 threads
        // must arrive before any goes on.
        std::latch ready(kPlayers * kSendersPerPlayer + 1);
        std::atomic<int> wrongAccount{0};
        std::atomic<int> failed{0};
        std::atomic<int> staleAccepted{0};
        std::vector<std::thread> senders;
        // The bound is inclusive, so w runs from 0 to 12, and 12 is the stale sender.
        for (int w = 0; w <= kPlayers * kSendersPerPlayer; ++w)
            senders.emplace_back([&, w] {
                const bool stale = w == kPlayers * kSendersPerPlayer;
                // Numbers 0 to 11 give each player three senders. Because 4 is even, a player's
                // senders share an instance: 0, 4 and 8 all use the first, 1, 5 and 9 the second.
                const int player = w % kPlayers;
                auto client = (w % 2 ? *m_second : *m_first).client();
                const httplib::Headers auth = {
                    {"Authorization", "Bearer " + (stale ? staleToken : tokens[player])}};
                // Opens the connection before the latch, so the time this takes does not spread
                // the first coins apart.
                client->Get("/animals");
                ready.arrive_and_wait();
                for (int i = 0; i < kCoinsEach; ++i) {
                    const auto reply = client->Post("/users/add-coin", auth, "{}", "application/json");
                    if (!reply) {
                        ++failed;
                    } else if (stale) {
                        // Adds 1 for a reply other than 401, so the total has to stay 0.
                        staleAccepted += reply->status != 401;
                    } else if (reply->status != 200) {
                        // Kept apart from the wrong account, so the checks can tell a refused coin
                        // from one answered with another player's data.
                        ++failed;
                    } else if (Json::parse(reply->body)["value"]["fullName"]
                               != "Player player" + std::to_string(player)) {
                        ++wrongAccount;
                    }
                }
            });
        for (auto& sender : senders)
            sender.join();
        // Checked before the sums, because a request that failed would also leave a player short
        // and hide the reason.
        QCOMPARE(failed.load(), 0);
        QCOMPARE(wrongAccount.load(), 0);
        QCOMPARE(staleAccepted.load(), 0);
        for (int p = 0; p < kPlayers; ++p) {
            const auto coins = m_second->call("POST", "/users/add-coin", Json::object(), tokens[p]);
            // 3 senders with 15 coins each and this last call make 46 coins of 5, so 230. A coin
            // lost or given to another player changes at least one total.
            QCOMPARE_JSON((*coins.envelope.value)["coin"], (kSendersPerPlayer * kCoinsEach + 1) * 5);
        }
    }

    // A coin write held up in the database makes the next ones wait behind it; they then go out
    // together, and each answer is still its own player's account.
    void coinsQueuedBehindAHeldWriteGoTogether()
    {
        const std::vector<std::string> tokens = {m_first->signUp("queued0"), m_first->signUp("queued1"),
                                                 m_first->signUp("queued2"), "not-a-token-of-anybody"};
        // Joined on any early return too, so a failed check is reported rather than aborting.
        std::jthread holder([&] {
            // The row lock taken by FOR UPDATE lasts until COMMIT, so for the 1.5 seconds of the
            // sleep no other session can change this player's account.
            m_first->executeSql("BEGIN; SELECT 1 FROM users WHERE username = 'queued0' FOR UPDATE; "
                                "SELECT pg_sleep(1.5); COMMIT");
        });
        // Leaves out the session that asks, since its own query contains the text being searched
        // for and would count itself.
        const auto sessionsWhere = [&](const char* condition) {
            const std::string sql = "SELECT count(*) FROM pg_stat_activity WHERE pid <> pg_backend_pid() AND "
                + std::string(condition);
            return m_first->queryTexts(sql.c_str());
        };
        const std::vector<std::string> one{"1"};
        // Asks again until the holder's statement is running in its own session, so the coins are
        // not sent before it has begun.
        QTRY_COMPARE(sessionsWhere("query LIKE '%pg_sleep(1.5)%' AND state = 'active'"), one);

        // Sized beforehand, so each thread writes to its own element and the vector never moves.
        // It is declared before the threads, which are therefore joined before it is destroyed,
        // even on an early return.
        std::vector<std::string> answers(tokens.size());
        std::vector<std::jthread> senders;
        // The index is copied into the thread, because the parameter is gone as soon as send
        // returns.
        const auto send = [&](std::size_t i) {
            senders.emplace_back([&, i] {
                const auto reply = m_first->client()->Post(
                    "/users/add-coin", {{"Authorization", "Bearer " + tokens[i]}}, "{}", "application/json");
                answers[i] = !reply ? "no answer"
                    : reply->status != 200
                    ? std::to_string(reply->status)
                    : Json::parse(reply->body)["value"]["fullName"].get<std::string>();
            });
        };
        send(0); // waits in the database for queued0's account
        // One session waiting for a lock means that the first write has reached the database and
        // is stuck there. Only then are the others sent, so they find a write under way.
        QTRY_COMPARE(sessionsWhere("wait_event_type = 'Lock'"), one);
        for (std::size_t i = 1; i < tokens.size(); ++i)
            send(i); // wait behind it in the server
        holder.join();
        for (auto& sender : senders)
            sender.join();
        // The answers are in the order of the tokens, not of arrival. The unknown token gets its
        // own 401 without spoiling the three it waited with.
        QCOMPARE(answers, (std::vector<std::string>{"Player queued0", "Player queued1", "Player queued2", "401"}));
        // Stops at 3 because the fourth token has no account to ask about.
        for (std::size_t i = 0; i < 3; ++i) {
            const auto coins = m_second->call("POST", "/users/add-coin", Json::object(), tokens[i]);
            // 5 from the queued coin and 5 from this call, so each queued coin was stored once.
            QCOMPARE_JSON((*coins.envelope.value)["coin"], 10);
        }
    }

    void theLoginThrottleCountsAcrossInstances()
    {
        QVERIFY(!m_first->signUp("hoa", "right-one").empty());
        // The first instance sees three of the wrong passwords and the second two. Neither reaches
        // five by itself, so the 429 below needs a count that both share.
        for (int i = 0; i < 5; ++i) {
            ServerProcess& server = i % 2 ? *m_second : *m_first;
            QCOMPARE(server.call("POST", "/users/login", Json{{"username", "hoa"}, {"password", "wrong"}})
                         .status,
                     401);
        }
        // Both refuse even the right password. The name is in capitals here, so the lock follows
        // the account however its name is typed.
        for (ServerProcess* server : {m_first.get(), m_second.get()})
            QCOMPARE(server->call("POST", "/users/login",
                                  Json{{"username", "HOA"}, {"password", "right-one"}})
                         .status,
                     429);
    }

    void anUnreachableDatabaseGets503UntilItIsBack()
    {
        const std::string token = m_first->signUp("patient");
        QVERIFY(TestPostgres::setReachable(m_first->databaseUri(), false));
        // Two different writes, each of which must end in a failure envelope with a message for
        // the player, not a dropped connection.
        for (const char* path : {"/users/add-coin", "/pets/add"}) {
            const auto reply = m_first->call("POST", path, Json{{"animalId", "panda"}, {"name", "Bo"}}, token);
            QCOMPARE(reply.status, 503);
            QVERIFY(!reply.envelope.isSuccess);
            QVERIFY(!reply.description().empty());
        }
        // Reading the catalogue is refused as well; the instance does not answer from an earlier
        // copy that it could no longer check.
        QCOMPARE(m_second->call("GET", "/animals").status, 503);
        // Also needed by whatever runs next, since the shared pair still uses this database.
        QVERIFY(TestPostgres::setReachable(m_first->databaseUri(), true));
        // No restart: the first request after the database is back succeeds.
        const auto coins = m_first->call("POST", "/users/add-coin", Json::object(), token);
        QCOMPARE(coins.status, 200);
        QCOMPARE_JSON((*coins.envelope.value)["coin"], 5); // the refused one changed nothing
        QCOMPARE(m_second->call("GET", "/animals").status, 200);
    }

    void instancesStartingTogetherSetUpTheDatabaseOnce()
    {
        // Not started in this test. It stands for the database that the three others share and is
        // used to query it at the end.
        ServerProcess seed(m_content.path());
        std::vector<std::unique_ptr<ServerProcess>> others;
        for (int i = 0; i < 3; ++i)
            others.push_back(std::make_unique<ServerProcess>(m_content.path(), seed));
        std::vector<std::thread> starts;
        std::atomic<int> started{0};
        // Each thread refers to its own element of the vector, which is complete by now and no
        // longer changes, so the references hold until the join.
        for (auto& server : others)
            starts.emplace_back([&] { started += server->start() ? 1 : 0; });
        for (auto& start : starts)
            start.join();
        QCOMPARE(started.load(), 3);
        int imports = 0;
        const std::string catalogue = others.front()->call("GET", "/animals").body;
        for (auto& server : others) {
            // Adds up the import line over the logs of all three. A total of 1 means that one
            // instance filled the database and the other two found it filled.
            imports += static_cast<int>(server->output().count(QStringLiteral("imported 4 animal kinds")));
            // An instance that did not import must still serve the same catalogue as the one that
            // did.
            QCOMPARE(server->call("GET", "/animals").body, catalogue);
            QCOMPARE(server->stop(), 0);
        }
        QCOMPARE(imports, 1);
        // Four kinds and not a multiple of four: the import was not repeated into the same table.
        QCOMPARE(seed.queryTexts("SELECT count(*) FROM animals"), std::vector<std::string>{"4"});
    }

    // Builds a home with one of each thing to be moved, stops it, copies it into an empty
    // PostgreSQL database, and then starts a server there. The tokens given out by the home are
    // used again on the new server, so sign-ins have to survive the move too.
    void migrateCopiesAHomeIntoPostgres()
    {
        // The false asks for SQLite, although a PostgreSQL cluster is available to these tests.
        ServerProcess home(m_content.path(), false);
        QVERIFY2(home.start(), qPrintable(home.output()));
        const std::string token = home.signUp("mai", "home-pass");
        QVERIFY(home.runCommand({QStringLiteral("grant-admin"), QStringLiteral("mai")}));
        // Four times 5 makes 20 coins, and the accessory below costs 10, so 10 must arrive on the
        // other side.
        for (int i = 0; i < 4; ++i)
            home.call("POST", "/users/add-coin", Json::object(), token);
        home.call("POST", "/pets/add", Json{{"animalId", "saola"}, {"name", "Sao"}}, token);
        const Json accessory = {{"accessory_id", "neck_1.png"}, {"animal_id", "saola"}};
        home.call("POST", "/pets/add-accessory", accessory, token);
        home.call("POST", "/pets/accessory-bind", accessory, token);
        QCOMPARE(home.call("POST", "/animals/accessory", placement(42.5), token).status, 200);
        // Taken while the home still runs, and compared with the new server's reply text for text.
        const auto pet = home.call("GET", "/pets?animal_id=saola", std::nullopt, token);
        // Mai's class, a child in it and two of the child's answers.
        QVERIFY(home.runCommand({QStringLiteral("grant-teacher"), QStringLiteral("mai")}));
        QVERIFY(home.executeSql("INSERT INTO classes (id, teacher_id, name, code, is_open, created_at) "
                                "SELECT 'class-3a', id, 'Lớp 3A', 'ACDEFGHJ', 1, 0 FROM users WHERE username = 'mai'"));
        const std::string child = home.signUp("lan", "lan-pass");
        QCOMPARE(home.call("POST", "/classes/join", Json{{"code", "ACDEFGHJ"}}, child).status, 200);
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        const Json answers = Json::array({Json{{"id", "a1"}, {"question", "saola/Newborn/1"}, {"right", true}, {"at", now - 60}},
                                          Json{{"id", "a2"}, {"question", "saola/Newborn/2"}, {"right", false}, {"at", now}}});
        QCOMPARE(home.call("POST", "/quiz/answers", Json{{"answers", answers}}, child).status, 200);
        const char* sums = "SELECT (SELECT count(*) FROM child_days) || ' ' || (SELECT count(*) FROM question_days)";
        // Recorded and not written as fixed numbers: the two answers are a minute apart, so around
        // midnight they can fall on two days and give the child one more row.
        const auto homeSums = home.queryTexts(sums);
        // Stopped before the copy, so nothing can change in the home while it is being read.
        QCOMPARE(home.stop(), 0);

        ServerProcess district(m_content.path());
        // The command runs on the home, whose data is the source; --database names where the data
        // goes.
        const QStringList migrate{QStringLiteral("--database"),
                                  QString::fromStdString(district.databaseUri()),
                                  QStringLiteral("migrate")};
        const auto said = home.runCommand(migrate);
        // The result is empty when the command fails, so this has to pass before the text is read.
        QVERIFY(said);
        // The two accounts are the teacher and the child. The class, the pet, the placement and
        // both answers belong to them or were saved by them.
        QVERIFY2(said->endsWith(QStringLiteral("copied 2 accounts, 1 pets, 1 placements, 1 classes and 2 answers")),
                 qPrintable(*said));
        // The new server starts only after the copy, so the migration met a database that no
        // server had set up.
        QVERIFY2(district.start(), qPrintable(district.output()));
        // The same password, token, coins, pet and placement; the right to edit too.
        const auto login = district.call("POST", "/users/login", Json{{"username", "MAI"}, {"password", "home-pass"}});
        QCOMPARE(login.status, 200);
        QCOMPARE_JSON((*login.envelope.value)["coin"], 10);
        // Asked with the token from the home, so this checks the moved sign-in and the pet in one
        // call.
        QCOMPARE(district.call("GET", "/pets?animal_id=saola", std::nullopt, token).body, pet.body);
        // Read before the next save, which replaces this placement to prove the right to edit.
        QCOMPARE_JSON(servedPlacement(district)["x"], 42.5);
        QCOMPARE(district.call("POST", "/animals/accessory", placement(1), token).status, 200);
        // The child is still in the class, with the answers' sums the class page reads.
        const auto mine = district.call("GET", "/classes/mine", std::nullopt, child);
        QVERIFY2(mine.body.find("Lớp 3A") != std::string::npos, mine.body.c_str());
        QCOMPARE(district.queryTexts(sums), homeSums);
        // A second run would duplicate the accounts: refused, nothing copied.
        QVERIFY(!home.runCommand(migrate));
        // Still the same two accounts: the refused run left nothing half copied.
        QCOMPARE(district.queryTexts("SELECT count(*) FROM users"), std::vector<std::string>{"2"});
        QCOMPARE(district.stop(), 0);
    }

    void theDatabaseAddressIsCheckedAndItsPasswordNeverShown()
    {
        // A database address, the exit code it must lead to, and a part of what must be printed
        // about it.
        struct Case {
            QString uri;
            int exitCode;
            QString said;
        };
        // The first address is of the wrong kind and is turned down as it stands, with 2. The
        // second is well formed but its host does not exist, so it fails later, with 1, and the
        // message points to a better place for the password.
        const Case cases[] = {
            {QStringLiteral("sqlite:///tmp/x.db"), 2, QStringLiteral("needs a PostgreSQL URI")},
            {QStringLiteral("postgresql://kid:s3cret-pw@/nowhere?host=/nonexistent"), 1,
             QStringLiteral("keep it in ~/.pgpass")},
        };
        for (const Case& c : cases) {
            QProcess server;
            server.start(QStringLiteral(BRACKENFOLD_SERVER_BINARY),
                         {QStringLiteral("--database"), c.uri, QStringLiteral("user-id"), QStringLiteral("kid")});
            // Allows 20 seconds, so a program that hangs on the host fails the test instead of
            // stopping the run.
            QVERIFY(server.waitForFinished(20000));
            const QString errors = QString::fromUtf8(server.readAllStandardError());
            QCOMPARE(server.exitCode(), c.exitCode);
            QVERIFY2(errors.contains(c.said), qPrintable(errors));
            // Looks for the beginning of the password only, so a message that cut it short would
            // be caught as well.
            QVERIFY2(!errors.contains(QStringLiteral("s3cret")), qPrintable(errors));
        }
    }

private:
    // Declared first, and so destroyed last, after both servers that were started on its path.
    ContentFixture m_content;
    std::unique_ptr<ServerProcess> m_first;
    std::unique_ptr<ServerProcess> m_second;
};

// Runs without a graphical session; the moc file below is needed because the test class is defined
// in this source file.
QTEST_GUILESS_MAIN(TestServerCluster)
#include "tst_server_cluster.moc"
