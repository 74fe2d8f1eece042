// SPDX-License-Identifier: MIT
// The catalogue over HTTPS: open to everybody, placements editable by administrators only, and
// placements from the seed imported when they appear.
#include <QFile>
#include <QTest>

#include "objects/data_animal.h"
#include "server_harness.h"

using bf::Json;
using bf::test::ContentFixture;
using bf::test::ServerProcess;

namespace {

// Fetches and parses the catalogue as a visitor without a token. An empty `acceptLanguage` sends
// no header at all. A status other than 200 or a reply without a value gives an empty list, which
// the callers' size checks turn into a failure.
std::vector<bf::DataAnimal> catalogueOf(ServerProcess& server, const std::string& acceptLanguage = {})
{
    httplib::Headers headers;
    if (!acceptLanguage.empty())
        headers.emplace("Accept-Language", acceptLanguage);
    const auto reply = server.call("GET", "/animals", std::nullopt, {}, headers);
    if (reply.status != 200 || !reply.envelope.value)
        return {};
    return bf::dataAnimalsFromJson(*reply.envelope.value);
}

// Builds a placement that is always for the rhino, the third kind in the catalogue, which is why
// the tests look for the result at index 2. Only the accessory, stage, step and x vary.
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

// The index of the one right answer of every question, level by level; -1 where a question has
// none or several.
std::vector<std::vector<int>> rightAnswers(const bf::DataAnimal& animal)
{
    std::vector<std::vector<int>> out;
    for (const auto& level : animal.questions) {
        // The reference stays valid through the inner loop, because `out` grows again only at the
        // next level.
        std::vector<int>& rights = out.emplace_back();
        for (const auto& question : level.questions) {
            // Flags false, true, false give 1. Flags true, true give a count of 2 and so -1, and a
            // question with no true flag gives -1 as well.
            int right = -1;
            int count = 0;
            for (std::size_t i = 0; i < question.as.size(); ++i)
                if (question.as[i].c) {
                    right = int(i);
                    ++count;
                }
            rights.push_back(count == 1 ? right : -1);
        }
    }
    return out;
}

} // namespace

// The tests share one server and its database, and Qt Test runs them in the order they are
// declared. That order matters: the first expects no placements, and the seed test expects the two
// rhino placements stored by the administrator test.
class TestServerCatalogue : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        m_server = std::make_unique<ServerProcess>(m_content.path());
        QVERIFY2(m_server->start(), qPrintable(m_server->output()));
        m_player = m_server->signUp("player");
        m_admin = m_server->signUp("editor");
        // The role is granted after the token in `m_admin` was issued, and the tests use that same
        // token as an administrator. A role therefore has to take effect without a new sign-in.
        QVERIFY(m_server->runCommand({QStringLiteral("grant-admin"), QStringLiteral("editor")}));
    }
    void cleanupTestCase() { QCOMPARE(m_server->stop(), 0); }

    void theSeedIsServedToEverybody()
    {
        const auto animals = catalogueOf(*m_server);
        QCOMPARE(animals.size(), std::size_t(4));
        // This order is relied on throughout the class: index 0 is the panda, 2 the rhino and 3
        // the saola.
        const char* kinds[] = {"panda", "rabbitpika", "rhino", "saola"};
        for (std::size_t i = 0; i < animals.size(); ++i) {
            QCOMPARE(animals[i].id, std::string(kinds[i]));
            QCOMPARE(animals[i].questions.size(), std::size_t(3));
            QVERIFY(animals[i].accessories.empty()); // this seed has no placements.json yet
        }
        // A stale token does not keep a player from the catalogue.
        QCOMPARE(m_server->call("GET", "/animals", std::nullopt, "stale").status, 200);
    }

    // The same catalogue in both languages: only the words differ.
    void theCatalogueIsServedInEnglishAndVietnamese()
    {
        const auto english = catalogueOf(*m_server);
        const auto vietnamese = catalogueOf(*m_server, "vi");
        QCOMPARE(english.size(), std::size_t(4));
        // A failing QCOMPARE leaves the test, so each size check here and in the loops below
        // protects the indexing that follows it.
        QCOMPARE(vietnamese.size(), english.size());
        QCOMPARE(english[0].name, std::string("Giant Panda"));
        QCOMPARE(vietnamese[0].name, std::string("Gấu trúc lớn"));
        std::size_t questions = 0;
        for (std::size_t k = 0; k < english.size(); ++k) {
            const auto& en = english[k];
            const auto& vi = vietnamese[k];
            QCOMPARE(vi.id, en.id);
            QCOMPARE(vi.videos, en.videos);
            QVERIFY(vi.info != en.info);
            QCOMPARE(vi.questions.size(), en.questions.size());
            for (std::size_t l = 0; l < en.questions.size(); ++l) {
                QCOMPARE_JSON(vi.questions[l].level, en.questions[l].level);
                QCOMPARE(vi.questions[l].level_name, en.questions[l].level_name);
                QCOMPARE(vi.questions[l].questions.size(), en.questions[l].questions.size());
                for (std::size_t q = 0; q < en.questions[l].questions.size(); ++q) {
                    QCOMPARE(vi.questions[l].questions[q].as.size(), en.questions[l].questions[q].as.size());
                    // Equal texts would mean that a question was left untranslated. The English
                    // text is the failure message, to show which one.
                    QVERIFY2(vi.questions[l].questions[q].q != en.questions[l].questions[q].q,
                             en.questions[l].questions[q].q.c_str());
                }
                questions += en.questions[l].questions.size();
            }
            // The right answer must sit at the same index in both languages, and each question
            // must have exactly one. Comparing the two alone would accept a question that is
            // broken the same way in both, hence the search for -1.
            const auto rights = rightAnswers(en);
            QCOMPARE(rightAnswers(vi), rights);
            for (const auto& level : rights)
                QVERIFY(std::find(level.begin(), level.end(), -1) == level.end());
        }
        // The total shows that the loops really visited questions, since empty lists would have
        // passed each check inside them.
        QCOMPARE(questions, std::size_t(157));
    }

    // Each row pairs a header value with the language expected back. English is the answer
    // whenever Vietnamese is not clearly asked for.
    void theLanguageFollowsAcceptLanguage_data()
    {
        QTest::addColumn<QString>("acceptLanguage");
        QTest::addColumn<QString>("served");
        QTest::newRow("none") << "" << "en";
        QTest::newRow("vi") << "vi" << "vi";
        QTest::newRow("region and weights") << "vi-VN,vi;q=0.9,en;q=0.8" << "vi";
        QTest::newRow("upper case") << "VI-vn" << "vi";
        // A language without a weight counts as 1, so English beats Vietnamese at 0.5.
        QTest::newRow("English preferred") << "en-GB, vi;q=0.5" << "en";
        // The weight decides and not the position: 0.7 beats 0.2 although English is listed first.
        QTest::newRow("Vietnamese preferred by weight") << "en;q=0.2, vi;q=0.7" << "vi";
        QTest::newRow("not offered") << "fr-FR, de" << "en";
        // In HTTP a weight of 0 means "not acceptable", so naming the language here rules it out.
        QTest::newRow("refused") << "vi;q=0" << "en";
        // A weight that is not a number must not be read as the default of 1, which would select
        // Vietnamese.
        QTest::newRow("malformed weight") << "vi;q=lots" << "en";
        QTest::newRow("wildcard") << "*" << "en";
        QTest::newRow("garbage") << ";;,,=q" << "en";
    }

    void theLanguageFollowsAcceptLanguage()
    {
        QFETCH(QString, acceptLanguage);
        QFETCH(QString, served);
        httplib::Headers headers;
        if (!acceptLanguage.isEmpty())
            headers.emplace("Accept-Language", acceptLanguage.toStdString());
        const auto reply = m_server->call("GET", "/animals", std::nullopt, {}, headers);
        QCOMPARE(reply.status, 200);
        // The header states the language and the saola's name below proves it. Checking both
        // catches a reply that is labelled as one language and written in the other.
        QCOMPARE(QString::fromStdString(reply.headers.find("Content-Language")->second), served);
        const auto animals = bf::dataAnimalsFromJson(*reply.envelope.value);
        QCOMPARE(animals[3].name, std::string(served == QLatin1String("vi") ? "Sao la" : "Saola"));
    }

    // The player's attempt comes first, while the rhino has no placements, so an empty list proves
    // that the refusal stored nothing.
    void onlyAdministratorsPlaceAccessories()
    {
        const auto refused = m_server->call("POST", "/animals/accessory",
                                            placement("glass_1.png", 3, 3, 10), m_player);
        QCOMPARE(refused.status, 403);
        QVERIFY(!refused.envelope.isSuccess);
        QVERIFY(catalogueOf(*m_server)[2].accessories.empty());

        auto stored = m_server->call("POST", "/animals/accessory", placement("glass_1.png", 3, 3, 10), m_admin);
        QCOMPARE(stored.status, 200);
        // A different accessory at another stage, which the replacement below must leave alone.
        m_server->call("POST", "/animals/accessory", placement("neck_1.png", 1, 0, 5), m_admin);
        // The same accessory, kind, stage and step replaces the earlier placement.
        stored = m_server->call("POST", "/animals/accessory", placement("glass_1.png", 3, 3, 42), m_admin);
        // Three accepted requests leave two placements, because the third has the same key as the
        // first. The reply and the served catalogue must agree on this.
        const auto list = bf::json::recordsOf<bf::PetAccessory>(*stored.envelope.value, "value");
        QCOMPARE(list.size(), std::size_t(2));
        const auto served = catalogueOf(*m_server)[2].accessories;
        QCOMPARE(served.size(), std::size_t(2));
        const auto glasses = std::find_if(served.begin(), served.end(), [](const auto& p) {
            return p.accessory_id == std::optional<std::string>("glass_1.png");
        });
        // The replacement's 42 is served and not the first value of 10.
        QCOMPARE(glasses->x, std::optional<double>(42));
        QCOMPARE(glasses->rotate, std::optional<double>(50));
    }

    // `key` names the field to spoil and `value` is raw JSON text. Strings therefore carry their
    // own quotes, while 0 and null stand bare.
    void placementsAreChecked_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("unknown kind") << "animal_id" << R"("dragon")";
        QTest::newRow("unknown accessory") << "accessory_id" << R"("crown.png")";
        // The stage and step rows lie just outside the accepted values: stages 1 and 3 and steps 0
        // and 3 are stored successfully by the administrator test.
        QTest::newRow("stage 0") << "animal_stage" << "0";
        QTest::newRow("stage 4") << "animal_stage" << "4";
        QTest::newRow("step -1") << "animal_stage_grow" << "-1";
        QTest::newRow("step 4") << "animal_stage_grow" << "4";
        QTest::newRow("x as text") << "x" << R"("left")";
        // Too large for a double, so the parser rejects it and the test has to send it as text.
        QTest::newRow("huge width") << "width" << "1e999";
        QTest::newRow("no stage") << "animal_stage" << "null";
    }

    void placementsAreChecked()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        // Starts from a valid body so that the one changed field is the reason for the refusal. No
        // other test places this accessory.
        Json body = placement("hairclip_3.png", 2, 1, 1);
        // With exceptions turned off, unusable text gives a discarded value instead of a throw.
        const Json parsed = Json::parse(value.toStdString(), nullptr, false);
        std::string text;
        if (parsed.is_discarded()) { // not representable as a parsed number: splice the text in
            // The 0 is a marker to search for. For `width` the compact dump contains "width":0,
            // which is then replaced by "width":1e999.
            body[key.toStdString()] = 0;
            text = body.dump();
            const std::string from = "\"" + key.toStdString() + "\":0";
            text.replace(text.find(from), from.size(), "\"" + key.toStdString() + "\":" + value.toStdString());
        } else {
            body[key.toStdString()] = parsed;
            text = body.dump();
        }
        // The text is posted as it stands, because a Json body could not carry the oversized
        // number.
        const auto reply = m_server->rawPost("/animals/accessory", text, m_admin);
        QCOMPARE(reply.status, 400);
        QVERIFY(!reply.description().empty());
        const auto animals = catalogueOf(*m_server);
        for (const auto& p : animals[2].accessories)
            QVERIFY(p.accessory_id != std::optional<std::string>("hairclip_3.png"));
    }

    void seedPlacementsArriveOnALaterStart()
    {
        // The seed is read at start, so the server is stopped, given the new file and started
        // again.
        QCOMPARE(m_server->stop(), 0);
        // The two rows differ in substance only by their kind. One is known and one is not, which
        // shows that a bad row is dropped without losing the good one.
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
        // Only x changes, from 80 to 1.5. The key stays the same, so the post replaces the seeded
        // placement instead of adding a second.
        moved["x"] = 1.5;
        QCOMPARE(m_server->call("POST", "/animals/accessory", moved, m_admin).status, 200);
        QCOMPARE(m_server->stop(), 0);
        QVERIFY2(m_server->start(), qPrintable(m_server->output()));
        // A repeated import would have put the seed's 80 back.
        QCOMPARE(catalogueOf(*m_server)[0].accessories[0].x, std::optional<double>(1.5));
    }

    // Texts that no longer fit their kind (here a right answer moved) are not served: that kind
    // stays English, the others are translated. A translation file that cannot be read keeps
    // the texts stored before.
    void aTranslationThatDoesNotMatchIsLeftOut()
    {
        QCOMPARE(m_server->stop(), 0);
        QFile seed(QStringLiteral(BRACKENFOLD_SOURCE_DIR "/server/data/catalogue/animals.vi.json"));
        QVERIFY(seed.open(QIODevice::ReadOnly));
        Json texts = Json::parse(seed.readAll().toStdString());
        // A reference into `texts`, so the swap below changes the document that is written out.
        Json& firstRhinoQuestion = texts[2]["questions"][0]["questions"][0]["as"];
        // Exchanging the flags moves the right answer between the first two choices while the
        // wording stays put. The result is still valid JSON with one right answer, and only a
        // comparison with the English questions can reveal the mismatch.
        std::swap(firstRhinoQuestion[0]["c"], firstRhinoQuestion[1]["c"]);
        m_content.writeFile(QStringLiteral("catalogue/animals.vi.json"), QByteArray::fromStdString(texts.dump()));
        QVERIFY2(m_server->start(), qPrintable(m_server->output()));
        auto vietnamese = catalogueOf(*m_server, "vi");
        QCOMPARE(vietnamese[2].name, std::string("Javan Rhino"));
        QCOMPARE(vietnamese[3].name, std::string("Sao la"));
        // The questions fall back together with the name, so a kind is never served half in one
        // language and half in the other.
        QCOMPARE(vietnamese[2].questions, catalogueOf(*m_server)[2].questions);
        QVERIFY(m_server->output().contains(QStringLiteral("do not match")));

        QCOMPARE(m_server->stop(), 0);
        // The text breaks off in the middle of an object, so the file as a whole cannot be parsed.
        // This is a different failure from the mismatch above.
        m_content.writeFile(QStringLiteral("catalogue/animals.vi.json"), QByteArray("[{\"id\": \"panda\", \"name\": 7"));
        QVERIFY2(m_server->start(), qPrintable(m_server->output()));
        vietnamese = catalogueOf(*m_server, "vi");
        // The panda's Vietnamese name can only come from the database, since the file now offers
        // nothing usable.
        QCOMPARE(vietnamese[0].name, std::string("Gấu trúc lớn"));
        QVERIFY(m_server->output().contains(QStringLiteral("is not a valid catalogue")));
    }

private:
    // Declared before the server, so it is destroyed after it and the content folder outlives the
    // process that uses it.
    ContentFixture m_content;
    std::unique_ptr<ServerProcess> m_server;
    std::string m_player;
    std::string m_admin;
};

QTEST_GUILESS_MAIN(TestServerCatalogue)
#include "tst_server_catalogue.moc"
