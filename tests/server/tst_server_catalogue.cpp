// The catalogue over HTTPS: open to everybody, placements editable by administrators only, and
// placements from the seed imported when they appear.
#include <QTest>

#include "objects/data_animal.h"
#include "server_harness.h"

using bf::Json;
using bf::test::ContentFixture;
using bf::test::ServerProcess;

namespace {

std::vector<bf::DataAnimal> catalogueOf(ServerProcess& server)
{
    const auto reply = server.call("GET", "/animals");
    if (reply.status != 200 || !reply.envelope.value)
        return {};
    return bf::dataAnimalsFromJson(*reply.envelope.value);
}

Json placement(const char* accessory, int stage, int step, double x)
{
    return bf::PetAccessory{.accessory_id = accessory,
                            .animal_id = "rhino",
                            .animal_stage = stage,
                            .animal_stage_grow = step,
                            .width = 80.0,
                            .x = x,
                            .y = 12.5,
                            .rotate = 50.0}
        .toJson();
}

} // namespace

class TestServerCatalogue : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        m_server = std::make_unique<ServerProcess>(m_content.path());
        QVERIFY2(m_server->start(), qPrintable(m_server->output()));
        m_player = m_server->signUp("player");
        m_admin = m_server->signUp("editor");
        QVERIFY(m_server->runCommand({QStringLiteral("grant-admin"), QStringLiteral("editor")}));
    }
    void cleanupTestCase() { QCOMPARE(m_server->stop(), 0); }

    void theSeedIsServedToEverybody()
    {
        const auto animals = catalogueOf(*m_server);
        QCOMPARE(animals.size(), std::size_t(4));
        const char* kinds[] = {"panda", "rabbitpika", "rhino", "saola"};
        for (std::size_t i = 0; i < animals.size(); ++i) {
            QCOMPARE(animals[i].id, std::string(kinds[i]));
            QCOMPARE(animals[i].questions.size(), std::size_t(3));
            QVERIFY(animals[i].accessories.empty()); // this seed has no placements.json yet
        }
        // A stale token does not keep a player from the catalogue.
        QCOMPARE(m_server->call("GET", "/animals", std::nullopt, "stale").status, 200);
    }

    void onlyAdministratorsPlaceAccessories()
    {
        const auto refused = m_server->call("POST", "/animals/accessory",
                                            placement("glass_1.png", 3, 3, 10), m_player);
        QCOMPARE(refused.status, 403);
        QVERIFY(!refused.envelope.isSuccess);
        QVERIFY(catalogueOf(*m_server)[2].accessories.empty());

        auto stored = m_server->call("POST", "/animals/accessory", placement("glass_1.png", 3, 3, 10), m_admin);
        QCOMPARE(stored.status, 200);
        m_server->call("POST", "/animals/accessory", placement("neck_1.png", 1, 0, 5), m_admin);
        // The same accessory, kind, stage and step replaces the earlier placement.
        stored = m_server->call("POST", "/animals/accessory", placement("glass_1.png", 3, 3, 42), m_admin);
        const auto list = bf::json::recordsOf<bf::PetAccessory>(*stored.envelope.value, "value");
        QCOMPARE(list.size(), std::size_t(2));
        const auto served = catalogueOf(*m_server)[2].accessories;
        QCOMPARE(served.size(), std::size_t(2));
        const auto glasses = std::find_if(served.begin(), served.end(), [](const auto& p) {
            return p.accessory_id == std::optional<std::string>("glass_1.png");
        });
        QCOMPARE(glasses->x, std::optional<double>(42));
        QCOMPARE(glasses->rotate, std::optional<double>(50));
    }

    void placementsAreChecked_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("unknown kind") << "animal_id" << R"("dragon")";
        QTest::newRow("unknown accessory") << "accessory_id" << R"("crown.png")";
        QTest::newRow("stage 0") << "animal_stage" << "0";
        QTest::newRow("stage 4") << "animal_stage" << "4";
        QTest::newRow("step -1") << "animal_stage_grow" << "-1";
        QTest::newRow("step 4") << "animal_stage_grow" << "4";
        QTest::newRow("x as text") << "x" << R"("left")";
        QTest::newRow("huge width") << "width" << "1e999";
        QTest::newRow("no stage") << "animal_stage" << "null";
    }

    void placementsAreChecked()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        Json body = placement("hairclip_3.png", 2, 1, 1);
        const Json parsed = Json::parse(value.toStdString(), nullptr, false);
        std::string text;
        if (parsed.is_discarded()) { // not representable as a parsed number: splice the text in
            body[key.toStdString()] = 0;
            text = body.dump();
            const std::string from = "\"" + key.toStdString() + "\":0";
            text.replace(text.find(from), from.size(), "\"" + key.toStdString() + "\":" + value.toStdString());
        } else {
            body[key.toStdString()] = parsed;
            text = body.dump();
        }
        const auto reply = m_server->rawPost("/animals/accessory", text, m_admin);
        QCOMPARE(reply.status, 400);
        QVERIFY(!reply.description().empty());
        const auto animals = catalogueOf(*m_server);
        for (const auto& p : animals[2].accessories)
            QVERIFY(p.accessory_id != std::optional<std::string>("hairclip_3.png"));
    }

    void seedPlacementsArriveOnALaterStart()
    {
        QCOMPARE(m_server->stop(), 0);
        m_content.writeFile(QStringLiteral("catalogue/placements.json"), QByteArray(R"([
            {"accessory_id": "neck_2.png", "animal_id": "panda", "animal_stage": 3,
             "animal_stage_grow": 3, "width": 90.5, "x": 80, "y": 190, "rotate": 0},
            {"accessory_id": "neck_2.png", "animal_id": "unicorn", "animal_stage": 3,
             "animal_stage_grow": 3, "width": 90, "x": 80, "y": 190, "rotate": 0}
        ])"));
        QVERIFY2(m_server->start(), qPrintable(m_server->output()));
        auto animals = catalogueOf(*m_server);
        QCOMPARE(animals[0].accessories.size(), std::size_t(1)); // the unknown kind is left out
        QCOMPARE(animals[0].accessories[0].width, std::optional<double>(90.5));
        QCOMPARE(animals[2].accessories.size(), std::size_t(2)); // the editor's work is kept
        QVERIFY(m_server->output().contains(QStringLiteral("left out")));

        // An unchanged seed is not imported again: the editor may move a seeded placement.
        Json moved = animals[0].accessories[0].toJson();
        moved["x"] = 1.5;
        QCOMPARE(m_server->call("POST", "/animals/accessory", moved, m_admin).status, 200);
        QCOMPARE(m_server->stop(), 0);
        QVERIFY2(m_server->start(), qPrintable(m_server->output()));
        QCOMPARE(catalogueOf(*m_server)[0].accessories[0].x, std::optional<double>(1.5));
    }

private:
    ContentFixture m_content;
    std::unique_ptr<ServerProcess> m_server;
    std::string m_player;
    std::string m_admin;
};

QTEST_GUILESS_MAIN(TestServerCatalogue)
#include "tst_server_catalogue.moc"
