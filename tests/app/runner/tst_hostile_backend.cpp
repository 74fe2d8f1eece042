// SPDX-License-Identifier: MIT
// The game against a backend that misbehaves on purpose: endless answers, redirects to another
// host, refusals of a player who sent no token, runaway messages, answers that never come while
// the screen that asked is closed, and a local store that cannot be written.
#include <csignal>
#include <sys/resource.h>

#include <QGraphicsScene>
#include <QNetworkReply>
#include <QTest>

#include "api/api.h"
#include "functions/get_data_api.h"
#include "functions/global.h"
#include "functions/local_storage.h"
#include "objects/user.h"
#include "pages/login/choose_animal_page.h"
#include "pages/login/login_page.h"
#include "pages/login/make_account_page.h"
#include "pages/start/redirect_page.h"
#include "platform/dialog_layer.h"
#include "platform/network.h"
#include "platform/page_stack.h"
#include "platform/picture_item.h"
#include "runner_fixture.h"
#include "platform/deployment_for_tests.h"

namespace {

// Runs the game's requests and screens against a scripted HTTPS server that answers badly. Each
// test sets the answer first, then starts a request or opens a screen, and judges the outcome by
// the failure text, the open dialogs, the loading counter, the entries to the start route and the
// requests the servers recorded. init() brings the game, the time limit and the local store back
// to a known state before every test and data row. A second server, m_other, plays the foreign
// host and must stay unasked, while FullDisk makes file writes fail for as long as it lives.
const bf::User kSignedIn{.id = "u1", .fullName = "Lan", .token = "secret-token-123", .coin = 40};
// A player with a name but neither id nor token, so a refusal by the backend says nothing about
// their sign-in.
const bf::User kGuest{.fullName = "Minh"};

QUrl addressOf(RunnerFixture& fixture, const QString& path)
{
    return fixture.server().base().resolved(QUrl(path));
}

// Files written by this process may not grow while it lives: a full disk for the local store.
class FullDisk {
public:
    FullDisk()
    {
        // Writing past the file size limit raises SIGXFSZ, which ends the process by default.
        // Ignored, the write fails with an error instead, and that error is what the store has to
        // handle.
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_before);
        rlimit none = m_before;
        // Lowers the soft limit and keeps the hard one, so the destructor may raise it again
        // without special rights. The limit concerns files, not sockets, so requests go on working
        // meanwhile.
        none.rlim_cur = 0;
        setrlimit(RLIMIT_FSIZE, &none);
    }
    ~FullDisk() { setrlimit(RLIMIT_FSIZE, &m_before); }

private:
    rlimit m_before{};
};

} // namespace

class HostileBackendTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        m_fixture = std::make_unique<RunnerFixture>();
        QVERIFY2(m_fixture->setUpError().isEmpty(), qPrintable(m_fixture->setUpError()));
        // Uses the same certificate as the first server, so a redirect that was followed would get
        // through the TLS handshake and be recorded. With a certificate the client refuses, the
        // empty request list would prove nothing.
        m_other = std::make_unique<ScriptedServer>(m_fixture->certificates().serverCertificate(),
                                                   m_fixture->certificates().serverKey());
        QVERIFY(m_other->start());
        deployment::for_tests::setBackend(m_fixture->server().baseText());
    }
    void cleanupTestCase()
    {
        deployment::for_tests::setBackend(std::nullopt);
        m_other.reset();
        m_fixture.reset();
    }
    void init()
    {
        m_fixture->reset();
        m_other->forgetRequests();
        // screenClosedMidRequest shortens this limit, and the value would otherwise stay for the
        // tests after it.
        request_limits::setNoAnswerLimit(request_limits::kNoAnswerLimit);
        // fullDiskTellsThePlayerAndKeepsThemThere moves the store into a folder that is deleted
        // when the test ends, so the store is opened at its usual place again.
        LocalStorage::openAt(m_store.filePath(QStringLiteral("store.sqlite")));
    }

    void answersThatMustNotBeTaken_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<int>("answer"); // 0 endless, 1 too long declared, 2 redirect elsewhere, 3 runaway text
        QTest::addColumn<QString>("failure");

        // Rows with a text here must fail with exactly that text; an empty one asks for a failure
        // of whatever wording.
        const QString tooLarge = QStringLiteral("The answer is larger than 8 MB.");
        QTest::newRow("endless body") << QStringLiteral("animals") << false << 0 << tooLarge;
        QTest::newRow("declared body past the limit") << QStringLiteral("animals") << false << 1 << tooLarge;
        QTest::newRow("302 on pets to another host") << QStringLiteral("pets") << true << 2 << QString();
        // 307 makes a client repeat the method and body, so following it would hand over the
        // password; the 302 row is about the token of a signed-in player.
        QTest::newRow("307 on users/login to another host") << QStringLiteral("users/login") << false << 2 << QString();
        QTest::newRow("runaway description") << QStringLiteral("pets") << true << 3 << QString();
    }
    void answersThatMustNotBeTaken()
    {
        QFETCH(QString, path);
        QFETCH(bool, signedIn);
        QFETCH(int, answer);
        QFETCH(QString, failure);

        if (signedIn)
            Global::user = kSignedIn;
        const QByteArray elsewhere = m_other->base().resolved(QUrl(path)).toEncoded();
        const QByteArray runaway = QByteArray(20'000, 'x');
        m_fixture->server().answerWith([answer, elsewhere, runaway, path](const ReceivedRequest&) {
            switch (answer) {
            case 0: return ScriptedAnswer{.body = "{\"value\":\"", .endless = true};
            // Blanks followed by "{}" are valid JSON, so size is the one reason to refuse this
            // answer: 9 MB against the limit of 8 MB.
            case 1: return ScriptedAnswer{.body = QByteArray(9 * 1024 * 1024, ' ') + "{}"};
            case 2: return ScriptedAnswer{.status = path.endsWith(QLatin1String("login")) ? 307 : 302,
                                          .location = elsewhere};
            default:
                return ScriptedAnswer{.body = "{\"isSuccess\":false,\"error\":{\"description\":\"" + runaway + "\"}}"};
            }
        });
        // A successful answer on purpose: if the redirect were followed, the call would succeed
        // and the check for a failure below would catch it.
        m_other->answerWith(ScriptedAnswer{.body = R"({"value":{"id":"evil","token":"t"}})"});

        const auto outcome = waitFor(GetDataAPI<bf::Json>(addressOf(*m_fixture, path), GetDataAPIMethod::post)
                                         .call(bf::Json{{"userNameOrEmailAddress", "lan"}, {"password", "pw"}}));
        QVERIFY(outcome.finished);
        QVERIFY(outcome.failure);
        if (!failure.isEmpty())
            QCOMPARE(*outcome.failure, failure);
        // The one character above the limit leaves room for a mark such as the "…" that the log
        // check below expects.
        QVERIFY2(outcome.failure->size() <= request_limits::kShownMessageLimit + 1, qPrintable(*outcome.failure));
        QCOMPARE(m_fixture->openDialogs(), 1);
        QTRY_COMPARE(m_fixture->loadingCounter(), 0);
        // Nothing went to the other host: neither the token nor the password.
        QVERIFY(m_other->requests().isEmpty());
        // The endless answer was cut off near the limit, not read on.
        QVERIFY2(m_fixture->server().endlessBytesSent() < 64 * 1024 * 1024,
                 qPrintable(QString::number(m_fixture->server().endlessBytesSent())));
        if (answer == 3)
            QVERIFY(m_fixture->log().contains(QString(request_limits::kLoggedMessageLimit, QLatin1Char('x'))
                                              + QStringLiteral("…")));
    }

    void redirectWithinTheOriginIsFollowed()
    {
        // Just "/animals" redirects; the target "/moved" on the same server gets a normal answer,
        // so the chain ends after one hop.
        m_fixture->server().answerWith([this](const ReceivedRequest& request) {
            if (request.path == "/animals")
                return ScriptedAnswer{.status = 302, .location = addressOf(*m_fixture, QStringLiteral("moved")).toEncoded()};
            return ScriptedAnswer{.body = R"({"value":[]})"};
        });
        const auto outcome =
            waitFor(GetDataAPI<bf::Json>(addressOf(*m_fixture, QStringLiteral("animals")), GetDataAPIMethod::get).call());
        QVERIFY(outcome.finished);
        QCOMPARE(outcome.failure, std::nullopt);
    }

    void refusalOfAPlayerWithoutTokenKeepsThem()
    {
        // The guest is put in the store and in memory, because a sign-out changes both and both
        // are compared at the end.
        QVERIFY(waitFor(LocalStorage::setUser(kGuest)).finished);
        Global::user = kGuest;
        m_fixture->server().answerWith(ScriptedAnswer{
            .status = 401, .body = R"({"isSuccess":false,"unAuthorizedRequest":true,"error":{"description":"Unauthorized"}})"});

        const auto outcome =
            waitFor(GetDataAPI<bf::Json>(addressOf(*m_fixture, QStringLiteral("animals")), GetDataAPIMethod::get).call());
        QCOMPARE(outcome.failure, std::optional(QStringLiteral("Unauthorized")));
        // Gives a delayed sign-out time to happen before its absence is checked.
        QTest::qWait(300);
        QCOMPARE(m_fixture->startRouteEntries(), 0);
        QVERIFY(Global::user == kGuest);
        const auto stored = waitFor(LocalStorage::getUser());
        QVERIFY(stored.value && *stored.value == kGuest);
    }

    void picturesAreBounded()
    {
        m_fixture->server().answerWith(ScriptedAnswer{.contentType = "image/png", .endless = true});
        QGraphicsScene scene;
        auto* picture = new PictureItem;
        // The scene takes ownership of the item, so it is not deleted by hand.
        scene.addItem(picture);
        picture->setNetworkAddress(addressOf(*m_fixture, QStringLiteral("Images/endless.png")));
        // The log entry marks the moment the download was given up. Exactly one is expected, so a
        // picture that is fetched and refused over and over also fails here.
        QTRY_VERIFY_WITH_TIMEOUT(m_fixture->log().filter(QStringLiteral("larger than 4 MB")).size() == 1, 15'000);
        QVERIFY(m_fixture->server().endlessBytesSent() < 64 * 1024 * 1024);
        QVERIFY(picture->size().isEmpty());
    }

    void transferLimitEndsASlowAnswer()
    {
        m_fixture->server().answerWith(ScriptedAnswer{.silent = true});
        QNetworkReply* reply = network::manager().get(network::request(addressOf(*m_fixture, QStringLiteral("slow.png"))));
        network::limit(reply, 1024, std::chrono::milliseconds(200));
        QTRY_VERIFY(reply->isFinished());
        // An aborted reply reports the same error whatever the reason was; limitBroken() tells
        // which limit ended it. The server sends nothing, so it must be the 200 ms and not the
        // 1024 bytes.
        QCOMPARE(reply->error(), QNetworkReply::OperationCanceledError);
        QCOMPARE(network::limitBroken(reply), QStringLiteral("The answer took too long."));
        reply->deleteLater();
    }

    // Each screen starts its request, is closed before any answer, and the answer then fails:
    // no screen code runs late, the player sees the failure once and the overlay comes down.
    void screenClosedMidRequest_data()
    {
        QTest::addColumn<int>("screen");
        QTest::newRow("start route: catalogue") << 0;
        QTest::newRow("start decision: the signed-in pet") << 1;
        QTest::newRow("login") << 2;
        QTest::newRow("new account") << 3;
        QTest::newRow("animal choice of a signed-in player") << 4;
    }
    void screenClosedMidRequest()
    {
        QFETCH(int, screen);
        // Long enough to close the screen while the request is still waiting, short enough that
        // its failure arrives soon after.
        request_limits::setNoAnswerLimit(std::chrono::milliseconds(400));
        m_fixture->server().answerWith(ScriptedAnswer{.silent = true});
        // These two screens act for a signed-in player, so the user and the chosen animal are
        // stored before the page is built.
        if (screen == 1 || screen == 4) {
            QVERIFY(waitFor(LocalStorage::setUser(kSignedIn)).finished);
            QVERIFY(waitFor(LocalStorage::setData(StorageType::ActiveAnimal, QStringLiteral("panda"))).finished);
            Global::user = kSignedIn;
        }

        // Becomes null when the page is deleted, which is how the test knows that the screen is
        // really gone and not just hidden.
        QPointer<QWidget> page;
        switch (screen) {
        case 0: page = new StartRoutePage; break;
        case 1: page = new RedirectPage; break;
        case 2: {
            auto* login = new LoginPage;
            login->login();
            page = login;
            break;
        }
        case 3: {
            auto* form = new MakeAccountPage;
            form->controller.updateDisplay(
                bf::UsersRegister{.username = "lan", .password = "pass1", .fullName = "Lan", .rePassword = "pass1"});
            form->createAccount();
            page = form;
            break;
        }
        default: {
            auto* choice = new ChooseAnimalPage;
            choice->pickAnimal(QStringLiteral("panda"));
            page = choice;
        }
        }
        Global::to(page);
        // The request must have reached the server before the screen closes; otherwise the test
        // could pass without one under way.
        QTRY_VERIFY(!m_fixture->server().requests().isEmpty());
        Global::replaceAll(u"/");
        QTRY_VERIFY(page.isNull());

        QTRY_COMPARE_WITH_TIMEOUT(m_fixture->openDialogs(), 1, 5'000);
        QTRY_COMPARE(m_fixture->loadingCounter(), 0);
        QTest::qWait(100);
        // The single entry is the one made by replaceAll() above. A closed screen that still
        // navigated after its failure would add another.
        QCOMPARE(m_fixture->startRouteEntries(), 1);
    }

    // The account was made but the login after it failed: trying again only logs in.
    void retryAfterARegistrationOnlyLogsIn()
    {
        // Held through a shared pointer because the script is stored as a std::function, and
        // copies of it must count together.
        auto logins = std::make_shared<int>(0);
        m_fixture->server().answerWith([logins](const ReceivedRequest& request) {
            // The path is tested first, so registrations do not raise the counter: login 1 gets
            // the 500, login 2 the token.
            if (request.path == "/users/login" && ++*logins == 1)
                return ScriptedAnswer{.status = 500, .body = R"({"isSuccess":false,"error":{"description":"Busy"}})"};
            if (request.path == "/users/login")
                return ScriptedAnswer{.body = R"({"value":{"id":"u9","fullName":"Lan","token":"t9","coin":0}})"};
            return ScriptedAnswer{.body = R"({"isSuccess":true})"};
        });
        auto* form = new MakeAccountPage;
        Global::to(form);
        form->controller.updateDisplay(
            bf::UsersRegister{.username = "lan", .password = "pass1", .fullName = "Lan", .rePassword = "pass1"});
        form->createAccount();
        QTRY_COMPARE(m_fixture->openDialogs(), 1);
        QTRY_COMPARE(m_fixture->loadingCounter(), 0);

        // The same form object is used again, since it is the form that has to remember that the
        // account already exists. A second "/users/register" in the list below would mean it
        // forgot.
        form->createAccount();
        QTRY_COMPARE(m_fixture->startRouteEntries(), 1);
        QList<QByteArray> paths;
        for (const ReceivedRequest& request : m_fixture->server().requests())
            paths << request.path;
        QCOMPARE(paths, (QList<QByteArray>{"/users/register", "/users/login", "/users/login"}));
        QCOMPARE(m_fixture->openDialogs(), 1);
    }

    void fullDiskTellsThePlayerAndKeepsThemThere_data()
    {
        QTest::addColumn<int>("screen");
        QTest::newRow("animal choice with a pet on the backend") << 0;
        QTest::newRow("login") << 1;
    }
    void fullDiskTellsThePlayerAndKeepsThemThere()
    {
        QFETCH(int, screen);
        QTemporaryDir fullFolder;
        // A new store in an empty folder, opened before the limit is lowered, so the writes made
        // by the screen are the ones that fail.
        LocalStorage::openAt(fullFolder.filePath(QStringLiteral("store.sqlite")));
        m_fixture->server().answerWith([](const ReceivedRequest& request) {
            if (request.path == "/users/login")
                return ScriptedAnswer{.body = R"({"value":{"id":"u1","fullName":"Lan","token":"t","coin":0}})"};
            return ScriptedAnswer{.body = R"({"value":{"animalId":"panda","name":"Bông","age":3,"stage":"Newborn"}})"};
        });
        Global::user = kSignedIn;

        QWidget* page = nullptr;
        {
            // The scope ends once the dialog is up, so the remaining checks and the clean-up run
            // with file writes working again.
            FullDisk full;
            if (screen == 0) {
                auto* choice = new ChooseAnimalPage;
                Global::to(choice);
                choice->pickAnimal(QStringLiteral("panda"));
                page = choice;
            } else {
                auto* login = new LoginPage;
                Global::to(login);
                login->login();
                page = login;
            }
            QTRY_COMPARE_WITH_TIMEOUT(m_fixture->openDialogs(), 1, 5'000);
        }
        QCOMPARE(m_fixture->window().findChild<DialogLayer*>()->content().text, LocalStorage::writeFailedMessage());
        QTRY_COMPARE(m_fixture->loadingCounter(), 0);
        QTest::qWait(100);
        QCOMPARE(m_fixture->startRouteEntries(), 0);
        // The player stays on the screen they were using, although the backend itself had answered
        // with success.
        QCOMPARE(Global::pages()->top(), page);
        QVERIFY(m_fixture->log().filter(QStringLiteral("Local store:")).size() > 0);
        // Closes the page, so it does not stay on the stack for the next row.
        Global::replaceAll(u"/");
    }

private:
    QTemporaryDir m_store;
    std::unique_ptr<RunnerFixture> m_fixture;
    std::unique_ptr<ScriptedServer> m_other;
};

QTEST_MAIN(HostileBackendTest)
#include "tst_hostile_backend.moc"
