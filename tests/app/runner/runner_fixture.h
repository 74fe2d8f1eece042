// SPDX-License-Identifier: MIT
// What every backend-client test needs: a window with a page stack for dialogs and routes, the
// loading controller, a local store in a temporary folder, a probe page for the start route "/",
// the diagnostic log collected in memory, and a scripted HTTPS server the game trusts.
#pragma once

#include <memory>
#include <optional>

#include <QFuture>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include "functions/get_data_api.h"
#include "scripted_server.h"
#include "test_certificates.h"

class PageStack;

class RunnerFixture {
public:
    RunnerFixture();
    ~RunnerFixture();

    // Empty when everything was set up; otherwise what went wrong.
    QString setUpError() const { return m_error; }

    ScriptedServer& server() { return *m_server; }
    const TestCertificates& certificates() const { return m_certificates; }
    QWidget& window() { return m_window; }

    // Forgets the log, the received requests, open dialogs, the route count and the player.
    void reset();

    const QStringList& log() const { return *m_log; }
    int startRouteEntries() const { return *m_startRouteEntries; }
    int openDialogs() const;
    int loadingCounter() const;

private:
    QString m_error;
    QTemporaryDir m_storeDir;
    TestCertificates m_certificates;
    std::unique_ptr<ScriptedServer> m_server;
    QWidget m_window;
    PageStack* m_pages = nullptr;
    std::shared_ptr<QStringList> m_log = std::make_shared<QStringList>();
    std::shared_ptr<int> m_startRouteEntries = std::make_shared<int>(0);
};

// How a pending result ended: its value, or the message it failed with.
template <class T>
struct Outcome {
    bool finished = false;
    std::optional<T> value;
    std::optional<QString> failure;
};

template <class T>
Outcome<T> waitFor(QFuture<T> future, int timeoutMs = 15'000)
{
    Outcome<T> outcome;
    outcome.finished = QTest::qWaitFor([&] { return future.isFinished(); }, timeoutMs);
    if (!outcome.finished)
        return outcome;
    try {
        outcome.value = future.result();
    } catch (const RequestFailed& failure) {
        outcome.failure = failure.message();
    }
    return outcome;
}
