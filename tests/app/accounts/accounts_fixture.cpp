// SPDX-License-Identifier: MIT
#include "accounts_fixture.h"

#include <algorithm>

#include <QFile>
#include <QLineEdit>
#include <QSslCertificate>

#include "api/api.h"
#include "functions/global.h"
#include "functions/local_storage.h"
#include "get_controller/loading_controller.h"
#include "log.h"
#include "pages/login/login_routes.h"
#include "pages/login/welcome_page.h"
#include "pages/start/redirect_page.h"
#include "pages/start/start_routes.h"
#include "platform/dialog_layer.h"
#include "platform/input_sheet.h"
#include "platform/network.h"
#include "platform/network_for_tests.h"
#include "platform/page_stack.h"
#include "routes.h"
#include "platform/deployment_for_tests.h"

// Runs the app's account pages inside the test process against a real server process. The
// constructor builds a window with a page stack, registers the routes, starts the server, trusts
// its CA and points the app at it; reset() then supplies an empty store and a blank page. The wait
// helpers spin the event loop until the route, the dialogs or the request counter reach a wanted
// state, while the store and server helpers put test data in place. A failed setup leaves its
// reason in m_error and stops there, before reset() has opened a store.
QString routeOf(const QWidget* page)
{
    if (!page)
        return {};
    if (qobject_cast<const StartRoutePage*>(page))
        return QStringLiteral("/");
    if (qobject_cast<const WelcomePage*>(page))
        return QStringLiteral("/WelcomePage");
    // A page that sets no object name yields an empty route, the same as no page at all.
    return page->objectName();
}

AccountsFixture::AccountsFixture()
{
    // Global outlives a fixture, so a later one in the same process skips the initialisation.
    if (!Global::loadingController)
        Global::init();
    m_window.resize(800, 500);
    auto* pages = new PageStack(&m_window);
    pages->resize(m_window.size());
    m_window.show();
    Global::attach(&m_window, pages);

    registerStartRoutes();
    registerLoginRoutes();
    // Bare widgets serve these two routes; the object name carries the route, which is what
    // routeOf() falls back to.
    for (const QString& route : {QStringLiteral("/HomePage"), QStringLiteral("/ChooseAnimalPage")}) {
        Routes::add(route, [route] {
            auto* probe = new QWidget;
            probe->setObjectName(route);
            return probe;
        });
    }
    // The view need not end in a null byte, so its size is passed along.
    bf::setLogSink([lines = m_log](std::string_view line) { lines->append(QString::fromUtf8(line.data(), line.size())); });

    m_server = std::make_unique<bf::test::ServerProcess>(m_content.path());
    if (!m_server->start()) {
        m_error = QStringLiteral("the server did not start: ") + m_server->output();
        return;
    }
    QFile ca(m_server->dataFolder() + QStringLiteral("/tls/ca.crt"));
    if (!ca.open(QIODevice::ReadOnly)) {
        m_error = QStringLiteral("no CA certificate in the server's data folder");
        return;
    }
    network::addTrustedCa(QSslCertificate(ca.readAll()));
    useServer();
    reset();
}

// Undoes the process-wide settings while the window, a member, still exists.
AccountsFixture::~AccountsFixture()
{
    bf::setLogSink(nullptr);
    Global::attach(nullptr, nullptr);
    deployment::for_tests::setBackend(std::nullopt);
}

// Reads the port anew on each call, so call it again after a server restart.
void AccountsFixture::useServer()
{
    deployment::for_tests::setBackend("https://localhost:" + std::to_string(m_server->port()) + "/");
    // A restarted server is a new peer: no connection of the old one may be reused.
    network::resetManager();
}

void AccountsFixture::reset()
{
    closeDialogs();
    m_storeDir = std::make_unique<QTemporaryDir>();
    LocalStorage::openAt(m_storeDir->filePath(QStringLiteral("store.sqlite")));
    Global::user.reset();
    Global::myPet.reset();
    Global::animals.clear();
    Global::pages()->replaceAll(new QWidget);
    // Cleared last, so lines logged during the reset itself are dropped too.
    m_log->clear();
}

QWidget* AccountsFixture::top() const
{
    return Global::pages() ? Global::pages()->top() : nullptr;
}

QString AccountsFixture::situation() const
{
    QStringList parts{QStringLiteral("route ") + currentRoute()};
    for (const DialogLayer* dialog : dialogs())
        parts.append(QStringLiteral("dialog: ") + dialog->content().text);
    parts.append(QStringLiteral("log:"));
    // Keeps the last 20 lines: of 50 it takes those from index 30, of 5 it takes all.
    parts.append(m_log->mid(std::max<qsizetype>(0, m_log->size() - 20)));
    const QStringList served = m_server->output().split(QLatin1Char('\n'));
    parts.append(QStringLiteral("server:"));
    parts.append(served.mid(std::max<qsizetype>(0, served.size() - 20)));
    return parts.join(QLatin1Char('\n'));
}

bool AccountsFixture::waitForRoute(const QString& route, int timeoutMs) const
{
    // A page pushed over another has depth 2 and does not count, even when its route matches.
    return QTest::qWaitFor([&] { return currentRoute() == route && Global::pages()->depth() == 1; }, timeoutMs);
}

// Succeeds at once when no request has begun, so trigger the request first.
bool AccountsFixture::waitUntilIdle(int timeoutMs) const
{
    // The counter falls one turn of the loop after a request ends.
    return QTest::qWaitFor([] { return Global::loadingController->counter.value() == 0; }, timeoutMs);
}

QList<DialogLayer*> AccountsFixture::dialogs() const
{
    QList<DialogLayer*> open;
    // A closing dialog is still a child of the window until it is deleted, hence the filter.
    for (DialogLayer* dialog : m_window.findChildren<DialogLayer*>())
        if (!dialog->isClosing())
            open.append(dialog);
    return open;
}

// Gives the text of the last open dialog in child order, or nullopt on timeout.
std::optional<QString> AccountsFixture::waitForDialogText(int timeoutMs) const
{
    if (!QTest::qWaitFor([&] { return !dialogs().isEmpty(); }, timeoutMs))
        return std::nullopt;
    return dialogs().constLast()->content().text;
}

void AccountsFixture::closeDialogs()
{
    // Deleted directly, so the layers are gone on return without a turn of the event loop.
    for (ModalLayer* layer : m_window.findChildren<ModalLayer*>())
        delete layer;
}

bool AccountsFixture::answerInput(const QString& text, std::optional<QString> expectedHint)
{
    InputSheet* sheet = nullptr;
    if (!QTest::qWaitFor([&] { return (sheet = m_window.findChild<InputSheet*>()) != nullptr; }, 5'000))
        return false;
    // A wrong hint returns false with the sheet still open and unanswered.
    if (expectedHint && sheet->field()->placeholderText() != *expectedHint) {
        qWarning("input sheet hint: %s", qPrintable(sheet->field()->placeholderText()));
        return false;
    }
    sheet->field()->setText(text);
    QTest::keyClick(sheet->field(), Qt::Key_Return);
    // True means the sheet has gone, not that its answer was accepted.
    return QTest::qWaitFor([&] { return m_window.findChild<InputSheet*>() == nullptr; }, 5'000);
}

void AccountsFixture::storeUser(const std::optional<bf::User>& user)
{
    // A failing QVERIFY records the failure and returns from this helper only; the calling test
    // runs on.
    QVERIFY(waitForResult(LocalStorage::setUser(user)).has_value());
}

void AccountsFixture::storeMyPet(const bf::MyPets& pet)
{
    QVERIFY(waitForResult(LocalStorage::setMyPet(pet)).has_value());
}

void AccountsFixture::storeActiveAnimal(const std::optional<QString>& animalId)
{
    QVERIFY(waitForResult(LocalStorage::setData(StorageType::ActiveAnimal, animalId)).has_value());
}

bf::User AccountsFixture::signedInUser(const std::string& userName)
{
    const std::string password = "pass1234";
    bf::User user;
    // The sign-up reply is not checked here: a failed login below returns a default User.
    m_server->signUp(userName, password);
    const bf::test::Reply login =
        m_server->call("POST", "/users/login", bf::Json{{"username", userName}, {"password", password}});
    if (login.envelope.value && login.envelope.value->is_object())
        user = bf::User::fromJson(*login.envelope.value);
    return user;
}

bool AccountsFixture::addPetOnServer(const bf::User& user, const std::string& animalId, const std::string& name)
{
    const bf::test::Reply reply =
        m_server->call("POST", "/pets/add", bf::Json{{"animalId", animalId}, {"name", name}}, user.token.value_or(""));
    // A reply with status 200 whose envelope reports failure still counts as failed.
    return reply.status == 200 && reply.envelope.isSuccess;
}
