// SPDX-License-Identifier: MIT
// What the start-route and account-screen tests share: a window with a page stack, the real start
// and welcome routes (the home screen and the animal choice are probes, so only this area's code
// decides), a fresh local store per test, the diagnostic log in memory, and the real
// brackenfold-server in a temporary folder, trusted through its own CA.
#pragma once

#include <memory>
#include <optional>

#include <QFuture>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include "objects/pets/my_pets.h"
#include "objects/user.h"
#include "server_harness.h"

class DialogLayer;

// The page that entered a named route; probes carry the route as their object name.
QString routeOf(const QWidget* page);

template <class T>
std::optional<T> waitForResult(QFuture<T> future, int timeoutMs = 15'000)
{
    if (!QTest::qWaitFor([&] { return future.isFinished(); }, timeoutMs))
        return std::nullopt;
    return future.result();
}

class AccountsFixture {
public:
    AccountsFixture();
    ~AccountsFixture();

    // Empty when everything was set up; otherwise what went wrong.
    QString setUpError() const { return m_error; }
    bf::test::ServerProcess& server() { return *m_server; }
    // Points the game at the server's current port (it changes when the server restarts).
    void useServer();

    // A new empty store, no player in memory, no open dialog or sheet, the log forgotten.
    void reset();

    QWidget* top() const;
    QString currentRoute() const { return routeOf(top()); }
    // The route, the open dialogs' texts and the log's last lines: what a failed wait prints.
    QString situation() const;
    // Waits until the only page is the one of `route`.
    bool waitForRoute(const QString& route, int timeoutMs = 15'000) const;
    // Waits until no request is in flight.
    bool waitUntilIdle(int timeoutMs = 15'000) const;

    const QStringList& log() const { return *m_log; }
    QList<DialogLayer*> dialogs() const;
    // Waits for a dialog; its text, or none.
    std::optional<QString> waitForDialogText(int timeoutMs = 15'000) const;
    void closeDialogs();
    // Types `text` into the open input sheet and presses Enter; false when no sheet opened.
    bool answerInput(const QString& text, std::optional<QString> expectedHint = std::nullopt);

    void storeUser(const std::optional<bf::User>& user);
    void storeMyPet(const bf::MyPets& pet);
    void storeActiveAnimal(const std::optional<QString>& animalId);

    // A signed-in account on the server (registered and logged in through the server itself).
    bf::User signedInUser(const std::string& userName);
    // Gives the account a pet of that kind on the server.
    bool addPetOnServer(const bf::User& user, const std::string& animalId, const std::string& name);

    QWidget& window() { return m_window; }

private:
    QString m_error;
    std::unique_ptr<QTemporaryDir> m_storeDir;
    bf::test::ContentFixture m_content;
    std::unique_ptr<bf::test::ServerProcess> m_server;
    QWidget m_window;
    std::shared_ptr<QStringList> m_log = std::make_shared<QStringList>();
};
