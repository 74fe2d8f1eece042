// SPDX-License-Identifier: MIT
// Accounts over HTTPS: registration rules, login, the login throttle, tokens, coins, deletion.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>
#include <map>
#include <mutex>
#include <thread>

#include "server_harness.h"

using bf::Json;
using bf::test::ContentFixture;
using bf::test::ServerProcess;

// Drives a running brackenfold-server over HTTPS and checks what it does with accounts, from
// sign-up to deletion. The slots share one server and its database, started in initTestCase and
// stopped in cleanupTestCase, so accounts made by one slot are still there for the next. QtTest
// runs the slots in the order they are declared, and a few rely on it: the names "lan" and
// "teacher" are created in one slot and used in a later one. Slots ending in _data fill the table
// that the slot of the same name reads row by row. The two slots that need other serve options
// start a server of their own on the same content folder.
class TestServerAccounts : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // The process is made here and not in the member's initialiser, so that a failed start is
        // reported as a failed check, with the server's own output as the message.
        m_server = std::make_unique<ServerProcess>(m_content.path());
        QVERIFY2(m_server->start(), qPrintable(m_server->output()));
        // The first start says what it made, where an operator looks for it.
        if (!m_server->usesPostgres())
            QVERIFY2(m_server->output().contains(QStringLiteral("made a new, empty database ")
                                                 + m_server->dataFolder()
                                                 + QStringLiteral("/brackenfold.sqlite3")),
                     qPrintable(m_server->output()));
    }
    // stop() gives -1 when the server does not end in time after SIGTERM, so 0 asks for an orderly
    // exit and not just for the process being gone.
    void cleanupTestCase() { QCOMPARE(m_server->stop(), 0); }

    void loginAnswersTheUserWithAToken()
    {
        // The account is made as "Mai.Linh" and signed in as "mai.linh": the name is matched
        // without regard to case, while the spelling given at registration is what the users table
        // keeps, as the query below relies on.
        QVERIFY(!m_server->signUp("Mai.Linh").empty());
        const auto reply = m_server->call("POST", "/users/login",
                                          Json{{"username", "mai.linh"}, {"password", "pass1234"}});
        QCOMPARE(reply.status, 200);
        QCOMPARE(reply.headers.find("Content-Type")->second, std::string("application/json; charset=utf-8"));
        const Json& user = *reply.envelope.value;
        // The third group must begin with 4, the UUID version, and the fourth with 8, 9, a or b,
        // the variant bits; a random-looking id without these marks fails.
        static const QRegularExpression uuid4(
            QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"));
        QVERIFY(uuid4.match(QString::fromStdString(user["id"].get<std::string>())).hasMatch());
        QCOMPARE_JSON(user["fullName"], "Player Mai.Linh");
        // 32 bytes are 256 bits and base64 carries 6 bits a character: 256 / 6 is 42.67, so 43
        // characters without padding.
        QCOMPARE(user["token"].get<std::string>().size(), std::size_t(43)); // 256 bits, base64url
        QCOMPARE_JSON(user["coin"], 0);
        // Only a digest of the token is kept: not in the log, the tokens table or the files.
        const std::string token = user["token"].get<std::string>();
        QVERIFY(m_server->output().indexOf(QString::fromStdString(token)) < 0);
        const auto stored = m_server->queryTexts(
            "SELECT t.hash FROM tokens t JOIN users u ON u.id = t.user_id "
            "WHERE u.username = 'Mai.Linh'");
        QCOMPARE(stored.size(), std::size_t(2)); // sign-up's login and this one
        // 64 hexadecimal digits are again 256 bits. The token has 43 characters, so a token stored
        // as it is could not match this pattern.
        static const QRegularExpression digest(QStringLiteral("^[0-9a-f]{64}$"));
        for (const std::string& hash : stored)
            QVERIFY(digest.match(QString::fromStdString(hash)).hasMatch());
        const QDir data(m_server->dataFolder());
        // SQLite in write-ahead mode keeps recent commits in the -wal file until a checkpoint
        // moves them, so looking in the main file alone could miss a token that was just written.
        // Both files must open, which needs the server still running at this point.
        for (const char* file : {"brackenfold.sqlite3", "brackenfold.sqlite3-wal"}) {
            if (m_server->usesPostgres())
                break; // no database files here; the tokens table was checked above
            QFile bytes(data.filePath(QString::fromLatin1(file)));
            QVERIFY(bytes.open(QIODevice::ReadOnly));
            QVERIFY2(!bytes.readAll().contains(QByteArray::fromStdString(token)), file);
        }
    }

    void registrationIsChecked_data()
    {
        QTest::addColumn<QString>("userName");
        QTest::addColumn<QString>("fullName");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("rePassword");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        const QString required = QStringLiteral("Please input all required fields");
        const QString userRule = QStringLiteral("The user name must be 3 to 32 characters long");
        // The order of the server's checks shows in the first rows: a blank form also breaks the
        // name rule, and a missing repeat also differs from the password, yet both are answered
        // with the message about required fields.
        QTest::newRow("blank") << "" << "" << "" << "" << 400 << required;
        QTest::newRow("no repeat") << "abc" << "A" << "abcd" << "" << 400 << required;
        // The repeat differs by one trailing blank only, so the passwords have to be compared as
        // typed, without trimming.
        QTest::newRow("mismatch") << "abc" << "A" << "abcd" << "abcd " << 400
                                  << "Password and confirm password do not match";
        QTest::newRow("short name") << "ab" << "A" << "abcd" << "abcd" << 400 << userRule;
        // Five characters are within 3 to 32, so it is the blanks that are refused here, with the
        // same message as a wrong length.
        QTest::newRow("blank in name") << "a b c" << "A" << "abcd" << "abcd" << 400 << userRule;
        // The long rows sit one past each limit: 33 against 32 for the name, 65 against 64 for the
        // display name, 129 against 128 for the password. The short ones sit one below: 2 against
        // 3 and 3 against 4.
        QTest::newRow("long name") << QString(33, QLatin1Char('a')) << "A" << "abcd" << "abcd" << 400
                                   << userRule;
        QTest::newRow("long display name") << "abc" << QString(65, QLatin1Char('x')) << "abcd"
                                           << "abcd" << 400
                                           << "The display name must be 1 to 64 characters long";
        QTest::newRow("short password") << "abc" << "A" << "abc" << "abc" << 400
                                        << "The password must be 4 to 128 characters long";
        QTest::newRow("long password") << "abc" << "A" << QString(129, QLatin1Char('p'))
                                       << QString(129, QLatin1Char('p')) << 400
                                       << "The password must be 4 to 128 characters long";
        // The form is valid in itself, so the answer is 409 for a conflict and not 400. It needs
        // the account that the test body signs up before sending each form.
        QTest::newRow("taken in other case") << "MAI.LINH" << "A" << "abcd" << "abcd" << 409
                                             << "This user name is already taken";
    }

    void registrationIsChecked()
    {
        QFETCH(QString, userName);
        QFETCH(QString, fullName);
        QFETCH(QString, password);
        QFETCH(QString, rePassword);
        QFETCH(int, status);
        QFETCH(QString, message);
        m_server->signUp("mai.linh"); // exists, whichever row runs first
        const Json form = {{"username", userName.toStdString()},
                           {"password", password.toStdString()},
                           {"fullName", fullName.toStdString()},
                           {"rePassword", rePassword.toStdString()}};
        const auto reply = m_server->call("POST", "/users/register", form);
        QCOMPARE(reply.status, status);
        QVERIFY(!reply.envelope.isSuccess);
        // Only the beginning is compared, because the table may hold less than the whole text: the
        // answer for a taken name goes on with advice to choose another one.
        QVERIFY2(QString::fromStdString(reply.description()).startsWith(message),
                 reply.description().c_str());
    }

    void refusedLoginsLookAlike()
    {
        m_server->signUp("lan");
        const auto wrongPassword = m_server->call(
            "POST", "/users/login", Json{{"username", "lan"}, {"password", "nope"}});
        const auto unknownUser = m_server->call(
            "POST", "/users/login", Json{{"username", "nobody"}, {"password", "nope"}});
        // Status and text must be the same for both, or the answer would tell a stranger which
        // user names exist.
        QVERIFY(!wrongPassword.envelope.isSuccess);
        QCOMPARE(wrongPassword.status, unknownUser.status);
        QCOMPARE(wrongPassword.description(), unknownUser.description());
        // Refused tokens set this flag along with their 401, as
        // everyOtherOperationNeedsAValidToken checks. A wrong password must leave it unset, so a
        // client can tell a failed sign-in from a session that is over.
        QVERIFY(!wrongPassword.envelope.unAuthorizedRequest);
    }

    void failedLoginsAreThrottledPerAccount()
    {
        const std::string token = m_server->signUp("tuan", "right-one");
        QVERIFY(!token.empty());
        const auto attempt = [&](const char* password) {
            return m_server->call("POST", "/users/login",
                                  Json{{"username", "tuan"}, {"password", password}});
        };
        // Four failures stay one below the limit of five. Had the success after them not cleared
        // the count, the first wrong guess of the next loop would be the fifth and the second
        // would already get 429 in place of 401.
        for (int i = 0; i < 4; ++i)
            QCOMPARE(attempt("wrong").status, 401);
        QCOMPARE(attempt("right-one").status, 200); // a success starts the count again
        for (int i = 0; i < 5; ++i)
            QCOMPARE(attempt("wrong").status, 401);
        // The name's case does not matter: it is the same account.
        QCOMPARE(m_server->call("POST", "/users/login",
                                Json{{"username", "TuAn"}, {"password", "right-one"}})
                     .status,
                 429);
        // The right password is refused too while the lock holds; otherwise a guesser would still
        // learn from the answer when a guess was right.
        const auto locked = attempt("right-one");
        QCOMPARE(locked.status, 429);
        QVERIFY(!locked.envelope.isSuccess);
        QVERIFY(locked.description().find("wait 30 seconds") != std::string::npos);
        // Other accounts and the tokens already given out are not affected.
        QCOMPARE(attempt("wrong").status, 429);
        // This account comes from refusedLoginsLookAlike, which has to run before this slot. Its
        // one wrong password there is far from the limit.
        QCOMPARE(m_server->call("POST", "/users/login",
                                Json{{"username", "lan"}, {"password", "pass1234"}})
                     .status,
                 200);
        // The token was given out at sign-up, before the lock, and the lock only concerns new
        // sign-ins.
        QCOMPARE(m_server->call("POST", "/users/add-coin", Json{{"coin", 5}}, token).status, 200);
    }

    void aBurstOfGuessesGetsFiveChecked()
    {
        QVERIFY(!m_server->signUp("hoa", "right-one").empty());
        // All at once, in both spellings of the name, as a guessing script would send them.
        std::mutex mutex;
        // operator[] adds a missing status with a count of 0, so the checks below can read a
        // status that never came.
        std::map<int, int> statuses;
        std::vector<std::thread> guessers;
        for (int i = 0; i < 40; ++i)
            guessers.emplace_back([&, i] {
                // The request is made outside the mutex; holding it here would send the guesses
                // one after another and the burst would test nothing.
                const int status = m_server->call("POST", "/users/login",
                                                  Json{{"username", i % 2 ? "HOA" : "hoa"},
                                                       {"password", "guess-" + std::to_string(i)}})
                                       .status;
                std::lock_guard lock(mutex);
                ++statuses[status];
            });
        // All threads are joined before the first check. A failing QCOMPARE returns from the slot,
        // and destroying a std::thread that is still joinable ends the whole program; the threads
        // also use these locals by reference.
        for (auto& guesser : guessers)
            guesser.join();
        // A server that counted a failure only after checking the password would let more than
        // five of the parallel guesses through. As 5 + 35 makes up all 40, no request ended with
        // another status, and both spellings drew on the same count.
        QCOMPARE(statuses[401], 5); // checked, and wrong
        QCOMPARE(statuses[429], 35); // refused unchecked
        QCOMPARE(m_server->call("POST", "/users/login",
                                Json{{"username", "hoa"}, {"password", "right-one"}})
                     .status,
                 429);
    }

    // What a child reads in the game's error dialog is in the language the game asks for.
    void childMessagesFollowAcceptLanguage_data()
    {
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QString>("acceptLanguage");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::newRow("wrong password, en") << "wrong password" << "" << 401
                                            << "The user name or password is not correct";
        // A list as browsers send it: the regional vi-VN has to lead to the Vietnamese text,
        // although English is acceptable as well.
        QTest::newRow("wrong password, vi") << "wrong password" << "vi-VN,vi;q=0.9,en;q=0.8" << 401
                                            << "Tên đăng nhập hoặc mật khẩu chưa đúng";
        // A language the server has no texts for falls back to English, the same as when no
        // language is asked for.
        QTest::newRow("wrong password, not offered") << "wrong password" << "fr" << 401
                                                     << "The user name or password is not correct";
        QTest::newRow("name taken, en") << "name taken" << "en" << 409
                                        << "This user name is already taken, please choose another one";
        QTest::newRow("name taken, vi") << "name taken" << "vi" << 409
                                        << "Tên đăng nhập này đã có người dùng, bạn hãy chọn tên khác nhé";
        QTest::newRow("too many guesses, en")
            << "too many guesses" << "" << 429
            << "Too many wrong passwords for this account. Please wait 30 seconds and try again";
        QTest::newRow("too many guesses, vi")
            << "too many guesses" << "vi" << 429
            << "Tài khoản này đã bị nhập sai mật khẩu quá nhiều lần. Bạn hãy đợi 30 giây rồi thử lại nhé";
        QTest::newRow("not enough coins, en") << "not enough coins" << "" << 409
                                              << "Not enough coins! An accessory costs 10 coins and you have 5.";
        QTest::newRow("not enough coins, vi") << "not enough coins" << "vi" << 409
                                              << "Không đủ xu rồi! Mỗi phụ kiện giá 10 xu, bạn đang có 5 xu.";
    }

    void childMessagesFollowAcceptLanguage()
    {
        QFETCH(QString, refusal);
        QFETCH(QString, acceptLanguage);
        QFETCH(int, status);
        QFETCH(QString, message);
        httplib::Headers language;
        // An empty column means that the request carries no Accept-Language at all, which is a
        // different case from a header with a blank value.
        if (!acceptLanguage.isEmpty())
            language.emplace("Accept-Language", acceptLanguage.toStdString());
        // An account of its own for each row, so no row's guesses lock another's.
        const std::string name = "words" + std::to_string(++m_messageAccounts);
        const std::string token = m_server->signUp(name, "right-one");
        QVERIFY(!token.empty());
        const Json wrongGuess{{"username", name}, {"password", "wrong"}};
        bf::test::Reply reply;
        if (refusal == QLatin1String("wrong password")) {
            reply = m_server->call("POST", "/users/login", wrongGuess, {}, language);
        } else if (refusal == QLatin1String("name taken")) {
            const Json form{{"username", name}, {"password", "abcd"}, {"fullName", "A"}, {"rePassword", "abcd"}};
            reply = m_server->call("POST", "/users/register", form, {}, language);
        } else if (refusal == QLatin1String("too many guesses")) {
            // The five guesses that bring on the lock are sent without a language; the sixth, with
            // the row's header, is the one whose wording is checked.
            for (int i = 0; i < 5; ++i)
                QCOMPARE(m_server->call("POST", "/users/login", wrongGuess).status, 401);
            reply = m_server->call("POST", "/users/login", wrongGuess, {}, language);
        } else {
            // The remaining refusal is the one for coins. The pet has to exist first, and one
            // add-coin brings the balance to 5, below the price of 10, which gives the two numbers
            // in the expected text.
            QCOMPARE(m_server->call("POST", "/pets/add", Json{{"animalId", "saola"}, {"name", "Bông"}}, token).status,
                     200);
            QCOMPARE(m_server->call("POST", "/users/add-coin", Json{{"coin", 5}}, token).status, 200);
            reply = m_server->call("POST", "/pets/add-accessory",
                                   Json{{"accessory_id", "glass_1.png"}, {"animal_id", "saola"}}, token, language);
        }
        QCOMPARE(reply.status, status);
        QVERIFY(!reply.envelope.isSuccess);
        // The whole text is compared here, not just its beginning, so every change of wording on
        // the server needs the same change in the table.
        QCOMPARE(QString::fromStdString(reply.description()), message);
    }

    void impossibleUserNamesAreRefusedBeforeTheThrottle()
    {
        // Names no account can have never reach the throttle (six would lock it) or the hash.
        for (const std::string& name : {std::string(60 * 1024, 'x'), std::string("a b"), std::string()}) {
            for (int i = 0; i < 6; ++i) {
                const auto reply = m_server->call("POST", "/users/login",
                                                  Json{{"username", name}, {"password", "pass1234"}});
                // The status has to stay 400 on each of the tries: a name that was counted would
                // turn to 429, and one that was looked up would give 401.
                QCOMPARE(reply.status, 400);
                // An empty name gets the length message here, whereas registration answers a blank
                // form with the one about required fields.
                QVERIFY(reply.description().starts_with("The user name must be 3 to 32 characters"));
            }
        }
    }

    void everyOtherOperationNeedsAValidToken_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::newRow("me") << "GET" << "/users/me";
        QTest::newRow("add-coin") << "POST" << "/users/add-coin";
        QTest::newRow("diff-coin") << "POST" << "/users/diff-coin";
        QTest::newRow("delete") << "DELETE" << "/users/delete";
        QTest::newRow("pets") << "GET" << "/pets?animal_id=panda";
        QTest::newRow("pets/add") << "POST" << "/pets/add";
        QTest::newRow("update-age-stage") << "POST" << "/pets/update-age-stage";
        QTest::newRow("add-accessory") << "POST" << "/pets/add-accessory";
        QTest::newRow("accessory-bind") << "POST" << "/pets/accessory-bind";
        QTest::newRow("accessory-unbind") << "POST" << "/pets/accessory-unbind";
        QTest::newRow("animals/accessory") << "POST" << "/animals/accessory";
    }

    void everyOtherOperationNeedsAValidToken()
    {
        QFETCH(QString, method);
        QFETCH(QString, path);
        // Each row its own account, so every row presents a real token that has expired.
        static int row = 0;
        const std::string token = m_server->signUp("expiring" + std::to_string(++row));
        QVERIFY(!token.empty());
        // The eight letters of "expiring" are the first eight of each name made here, so one
        // statement covers this row's account and those of earlier rows, which are not used again.
        // An expiry of 0 lies in the past for any clock.
        QVERIFY(m_server->executeSql("UPDATE tokens SET expires_at = 0 WHERE user_id IN "
                                     "(SELECT id FROM users WHERE substr(username, 1, 8) = 'expiring')"));
        // No token, one that was never given out and one that has expired must all be refused
        // alike. The body is an empty object, so the token has to be looked at before any
        // complaint about missing fields.
        for (const std::string& presented : {std::string(), std::string("not-a-token"), token}) {
            const auto reply = m_server->call(method.toStdString(), path.toStdString(),
                                              Json::object(), presented);
            QCOMPARE(reply.status, 401);
            QVERIFY(!reply.envelope.isSuccess);
            QVERIFY(reply.envelope.unAuthorizedRequest);
            QVERIFY(!reply.description().empty());
        }
    }

    void addCoinAddsFiveWhateverIsSent()
    {
        const std::string token = m_server->signUp("coins");
        // The 1000 is neither added nor refused: the balance becomes 5. The second call brings it
        // to 10, which shows that the amount is added and not just set.
        auto reply = m_server->call("POST", "/users/add-coin", Json{{"coin", 1000}}, token);
        QCOMPARE_JSON((*reply.envelope.value)["coin"], 5);
        reply = m_server->call("POST", "/users/add-coin", Json{{"coin", 5}}, token);
        QCOMPARE_JSON((*reply.envelope.value)["coin"], 10);
    }

    // The account as login answers it, without a token, and with the balance the server holds.
    void meAnswersTheAccountWithoutAToken()
    {
        const std::string token = m_server->signUp("Me.Too");
        m_server->call("POST", "/users/add-coin", Json::object(), token);
        const auto me = m_server->call("GET", "/users/me", std::nullopt, token);
        QCOMPARE(me.status, 200);
        const auto login = m_server->call("POST", "/users/login", Json{{"username", "me.too"}, {"password", "pass1234"}});
        Json expected = *login.envelope.value;
        // The key has to be present with a null value; a reply that leaves "token" out would not
        // equal this object.
        expected["token"] = nullptr;
        QCOMPARE_JSON(*me.envelope.value, expected);
        // The comparison above would also hold if both replies carried the same wrong balance, so
        // the 5 from the one add-coin is checked by itself.
        QCOMPARE_JSON((*me.envelope.value)["coin"], 5);
        // The path is known but answers GET only, hence 405 and not 404, even with a valid token.
        QCOMPARE(m_server->call("POST", "/users/me", Json::object(), token).status, 405);
    }

    // A burst of five right answers is paid, then about two a second; past that 429 and nothing
    // added. The cap is the account's, whichever of its tokens is sent, and another account's
    // answers are not held back by it. Bounds, not exact counts: a loaded machine is slow enough
    // between two requests for the bucket to refill a little.
    void rightAnswersArePaidAtAChildsPaceOnly()
    {
        ServerProcess capped(m_content.path());
        // The harness turns the cap off by default, with a rate of 0. Clearing the options before
        // start() brings back the server's own default, which is what this test measures.
        capped.setServeOptions({});
        QVERIFY2(capped.start(), qPrintable(capped.output()));
        const std::string first = capped.signUp("looper");
        const auto login = capped.call("POST", "/users/login", Json{{"username", "looper"}, {"password", "pass1234"}});
        const std::string second = (*login.envelope.value)["token"].get<std::string>();
        const std::string other = capped.signUp("child");
        const httplib::Headers vietnamese{{"Accept-Language", "vi-VN,vi;q=0.9"}};
        const auto addCoin = [&](const std::string& token, const httplib::Headers& headers = {}) {
            return capped.call("POST", "/users/add-coin", Json::object(), token, headers);
        };

        QElapsedTimer clock;
        clock.start();
        // The second token's first answer is paid before the cap learns whose token it is.
        std::vector<int> statuses;
        // The five go out as first, second, first, second, first: were the cap kept for each
        // token, the account would have two allowances and the loop below would get too much.
        for (int i = 0; i < 5; ++i)
            statuses.push_back(addCoin(i % 2 ? second : first).status);
        QCOMPARE(statuses, (std::vector<int>{200, 200, 200, 200, 200}));
        std::int64_t paid = 5;
        // A loop, on either token, alternately in English and in Vietnamese, until both refusals
        // are seen; everything it gets paid past the burst is what the refill allows.
        bool refusedInEnglish = false;
        bool refusedInVietnamese = false;
        // The loop ends as soon as each language has had its refusal. The bound of 40 keeps it
        // finite if the cap never takes hold, and the check after the loop then fails.
        for (int i = 0; i < 40 && !(refusedInEnglish && refusedInVietnamese); ++i) {
            const bool inVietnamese = i % 2;
            const auto reply = inVietnamese ? addCoin(second, vietnamese) : addCoin(first);
            if (reply.status == 200) {
                ++paid;
                continue;
            }
            QCOMPARE(reply.status, 429);
            QVERIFY(!reply.envelope.isSuccess);
            if (inVietnamese) {
                QCOMPARE(reply.description(), std::string("Bạn trả lời nhanh quá! Hãy chờ một chút rồi thử lại nhé"));
                refusedInVietnamese = true;
            } else {
                QVERIFY(reply.description().find("Too many right answers") != std::string::npos);
                refusedInEnglish = true;
            }
        }
        QVERIFY(refusedInEnglish && refusedInVietnamese);
        const double seconds = clock.elapsed() / 1000.0;
        // The 6 is the burst of five and the one answer paid before the second token is known, 2 a
        // second is the refill, and the last 1 is slack. After 1.5 seconds, for example, 6 + 3 + 1
        // allows at most 10.
        QVERIFY2(paid <= 6 + 2 * seconds + 1, qPrintable(QStringLiteral("%1 paid in %2 s").arg(paid).arg(seconds)));
        QCOMPARE(addCoin(other).status, 200);
        // A child's pace: one answer every second goes through.
        QTest::qWait(1000);
        QCOMPARE(addCoin(first).status, 200);
        ++paid;
        const auto me = capped.call("GET", "/users/me", std::nullopt, first);
        // Each paid answer is worth 5 coins, so 7 paid ones must give 35. A higher balance would
        // mean that a refused request had added coins after all.
        QCOMPARE_JSON((*me.envelope.value)["coin"], paid * 5);
        QCOMPARE(capped.stop(), 0);
    }

    void diffCoinOnlyLowersTheBalance()
    {
        const std::string token = m_server->signUp("spender");
        m_server->call("POST", "/users/add-coin", Json{{"coin", 5}}, token);
        m_server->call("POST", "/users/add-coin", Json{{"coin", 5}}, token); // balance 10
        // The number sent is the new balance, not the amount to take off: with 10 held, sending 10
        // leaves 10, and 7.9 is cut to 7. More than the balance, a negative number, a string and
        // null are refused and change nothing. The rows build on each other, so their order
        // matters.
        const struct {
            Json coin;
            int status;
            std::int64_t balanceAfter;
        } cases[] = {{11, 400, 10}, {-1, 400, 10}, {"3", 400, 10}, {nullptr, 400, 10},
                     {10, 200, 10}, {7.9, 200, 7},  {0, 200, 0}};
        for (const auto& c : cases) {
            const auto reply = m_server->call("POST", "/users/diff-coin", Json{{"coin", c.coin}}, token);
            QCOMPARE(reply.status, c.status);
            QCOMPARE(reply.envelope.isSuccess, c.status == 200);
            // The balance is read back through a fresh login, so that a refused request is also
            // seen to have left the stored value alone.
            const auto login = m_server->call(
                "POST", "/users/login", Json{{"username", "spender"}, {"password", "pass1234"}});
            QCOMPARE_JSON((*login.envelope.value)["coin"], c.balanceAfter);
        }
    }

    void deleteRemovesTheAccountWithItsPetsAndTokens()
    {
        const std::string token = m_server->signUp("leaving");
        QCOMPARE(m_server->call("POST", "/pets/add", Json{{"animalId", "saola"}, {"name", "Sao"}}, token)
                     .status,
                 200);
        const auto reply = m_server->call("DELETE", "/users/delete", std::nullopt, token);
        QCOMPARE(reply.status, 200);
        QVERIFY(reply.envelope.isSuccess);
        QCOMPARE(m_server->call("GET", "/pets?animal_id=saola", std::nullopt, token).status, 401);
        QCOMPARE(m_server->call("POST", "/users/login",
                                Json{{"username", "leaving"}, {"password", "pass1234"}})
                     .status,
                 401);
        // The name is free again, and the new account starts without the old pet.
        const std::string again = m_server->signUp("leaving");
        QVERIFY(!again.empty());
        // With no pet of that animal the envelope holds no value; a value here would mean that the
        // old account's pet had survived under the reused name.
        QVERIFY(!m_server->call("GET", "/pets?animal_id=saola", std::nullopt, again).envelope.value);
    }

    void operatorCommandsManageAccounts()
    {
        // The password goes in on standard input, and the login below works without the line
        // break, so the command must drop it. The command uses the running server's data folder,
        // and the server has to accept the new account without a restart.
        const auto id = m_server->runCommand({QStringLiteral("create-user"), QStringLiteral("teacher"),
                                              QStringLiteral("Cô Hoa")},
                                             "chalk-and-board\n");
        QVERIFY(id);
        // Both commands print the id in the same form, and the name is found in another case.
        QCOMPARE(m_server->runCommand({QStringLiteral("user-id"), QStringLiteral("TEACHER")}), id);
        const auto login = m_server->call(
            "POST", "/users/login", Json{{"username", "teacher"}, {"password", "chalk-and-board"}});
        QCOMPARE_JSON((*login.envelope.value)["fullName"], "Cô Hoa");
        QVERIFY(!m_server->runCommand({QStringLiteral("grant-admin"), QStringLiteral("nobody")}));
        // The name and the password are both below registration's minimum lengths of 3 and 4, so
        // this proves that the command refuses them but not which of the two rules did it.
        QVERIFY(!m_server->runCommand({QStringLiteral("create-user"), QStringLiteral("x"),
                                       QStringLiteral("X")},
                                      "pw\n"));
    }

    // One wrong guess each time the lock ends would keep a name locked for ever: guesses lock
    // the account for the address they come from only.
    void aGuesserElsewhereLocksNobodyOut()
    {
        QVERIFY(!m_server->signUp("mai", "right-one").empty());
        for (int i = 0; i < 5; ++i)
            QCOMPARE(m_server->callFrom("127.0.0.20", "POST", "/users/login",
                                        Json{{"username", "mai"}, {"password", "wrong"}}).status,
                     401);
        // The right password, in another case of the name, is still refused from the guesser's
        // address, so the lock there is real. The login after it differs only in where it comes
        // from.
        QCOMPARE(m_server->callFrom("127.0.0.20", "POST", "/users/login",
                                    Json{{"username", "MAI"}, {"password", "right-one"}}).status,
                 429);
        QCOMPARE(m_server->call("POST", "/users/login", Json{{"username", "mai"}, {"password", "right-one"}}).status,
                 200);
    }

    // A flood of logins: a few hashes at a time, the ones that waited too long answered 503, and
    // one address cannot take more than its share. Players elsewhere still sign in.
    void aFloodOfLoginsIsHashedAFewAtATime()
    {
        ServerProcess flooded(m_content.path());
        flooded.setServeOptions({QStringLiteral("--sign-ins-per-address"), QStringLiteral("10")});
        QVERIFY2(flooded.start(), qPrintable(flooded.output()));
        QVERIFY(!flooded.signUp("steady").empty());

        // Unknown names, each hashed all the same; five from each of many addresses (within
        // their share), at once, enough that the last would wait twice the server's 5 s queue
        // time for a hashing thread: how many depends on how long a hash takes on this machine,
        // found first from a few logins one after another.
        const int cores = std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
        QElapsedTimer probe;
        probe.start();
        for (int i = 0; i < 3; ++i)
            flooded.callFrom("127.0.3.1", "POST", "/users/login",
                             Json{{"username", "probe" + std::to_string(i)}, {"password", "guess"}});
        // The average of three logins in a row, connection included. The floor of 1 ms keeps the
        // division below from blowing up on a very fast answer.
        const double hashMs = std::max(1.0, probe.elapsed() / 3.0);
        // Enough requests to fill twice the 5 s of queue time, at five for each sender. With 4
        // cores and 100 ms a hash that is 2 * 5000 * 4 / 100 = 400 requests, so 80 senders and one
        // more for rounding. At least 40 senders are used, however slow the hash.
        const int senders = std::clamp(static_cast<int>(2 * 5000.0 * cores / hashMs / 5) + 1, 40, 400);
        std::mutex mutex;
        std::map<int, int> statuses;
        std::vector<std::thread> clients;
        for (int i = 0; i < senders * 5; ++i)
            clients.emplace_back([&, i] {
                const std::string source = "127.0.2." + std::to_string(1 + i % senders);
                const auto reply = flooded.callFrom(source.c_str(), "POST", "/users/login",
                                                    Json{{"username", "nobody" + std::to_string(i)}, {"password", "guess"}});
                std::lock_guard lock(mutex);
                ++statuses[reply.status];
            });
        for (auto& client : clients)
            client.join();
        // At least one login for each core must have been hashed and at least one must have waited
        // too long. The sum rules out any other status, including the 0 a Reply starts with.
        QVERIFY2(statuses[401] >= cores && statuses[503] > 0 && statuses[401] + statuses[503] == senders * 5,
                 qPrintable(QStringLiteral("401: %1, 503: %2, other: %3")
                                .arg(statuses[401]).arg(statuses[503])
                                .arg(senders * 5 - statuses[401] - statuses[503])));

        // One address past its share of sign-ins a minute: refused before the hash.
        int refused = 0;
        // Every try uses another name, so the lock for an account cannot be the cause of a 429;
        // the text about the address confirms which limit answered. 14 tries against a share of 10
        // leave 4 to refuse, and asking for 3 allows for one let through as time passes.
        for (int i = 0; i < 14; ++i) {
            const auto reply = flooded.callFrom("127.0.0.9", "POST", "/users/login",
                                                Json{{"username", "guesser" + std::to_string(i)}, {"password", "guess"}});
            if (reply.status == 429) {
                QVERIFY(reply.description().find("from this address") != std::string::npos);
                ++refused;
            } else {
                QCOMPARE(reply.status, 401);
            }
        }
        QVERIFY2(refused >= 3, qPrintable(QString::number(refused)));
        QCOMPARE(flooded.callFrom("127.0.0.10", "POST", "/users/login",
                                  Json{{"username", "steady"}, {"password", "pass1234"}}).status,
                 200);
        QCOMPARE(flooded.stop(), 0);
    }

    void operatorResetsListsAndDeletesAccounts()
    {
        const std::string first = m_server->signUp("forgetful", "old-secret");
        QVERIFY(!first.empty());
        const auto login = [this](const char* password) {
            return m_server->call("POST", "/users/login",
                                  Json{{"username", "forgetful"}, {"password", password}}).status;
        };
        QCOMPARE(login("old-secret"), 200);
        // Three answers at 5 coins each make the 15 that the listing must show further down.
        for (int i = 0; i < 3; ++i)
            m_server->call("POST", "/users/add-coin", Json::object(), first);

        // A password the registration would refuse changes nothing.
        const QStringList reset{QStringLiteral("reset-password"), QStringLiteral("FORGETFUL")};
        // Three characters are below the minimum of 4. The login after it proves that the old
        // password still holds, so a refused reset does not leave the account half changed.
        QVERIFY(!m_server->runCommand(reset, "abc\n"));
        QCOMPARE(login("old-secret"), 200);
        QVERIFY(!m_server->runCommand({QStringLiteral("reset-password"), QStringLiteral("nobody")},
                                      "new-secret\n"));
        // The line ends as on Windows, and the login with plain "new-secret" works, so the
        // carriage return is dropped along with the line feed.
        QVERIFY(m_server->runCommand(reset, "new-secret\r\n"));
        QCOMPARE(login("old-secret"), 401);
        QCOMPARE(login("new-secret"), 200);
        // Every token the old password gave is over.
        QCOMPARE(m_server->call("GET", "/users/me", std::nullopt, first).status, 401);

        const auto listed = m_server->runCommand({QStringLiteral("list-users")});
        QVERIFY(listed);
        const QStringList lines = listed->split(QLatin1Char('\n'));
        QCOMPARE(lines.first(), QStringLiteral("name\tfull name\tcoins\tcreated\tlast sign-in\trights"));
        QString row;
        for (const QString& line : lines)
            if (line.startsWith(QStringLiteral("forgetful\t")))
                row = line;
        const QStringList fields = row.split(QLatin1Char('\t'));
        // If no line began with the name, row is empty and splits into a single field; this check
        // then fails before the fields are read by index.
        QCOMPARE(fields.size(), 6);
        QCOMPARE(fields[1], QStringLiteral("Player forgetful"));
        QCOMPARE(fields[2], QStringLiteral("15"));
        static const QRegularExpression iso(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ$"));
        // Times in this fixed-width UTC form sort as text in the order of time, so comparing the
        // strings is enough. Equal is allowed, since sign-up and sign-in can fall within the same
        // second.
        QVERIFY2(iso.match(fields[3]).hasMatch(), qPrintable(row));
        // The last sign-in is the one after the reset, not before the account was made.
        QVERIFY2(iso.match(fields[4]).hasMatch() && fields[4] >= fields[3], qPrintable(row));
        QCOMPARE(fields[5], QStringLiteral("-"));
        // The teacher account comes from operatorCommandsManageAccounts, which has to run first.
        // The line break in front ties the match to the start of a row, and the closing tab makes
        // sure the coins are 0 and not a longer number.
        QVERIFY(listed->contains(QStringLiteral("\nteacher\tCô Hoa\t0\t")));

        const QStringList remove{QStringLiteral("delete-user"), QStringLiteral("forgetful")};
        QVERIFY(m_server->runCommand(remove));
        QCOMPARE(login("new-secret"), 401);
        // The account is gone by now, so deleting it again must be reported as a failure rather
        // than pass as done.
        QVERIFY(!m_server->runCommand(remove));
        QVERIFY(!m_server->runCommand({QStringLiteral("list-users")})->contains(QStringLiteral("forgetful")));

        // PostgreSQL has its own tools for backups.
        if (m_server->usesPostgres()) {
            QVERIFY(!m_server->runCommand({QStringLiteral("backup"), m_server->dataFolder() + QStringLiteral("/b")}));
            // The refusal has to name the tool to use instead, so that an operator who tries the
            // command is not left without a way to make a backup.
            QVERIFY2(m_server->commandErrors().contains(QStringLiteral("pg_dump")), qPrintable(m_server->commandErrors()));
        }
    }

private:
    // Declared before m_server on purpose: members are destroyed in reverse order, so the content
    // folder outlives the process that reads it.
    ContentFixture m_content;
    std::unique_ptr<ServerProcess> m_server;
    // Counts up over all rows of childMessagesFollowAcceptLanguage and gives the names words1,
    // words2 and so on.
    int m_messageAccounts = 0;
};

// A main function with a QCoreApplication but no GUI, so the suite runs on machines without a
// display.
QTEST_GUILESS_MAIN(TestServerAccounts)
#include "tst_server_accounts.moc"
