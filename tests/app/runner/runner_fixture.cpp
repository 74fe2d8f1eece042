// SPDX-License-Identifier: MIT
#include "runner_fixture.h"

#include "functions/global.h"
#include "functions/local_storage.h"
#include "get_controller/loading_controller.h"
#include "log.h"
#include "platform/dialog_layer.h"
#include "platform/network.h"
#include "platform/network_for_tests.h"
#include "platform/page_stack.h"
#include "routes.h"

// Sets things up in dependency order and stops at the first failure with the reason in m_error. A
// test must check setUpError() first, because server() has nothing to dereference after an early
// return. Between tests reset() clears what the last one left behind, and the destructor detaches
// the log sink and window from the globals that outlive them.
RunnerFixture::RunnerFixture()
{
    if (!m_storeDir.isValid()) {
        m_error = QStringLiteral("no temporary folder for the store");
        return;
    }
    if (!m_certificates.isValid()) {
        m_error = m_certificates.error();
        return;
    }
    LocalStorage::openAt(m_storeDir.filePath(QStringLiteral("store.sqlite")));
    if (!Global::loadingController)
        Global::init();

    m_window.resize(800, 500);
    m_pages = new PageStack(&m_window);
    m_pages->resize(m_window.size());
    m_window.show();
    Global::attach(&m_window, m_pages);
    // The route shares ownership of the counter, since the destructor does not remove the route.
    Routes::add(u"/", [entries = m_startRouteEntries] {
        ++*entries;
        return new QWidget;
    });

    network::addTrustedCa(m_certificates.authority());
    m_server = std::make_unique<ScriptedServer>(m_certificates.serverCertificate(), m_certificates.serverKey());
    if (!m_server->start())
        m_error = QStringLiteral("the scripted server cannot listen: ") + m_server->errorString();

    bf::setLogSink([lines = m_log](std::string_view line) { lines->append(QString::fromUtf8(line.data(), line.size())); });
}

RunnerFixture::~RunnerFixture()
{
    bf::setLogSink(nullptr);
    Global::attach(nullptr, nullptr);
}

void RunnerFixture::reset()
{
    // Let the previous call lower the overlay first, so its lines do not leak into the next log.
    // Best effort: a call still running then shows up in the next test's checks.
    static_cast<void>(QTest::qWaitFor([] { return Global::loadingController->counter.value() == 0; }, 5'000));
    // The wait above returns without running events when the counter is already zero, so this
    // gives queued work a turn before the log is cleared.
    QTest::qWait(1);
    // Deleted at once rather than later, so openDialogs() no longer counts them when reset()
    // returns.
    for (DialogLayer* dialog : m_window.findChildren<DialogLayer*>())
        delete dialog;
    m_log->clear();
    m_server->forgetRequests();
    *m_startRouteEntries = 0;
    Global::user.reset();
    Global::myPet.reset();
}

int RunnerFixture::openDialogs() const
{
    return int(m_window.findChildren<DialogLayer*>().size());
}

int RunnerFixture::loadingCounter() const
{
    return Global::loadingController->counter.value();
}
