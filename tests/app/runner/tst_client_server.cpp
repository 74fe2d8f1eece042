// The game's backend client against the real brackenfold-server, over verified TLS: both sides
// speak the same protocol, from a new account to its pet, its coins and a refused token.
#include <QTest>

#include "api/api.h"
#include "api/services/animals_provider.h"
#include "api/services/pets_provider.h"
#include "api/services/users_provider.h"
#include "functions/global.h"
#include "functions/local_storage.h"
#include "platform/network.h"
#include "runner_fixture.h"
#include "server_harness.h"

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
        QCOMPARE(authority.size(), 1);
        network::addTrustedCa(authority.first());
        network::resetManager();
        API::setBackendForTests("https://localhost:" + std::to_string(m_server->port()) + "/");
    }

    void cleanupTestCase()
    {
        API::setBackendForTests(std::nullopt);
        if (m_server)
            QCOMPARE(m_server->stop(), 0);
        m_fixture.reset();
    }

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
        Global::user = *login.value;
        const std::int64_t startCoins = login.value->coin.value_or(0);

        const auto none = waitFor(API::pets().get("panda"));
        QVERIFY2(none.value.has_value(), qPrintable(none.failure.value_or(QString())));
        QVERIFY(!none.value->has_value());

        QVERIFY(!waitFor(API::pets().add(bf::PetAdd{.animalId = "panda", .name = "Bông"})).failure);
        QVERIFY(!waitFor(API::pets().updateAgeStage(3, "panda", "Newborn")).failure);
        const auto pet = waitFor(API::pets().get("panda"));
        QVERIFY(pet.value.has_value() && pet.value->has_value());
        QCOMPARE((*pet.value)->name, std::optional<std::string>("Bông"));
        QCOMPARE((*pet.value)->age, std::optional<std::int64_t>(3));

        QVERIFY(!waitFor(API::users().addCoin()).failure);
        QVERIFY(!waitFor(API::users().addCoin()).failure);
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
        QCOMPARE(poorer.value->coin, std::optional<std::int64_t>(startCoins));

        QCOMPARE(m_fixture->openDialogs(), 0);
        QCOMPARE(m_fixture->startRouteEntries(), 0);
    }

    void catalogue()
    {
        const auto animals = waitFor(API::animals().get());
        QVERIFY2(animals.value.has_value(), qPrintable(animals.failure.value_or(QString())));
        QCOMPARE(animals.value->size(), std::size_t(4));
    }

    void wrongPasswordDoesNotSignOut()
    {
        QVERIFY(waitFor(LocalStorage::setUser(bf::User{.id = "x", .token = "kept"})).finished);
        const auto refused = waitFor(API::users().login("lan_anh", "wrong-password"));
        QVERIFY(refused.failure.has_value());
        QCOMPARE(m_fixture->openDialogs(), 1);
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
        QCOMPARE(*stored.value, std::optional(QStringLiteral("null")));
    }

private:
    std::unique_ptr<RunnerFixture> m_fixture;
    std::unique_ptr<bf::test::ServerProcess> m_server;
};

QTEST_MAIN(ClientServerTest)
#include "tst_client_server.moc"
