// SPDX-License-Identifier: MIT
// The service endpoints: what each operation sends, how it reads the answer, and the defaults
// for an empty value; and the backend addresses they are sent to.
#include <functional>

#include <QTest>

#include "api/api.h"
#include "api/services/animals_provider.h"
#include "api/services/pets_provider.h"
#include "api/services/users_provider.h"
#include "functions/global.h"
#include "runner_fixture.h"
#include "platform/deployment_for_tests.h"

namespace {

// One row of the endpoint table: an operation to start and the exact request it must produce. An
// empty query or body means that none may be sent.
struct Operation {
    const char* name;
    // Holds the call as a function so that nothing is sent while the table is being built. The
    // request goes out when a test invokes it.
    std::function<QFuture<bool>()> start; // true once answered
    QByteArray verb;
    QByteArray path;
    QByteArray query;
    QByteArray body;
};

// Gives operations with different result types one common type, so they fit in a single table. The
// continuation runs when the operation succeeds; a failure skips it and passes on through the
// returned future, so true is never produced for a failed call.
template <class T>
QFuture<bool> ignoringResult(QFuture<T> future)
{
    return future.then([](const T&) { return true; });
}

// The whole numbers 30, -4 and 25 are stored as floating-point values, and the expected body
// writes them as 30.0, -4.0 and 25.0. The two stage fields stay integers.
const bf::PetAccessory kPlacement{.accessory_id = "glasses_1", .animal_id = "panda", .animal_stage = 2,
                                  .animal_stage_grow = 1, .width = 120.5, .x = 30, .y = -4, .rotate = 25};

// The table is built once, on the first call, and lives until the program ends, so references to
// its rows stay valid. The bodies are compared byte by byte: the order of the keys counts, and a
// new row must list them in the order the endpoint writes them.
const std::vector<Operation>& operations()
{
    // Some rows fix defaults that the call does not show. A login without texts sends two empty
    // strings and not null, and addCoin() without an argument sends 5. In updateAgeStage the
    // animal is the second argument but the last key.
    static const std::vector<Operation> table = {
        {"UsersProvider.login", [] { return ignoringResult(API::users().login("lan", "hunter2")); }, "POST",
         "/users/login", "", R"({"username":"lan","password":"hunter2"})"},
        {"UsersProvider.login without texts",
         [] { return ignoringResult(API::users().login(std::nullopt, std::nullopt)); }, "POST", "/users/login", "",
         R"({"username":"","password":""})"},
        {"UsersProvider.register",
         [] {
             // register_ ends in an underscore because register is a reserved word in C++. The
             // path it sends to does not carry the underscore.
             return ignoringResult(API::users().register_(
                 bf::UsersRegister{.username = "lan", .password = "pw", .fullName = "Lan Anh", .rePassword = "pw"}));
         },
         "POST", "/users/register", "", R"({"username":"lan","password":"pw","fullName":"Lan Anh","rePassword":"pw"})"},
        {"UsersProvider.addCoin", [] { return ignoringResult(API::users().addCoin()); }, "POST", "/users/add-coin", "",
         R"({"coin":5})"},
        {"UsersProvider.diffCoin", [] { return ignoringResult(API::users().diffCoin(31)); }, "POST", "/users/diff-coin",
         "", R"({"coin":31})"},
        {"UsersProvider.delete", [] { return ignoringResult(API::users().delete_()); }, "DELETE", "/users/delete", "",
         ""},
        {"PetsProvider.get", [] { return ignoringResult(API::pets().get("rabbitpika")); }, "GET", "/pets",
         "animal_id=rabbitpika", ""},
        {"PetsProvider.add",
         [] { return ignoringResult(API::pets().add(bf::PetAdd{.animalId = "saola", .name = "Sao"})); }, "POST",
         "/pets/add", "", R"({"animalId":"saola","name":"Sao"})"},
        {"PetsProvider.updateAgeStage",
         [] { return ignoringResult(API::pets().updateAgeStage(10, "rhino", "Teenager")); }, "POST",
         "/pets/update-age-stage", "", R"({"age":10,"stage":"Teenager","animal_id":"rhino"})"},
        {"PetsProvider.addAccessory", [] { return ignoringResult(API::pets().addAccessory("hat_2", "panda")); },
         "POST", "/pets/add-accessory", "", R"({"accessory_id":"hat_2","animal_id":"panda"})"},
        {"PetsProvider.accessoryBind", [] { return ignoringResult(API::pets().accessoryBind("hat_2", "panda")); },
         "POST", "/pets/accessory-bind", "", R"({"accessory_id":"hat_2","animal_id":"panda"})"},
        {"PetsProvider.accessoryUnbind", [] { return ignoringResult(API::pets().accessoryUnbind("hat_2", "panda")); },
         "POST", "/pets/accessory-unbind", "", R"({"accessory_id":"hat_2","animal_id":"panda"})"},
        {"AnimalsProvider.get", [] { return ignoringResult(API::animals().get()); }, "GET", "/animals", "", ""},
        {"AnimalsProvider.accessory", [] { return ignoringResult(API::animals().accessory(kPlacement)); }, "POST",
         "/animals/accessory", "",
         R"({"accessory_id":"glasses_1","animal_id":"panda","animal_stage":2,"animal_stage_grow":1,"width":120.5,"x":30.0,"y":-4.0,"rotate":25.0})"},
    };
    return table;
}

// The value is pasted in as raw JSON, so a text needs its own quotes: "null" gives
// {"isSuccess":true,"value":null}. Nothing is checked or escaped here, which lets the tests send
// values of the wrong type.
QByteArray envelopeWith(const char* value)
{
    return QByteArray(R"({"isSuccess":true,"value":)") + value + '}';
}

} // namespace

// The operations take no address, so the backend setting is pointed at the fixture's server for
// the whole class. A test that changes that setting must put it back before its first check.
class ServiceEndpointsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        m_fixture = std::make_unique<RunnerFixture>();
        QVERIFY2(m_fixture->setUpError().isEmpty(), qPrintable(m_fixture->setUpError()));
        // The port is known once the server is running, so this has to come after the fixture has
        // been built and checked.
        deployment::for_tests::setBackend(m_fixture->server().baseText());
    }
    void cleanupTestCase()
    {
        // The setting is withdrawn before the fixture goes, so it never names a server that no
        // longer exists.
        deployment::for_tests::setBackend(std::nullopt);
        m_fixture.reset();
    }
    void init() { m_fixture->reset(); }

    // The three URLs are built while the example backend is set, and the server's address is
    // restored before the first comparison. A failing QCOMPARE returns at once and would otherwise
    // leave the later tests pointing at the example host.
    void addresses()
    {
        deployment::for_tests::setBackend("https://backend.example:8443/");
        const QUrl petsAdd = api("pets/add");
        const QUrl blank = api("Images/panda/baby 1.png");
        const QUrl base = uri();
        deployment::for_tests::setBackend(m_fixture->server().baseText());

        QCOMPARE(petsAdd.scheme(), QStringLiteral("https"));
        QCOMPARE(petsAdd.host(), QStringLiteral("backend.example"));
        QCOMPARE(petsAdd.port(), 8443);
        QCOMPARE(petsAdd.path(), QStringLiteral("/pets/add"));
        // The space in the file name must be sent as %20. The backend text ends in a slash, and
        // joining it with the path may not double that slash.
        QCOMPARE(blank.toString(QUrl::FullyEncoded), QStringLiteral("https://backend.example:8443/Images/panda/baby%201.png"));
        QCOMPARE(base.toString(), QStringLiteral("https://backend.example:8443/"));
        // This one is built after the restore and so also shows that an address follows the
        // current setting and is not remembered from the first use.
        QCOMPARE(api("users/login").path(), QStringLiteral("/users/login"));
    }

    void requests_data()
    {
        // The row carries an index because the table entry holds a function. The operation is
        // looked up again in the test, and its name becomes the row's name in the report.
        QTest::addColumn<int>("index");
        for (std::size_t i = 0; i < operations().size(); ++i)
            QTest::newRow(operations()[i].name) << int(i);
    }

    void requests()
    {
        QFETCH(int, index);
        const Operation& operation = operations()[std::size_t(index)];
        // The end of the call is enough here, whatever its result. How answers are read is the
        // subject of the tests below.
        QVERIFY(waitFor(operation.start()).finished);
        // Exactly one request is required, which also shows that the operation sends nothing extra
        // before or after it.
        QCOMPARE(m_fixture->server().requests().size(), 1);
        const ReceivedRequest& received = m_fixture->server().requests().first();
        QCOMPARE(received.method, operation.verb);
        QCOMPARE(received.path, operation.path);
        QCOMPARE(received.query, operation.query);
        QCOMPARE(received.body, operation.body);
    }

    // One scripted null answers five operations in a row. Each has its own idea of empty: login
    // gives a default User without a token, the two lists are empty, and the pet and the coin
    // balance are absent.
    void emptyValuesGiveDefaults()
    {
        m_fixture->server().answerWith(ScriptedAnswer{.body = envelopeWith("null")});
        const auto login = waitFor(API::users().login("lan", "pw"));
        QVERIFY(login.value.has_value());
        QVERIFY(*login.value == bf::User{});
        QVERIFY(!login.value->hasToken());

        const auto bound = waitFor(API::pets().accessoryBind("hat_2", "panda"));
        QVERIFY(bound.value.has_value() && bound.value->empty());
        const auto catalogue = waitFor(API::animals().get());
        QVERIFY(catalogue.value.has_value() && catalogue.value->empty());
        const auto pet = waitFor(API::pets().get("panda"));
        // The outer optional says that the call succeeded, the inner one that there is no such
        // pet. Code that tests the outer one alone would go on to read a pet that is not there.
        QVERIFY(pet.value.has_value() && !pet.value->has_value());
        const auto coins = waitFor(API::users().addCoin());
        QVERIFY(coins.value.has_value() && !coins.value->has_value());
        // Checked after all five calls, since a null value is a normal answer and may not open a
        // dialog for any of them.
        QCOMPARE(m_fixture->openDialogs(), 0);
    }

    void valuesAreParsed()
    {
        // The answer is chosen by exact path, so "/pets" does not catch "/pets/add-accessory".
        // That request falls through to the last line and receives the list.
        m_fixture->server().answerWith([](const ReceivedRequest& request) {
            if (request.path == "/users/login")
                return ScriptedAnswer{.body = envelopeWith(R"({"id":"u1","fullName":"Lan","token":"t","coin":12.9})")};
            if (request.path == "/pets")
                return ScriptedAnswer{.body = envelopeWith(
                                          R"({"animalId":"panda","name":"Bông","age":4,"stage":"Newborn",)"
                                          R"("accessories":[{"accessory_id":"hat_2"}],"accessoriesBind":[]})")};
            return ScriptedAnswer{.body = envelopeWith(R"([{"accessory_id":"hat_2"},{"accessory_id":"bow_1"}])")};
        });
        const auto login = waitFor(API::users().login("lan", "pw"));
        QVERIFY(login.value.has_value());
        // The coin 12.9 is cut to 12 and not rounded to 13.
        QVERIFY(*login.value == (bf::User{.id = "u1", .fullName = "Lan", .token = "t", .coin = 12}));

        const auto pet = waitFor(API::pets().get("panda"));
        QVERIFY(pet.value.has_value() && pet.value->has_value());
        QCOMPARE((*pet.value)->name, std::optional<std::string>("Bông"));
        QCOMPARE((*pet.value)->accessories.size(), std::size_t(1));

        const auto owned = waitFor(API::pets().addAccessory("bow_1", "panda"));
        QVERIFY(owned.value.has_value());
        QCOMPARE(owned.value->accessories.size(), std::size_t(2));
        // The order of the answer is kept: hat_2 is at index 0 and bow_1 at index 1. The list
        // comes from the answer, not from the accessory that was just added.
        QCOMPARE(owned.value->accessories.at(1).accessory_id, std::optional<std::string>("bow_1"));
        QCOMPARE(owned.value->coin, std::nullopt); // an answer without a balance beside the value
    }

    // Each row breaks the list one level deeper: the value itself, an element, then a field of an
    // element. The message must carry the path to the fault, such as 'value[0].accessory_id',
    // because the envelope around it is valid in all three.
    void listsMustBeArraysOfObjects_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QString>("failure");
        QTest::newRow("an object") << QByteArray(R"({"accessory_id":"hat_2"})")
                                   << QStringLiteral("'value' must be an array of objects, not an object");
        QTest::newRow("an array of texts") << QByteArray(R"(["hat_2"])")
                                           << QStringLiteral("'value[0]' must be an object, not a string");
        QTest::newRow("an element of wrong types") << QByteArray(R"([{"accessory_id":7}])")
                                                   << QStringLiteral("'value[0].accessory_id' must be a string, not a number");
    }

    void listsMustBeArraysOfObjects()
    {
        QFETCH(QByteArray, value);
        QFETCH(QString, failure);
        m_fixture->server().answerWith(ScriptedAnswer{.body = envelopeWith(value.constData())});
        // A single bad element fails the whole call; no partial list is handed over. The failure
        // takes the usual route, with one dialog and a lowered overlay counter.
        const auto outcome = waitFor(API::pets().accessoryBind("hat_2", "panda"));
        QCOMPARE(outcome.failure, std::optional(failure));
        QCOMPARE(m_fixture->openDialogs(), 1);
        QTRY_COMPARE(m_fixture->loadingCounter(), 0);
    }

private:
    std::unique_ptr<RunnerFixture> m_fixture;
};

QTEST_MAIN(ServiceEndpointsTest)
#include "tst_service_endpoints.moc"
