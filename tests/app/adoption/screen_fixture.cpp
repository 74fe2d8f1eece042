// SPDX-License-Identifier: MIT
#include "screen_fixture.h"

#include <QDir>
#include <QGraphicsItem>
#include <QLineEdit>
#include <QSslCertificate>
#include <QTest>

#include "api/api.h"
#include "components/main_scaffold.h"
#include "functions/global.h"
#include "functions/local_storage.h"
#include "my_app.h"
#include "pages/home/home_routes.h"
#include "pages/login/login_routes.h"
#include "pages/start/start_routes.h"
#include "platform/controller_registry.h"
#include "platform/dialog_layer.h"
#include "platform/font_registry.h"
#include "platform/input_sheet.h"
#include "platform/network.h"
#include "platform/network_for_tests.h"
#include "platform/page_stack.h"
#include "speech_doubles.h"
#include "platform/deployment_for_tests.h"

// Builds the surroundings of a screen test and offers helpers that tap, type and look up what is
// open. Construction registers fonts, globals and routes, puts in the silent doubles, starts the
// backend, trusts its CA and only then opens an empty store. A failure on the way leaves a message
// in m_error and skips the rest, so setUpError() has to be checked first. After that a test calls
// openGame() and works on the window, with resetState() giving it a fresh store.
ScreenFixture::ScreenFixture()
    : m_server(std::make_unique<bf::test::ServerProcess>(QStringLiteral(BRACKENFOLD_SOURCE_DIR "/server/data")))
{
    FontRegistry::registerBundledFonts();
    Global::init();
    // The routes the game's start-up registers.
    registerStartRoutes();
    registerLoginRoutes();
    registerHomeRoutes();
    // A voice that is ready and silent, and sounds that play nowhere: screens look as they do
    // where speech works, and no test talks to the desktop's speech-dispatcher or sound server.
    static SpeechJournal unheard;
    // The factory keeps a reference to the journal, and so does the one for sounds to its list;
    // both are static so that they outlive the fixture.
    useFakeSpeech(unheard, SpeechEngine::State::Ready);
    static std::vector<Sound> unplayed;
    useFakeSounds(unplayed);
    if (!m_server->start()) {
        m_error = QStringLiteral("the backend did not start: ") + m_server->output();
        return;
    }
    const auto authority =
        QSslCertificate::fromPath(QDir(m_server->dataFolder()).filePath(QStringLiteral("tls/ca.crt")));
    if (authority.isEmpty()) {
        m_error = QStringLiteral("the backend's CA certificate is missing");
        return;
    }
    network::addTrustedCa(authority.front());
    useServer();
    resetState();
}

ScreenFixture::~ScreenFixture()
{
    // The window goes first, while the controllers, the store folder and the server it uses still
    // exist.
    closeGame();
    ControllerRegistry::clear();
    deployment::for_tests::setBackend(std::nullopt);
}

void ScreenFixture::useServer()
{
    deployment::for_tests::setBackend("https://localhost:" + std::to_string(m_server->port()) + "/");
    // A restarted server is a new peer: no connection of the old one may be reused.
    network::resetManager();
}

void ScreenFixture::resetState()
{
    m_store = std::make_unique<QTemporaryDir>();
    LocalStorage::openAt(m_store->filePath(QStringLiteral("store.sqlite")));
    Global::user.reset();
    Global::myPet.reset();
}

MyApp& ScreenFixture::openGame()
{
    // Without this the new window would be built while the old one is still alive, since assigning
    // to m_app frees the old one last.
    closeGame();
    m_app = std::make_unique<MyApp>();
    m_app->resize(1600, 1000);
    m_app->show();
    return *m_app;
}

void ScreenFixture::closeGame()
{
    m_app.reset();
}

void ScreenFixture::tap(MainScaffold& page, const QGraphicsItem& item)
{
    const QPointF middle = item.mapToScene(item.boundingRect().center());
    QTest::mouseClick(page.viewport(), Qt::LeftButton, Qt::NoModifier, page.mapFromScene(middle));
}

InputSheet* ScreenFixture::openSheet()
{
    if (!Global::window())
        return nullptr;
    // A sheet that is fading out can still be among the layers, so it is passed over;
    // answerSheet() would otherwise type into one already answered.
    for (ModalLayer* layer : ModalLayer::openLayers(Global::window()))
        if (auto* sheet = qobject_cast<InputSheet*>(layer); sheet && !sheet->isClosing())
            return sheet;
    return nullptr;
}

QWidget* ScreenFixture::openDialog()
{
    if (!Global::window())
        return nullptr;
    for (ModalLayer* layer : ModalLayer::openLayers(Global::window()))
        if (qobject_cast<DialogLayer*>(layer))
            return layer;
    return nullptr;
}

bool ScreenFixture::answerSheet(const QString& text)
{
    InputSheet* sheet = openSheet();
    if (!sheet)
        return false;
    sheet->field()->setText(text);
    // Enter starts the closing. The QPointer below turns null when the sheet is destroyed, so it
    // can be watched without touching a deleted object.
    QTest::keyClick(sheet->field(), Qt::Key_Return);
    // The sheet completes once its fade has finished.
    return QTest::qWaitFor([sheet = QPointer<InputSheet>(sheet)] { return sheet.isNull(); }, 5000);
}

QWidget* ScreenFixture::topPage()
{
    return Global::pages() ? Global::pages()->top() : nullptr;
}

std::optional<QString> ScreenFixture::stored(StorageType key)
{
    QFuture<std::optional<QString>> read = LocalStorage::getData(key);
    // Waiting this way keeps the event loop running, whereas result() alone would block it. An
    // empty return means either nothing stored or no answer within five seconds.
    if (!QTest::qWaitFor([&] { return read.isFinished(); }, 5000))
        return std::nullopt;
    return read.result();
}
