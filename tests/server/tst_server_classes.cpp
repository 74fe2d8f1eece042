// SPDX-License-Identifier: MIT
// A child's side of a teacher's class over HTTPS: joining with the code, the throttle on wrong
// codes, leaving, and the answers the game sends (recorded once, bounded, kept for a while only).
#include <QTest>

#include <chrono>
#include <ctime>
#include <set>
#include <string>

#include "server_harness.h"

using bf::Json;
using bf::test::ContentFixture;
using bf::test::ServerProcess;

namespace {

// The time is taken as Json so that a test can send a count of seconds, a count of milliseconds, a
// dated text or a plain wrong value through the same helper.
Json answer(const std::string& id, const std::string& question, bool right, Json at)
{
    return Json{{"id", id}, {"question", question}, {"right", right}, {"at", std::move(at)}};
}

// The envelope's value; null when it holds none.
Json valueOf(const bf::test::Reply& reply)
{
    // An absent value and a value of null both come out as null, so a comparison with nullptr
    // alone does not tell "in no class" from a reply without a value. Where the difference
    // matters, the tests check the status too.
    return reply.envelope.value.value_or(Json(nullptr));
}

// Whole seconds since 1970, the unit in which the tests read answered_at back, so the two can be
// compared without converting.
std::int64_t now()
{
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch()).count();
}

} // namespace

// Qt Test runs the slots in the order they are declared, initTestCase first, against one server
// whose accounts and classes stay in place from test to test. So each test signs up names of its
// own and filters its queries by class, account or answer id. The two tests that restart a server
// and read whole tables start their own ServerProcess instead. Most tests act over HTTPS, then
// look in the database for what the reply cannot show, such as the daily sums.
class TestServerClasses : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        m_server = std::make_unique<ServerProcess>(m_content.path());
        QVERIFY2(m_server->start(), qPrintable(m_server->output()));
        // The teacher's account must exist before makeClass runs, because the class rows take
        // their teacher_id from it.
        QVERIFY(m_server->runCommand({QStringLiteral("create-user"), QStringLiteral("co.hoa"),
                                      QStringLiteral("Cô Hoa")},
                                     "chalk-and-board\n"));
        QVERIFY(m_server->runCommand({QStringLiteral("grant-teacher"), QStringLiteral("co.hoa")}));
        // Granting to a name without an account has to fail, not pass quietly.
        QVERIFY(!m_server->runCommand({QStringLiteral("grant-teacher"), QStringLiteral("nobody")}));
        // Classes A and B are open and the third is closed. The third one's id is not kept, since
        // the tests reach it by its code alone.
        m_classA = makeClass("class-a", "Lớp 3A", "ACDEFGHJ", true);
        m_classB = makeClass("class-b", "Lớp 3B", "KMNPQRTW", true);
        makeClass("class-shut", "Lớp đóng", "XY346799", false);
    }
    void cleanupTestCase() { QCOMPARE(m_server->stop(), 0); }

    // Answers are summed by question key, so children playing in different languages must send the
    // same key for the same question. The test walks the catalogue in two languages side by side,
    // matching by position, and then checks that no key is used twice.
    void everyQuestionHasTheSameKeyInEveryLanguage()
    {
        const auto english = m_server->call("GET", "/animals");
        const auto vietnamese = m_server->call("GET", "/animals", std::nullopt, {},
                                               {{"Accept-Language", "vi"}});
        // Proves that the second reply really is the Vietnamese one; comparing the English
        // catalogue with itself would show nothing.
        QCOMPARE(vietnamese.headers.find("Content-Language")->second, std::string("vi"));
        // Both names refer into the replies above, which therefore have to stay in scope until the
        // loops are done.
        const Json& en = *english.envelope.value;
        const Json& vi = *vietnamese.envelope.value;
        // A key is the kind, the stage and the question's number counted from 1: index 2 in the
        // first list of the first kind is number 3.
        QCOMPARE_JSON(en[0]["questions"][0]["questions"][2]["id"], "panda/Newborn/3");
        std::set<std::string> keys;
        std::size_t count = 0;
        for (std::size_t k = 0; k < en.size(); ++k)
            for (std::size_t l = 0; l < en[k]["questions"].size(); ++l)
                for (std::size_t q = 0; q < en[k]["questions"][l]["questions"].size(); ++q) {
                    const Json& asked = en[k]["questions"][l]["questions"][q];
                    QCOMPARE_JSON(vi[k]["questions"][l]["questions"][q]["id"], asked["id"]);
                    QVERIFY(asked.contains("q") && asked.contains("as")); // older games read these
                    // The set drops repeats while count does not, so a key shared by two questions
                    // leaves the set smaller than the count.
                    keys.insert(asked["id"].get<std::string>());
                    ++count;
                }
        QCOMPARE(keys.size(), count);
    }

    // Follows one account through null, class A and back to null, reading /classes/mine after each
    // step so that the stored membership is checked and not only the reply to the change.
    void aChildJoinsLeavesAndRejoins()
    {
        const std::string token = m_server->signUp("be.an");
        QVERIFY(!token.empty());
        QCOMPARE_JSON(valueOf(m_server->call("GET", "/classes/mine", std::nullopt, token)), nullptr);
        // Typed as a child types it: small letters, a dash, spaces.
        const auto joined = m_server->call("POST", "/classes/join", Json{{"code", " acde-fghj "}}, token);
        QCOMPARE(joined.status, 200);
        // The id is that of class A, so the typed code was matched as ACDEFGHJ once its spaces,
        // dash and letter case were evened out. The teacher appears under the display name, not
        // the account name.
        const Json expected{{"id", m_classA}, {"name", "Lớp 3A"}, {"teacher", "Cô Hoa"}};
        QCOMPARE_JSON(valueOf(joined), expected);
        QCOMPARE_JSON(valueOf(m_server->call("GET", "/classes/mine", std::nullopt, token)), expected);
        const auto left = m_server->call("POST", "/classes/leave", Json::object(), token);
        QCOMPARE(left.status, 200);
        // Leaving answers with the same null that /classes/mine gives to a child in no class.
        QCOMPARE_JSON(valueOf(left), nullptr);
        QCOMPARE_JSON(valueOf(m_server->call("GET", "/classes/mine", std::nullopt, token)), nullptr);
        // Without a sign-in there is no class.
        QCOMPARE(m_server->call("POST", "/classes/join", Json{{"code", "ACDEFGHJ"}}).status, 401);
        QCOMPARE(m_server->call("GET", "/classes/mine").status, 401);
        QCOMPARE(m_server->call("POST", "/quiz/answers", Json{{"answers", Json::array()}}).status, 401);
    }

    // Each row gives a code that must not lead into a class, the language asked for and the full
    // message expected. The rows of one language share one message, so a child cannot tell from
    // the reply whether a closed class exists.
    void wrongAndClosedCodesReadAlike_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("message");
        const QString english = QStringLiteral("No class has this code, or the class is not taking new members. "
                                               "Please check the code with your teacher");
        const QString vietnamese = QStringLiteral("Không tìm thấy lớp nào có mã này, hoặc lớp đã ngừng nhận "
                                                  "thành viên. Bạn hãy kiểm tra lại mã với thầy cô nhé");
        // One letter away from class A's code, which ends in J.
        QTest::newRow("unknown") << "ACDEFGHK" << "en" << english;
        // The exact code of the closed class, so only its is_open of 0 can be what refuses it.
        QTest::newRow("closed") << "XY346799" << "en" << english;
        // The code ends in the digit 1 where class A has a J. The language carries a region, and
        // vi-VN must still get the Vietnamese text.
        QTest::newRow("look-alike letters") << "ACDEFGH1" << "vi-VN" << vietnamese;
        // A code of the wrong length gets the same 404 as an unknown one, not an error about its
        // form.
        QTest::newRow("too short") << "ACD" << "vi" << vietnamese;
    }

    void wrongAndClosedCodesReadAlike()
    {
        QFETCH(QString, code);
        QFETCH(QString, language);
        QFETCH(QString, message);
        // A new account for each row, because wrong codes are counted per account: rows sharing
        // one would use up its five tries together and could meet the 429 instead of the 404.
        const std::string token = m_server->signUp("wrong." + std::to_string(++m_accounts));
        const auto reply = m_server->call("POST", "/classes/join", Json{{"code", code.toStdString()}},
                                          token, {{"Accept-Language", language.toStdString()}});
        QCOMPARE(reply.status, 404);
        QCOMPARE(QString::fromStdString(reply.description()), message);
        QCOMPARE_JSON(valueOf(m_server->call("GET", "/classes/mine", std::nullopt, token)), nullptr);
    }

    // The first five wrong codes get 404 and the sixth try gets 429, although its code is right.
    // The second account then joins with that same code, which shows that the count belongs to the
    // account and not to the code or the whole server.
    void wrongCodesAreThrottledPerAccount()
    {
        const std::string guesser = m_server->signUp("guesser");
        const std::string other = m_server->signUp("honest");
        for (int i = 0; i < 5; ++i)
            QCOMPARE(m_server->call("POST", "/classes/join", Json{{"code", "ACDEFGHK"}}, guesser).status, 404);
        // Locked now, even for the right code; in the child's language.
        const auto locked = m_server->call("POST", "/classes/join", Json{{"code", "ACDEFGHJ"}}, guesser,
                                           {{"Accept-Language", "vi"}});
        QCOMPARE(locked.status, 429);
        QVERIFY2(QString::fromStdString(locked.description()).startsWith(QStringLiteral("Bạn đã nhập sai mã lớp")),
                 locked.description().c_str());
        // The locked try must not have joined the class behind its 429.
        QCOMPARE_JSON(valueOf(m_server->call("GET", "/classes/mine", std::nullopt, guesser)), nullptr);
        // Another child is not held back by it.
        QCOMPARE(m_server->call("POST", "/classes/join", Json{{"code", "ACDEFGHJ"}}, other).status, 200);
    }

    // The reply's value is the number of answers newly stored, so each step can be checked by its
    // reply first and by the tables after. The same batch gives 0 in no class, 3 after joining and
    // 0 when sent again.
    void answersAreRecordedOnceForTheChildsClass()
    {
        const std::string token = m_server->signUp("chi");
        const auto send = [&](const Json& answers) {
            return m_server->call("POST", "/quiz/answers", Json{{"answers", answers}}, token);
        };
        // All the answers share this one time and so fall on one day. The query for wrongs further
        // down reads a single row, and would miss an answer that landed in another day's row.
        const std::int64_t at = now() - 60;
        const Json batch = Json::array({answer("a1", "panda/Newborn/1", true, at),
                                        answer("a2", "panda/Newborn/2", false, at),
                                        answer("a3", "saola/Adult/4", false, at)});
        // In no class: nothing is kept.
        QCOMPARE_JSON(valueOf(send(batch)), 0);
        QCOMPARE(count("SELECT count(*) FROM answers a JOIN users u ON u.id = a.user_id WHERE u.username = 'chi'"), 0);
        QCOMPARE(m_server->call("POST", "/classes/join", Json{{"code", "KMNPQRTW"}}, token).status, 200);
        // The ids already sent while in no class are accepted now, so the earlier call left
        // nothing behind that marks them as seen.
        QCOMPARE_JSON(valueOf(send(batch)), 3);
        // Sent again (the game never heard the answer): nothing twice.
        QCOMPARE_JSON(valueOf(send(batch)), 0);
        // A batch that overlaps, with an id twice and a question the catalogue does not hold.
        const Json more = Json::array({answer("a3", "saola/Adult/4", false, at),
                                       answer("a4", "saola/Adult/4", false, at),
                                       answer("a4", "saola/Adult/4", false, at),
                                       answer("a5", "dodo/Adult/1", true, at)});
        // Of the four only a4 is new, and it counts once: a3 is stored already, the second a4
        // repeats the first, and a5 names a question outside the catalogue. The rest of the batch
        // is not refused because of them.
        QCOMPARE_JSON(valueOf(send(more)), 1);
        // These are a1 to a4. No other test here joins class B, so its totals are this child's
        // alone.
        QCOMPARE(count("SELECT count(*) FROM answers WHERE class_id = 'class-b'"), 4);
        // One wrong from a3 and one from a4; the repeats of both must not have raised the sum.
        QCOMPARE(count("SELECT wrongs FROM question_days WHERE class_id = 'class-b' AND question = 'saola/Adult/4'"), 2);
        // Only a1 was right. The wrongs on the next line are a2, a3 and a4.
        QCOMPARE(count("SELECT sum(rights) FROM child_days WHERE class_id = 'class-b'"), 1);
        QCOMPARE(count("SELECT sum(wrongs) FROM child_days WHERE class_id = 'class-b'"), 3);
        // Joining another class leaves the first, with what it held of the child.
        QCOMPARE(m_server->call("POST", "/classes/join", Json{{"code", "ACDEFGHJ"}}, token).status, 200);
        // The answers and both tables of sums must empty together. Sums left behind would still
        // count a child who is no longer in the class.
        QCOMPARE(count("SELECT count(*) FROM answers WHERE class_id = 'class-b'"), 0);
        QCOMPARE(count("SELECT count(*) FROM question_days WHERE class_id = 'class-b'"), 0);
        QCOMPARE(count("SELECT count(*) FROM child_days WHERE class_id = 'class-b'"), 0);
    }

    // Each row is a whole request body, as bytes, with the start of the message it must get. Bytes
    // allow bodies that answer() would not build, such as an entry without an id.
    void answerBatchesAreBounded_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        // One more than the limit of 100. The entries are otherwise well formed and have different
        // ids, so the length of the list is what gets refused.
        Json hundredAndOne = Json::array();
        for (int i = 0; i < 101; ++i)
            hundredAndOne.push_back(answer("b" + std::to_string(i), "panda/Newborn/1", true, 0));
        QTest::newRow("101 answers") << QByteArray::fromStdString(Json{{"answers", hundredAndOne}}.dump())
                                     << "At most 100 answers a batch";
        // An object where the list belongs.
        QTest::newRow("no list") << QByteArray(R"({"answers": {}})") << "'answers' must be a list";
        // The message gives the entry's position counted from 0 as well as the field, so the first
        // entry is answers[0].
        QTest::newRow("no id") << QByteArray(R"({"answers": [{"question": "panda/Newborn/1", "right": true, "at": 1}]})")
                               << "'answers[0].id' must be a text";
        // An id of 65 characters is refused in the same words as a missing one.
        QTest::newRow("long id")
            << QByteArray::fromStdString(Json{{"answers", Json::array({answer(std::string(65, 'x'), "panda/Newborn/1", true, 1)})}}.dump())
            << "'answers[0].id' must be a text";
        QTest::newRow("right as text") << QByteArray(R"({"answers": [{"id": "x", "question": "panda/Newborn/1", "right": "yes", "at": 1}]})")
                                       << "'answers[0].right' must be true or false";
        QTest::newRow("bad time") << QByteArray(R"({"answers": [{"id": "x", "question": "panda/Newborn/1", "right": true, "at": "yesterday"}]})")
                                  << "'answers[0].at' must be";
    }

    void answerBatchesAreBounded()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        const std::string name = "bounded." + std::to_string(++m_accounts);
        const std::string token = m_server->signUp(name);
        // Joined first because answers from a child in no class are not kept anyway; without this
        // the count of 0 at the end would prove nothing about the refusal.
        m_server->call("POST", "/classes/join", Json{{"code", "ACDEFGHJ"}}, token);
        const auto reply = m_server->rawPost("/quiz/answers", body.toStdString(), token);
        QCOMPARE(reply.status, 400);
        // Only the start is compared, so a row may leave out how the message goes on, as the one
        // for the bad time does.
        QVERIFY2(QString::fromStdString(reply.description()).startsWith(message), reply.description().c_str());
        // The pattern takes in the accounts of the earlier rows too, so nothing from any refused
        // batch may have been stored by now.
        QCOMPARE(count("SELECT count(*) FROM answers a JOIN users u ON u.id = a.user_id WHERE u.username LIKE 'bounded%'"), 0);
    }

    // The game's own time is trusted within a month before the answer arrived, never ahead of it.
    void answerTimesAreBoundedByTheServersOwn()
    {
        const std::string token = m_server->signUp("time.traveller");
        QCOMPARE(m_server->call("POST", "/classes/join", Json{{"code", "ACDEFGHJ"}}, token).status, 200);
        // The server reads its own clock somewhere between this moment and the one taken after the
        // call. Times that depend on its clock are therefore checked as a range, and times taken
        // from the game exactly.
        const std::int64_t before = now();
        // Two hours ago, written as a clock in Hà Nội shows it.
        const std::time_t inHanoi = static_cast<std::time_t>(before - 7200 + 7 * 3600);
        std::tm parts{};
        // The seven hours are already added, so reading the result as UTC gives Hà Nội's wall
        // clock whatever the zone of the machine running the test. If before is 12:00 UTC, two
        // hours earlier is 10:00 UTC and the text says 17:00 with +07:00.
        gmtime_r(&inHanoi, &parts);
        // The text takes 25 characters and its closing null, well within 40.
        char zoned[40];
        std::strftime(zoned, sizeof zoned, "%Y-%m-%dT%H:%M:%S+07:00", &parts);
        // One answer for each way a time can arrive: 400 days ahead, decades back, in milliseconds
        // and as text with an offset. The reply of 4 shows that a time out of range is moved and
        // the answer kept.
        const Json batch = Json::array({answer("future", "rhino/Adult/1", true, before + 86400 * 400),
                                        answer("ancient", "rhino/Adult/2", true, "1999-01-01T00:00:00Z"),
                                        answer("millis", "rhino/Adult/3", true, (before - 3600) * 1000),
                                        answer("zoned", "rhino/Adult/4", true, zoned)});
        QCOMPARE_JSON(valueOf(m_server->call("POST", "/quiz/answers", Json{{"answers", batch}}, token)), 4);
        const std::int64_t after = now();
        // The joined query text lives until the whole expression is done, so the pointer from
        // c_str() is good for the length of the call.
        const auto timeOf = [&](const char* id) {
            return count(("SELECT answered_at FROM answers WHERE id = '" + std::string(id) + "'").c_str());
        };
        // A time ahead is pulled back to the moment the answer arrived.
        QVERIFY(timeOf("future") >= before && timeOf("future") <= after);
        // A time too far back is raised to 30 days, or 2,592,000 seconds, before the arrival.
        QVERIFY(timeOf("ancient") >= before - 30 * 86400 && timeOf("ancient") <= after - 30 * 86400);
        // Sent as (before - 3600) * 1000 and stored in seconds, so a number that large was read as
        // milliseconds.
        QCOMPARE(timeOf("millis"), before - 3600);
        QCOMPARE(timeOf("zoned"), before - 7200);
    }

    void deletingAnAccountDeletesItsAnswers()
    {
        const std::string token = m_server->signUp("short.stay");
        QCOMPARE(m_server->call("POST", "/classes/join", Json{{"code", "ACDEFGHJ"}}, token).status, 200);
        // The reply counts only 1 of the two: the catalogue holds rabbitpika but not pika, so a
        // key has to match whole and not just as the end of another.
        const Json batch = Json::array({answer("s1", "pika/Newborn/1", false, now()),
                                        answer("s2", "rabbitpika/Newborn/1", false, now())});
        QCOMPARE_JSON(valueOf(m_server->call("POST", "/quiz/answers", Json{{"answers", batch}}, token)), 1);
        // A sum over no rows is null in SQL, and COALESCE turns that into the 0 needed once the
        // day's row may be gone.
        const char* wrongs =
            "SELECT COALESCE(sum(wrongs), 0) FROM question_days WHERE class_id = 'class-a' AND question = 'rabbitpika/Newborn/1'";
        const auto before = count(wrongs);
        // Makes sure the wrong answer was in the sum before the account goes; otherwise the drop
        // by one could not be tested.
        QVERIFY(before >= 1);
        QCOMPARE(m_server->call("DELETE", "/users/delete", std::nullopt, token).status, 200);
        QCOMPARE(count("SELECT count(*) FROM answers WHERE id = 's2'"), 0);
        // The daily sums have no column for the child, so deleting the account's answers does not
        // lower them by itself. They have to be reduced by what this child added.
        QCOMPARE(count(wrongs), before - 1);
    }

    // Answers older than --keep-answers-days go at start (and every hour after).
    void oldAnswersAreDeleted()
    {
        // A server of its own, since this test restarts it with other options and expects whole
        // tables to hold nothing but its own rows.
        ServerProcess server(m_content.path());
        QVERIFY2(server.start(), qPrintable(server.output()));
        QVERIFY(server.runCommand({QStringLiteral("create-user"), QStringLiteral("co.lan"), QStringLiteral("Cô Lan")},
                                  "chalk-and-board\n"));
        // The select has no condition, so it makes one class only while the teacher is the sole
        // account. It has to run before the child signs up.
        QVERIFY(server.executeSql("INSERT INTO classes (id, teacher_id, name, code, is_open, created_at) "
                                  "SELECT 'c', id, 'Lớp 1', 'ACDEFGHJ', 1, 0 FROM users"));
        const std::string token = server.signUp("old.timer");
        QCOMPARE(server.call("POST", "/classes/join", Json{{"code", "ACDEFGHJ"}}, token).status, 200);
        const std::int64_t t = now();
        // Twenty days is within the month for which the game's time is accepted, so it is stored
        // unchanged, yet beyond the ten days that the next start keeps.
        const Json batch = Json::array({answer("new", "panda/Adult/1", true, t),
                                        answer("old", "panda/Adult/2", false, t - 20 * 86400)});
        QCOMPARE_JSON(valueOf(server.call("POST", "/quiz/answers", Json{{"answers", batch}}, token)), 2);
        QCOMPARE(server.stop(), 0);
        // Set between stop and start because the options count from the next start; the first run
        // had to accept the old answer.
        server.setServeOptions({QStringLiteral("--right-answers-per-second"), QStringLiteral("0"),
                                QStringLiteral("--keep-answers-days"), QStringLiteral("10")});
        QVERIFY2(server.start(), qPrintable(server.output()));
        QCOMPARE(server.queryTexts("SELECT id FROM answers"), std::vector<std::string>{"new"});
        // The two answers were to different questions, so the key that is left shows which one's
        // sum went.
        QCOMPARE(server.queryTexts("SELECT question FROM question_days"), std::vector<std::string>{"panda/Adult/1"});
        // The old answer's day is gone from the child's sums too, leaving only the new day with
        // its one right answer.
        QCOMPARE(server.queryTexts("SELECT rights FROM child_days"), std::vector<std::string>{"1"});
        QVERIFY2(server.output().contains(QStringLiteral("deleted 1 answers older than 10 days")),
                 qPrintable(server.output()));
        QCOMPARE(server.stop(), 0);
    }

    // A database of the last release (answers keyed by child and id, question sums by question
    // first) is brought to the present layout on start with nothing lost.
    void anEarlierLayoutKeepsItsAnswers()
    {
        ServerProcess server(m_content.path());
        QVERIFY2(server.start(), qPrintable(server.output()));
        QVERIFY(server.runCommand({QStringLiteral("create-user"), QStringLiteral("co.mai"), QStringLiteral("Cô Mai")},
                                  "chalk-and-board\n"));
        QVERIFY(server.executeSql("INSERT INTO classes (id, teacher_id, name, code, is_open, created_at) "
                                  "SELECT 'c', id, 'Lớp 2', 'ACDEFGHJ', 1, 0 FROM users"));
        const std::string token = server.signUp("earlier");
        QCOMPARE(server.call("POST", "/classes/join", Json{{"code", "ACDEFGHJ"}}, token).status, 200);
        // One minute back, with e3 a full day earlier, so the sums cover two days and their order
        // by day is known.
        const std::int64_t t = now() - 60;
        const Json batch = Json::array({answer("e1", "panda/Adult/1", true, t), answer("e2", "panda/Adult/1", false, t),
                                        answer("e3", "rhino/Adult/2", false, t - 86400)});
        // It refers to the server object and the token, so it works just as well after the restart
        // below.
        const auto send = [&](const Json& answers) {
            return valueOf(server.call("POST", "/quiz/answers", Json{{"answers", answers}}, token));
        };
        QCOMPARE_JSON(send(batch), 3);
        // The tables are rebuilt while no server runs on them; executeSql reaches the database
        // without one.
        QCOMPARE(server.stop(), 0);
        // The statements take the tables back to layout 3 and must run in this order. PostgreSQL
        // can swap a primary key in place. SQLite cannot, so each table is built anew under
        // another name, filled, and renamed once the present one is dropped. Dropping a table
        // drops its indexes, which is why they are created again. The recorded version goes back
        // last, and makes the next start see an earlier layout.
        const std::vector<const char*> toEarlierLayout = server.usesPostgres()
            ? std::vector<const char*>{
                  "ALTER TABLE question_days DROP CONSTRAINT question_days_pkey",
                  "ALTER TABLE question_days ADD PRIMARY KEY (class_id, question, day)",
                  "CREATE INDEX answers_by_child ON answers(class_id, user_id, answered_at)",
                  "DELETE FROM schema_version WHERE version > 3"}
            : std::vector<const char*>{
                  "CREATE TABLE answers_3 (user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE, "
                  "id TEXT NOT NULL, class_id TEXT NOT NULL REFERENCES classes(id) ON DELETE CASCADE, "
                  "question TEXT NOT NULL, is_right INTEGER NOT NULL, answered_at INTEGER NOT NULL, "
                  "day INTEGER NOT NULL, received_at INTEGER NOT NULL, PRIMARY KEY (user_id, id)) WITHOUT ROWID",
                  "INSERT INTO answers_3 SELECT user_id, id, class_id, question, is_right, answered_at, day, "
                  "received_at FROM answers",
                  "DROP TABLE answers",
                  "ALTER TABLE answers_3 RENAME TO answers",
                  "CREATE INDEX answers_by_child ON answers(class_id, user_id, answered_at)",
                  "CREATE INDEX answers_by_day ON answers(day)",
                  "CREATE TABLE question_days_3 (class_id TEXT NOT NULL REFERENCES classes(id) ON DELETE CASCADE, "
                  "question TEXT NOT NULL, day INTEGER NOT NULL, rights INTEGER NOT NULL, wrongs INTEGER NOT NULL, "
                  "PRIMARY KEY (class_id, question, day)) WITHOUT ROWID",
                  "INSERT INTO question_days_3 SELECT class_id, question, day, rights, wrongs FROM question_days",
                  "DROP TABLE question_days",
                  "ALTER TABLE question_days_3 RENAME TO question_days",
                  "CREATE INDEX question_days_by_day ON question_days(day)",
                  "PRAGMA user_version = 3"};
        for (const char* sql : toEarlierLayout)
            QVERIFY2(server.executeSql(sql), sql);
        QVERIFY2(server.start(), qPrintable(server.output()));
        // PostgreSQL keeps the layout's number as rows of a table, SQLite in a setting of the
        // database file.
        const char* version = server.usesPostgres() ? "SELECT max(version) FROM schema_version" : "PRAGMA user_version";
        QCOMPARE(server.queryTexts(version), std::vector<std::string>{"4"});
        // The extra brackets keep the commas inside the braces from splitting the macro's
        // arguments.
        QCOMPARE(server.queryTexts("SELECT id FROM answers ORDER BY id"), (std::vector<std::string>{"e1", "e2", "e3"}));
        // What it held before counts as recorded; what is new adds to the same sums.
        QCOMPARE_JSON(send(batch), 0);
        QCOMPARE_JSON(send(Json::array({answer("e4", "panda/Adult/1", false, t)})), 1);
        // The earlier day holds e3 alone, 0 right and 1 wrong. The later one holds e1 right and e2
        // and e4 wrong, so 1/2: the new answer joined the row that was carried over.
        QCOMPARE(server.queryTexts("SELECT rights || '/' || wrongs FROM question_days ORDER BY day, question"),
                 (std::vector<std::string>{"0/1", "1/2"}));
        // The child's sums match, because each day had answers to one question only.
        QCOMPARE(server.queryTexts("SELECT rights || '/' || wrongs FROM child_days ORDER BY day"),
                 (std::vector<std::string>{"0/1", "1/2"}));
        QCOMPARE(server.stop(), 0);
    }

private:
    // Inserts the row directly, with the teacher looked up by account name. If that account did
    // not exist, the select would give no row and the insert would succeed with nothing stored, so
    // create-user has to come first. The texts go into the SQL unquoted, so they must not hold a
    // single quote.
    std::string makeClass(const char* id, const char* name, const char* code, bool open)
    {
        const std::string sql = std::string("INSERT INTO classes (id, teacher_id, name, code, is_open, created_at) "
                                            "SELECT '") + id + "', id, '" + name + "', '" + code + "', "
            + (open ? "1" : "0") + ", 0 FROM users WHERE username = 'co.hoa'";
        // QVERIFY returns without a value and so cannot be used in a function that returns a
        // string; qFatal ends the run instead.
        if (!m_server->executeSql(sql.c_str()))
            qFatal("cannot make the class %s", id);
        return id;
    }
    // Reads the first column of the first row as a number. No row at all gives -1, which cannot be
    // taken for a count of 0. Any further rows are ignored, so a query has to come down to one.
    std::int64_t count(const char* sql)
    {
        const auto rows = m_server->queryTexts(sql);
        return rows.empty() ? -1 : std::stoll(rows.front());
    }

    // Declared before the server so that it is destroyed after it: the server is started on this
    // content's path.
    ContentFixture m_content;
    std::unique_ptr<ServerProcess> m_server;
    std::string m_classA, m_classB;
    // Shared by the two tests that run once per row, so no account name comes up twice.
    int m_accounts = 0;
};

// Runs without a graphical session. The moc file is included below because the class with Q_OBJECT
// is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestServerClasses)
#include "tst_server_classes.moc"
