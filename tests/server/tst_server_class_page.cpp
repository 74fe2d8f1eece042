// SPDX-License-Identifier: MIT
// The teacher's page over HTTPS as a browser without JavaScript uses it: sign-in with its cookies
// and CSRF tokens, who sees which class, what a child's row and the question table show, CSV.
#include <QRegularExpression>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <map>
#include <string>

#include "server_harness.h"

using bf::Json;
using bf::test::ContentFixture;
using bf::test::ServerProcess;

namespace {

// Joins the fields with & after escaping keys and values, so a value a&b travels as a%26b and is
// not taken for two fields. Accented class names depend on this as well.
std::string formBody(const std::vector<std::pair<std::string, std::string>>& fields)
{
    std::string body;
    for (const auto& [key, value] : fields) {
        if (!body.empty())
            body += '&';
        body += httplib::detail::encode_query_param(key) + "=" + httplib::detail::encode_query_param(value);
    }
    return body;
}

// Reads the value of the first input whose name and value attributes stand next to each other in
// that order. Without a match it returns an empty string. The name goes into the pattern
// unescaped, so it must not contain regular expression characters.
std::string field(const std::string& html, const std::string& name)
{
    const QRegularExpression pattern(QStringLiteral("name=\"%1\" value=\"([^\"]*)\"").arg(QString::fromStdString(name)));
    return pattern.match(QString::fromStdString(html)).captured(1).toStdString();
}

// A browser of one person: its cookies, sent back to the same server.
class Browser {
public:
    // Only a reference is kept, so the server must outlive the browser.
    explicit Browser(ServerProcess& server) : m_server(server) {}

    // Each request asks the server helper for a client and adds the stored cookies itself. `keep`
    // then takes over any cookies from the reply, so the session carries on from call to call.
    httplib::Result get(const std::string& path) { return keep(m_server.client()->Get(path, headers())); }
    httplib::Result post(const std::string& path, const std::vector<std::pair<std::string, std::string>>& fields)
    {
        return keep(m_server.client()->Post(path, headers(), formBody(fields), "application/x-www-form-urlencoded"));
    }
    // Signs in through the form; the status of the answer to the form.
    int signIn(const std::string& user, const std::string& password)
    {
        // The page has to be fetched first: it supplies both the token in the form and the cookie
        // that must accompany it.
        const auto page = get("/class/");
        const auto answer = post("/class/sign-in", {{"csrf", field(page->body, "csrf")}, {"username", user}, {"password", password}});
        // 0 stands for no reply at all, which no expected status can equal.
        return answer ? answer->status : 0;
    }
    // Loads the page again on each call, so the token belongs to the current session. Before
    // signing in it would be the sign-in form's token.
    std::string csrf() { return field(get("/class/")->body, "csrf"); }
    // Current cookies by name, public so that tests can check whether a session was opened.
    std::map<std::string, std::string> cookies;
    // The Set-Cookie values exactly as received, in order. The map above drops attributes such as
    // Secure, which the sign-in test has to inspect.
    std::vector<std::string> setCookies;

private:
    // Builds one header such as "a=1; b=2", or none at all while there are no cookies.
    httplib::Headers headers() const
    {
        std::string cookie;
        for (const auto& [name, value] : cookies)
            cookie += (cookie.empty() ? "" : "; ") + name + "=" + value;
        return cookie.empty() ? httplib::Headers{} : httplib::Headers{{"Cookie", cookie}};
    }
    httplib::Result keep(httplib::Result result)
    {
        if (!result)
            return result;
        // A reply may carry several Set-Cookie headers, so the loop goes through them all instead
        // of looking one up.
        for (const auto& [name, value] : result->headers) {
            if (name != "Set-Cookie")
                continue;
            setCookies.push_back(value);
            // For "sid=abc; Path=/" the equals sign is at 3 and the semicolon at 7, so the value
            // is the 7 - 3 - 1 = 3 characters from index 4, "abc".
            const auto equals = value.find('=');
            const auto end = value.find(';');
            const std::string cookieName = value.substr(0, equals);
            const std::string cookieValue = value.substr(equals + 1, end - equals - 1);
            // A server deletes a cookie by sending it with a lifetime of zero, so it is dropped
            // here instead of being stored with its new value.
            if (value.find("Max-Age=0") != std::string::npos)
                cookies.erase(cookieName);
            else
                cookies[cookieName] = cookieValue;
        }
        return result;
    }
    ServerProcess& m_server;
};

} // namespace

// One server and three staff accounts serve all tests. Each test signs in with new Browser
// objects, so no session leaks from one to another.
class TestServerClassPage : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        m_server = std::make_unique<ServerProcess>(m_content.path());
        QVERIFY2(m_server->start(), qPrintable(m_server->output()));
        for (const auto& [name, full] : {std::pair("co.hoa", "Cô Hoa"), std::pair("thay.nam", "Thầy Nam"),
                                         std::pair("admin.only", "Admin")})
            QVERIFY(m_server->runCommand({QStringLiteral("create-user"), QString::fromUtf8(name), QString::fromUtf8(full)},
                                         "chalk-and-board\n"));
        // Two teachers are needed to show that one cannot reach the other's class. The
        // administrator gets no teacher role, to show that the one role does not include the
        // other.
        QVERIFY(m_server->runCommand({QStringLiteral("grant-teacher"), QStringLiteral("co.hoa")}));
        QVERIFY(m_server->runCommand({QStringLiteral("grant-teacher"), QStringLiteral("thay.nam")}));
        QVERIFY(m_server->runCommand({QStringLiteral("grant-admin"), QStringLiteral("admin.only")}));
    }
    void cleanupTestCase() { QCOMPARE(m_server->stop(), 0); }

    void onlyTeachersGetPastTheSignIn()
    {
        Browser anonymous(*m_server);
        const auto page = anonymous.get("/class/");
        QCOMPARE(page->status, 200);
        // A search limited to position 0 is a "starts with" check, so directives after the first
        // may change freely.
        QCOMPARE(page->get_header_value("Content-Security-Policy").rfind("default-src 'self'", 0), std::size_t(0));
        // Without the sign-in form's own cookie the form is refused.
        const auto forged = m_server->client()->Post(
            "/class/sign-in", formBody({{"csrf", field(page->body, "csrf")}, {"username", "co.hoa"}, {"password", "chalk-and-board"}}),
            "application/x-www-form-urlencoded");
        QCOMPARE(forged->status, 403);
        m_server->signUp("be.an");
        for (const char* user : {"be.an", "admin.only"}) {
            Browser browser(*m_server);
            // Both passwords are correct, so the answer is 403 for the role, in contrast to the
            // 401 for a wrong password below.
            QCOMPARE(browser.signIn(user, user == std::string("be.an") ? "pass1234" : "chalk-and-board"), 403);
            QVERIFY(!browser.cookies.contains("__Host-bf-class"));
            // The sign-out address appears only for a signed-in teacher, so the test uses it as
            // the mark of an open session.
            QCOMPARE(browser.get("/class/")->body.find("/class/sign-out"), std::string::npos);
        }
        Browser wrong(*m_server);
        QCOMPARE(wrong.signIn("co.hoa", "not-it"), 401);
        Browser teacher(*m_server);
        QCOMPARE(teacher.signIn("co.hoa", "chalk-and-board"), 303);
        // Searches the raw headers because the attributes are needed. The equals sign in the
        // prefix keeps out cookies whose names merely begin the same way.
        const auto session = std::find_if(teacher.setCookies.begin(), teacher.setCookies.end(),
                                          [](const std::string& c) { return c.starts_with("__Host-bf-class="); });
        QVERIFY(session != teacher.setCookies.end());
        // Browsers accept the __Host- prefix only together with Secure and Path=/. The lifetime of
        // 28800 seconds is eight hours.
        for (const char* attribute : {"; Path=/", "; Secure", "; HttpOnly", "; SameSite=Strict", "; Max-Age=28800"})
            QVERIFY2(session->find(attribute) != std::string::npos, session->c_str());
        QVERIFY(teacher.get("/class/")->body.find("/class/sign-out") != std::string::npos);
    }

    // One long story in which each step builds on the last: a class is made, two children join,
    // one answers, the teacher reads the results, another teacher is turned away and a child is
    // removed.
    void aTeacherSeesTheirClassChangeAndNobodyElseDoes()
    {
        Browser teacher(*m_server);
        QCOMPARE(teacher.signIn("co.hoa", "chalk-and-board"), 303);
        // A form without the session's token changes nothing.
        QCOMPARE(teacher.post("/class/new", {{"name", "Lớp 3A"}})->status, 403);
        const auto made = teacher.post("/class/new", {{"csrf", teacher.csrf()}, {"name", "Lớp 3A"}});
        QCOMPARE(made->status, 303);
        const std::string path = made->get_header_value("Location");
        // The redirect leads to the new class, so /class/abc yields the id abc for the database
        // queries at the end.
        const std::string classId = path.substr(std::string("/class/").size());
        const std::string html = teacher.get(path)->body;
        // If the page shows no code of this form the capture is empty, and the length check below
        // fails.
        const std::string code = QRegularExpression(QStringLiteral("id=\"join-code\">([A-Z0-9]{8})<"))
                                     .match(QString::fromStdString(html)).captured(1).toStdString();
        QCOMPARE(code.size(), std::size_t(8));

        // A child with a name that would be markup joins and answers through the game's API.
        const Json form = {{"username", "tom"}, {"password", "pass1234"}, {"fullName", "Tom <b>&</b>"},
                           {"rePassword", "pass1234"}};
        QCOMPARE(m_server->call("POST", "/users/register", form).status, 200);
        const std::string token =
            (*m_server->call("POST", "/users/login", Json{{"username", "tom"}, {"password", "pass1234"}}).envelope.value)["token"]
                .get<std::string>();
        QCOMPARE(m_server->call("POST", "/classes/join", Json{{"code", code}}, token).status, 200);
        // The current time in whole seconds since the epoch, so the answers count as given just
        // now.
        const auto at = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
        // Two wrong answers to one question and one right answer to another. The ids differ, so
        // the repeated question counts as two answers and not as one sent twice.
        const Json answers = Json::array({Json{{"id", "1"}, {"question", "saola/Newborn/1"}, {"right", false}, {"at", at}},
                                          Json{{"id", "2"}, {"question", "saola/Newborn/1"}, {"right", false}, {"at", at}},
                                          Json{{"id", "3"}, {"question", "panda/Newborn/1"}, {"right", true}, {"at", at}}});
        QCOMPARE(m_server->call("POST", "/quiz/answers", Json{{"answers", answers}}, token).status, 200);
        // And one whose name a spreadsheet would run as a formula.
        QCOMPARE(m_server->call("POST", "/users/register",
                                Json{{"username", "calc"}, {"password", "pass1234"}, {"fullName", "=1+1"},
                                     {"rePassword", "pass1234"}}).status,
                 200);
        const std::string calcToken =
            (*m_server->call("POST", "/users/login", Json{{"username", "calc"}, {"password", "pass1234"}}).envelope.value)["token"]
                .get<std::string>();
        QCOMPARE(m_server->call("POST", "/classes/join", Json{{"code", code}}, calcToken).status, 200);

        const std::string after = teacher.get(path)->body;
        QVERIFY(after.find("Tom &lt;b&gt;&amp;&lt;/b&gt;") != std::string::npos);
        QCOMPARE(after.find("Tom <b>"), std::string::npos);
        // The saola question, wrong twice, comes first, with its right answer.
        const auto saola = after.find("data-question=\"saola/Newborn/1\"");
        const auto panda = after.find("data-question=\"panda/Newborn/1\"");
        // Both positions are checked first because npos is the largest value: with the panda row
        // absent, the comparison alone would still hold.
        QVERIFY(saola != std::string::npos && panda != std::string::npos && saola < panda);
        const auto csv = teacher.get(path + "/children.csv");
        QCOMPARE(csv->get_header_value("Content-Type"), std::string("text/csv; charset=utf-8"));
        // These three bytes are the UTF-8 byte order mark, which helps spreadsheet programs read
        // accented names correctly.
        QVERIFY(csv->body.starts_with("\xEF\xBB\xBF"));
        // The name keeps its angle brackets here, since HTML escaping belongs to the page only.
        // The last two cells match the one right and two wrong answers sent above.
        QVERIFY2(csv->body.find("\"Tom <b>&</b>\",\"\",\"0\",\"1\",\"2\"") != std::string::npos, csv->body.c_str());
        // The leading apostrophe makes a spreadsheet treat the cell as text. The next check rules
        // out the bare formula both within a row and at the start of one.
        QVERIFY2(csv->body.find("\"'=1+1\"") != std::string::npos, csv->body.c_str());
        QVERIFY(csv->body.find(",\"=1+1\"") == std::string::npos && csv->body.find("\n\"=1+1\"") == std::string::npos);
        QVERIFY(teacher.get(path + "/questions.csv")->body.find("saola/Newborn/1") != std::string::npos);

        // Another teacher finds nothing of it, and changes nothing.
        Browser other(*m_server);
        // This teacher has a valid session, and the delete below carries a valid token and
        // confirmation. Ownership is thus the only ground for refusal, and 404 does not reveal
        // that the class exists.
        QCOMPARE(other.signIn("thay.nam", "chalk-and-board"), 303);
        QCOMPARE(other.get("/class/")->body.find("Lớp 3A"), std::string::npos);
        for (const std::string& page : {path, path + "/children.csv", path + "/print"})
            QCOMPARE(other.get(page)->status, 404);
        QCOMPARE(other.post(path + "/delete", {{"csrf", other.csrf()}, {"confirm", "yes"}})->status, 404);

        // Removing the child removes their answers.
        const std::string childId = m_server->queryTexts("SELECT id FROM users WHERE username = 'tom'").front();
        QCOMPARE(teacher.post(path + "/remove", {{"csrf", teacher.csrf()}, {"child", childId}, {"confirm", "yes"}})->status, 303);
        // Zero for the whole class is the right expectation, because the other child never sent an
        // answer. The count comes back as text.
        QCOMPARE(m_server->queryTexts(("SELECT count(*) FROM answers WHERE class_id = '" + classId + "'").c_str()),
                 std::vector<std::string>{"0"});
        QCOMPARE(m_server->queryTexts(("SELECT count(*) FROM question_days WHERE class_id = '" + classId + "'").c_str()),
                 std::vector<std::string>{"0"});
        // The child's own token still works after the removal, but it no longer leads to a class.
        QCOMPARE_JSON(valueOrNull(m_server->call("GET", "/classes/mine", std::nullopt, token)), nullptr);
    }

private:
    // Turns a reply without a value into JSON null, so that it can be compared like any other
    // value.
    static Json valueOrNull(const bf::test::Reply& reply) { return reply.envelope.value.value_or(Json(nullptr)); }

    ContentFixture m_content;
    std::unique_ptr<ServerProcess> m_server;
};

QTEST_GUILESS_MAIN(TestServerClassPage)
#include "tst_server_class_page.moc"
