// SPDX-License-Identifier: MIT
// The class screen against the real server: a player without account is told why; a signed-in
// player joins with a code typed as a child types it, is refused a wrong or closed code with the
// server's own words, leaves after a question; the class is asked at start; and the quiz's answers
// reach the server through the queue, in the background.
#include <numeric>

#include <QTest>

#include "accounts_fixture.h"
#include "components/form/action_button.h"
#include "components/form/input_field.h"
#include "functions/class_reporting.h"
#include "functions/global.h"
#include "functions/local_storage.h"
#include "get_controller/user_controller.h"
#include "pages/about/my_class_page.h"
#include "pages/login/make_account_page.h"
#include "platform/controller_registry.h"
#include "platform/dialog_layer.h"
#include "platform/tap_area.h"
#include "platform/text_item.h"

using bf::Json;

namespace {

// The same constants fill the classes table and are typed or sent by the tests, so both sides stay
// in step when a code changes.
constexpr const char* kOpenCode = "ACDEFGHJ";
constexpr const char* kClosedCode = "XY346799";

void tap(MainScaffold* page, QGraphicsItem* item)
{
    QTest::mouseClick(page->viewport(), Qt::LeftButton, Qt::NoModifier,
                      page->mapFromScene(item->sceneBoundingRect().center()));
}

// Puts the home page beneath the class page and returns once the fade is over. The fade is taken
// as finished when the page has no graphics effect left. After two seconds it only warns and
// returns the page all the same.
MyClassPage* openMyClass()
{
    Global::replaceAll(u"/HomePage");
    auto* page = new MyClassPage;
    Global::to(page);
    if (!QTest::qWaitFor([page] { return !page->graphicsEffect(); }, 2'000))
        qWarning("the page did not finish fading in");
    return page;
}

} // namespace

// The teacher and the two classes are created once for the whole run, while each signed-in test
// uses a new child account. A class membership left by one test therefore does not reach the next.
class TestMyClass : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<AccountsFixture> fixture;
    // Never set back between tests, because the server keeps its accounts: the names run child1,
    // child2 and so on, also across data rows.
    int users = 0;

    // A signed-in account, in memory as the start route leaves it.
    bf::User signIn()
    {
        const bf::User user = fixture->signedInUser("child" + std::to_string(++users));
        Global::user = user;
        ControllerRegistry::put(std::make_shared<UserController>(user));
        return user;
    }

    // Reads the membership from the server with the player's own token, independent of what the
    // screen shows. A reply without a value becomes JSON null, which the tests read as "in no
    // class".
    Json mineOnServer(const bf::User& user)
    {
        const auto reply = fixture->server().call("GET", "/classes/mine", std::nullopt, *user.token);
        return reply.envelope.value.value_or(Json(nullptr));
    }

    // Types `code` into the field and taps "Join".
    void join(MyClassPage* page, const QString& code)
    {
        tap(page, page->codeField());
        QVERIFY(fixture->answerInput(code, MyClassPage::tr("Class code")));
        // The field drops the outer blanks but keeps the rest as typed: " acde-fghj " is held as
        // "acde-fghj", with its hyphen and small letters.
        QCOMPARE(page->codeField()->text(), code.trimmed());
        tap(page, page->joinButton());
    }

private Q_SLOTS:
    void initTestCase()
    {
        fixture = std::make_unique<AccountsFixture>();
        QVERIFY2(fixture->setUpError().isEmpty(), qPrintable(fixture->setUpError()));
        bf::test::ServerProcess& server = fixture->server();
        // The account has to exist before it is made a teacher, and before the classes below,
        // which look up its id by username.
        QVERIFY(server.runCommand({QStringLiteral("create-user"), QStringLiteral("co.hoa"),
                                   QStringLiteral("Nguyễn Thị Hoa")},
                                  "chalk-and-board\n"));
        QVERIFY(server.runCommand({QStringLiteral("grant-teacher"), QStringLiteral("co.hoa")}));
        // One class is open (1) and one is closed (0), so a closed code can be tried against a
        // class that really exists.
        for (const auto& [id, name, code, open] : {std::tuple{"class-4a", "Lớp 4A", kOpenCode, 1},
                                                   std::tuple{"class-shut", "Lớp đóng", kClosedCode, 0}}) {
            // The SELECT supplies the teacher's id. If no user matched, the statement would insert
            // nothing and still succeed. The values are placed straight into the SQL text, so none
            // of them may contain a single quote.
            const std::string sql = std::string("INSERT INTO classes (id, teacher_id, name, code, is_open, created_at) "
                                                "SELECT '") + id + "', id, '" + name + "', '" + code + "', "
                + std::to_string(open) + ", 0 FROM users WHERE username = 'co.hoa'";
            QVERIFY(server.executeSql(sql.c_str()));
        }
    }
    void cleanupTestCase()
    {
        // The reporting instance and the controller registry are not owned by the fixture, so they
        // are cleared first, while the window, the server and the store folder still exist.
        ClassReporting::resetForTests();
        ControllerRegistry::remove<UserController>();
        fixture.reset();
    }
    void init()
    {
        fixture->reset();
        // The queue's store lies beside the fresh local store.
        ClassReporting::resetForTests();
    }

    void aPlayerWithoutAccountIsToldWhyAndHow()
    {
        // This player has a name and coins but no token, which is how a game played without an
        // account looks to the page.
        Global::user = bf::User{.fullName = "Mai Anh", .coin = 10};
        MyClassPage* page = openMyClass();
        QCOMPARE(page->state(), MyClassPage::State::WithoutAccount);
        // In this state the code field is not created at all, so the pointer is null and there is
        // nothing to join with.
        QVERIFY(!page->codeField());
        QVERIFY(page->note()->text().contains(QStringLiteral("account")));
        tap(page, page->makeAccountLink());
        QTRY_VERIFY(qobject_cast<MakeAccountPage*>(fixture->top()));
    }

    void aChildJoinsWithTheCodeAsTyped()
    {
        const bf::User user = signIn();
        MyClassPage* page = openMyClass();
        QCOMPARE(page->state(), MyClassPage::State::NoClass);

        // Nothing typed: the screen says so and asks nothing of the server.
        tap(page, page->joinButton());
        QCOMPARE(page->codeField()->errorText(), MyClassPage::tr("Type the class code first."));
        QVERIFY(fixture->dialogs().isEmpty());

        // The stored code is ACDEFGHJ. Outer blanks, the hyphen and small letters must not keep a
        // child out of the class.
        join(page, QStringLiteral(" acde-fghj "));
        QTRY_COMPARE_WITH_TIMEOUT(page->state(), MyClassPage::State::InClass, 15'000);
        QCOMPARE(page->classNameValue()->text(), QStringLiteral("Lớp 4A"));
        QCOMPARE(page->teacherValue()->text(), QStringLiteral("Nguyễn Thị Hoa"));
        QVERIFY(fixture->dialogs().isEmpty());
        QCOMPARE(mineOnServer(user).value("name", ""), std::string("Lớp 4A"));
        // Kept on this computer with the account, for a start without the network.
        const std::optional<QString> stored = waitForResult(LocalStorage::getData(StorageType::SchoolClass)).value();
        // The account's id must be stored along with the class, so that the record can be tied to
        // the player it belongs to.
        QVERIFY(stored && stored->contains(QString::fromStdString(*user.id)) && stored->contains(QStringLiteral("Lớp 4A")));
    }

    void aWrongOrClosedCodeIsRefusedWithTheServersWords_data()
    {
        QTest::addColumn<QString>("code");
        // Differs from the open code in its last letter only, K instead of J.
        QTest::newRow("no class has it") << QStringLiteral("ACDEFGHK");
        QTest::newRow("the class is closed") << QString::fromLatin1(kClosedCode);
        QTest::newRow("look-alike letters") << QStringLiteral("ACDEFGH1");
    }
    void aWrongOrClosedCodeIsRefusedWithTheServersWords()
    {
        QFETCH(QString, code);
        const bf::User user = signIn();
        MyClassPage* page = openMyClass();
        join(page, code);
        const std::optional<QString> shown = fixture->waitForDialogText();
        QVERIFY(shown);
        // All three rows expect the same opening words, so a closed class is answered like a code
        // that does not exist.
        QVERIFY2(shown->startsWith(QStringLiteral("No class has this code")), qPrintable(*shown));
        fixture->closeDialogs();
        QCOMPARE(page->state(), MyClassPage::State::NoClass);
        QCOMPARE(page->codeField()->text(), code); // kept, to be corrected
        QVERIFY(mineOnServer(user).is_null());
        QVERIFY2(Global::user && Global::user->token == user.token, "a refused code never signs the player out");
    }

    void aChildLeavesOnlyAfterSayingSo()
    {
        const bf::User user = signIn();
        // Joins without the screen, and before the page opens, so that the page starts in the
        // class. join() yields no value while waitForResult() needs one to return, hence the
        // continuation that gives true; a timeout gives none and fails the check.
        QVERIFY(waitForResult(ClassReporting::instance().join(QString::fromLatin1(kOpenCode)).then([] { return true; })));
        MyClassPage* page = openMyClass();
        QCOMPARE(page->state(), MyClassPage::State::InClass);

        // The number is the index of the dialog's button. Cancel comes first because the child
        // must still be in the class when the question is asked a second time.
        for (const int answer : {0, 1}) { // "Cancel", then "Leave"
            tap(page, page->leaveLink());
            QTRY_VERIFY(!fixture->dialogs().isEmpty());
            DialogLayer* dialog = fixture->dialogs().constFirst();
            QCOMPARE(dialog->content().title, MyClassPage::tr("Leave the class?"));
            // The dialog is a widget of its own, so the click uses its coordinates directly and
            // not the page's scene, as tap() does.
            QTest::mouseClick(dialog, Qt::LeftButton, {}, dialog->buttonRect(answer).center());
            QTRY_VERIFY(fixture->dialogs().isEmpty());
            if (answer == 0) {
                // A request to leave that was sent in spite of "Cancel" would have finished by
                // now, so the checks on the page and the server would notice it.
                QVERIFY(fixture->waitUntilIdle());
                QCOMPARE(page->state(), MyClassPage::State::InClass);
                QCOMPARE(mineOnServer(user).value("name", ""), std::string("Lớp 4A"));
            }
        }
        QTRY_COMPARE_WITH_TIMEOUT(page->state(), MyClassPage::State::NoClass, 15'000);
        QVERIFY(mineOnServer(user).is_null());
    }

    void theClassIsAskedForAtStart()
    {
        const bf::User user = signIn();
        // Joined on another computer: this one learns it when the start route asks.
        QCOMPARE(fixture->server().call("POST", "/classes/join", Json{{"code", kOpenCode}}, *user.token).status, 200);
        // The join above went straight to the server, so the game learns of the class only through
        // this request.
        ClassReporting::instance().refresh();
        QTRY_VERIFY_WITH_TIMEOUT(ClassReporting::instance().schoolClass.value().has_value(), 15'000);
        QCOMPARE(ClassReporting::instance().schoolClass.value()->teacher, std::string("Nguyễn Thị Hoa"));

        // Removed from the class meanwhile: no class, and nothing more is queued.
        QCOMPARE(fixture->server().call("POST", "/classes/leave", Json::object(), *user.token).status, 200);
        ClassReporting::instance().refresh();
        QTRY_VERIFY_WITH_TIMEOUT(!ClassReporting::instance().schoolClass.value().has_value(), 15'000);
        // Without a class the answer is dropped at once instead of being kept for later, so the
        // queue is checked without waiting.
        ClassReporting::instance().recordAnswer(bf::QuestionsBean{.q = "?", .id = "panda/Newborn/3"}, true);
        QCOMPARE(ClassReporting::instance().queue().size(), std::size_t(0));
    }

    void answersReachTheServerInTheBackground()
    {
        const bf::User user = signIn();
        // The player has to be in a class first, since answers given without one are not queued.
        QVERIFY(waitForResult(ClassReporting::instance().join(QString::fromLatin1(kOpenCode)).then([] { return true; })));
        // Listed in sorted order, because the query below sorts by question and the expected list
        // follows it.
        const std::vector<std::string> keys{"panda/Newborn/3", "panda/Newborn/4", "saola/Newborn/1"};
        // Only the second answer is wrong, so the three are stored as 1, 0 and 1.
        for (std::size_t i = 0; i < keys.size(); ++i)
            ClassReporting::instance().recordAnswer(bf::QuestionsBean{.q = "?", .id = keys[i]}, i != 1);
        // A question from an older catalogue has no key and is not reported.
        ClassReporting::instance().recordAnswer(bf::QuestionsBean{.q = "?"}, true);
        // Four answers were recorded but three are queued. This is checked before the test waits
        // again, because the queue empties as the answers are sent.
        QCOMPARE(ClassReporting::instance().queue().size(), keys.size());

        // An empty queue is the sign that the answers have been delivered, so the database is read
        // only after this.
        QTRY_COMPARE_WITH_TIMEOUT(ClassReporting::instance().queue().size(), std::size_t(0), 15'000);
        // Joins key and result into one text, for example "panda/Newborn/4:0". The filter on the
        // user keeps out answers of other accounts in the same database.
        const std::string sql = "SELECT question || ':' || is_right FROM answers WHERE user_id = '" + *user.id
            + "' ORDER BY question";
        const std::vector<std::string> stored = fixture->server().queryTexts(sql.c_str());
        // The extra parentheses keep the commas of the braced list from being read as separate
        // macro arguments. On failure the stored rows are printed in one line.
        QVERIFY2(stored == (std::vector<std::string>{"panda/Newborn/3:1", "panda/Newborn/4:0", "saola/Newborn/1:1"}),
                 qPrintable(QString::fromStdString(std::accumulate(stored.begin(), stored.end(), std::string(),
                                                                   [](std::string a, const std::string& b) {
                                                                       return a + b + " ";
                                                                   }))));
        // In the background: nothing was shown.
        QVERIFY(fixture->dialogs().isEmpty());
        // A failed report shows no dialog, so the log is where it would be noticed.
        QVERIFY(!fixture->log().filter(QStringLiteral("report failed")).size());
    }
};

// Supplies the QApplication and runs the slots; each _data slot feeds its rows to the test of the
// same name.
QTEST_MAIN(TestMyClass)
#include "tst_my_class.moc"
