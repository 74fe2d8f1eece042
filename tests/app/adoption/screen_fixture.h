// SPDX-License-Identifier: MIT
// What the screen tests share: the game's window with the routes the start-up registers over a local store
// in a temporary folder, and the real backend in another, trusted through its own CA.
#pragma once

#include <memory>
#include <optional>

#include <QString>
#include <QTemporaryDir>

#include "functions/local_storage.h"
#include "server_harness.h"

class InputSheet;
class MainScaffold;
class MyApp;
class QGraphicsItem;
class QWidget;

class ScreenFixture {
public:
    ScreenFixture();
    ~ScreenFixture();

    // Empty when the backend runs and the game trusts it; otherwise what went wrong.
    QString setUpError() const { return m_error; }
    bf::test::ServerProcess& server() { return *m_server; }
    // Points the game at the server's current port (it changes when the server restarts).
    void useServer();

    // A fresh empty local store; forgets the player and pet in memory.
    void resetState();
    // Shows the game's window, which enters the start route.
    MyApp& openGame();
    void closeGame();

    // A tap at the middle of `item`, through the page's view as a player's click.
    static void tap(MainScaffold& page, const QGraphicsItem& item);
    // The input sheet open over the game's window, or nullptr.
    static InputSheet* openSheet();
    // A message dialog open over the game's window, or nullptr.
    static QWidget* openDialog();
    // Types `text` into the open sheet (replacing what it shows) and closes it with Enter.
    static bool answerSheet(const QString& text);
    // The top page of the game's navigation stack.
    static QWidget* topPage();
    template <class Page>
    static Page* topAs()
    {
        return qobject_cast<Page*>(topPage());
    }
    // The stored text of a local key, read back through the store.
    static std::optional<QString> stored(StorageType key);

private:
    QString m_error;
    std::unique_ptr<bf::test::ServerProcess> m_server;
    std::unique_ptr<QTemporaryDir> m_store;
    std::unique_ptr<MyApp> m_app;
};
