// SPDX-License-Identifier: MIT
// The request runner against a scripted HTTPS server: envelopes, encodings, refused tokens,
// transport failures, the no-answer limit, headers, bodies, the overlay counter and the log.
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTest>

#include "functions/get_data_api.h"
#include "functions/global.h"
#include "functions/local_storage.h"
#include "get_controller/loading_controller.h"
#include "objects/user.h"
#include "platform/network.h"
#include "platform/network_for_tests.h"
#include "runner_fixture.h"

namespace {

// Shared by the header, log and sign-out tests. The token text matters: its middle part "-token-"
// also occurs in the two tokens the log test puts into its answer, so one search finds a leak of
// any of the three.
const bf::User kSignedIn{.id = "u1", .fullName = "Lan", .token = "secret-token-123", .coin = 40};

// Pass the path without a leading slash. The base ends in a slash, so "users/profile" is resolved
// beneath it and the port of the running server is kept.
QUrl addressOf(RunnerFixture& fixture, const QString& path)
{
    return fixture.server().base().resolved(QUrl(path));
}

// The outcome holds an optional inside an optional: the outer one says whether the read gave a
// value, the inner one whether there is a stored text. Both empty cases are flattened to nullopt,
// so callers cannot tell a failed read from a missing entry. A signed-out player shows up as the
// text "null", which is a third result.
std::optional<QString> storedUserText()
{
    return waitFor(LocalStorage::getData(StorageType::User)).value.value_or(std::nullopt);
}

} // namespace

// One fixture, with its server, serves the whole class. Qt Test runs init() before each test
// function and again before each data row, so the counts of requests, dialogs and log lines below
// are meant to start from zero in every row. A test that changes something the fixture does not
// reset must put it back itself, as the tests that change the no-answer limit do.
class RequestRunnerTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // The constructor cannot return an error, so a set-up problem is read from setUpError()
        // afterwards. When the check fails here, Qt Test skips the test functions instead of
        // letting each one fail for the same hidden cause.
        m_fixture = std::make_unique<RunnerFixture>();
        QVERIFY2(m_fixture->setUpError().isEmpty(), qPrintable(m_fixture->setUpError()));
    }
    void cleanupTestCase() { m_fixture.reset(); }
    void init() { m_fixture->reset(); }

    // The enumerator is delete_ because delete is a C++ keyword. The text drops the underscore, so
    // it cannot be derived by copying the enumerator's name.
    void methodTexts()
    {
        QCOMPARE(methodText(GetDataAPIMethod::get), QStringLiteral("GetDataAPIMethod.get"));
        QCOMPARE(methodText(GetDataAPIMethod::post), QStringLiteral("GetDataAPIMethod.post"));
        QCOMPARE(methodText(GetDataAPIMethod::put), QStringLiteral("GetDataAPIMethod.put"));
        QCOMPARE(methodText(GetDataAPIMethod::delete_), QStringLiteral("GetDataAPIMethod.delete"));
    }

    // Each row pairs one raw HTTP answer with what the caller must see. An empty expectedFailure
    // selects the success branch in answers(), where an empty expectedUser means that the call
    // succeeds with no user. The parserCalls column tells failures found before the parser ran (0)
    // from those the parser raised itself (1).
    void answers_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("expectedUser"); // JSON of the parsed User; empty: none
        QTest::addColumn<QString>("expectedFailure"); // empty: the call succeeds
        QTest::addColumn<int>("parserCalls");

        const QByteArray utf8 = "application/json; charset=utf-8";
        // An envelope that leaves out isSuccess counts as a success. The failure rows further down
        // therefore set it to false explicitly.
        QTest::newRow("success without isSuccess") << 200 << utf8 << QByteArray(R"({"value":{"id":"7","coin":3}})")
                                                   << QByteArray(R"({"id":"7","coin":3})") << QString() << 1;
        // A null value and an absent one end the same way: the call succeeds with nullopt and the
        // parser is never asked. A parser passed to the runner thus need not handle null at the
        // top level.
        QTest::newRow("null value: parser not called")
            << 200 << utf8 << QByteArray(R"({"isSuccess":true,"value":null})") << QByteArray() << QString() << 0;
        QTest::newRow("missing value") << 200 << utf8 << QByteArray(R"({"isSuccess":true})") << QByteArray()
                                       << QString() << 0;
        QTest::newRow("failure with description")
            << 200 << utf8 << QByteArray(R"({"isSuccess":false,"error":{"code":"1","description":"Sai mật khẩu"}})")
            << QByteArray() << QStringLiteral("Sai mật khẩu") << 0;
        // The leading "Exception: " is cut from the text shown to the player, so "Exception: Pet
        // not found" becomes "Pet not found". The next row has no description to show, and what
        // remains is the bare word "Exception".
        QTest::newRow("failure whose description names an Exception")
            << 200 << utf8 << QByteArray(R"({"isSuccess":false,"error":{"description":"Exception: Pet not found"}})")
            << QByteArray() << QStringLiteral("Pet not found") << 0;
        QTest::newRow("failure without description: the bare word")
            << 200 << utf8 << QByteArray(R"({"isSuccess":false,"error":{"code":"7"}})") << QByteArray()
            << QStringLiteral("Exception") << 0;
        // With neither an error object nor a description, the whole body text becomes the failure,
        // so the cause is not lost.
        QTest::newRow("failure without error: the body text")
            << 200 << utf8 << QByteArray(R"({"isSuccess":false,"value":"nope"})") << QByteArray()
            << QStringLiteral(R"({"isSuccess":false,"value":"nope"})") << 0;
        // The envelope decides, not the HTTP status: a readable failure body under 500 gives its
        // own description. The 502 row after it has no readable envelope, so there the JSON
        // parser's complaint about the first character '<' is what the caller gets.
        QTest::newRow("failure envelope under status 500")
            << 500 << utf8 << QByteArray(R"({"isSuccess":false,"error":{"description":"Server broke"}})")
            << QByteArray() << QStringLiteral("Server broke") << 0;
        QTest::newRow("HTML page") << 502 << QByteArray("text/html") << QByteArray("<html><body>Bad gateway</body></html>")
                                   << QByteArray()
                                   << QStringLiteral("[json.exception.parse_error.101] parse error at line 1, column 1: "
                                                     "syntax error while parsing value - invalid literal; last read: '<'")
                                   << 0;
        // An empty body is a failure even under status 200; it is not treated like a missing
        // value. The expected texts here follow the wording of the JSON library, so a change in
        // that wording shows up in these rows.
        QTest::newRow("empty body") << 200 << utf8 << QByteArray() << QByteArray()
                                    << QStringLiteral("[json.exception.parse_error.101] parse error at line 1, column 1: "
                                                      "syntax error while parsing value - unexpected end of input; "
                                                      "expected '[', '{', or a literal")
                                    << 0;
        // This row and the next two check the shape of the envelope itself. The type errors name
        // the offending key and are raised before the value reaches the parser, hence 0 parser
        // calls.
        QTest::newRow("not an object") << 200 << utf8 << QByteArray("[1,2]") << QByteArray()
                                       << QStringLiteral("APIResult must be a JSON object, not an array") << 0;
        QTest::newRow("isSuccess of the wrong type") << 200 << utf8 << QByteArray(R"({"isSuccess":"yes"})") << QByteArray()
                                                     << QStringLiteral("'isSuccess' must be a boolean, not a string") << 0;
        QTest::newRow("error of the wrong type") << 200 << utf8 << QByteArray(R"({"isSuccess":false,"error":"x"})")
                                                 << QByteArray() << QStringLiteral("'error' must be an object, not a string")
                                                 << 0;
        // The envelope is fine here, so the parser runs once and throws. Its message must reach
        // the caller as an ordinary failure and not escape from the event loop.
        QTest::newRow("value the parser refuses") << 200 << utf8 << QByteArray(R"({"value":{"coin":"many"}})")
                                                  << QByteArray() << QStringLiteral("'coin' must be a number, not a string")
                                                  << 1;
        // Byte E9 is é in Latin-1 but is not valid UTF-8 on its own, so this row passes only if
        // the charset named in the header is honoured.
        QTest::newRow("Latin-1 named") << 200 << QByteArray("application/json; charset=ISO-8859-1")
                                       << QByteArray("{\"value\":{\"fullName\":\"Ren\xe9\"}}")
                                       << QByteArray(R"({"fullName":"René"})") << QString() << 1;
        // The body holds é as the two UTF-8 bytes C3 A9. Without a charset each byte is read as
        // one Latin-1 letter, giving "Ã" and "©", so the garbled name is the expected result and
        // not a typing slip. A server has to name UTF-8 to have its text read as UTF-8.
        QTest::newRow("no charset: Latin-1") << 200 << QByteArray("application/json")
                                             << QByteArray("{\"value\":{\"fullName\":\"Ren\xc3\xa9\"}}")
                                             << QByteArray(R"({"fullName":"RenÃ©"})") << QString() << 1;
        // An unsupported charset falls back to Latin-1 instead of failing. In KOI8-R the byte E9
        // would be a Cyrillic letter; the expected é shows that the name was ignored.
        QTest::newRow("unknown charset: Latin-1") << 200 << QByteArray("application/json; charset=koi8-r")
                                                  << QByteArray("{\"value\":{\"fullName\":\"\xe9\"}}")
                                                  << QByteArray(R"({"fullName":"é"})") << QString() << 1;
        // The charset is matched without regard to case, to the quotes around it or to a missing
        // space after the semicolon.
        QTest::newRow("quoted UTF-8") << 200 << QByteArray("application/json;charset=\"UTF-8\"")
                                      << QByteArray("{\"value\":{\"fullName\":\"Ren\xc3\xa9\"}}")
                                      << QByteArray(R"({"fullName":"René"})") << QString() << 1;
        // Bad bytes are refused before any JSON is parsed and are not replaced by a substitute
        // character. A damaged name can therefore not slip into the player's data.
        QTest::newRow("invalid UTF-8") << 200 << utf8 << QByteArray("{\"value\":{\"fullName\":\"Ren\xe9\"}}")
                                       << QByteArray() << QStringLiteral("The answer is not valid UTF-8 text.") << 0;
        // E1 opens a three-byte UTF-8 sequence and BB is its second byte; the third is missing.
        // The decoder has to notice the unfinished letter at the end of the input, or the failure
        // would be a JSON error about an unclosed string.
        QTest::newRow("UTF-8 cut inside a letter") << 200 << utf8 << QByteArray("{\"value\":\"\xe1\xbb")
                                                   << QByteArray() << QStringLiteral("The answer is not valid UTF-8 text.")
                                                   << 0;
        // The nesting is 100,000 deep against a limit of 512. A parser or destructor that recursed
        // once per level could exhaust the stack on such an answer, so the depth must be refused
        // as a normal failure.
        QTest::newRow("nested past the depth limit")
            << 200 << utf8 << QByteArray(R"({"value":)") + QByteArray(100'000, '[') + QByteArray(100'000, ']') + '}'
            << QByteArray()
            << QStringLiteral("[json.exception.parse_error.101] parse error: the text nests deeper than 512 levels") << 0;
        // ASCII ends at 7F, so E9 is an error here, whereas an absent or unknown charset would
        // accept it as Latin-1.
        QTest::newRow("ASCII with a high byte") << 200 << QByteArray("application/json; charset=us-ascii")
                                                << QByteArray("{\"value\":{\"fullName\":\"\xe9\"}}") << QByteArray()
                                                << QStringLiteral("The answer is not valid ASCII text.") << 0;
    }

    // Runs one row from the scripted answer to the caller's result, then checks the side effects:
    // parser calls, dialogs, the overlay counter and the order of the log.
    void answers()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, expectedUser);
        QFETCH(QString, expectedFailure);
        QFETCH(int, parserCalls);

        m_fixture->server().answerWith(ScriptedAnswer{.status = status, .contentType = contentType, .body = body});
        // The parser captures this counter by reference, so it is declared before the request and
        // stays alive until waitFor() has returned.
        int calls = 0;
        GetDataAPI<bf::User> request(addressOf(*m_fixture, QStringLiteral("users/profile")), GetDataAPIMethod::get,
                                     [&calls](const bf::Json& value) {
                                         ++calls;
                                         return bf::User::fromJson(value);
                                     });
        // The clock starts before call(), so it measures the whole wait, including the time the
        // overlay is held after the answer. The bound is a minimum only; a slow machine cannot
        // break it.
        QElapsedTimer clock;
        clock.start();
        const auto outcome = waitFor(request.call());
        QVERIFY(outcome.finished);
        QVERIFY2(clock.elapsed() >= 250, "the overlay stays at least 250 ms after an answer");
        QCOMPARE(calls, parserCalls);

        if (expectedFailure.isEmpty()) {
            QVERIFY2(!outcome.failure, qPrintable(outcome.failure.value_or(QString())));
            // A row without a user expects nullopt inside a successful outcome. The expected JSON
            // goes through the same User::fromJson as the answer, so these rows test decoding and
            // the envelope, not the field mapping of User.
            const std::optional<bf::User> expected =
                expectedUser.isEmpty() ? std::nullopt
                                       : std::optional(bf::User::fromJson(bf::Json::parse(expectedUser.toStdString())));
            // Two optionals are nested here: the outer one says that the call succeeded, the inner
            // one whether the envelope carried a user. Both must be looked at, since a null value
            // is a success with an empty inner part.
            QVERIFY(outcome.value.has_value());
            QVERIFY(*outcome.value == expected);
            QCOMPARE(m_fixture->openDialogs(), 0);
        } else {
            // A failure is reported twice, once through the future and once as a single dialog for
            // the player. Callers therefore have no need to open a dialog of their own.
            QVERIFY(outcome.failure.has_value());
            QCOMPARE(*outcome.failure, expectedFailure);
            QCOMPARE(m_fixture->openDialogs(), 1);
        }
        // Lowered on the next turn of the loop, once for the one raise.
        QTRY_COMPARE(m_fixture->loadingCounter(), 0);
        // The counts prove one raise and one lowering per call. The first and last checks prove
        // that everything else the call logs lies between them, on the failure paths as well.
        QCOMPARE(m_fixture->log().count(QStringLiteral("ShowLoading")), 1);
        QCOMPARE(m_fixture->log().count(QStringLiteral("OffLoading")), 1);
        QCOMPARE(m_fixture->log().first(), QStringLiteral("ShowLoading"));
        QCOMPARE(m_fixture->log().last(), QStringLiteral("OffLoading"));
        QCOMPARE(m_fixture->startRouteEntries(), 0);
    }

    // The work starts on the next turn of the event loop, not inside call().
    void callReturnsBeforeAnythingHappens()
    {
        // The request object is a temporary that is destroyed at the end of this statement. The
        // future outlives it, and the work that starts later must not depend on it.
        auto future = GetDataAPI<bf::Json>(addressOf(*m_fixture, QStringLiteral("animals")), GetDataAPIMethod::get).call();
        QCOMPARE(m_fixture->loadingCounter(), 0);
        QVERIFY(m_fixture->log().isEmpty());
        // Waiting for the end also keeps this call from running on into the next test, where its
        // log lines and its request would be counted.
        QVERIFY(waitFor(future).finished);
    }

    // Held while the game's first frame is drawn: a request waits, unsent, and goes out once
    // the reading of the CAs is released.
    void requestWaitsWhileTrustIsHeld()
    {
        network::holdTrustedCas();
        auto future = GetDataAPI<bf::Json>(addressOf(*m_fixture, QStringLiteral("animals")), GetDataAPIMethod::get).call();
        // qWait() keeps the event loop running, so a request that ignored the hold would have time
        // to reach the server. A plain sleep would block the loop and prove nothing.
        QTest::qWait(300);
        QVERIFY(m_fixture->server().requests().isEmpty());
        QVERIFY(!future.isFinished());
        // The future from before the hold must now finish by itself. The single request counted
        // below shows that the waiting call was neither dropped nor sent twice.
        network::preloadTrustedCas();
        QVERIFY(waitFor(future).finished);
        QCOMPARE(m_fixture->server().requests().size(), 1);
    }

    void headers_data()
    {
        QTest::addColumn<int>("player"); // 0 none, 1 without token, 2 with token
        QTest::addColumn<QByteArray>("authorization");
        QTest::newRow("nobody signed in") << 0 << QByteArray();
        QTest::newRow("player without account") << 1 << QByteArray();
        QTest::newRow("signed-in player") << 2 << QByteArray("Bearer secret-token-123");
    }

    // Row 0 sets no player at all and so depends on none being left from an earlier row. Row 1 has
    // a player with a name but no token, which must look the same to the server as nobody.
    void headers()
    {
        QFETCH(int, player);
        QFETCH(QByteArray, authorization);
        if (player == 1)
            Global::user = bf::User{.fullName = "Local", .coin = 0};
        if (player == 2)
            Global::user = kSignedIn;

        QVERIFY(waitFor(GetDataAPI<bf::Json>(addressOf(*m_fixture, QStringLiteral("animals")), GetDataAPIMethod::get)
                            .call())
                    .finished);
        QCOMPARE(m_fixture->server().requests().size(), 1);
        const ReceivedRequest& received = m_fixture->server().requests().first();
        QCOMPARE(received.header("content-type"), QByteArray("application/json; charset=UTF-8"));
        // Presence is compared separately from the text, because an empty Authorization header
        // would also equal the empty expected value. Without a token the header has to be absent.
        QCOMPARE(received.hasHeader("authorization"), !authorization.isEmpty());
        QCOMPARE(received.header("authorization"), authorization);
    }

    // The rows fix where the parameters travel for each verb: in the query for get, in the body
    // for post and put, and nowhere for delete. The method is carried as an int and cast back in
    // the test.
    void parametersByMethod_data()
    {
        QTest::addColumn<int>("method");
        QTest::addColumn<bool>("withParams");
        QTest::addColumn<QByteArray>("verb");
        QTest::addColumn<QByteArray>("query");
        QTest::addColumn<QByteArray>("body");

        const auto get = int(GetDataAPIMethod::get);
        // The note "a b&c+d=é" is chosen for its separators. A bare & or = would break the pair
        // apart and a bare + may be read as a space, so they become %26, %3D and %2B; é is sent as
        // its UTF-8 bytes C3 A9. The number 3 is written as plain text.
        QTest::newRow("get: query pairs") << get << true << QByteArray("GET")
                                          << QByteArray("animal_id=panda&age=3&note=a%20b%26c%2Bd%3D%C3%A9") << QByteArray();
        QTest::newRow("get without params") << get << false << QByteArray("GET") << QByteArray() << QByteArray();
        QTest::newRow("post: UTF-8 JSON body")
            << int(GetDataAPIMethod::post) << true << QByteArray("POST") << QByteArray()
            << QByteArray(R"({"animal_id":"panda","age":3,"note":"a b&c+d=é"})");
        // A post without parameters still has a body, the JSON text null, whereas a get without
        // parameters has no query at all.
        QTest::newRow("post without params: null") << int(GetDataAPIMethod::post) << false << QByteArray("POST")
                                                   << QByteArray() << QByteArray("null");
        QTest::newRow("put: UTF-8 JSON body")
            << int(GetDataAPIMethod::put) << true << QByteArray("PUT") << QByteArray()
            << QByteArray(R"({"animal_id":"panda","age":3,"note":"a b&c+d=é"})");
        // Parameters are passed here on purpose, to show that delete drops them without failing.
        // An operation that needs arguments cannot use this verb.
        QTest::newRow("delete: neither query nor body") << int(GetDataAPIMethod::delete_) << true << QByteArray("DELETE")
                                                        << QByteArray() << QByteArray();
    }

    void parametersByMethod()
    {
        QFETCH(int, method);
        QFETCH(bool, withParams);
        QFETCH(QByteArray, verb);
        QFETCH(QByteArray, query);
        QFETCH(QByteArray, body);

        std::optional<bf::Json> params;
        if (withParams)
            params = bf::Json::parse(R"({"animal_id":"panda","age":3,"note":"a b&c+d=é"})");
        GetDataAPI<bf::Json> request(addressOf(*m_fixture, QStringLiteral("pets")), GetDataAPIMethod(method));
        // The unset optional is handed over as it is, so the rows without parameters take the same
        // route as the others and differ only in that value.
        QVERIFY(waitFor(request.call(params)).finished);
        QCOMPARE(m_fixture->server().requests().size(), 1);
        const ReceivedRequest& received = m_fixture->server().requests().first();
        QCOMPARE(received.method, verb);
        QCOMPARE(received.path, QByteArray("/pets"));
        // Query and body are both compared in every row, which also catches parameters sent in the
        // wrong place or in both.
        QCOMPARE(received.query, query);
        QCOMPARE(received.body, body);
    }

    // The address, the params without passwords, and the value without its token: never a secret.
    void logKeepsSecretsOut()
    {
        Global::user = kSignedIn;
        // The answer carries a token at the top level and another in a nested object. The note
        // holds the characters "token": inside a string value, so a filter that searched the text
        // instead of the parsed JSON would damage it.
        m_fixture->server().answerWith(ScriptedAnswer{
            .body = R"({"value":{"id":"u1","fullName":"Lan","token":"fresh-token-456","coin":40,)"
                    "\"friend\":{\"note\":\"a \\\"token\\\": is secret\",\"token\":\"nested-token-789\"}}}"});
        const bf::Json params = bf::Json::parse(R"({"username":"lan","password":"hunter2","rePassword":"hunter2"})");
        QVERIFY(waitFor(GetDataAPI<bf::Json>(addressOf(*m_fixture, QStringLiteral("users/register")),
                                             GetDataAPIMethod::post)
                            .call(params))
                    .finished);
        // OffLoading is logged when the counter is lowered, which happens after the future has
        // finished. Reading the log before this wait could miss the last line.
        QTRY_COMPARE(m_fixture->loadingCounter(), 0);

        // The order is fixed: raise, address, parameters, value, lowering. Both password fields
        // are gone, both tokens are gone, and the note survives with its quotes intact.
        const QStringList expected = {
            QStringLiteral("ShowLoading"),
            m_fixture->server().base().toString() + QStringLiteral("users/register"),
            QStringLiteral(R"({"username":"lan"})"),
            QString::fromUtf8("{\"id\":\"u1\",\"fullName\":\"Lan\",\"coin\":40,"
                              "\"friend\":{\"note\":\"a \\\"token\\\": is secret\"}}"),
            QStringLiteral("OffLoading"),
        };
        QCOMPARE(m_fixture->log().join(QLatin1Char('\n')), expected.join(QLatin1Char('\n')));
        const QString everything = m_fixture->log().join(QLatin1Char('\n'));
        QVERIFY(!everything.contains(QStringLiteral("hunter2")));
        // The three tokens in play are secret-token-123, fresh-token-456 and nested-token-789, so
        // this one fragment covers the player's own token as well as those in the answer.
        QVERIFY(!everything.contains(QStringLiteral("-token-")));
        // The password still reaches the backend.
        QVERIFY(m_fixture->server().requests().first().body.contains("hunter2"));
    }

    // Two signals can refuse a token, the status 401 and the flag unAuthorizedRequest in the
    // envelope, and either is enough. Both together must still sign the player out once. For
    // users/login neither signs out, since a refusal there means wrong credentials and not an
    // expired session.
    void refusedToken_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("signsOut");

        const QByteArray refused = R"({"isSuccess":false,"unAuthorizedRequest":true,"error":{"description":"Unauthorized"}})";
        const QByteArray plainFailure = R"({"isSuccess":false,"error":{"description":"Unauthorized"}})";
        QTest::newRow("401 to pets") << QStringLiteral("pets") << 401 << plainFailure << true;
        QTest::newRow("401 and unAuthorizedRequest to pets: once") << QStringLiteral("pets") << 401 << refused << true;
        QTest::newRow("unAuthorizedRequest under 200 to pets") << QStringLiteral("pets") << 200 << refused << true;
        QTest::newRow("401 to users/login") << QStringLiteral("users/login") << 401 << refused << false;
        QTest::newRow("unAuthorizedRequest to users/login") << QStringLiteral("users/login") << 200 << refused << false;
    }

    // The stored user, the user in memory and the pet are all filled first, because a sign-out has
    // to clear each of them and a state that was empty from the start would prove nothing.
    void refusedToken()
    {
        QFETCH(QString, path);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, signsOut);

        QVERIFY(waitFor(LocalStorage::setUser(kSignedIn)).finished);
        Global::user = kSignedIn;
        Global::myPet = bf::MyPets{.animalId = "panda", .name = "Bông"};
        // Only the path under test refuses; the follow-up request is answered normally.
        m_fixture->server().answerWith([path, status, body](const ReceivedRequest& request) {
            if (request.path == "/" + path.toUtf8())
                return ScriptedAnswer{.status = status, .body = body};
            return ScriptedAnswer{.body = R"({"value":null})"};
        });

        const auto outcome =
            waitFor(GetDataAPI<bf::Json>(addressOf(*m_fixture, path), GetDataAPIMethod::post).call(bf::Json::object()));
        // The caller gets the same failure and the player the same single dialog in every row.
        // Signing out is an addition to the normal failure path, not a replacement for it.
        QCOMPARE(outcome.failure, std::optional(QStringLiteral("Unauthorized")));
        QCOMPARE(m_fixture->openDialogs(), 1);
        QTRY_COMPARE(m_fixture->loadingCounter(), 0);

        if (signsOut) {
            // The start route is entered some time after the failure has been delivered, hence the
            // polling. The storage and the globals are read after it. The stored entry is
            // overwritten with the text "null" and not removed.
            QTRY_COMPARE(m_fixture->startRouteEntries(), 1);
            QCOMPARE(storedUserText(), std::optional(QStringLiteral("null")));
            QVERIFY(!Global::user);
            QVERIFY(!Global::myPet);
            // The next request carries no refused token.
            QVERIFY(waitFor(GetDataAPI<bf::Json>(addressOf(*m_fixture, QStringLiteral("animals")),
                                                 GetDataAPIMethod::get)
                                .call())
                        .finished);
            QVERIFY(!m_fixture->server().requests().last().hasHeader("authorization"));
        } else {
            // There is no event to wait for when nothing should happen. These 50 ms give a wrongly
            // queued sign-out time to run before its absence is checked.
            QTest::qWait(50);
            QCOMPARE(m_fixture->startRouteEntries(), 0);
            QVERIFY(storedUserText() != std::optional(QStringLiteral("null")));
            QVERIFY(Global::user == kSignedIn);
            QVERIFY(Global::myPet.has_value());
        }
    }

    // Listening on port 0 lets the system pick a free port, and closing the server leaves that
    // port with nobody behind it. The port must be read before close(), since a closed QTcpServer
    // reports 0.
    void connectionRefused()
    {
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
        const quint16 port = closed.serverPort();
        closed.close();

        const auto outcome = waitFor(GetDataAPI<bf::Json>(QUrl(QStringLiteral("https://127.0.0.1:%1/animals").arg(port)),
                                                          GetDataAPIMethod::get)
                                         .call());
        QCOMPARE(outcome.failure, std::optional(QStringLiteral("Connection refused")));
        QCOMPARE(m_fixture->openDialogs(), 1);
        QTRY_COMPARE(m_fixture->loadingCounter(), 0);
    }

    // A server whose certificate the game does not trust is refused, never accepted.
    void untrustedCertificateRefused()
    {
        // This second authority is separate from the one behind the fixture's server. The
        // impostor's certificate is well formed, so trust is the reason for the refusal and not a
        // broken key.
        TestCertificates stranger(QStringLiteral("Stranger CA"));
        QVERIFY2(stranger.isValid(), qPrintable(stranger.error()));
        ScriptedServer impostor(stranger.serverCertificate(), stranger.serverKey());
        QVERIFY(impostor.start());
        network::resetManager();

        const auto outcome =
            waitFor(GetDataAPI<bf::Json>(impostor.base().resolved(QUrl(QStringLiteral("animals"))), GetDataAPIMethod::get)
                        .call());
        QVERIFY(outcome.failure.has_value());
        // The exact text is left open; either word, in upper or lower case, is enough to show that
        // the encrypted connection failed and not something later.
        QVERIFY2(outcome.failure->contains(QStringLiteral("SSL"), Qt::CaseInsensitive)
                     || outcome.failure->contains(QStringLiteral("certificate"), Qt::CaseInsensitive),
                 qPrintable(*outcome.failure));
        // The handshake fails before any HTTP is sent, so the address, the headers and a possible
        // token never reach the other side.
        QVERIFY(impostor.requests().isEmpty());
        QCOMPARE(m_fixture->openDialogs(), 1);
        QTRY_COMPARE(m_fixture->loadingCounter(), 0);
    }

    void noAnswerWithinTheLimit()
    {
        // The limit is global to the process. It is set before the call and put back directly
        // after the wait, ahead of the checks, because a failing QCOMPARE leaves the function at
        // once and would pass the short limit on to later tests.
        request_limits::setNoAnswerLimit(std::chrono::milliseconds(400));
        m_fixture->server().answerWith(ScriptedAnswer{.silent = true});
        const auto outcome =
            waitFor(GetDataAPI<bf::Json>(addressOf(*m_fixture, QStringLiteral("animals")), GetDataAPIMethod::get).call());
        request_limits::setNoAnswerLimit(request_limits::kNoAnswerLimit);

        QCOMPARE(outcome.failure, std::optional(QStringLiteral("Hệ tống lỗi, vui lòng thử lại.")));
        QCOMPARE(m_fixture->openDialogs(), 1);
        // The log keeps the "Exception: " prefix that the failure handed to the caller has lost.
        QVERIFY(m_fixture->log().contains(QStringLiteral("Exception: Hệ tống lỗi, vui lòng thử lại.")));
        QTRY_COMPARE(m_fixture->loadingCounter(), 0);
        QCOMPARE(m_fixture->server().requests().size(), 1); // not retried
    }

    // The counter, not a flag, decides whether the overlay is shown. If the end of one call hid
    // the overlay outright, a second call still under way would run without it.
    void overlappingCallsKeepTheOverlayUp()
    {
        // The first answer is held back until the second request has been answered.
        m_fixture->server().answerWith([](const ReceivedRequest& request) {
            if (request.path == "/slow")
                return ScriptedAnswer{.silent = true};
            return ScriptedAnswer{.body = R"({"value":1})"};
        });
        QList<int> counts;
        // The subscription is declared after the list it writes to and is therefore destroyed
        // first, so no late change can reach a list that is gone.
        const Subscription watching = Global::loadingController->counter.subscribe([&counts](int n) { counts.append(n); });

        // The silent request ends by this limit. It has to leave room for the fast call to finish,
        // with its overlay time of at least 250 ms, while the slow one is still open.
        request_limits::setNoAnswerLimit(std::chrono::milliseconds(1500));
        auto slow = GetDataAPI<bf::Json>(addressOf(*m_fixture, QStringLiteral("slow")), GetDataAPIMethod::get).call();
        auto fast = GetDataAPI<bf::Json>(addressOf(*m_fixture, QStringLiteral("fast")), GetDataAPIMethod::get).call();
        QVERIFY(waitFor(fast).finished);
        // The first two entries are the raises and the third is the first lowering. The future
        // finishes before that lowering, so the counter cannot be compared right after waitFor().
        QTRY_VERIFY(counts.size() >= 3); // the fast one lowered the counter
        QCOMPARE(m_fixture->loadingCounter(), 1);
        QVERIFY2(!slow.isFinished(), qPrintable(waitFor(slow).failure.value_or(QStringLiteral("finished"))));

        QVERIFY(waitFor(slow).finished);
        request_limits::setNoAnswerLimit(request_limits::kNoAnswerLimit);
        QTRY_COMPARE(m_fixture->loadingCounter(), 0);
        // Read in order: slow raises to 1, fast raises to 2, fast ends at 1, slow ends at 0. The
        // list does not begin with 0, so subscribing reports changes and not the current value.
        QCOMPARE(counts, (QList<int>{1, 2, 1, 0}));
        QCOMPARE(m_fixture->openDialogs(), 1); // the slow one's failure only
    }

private:
    std::unique_ptr<RunnerFixture> m_fixture;
};

QTEST_MAIN(RequestRunnerTest)
#include "tst_request_runner.moc"
