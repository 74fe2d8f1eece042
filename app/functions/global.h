// SPDX-License-Identifier: MIT
// Application-wide values and the helpers every screen uses to move between pages, show a short
// message, ask for a line of text and log out. No instances: all members are static.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include <QColor>
#include <QFuture>
#include <QPointer>
#include <QSizeF>
#include <QString>

#include "address.h"
#include "objects/data_animal.h"
#include "objects/pets/my_pets.h"
#include "objects/user.h"
#include "rules/animal_catalogue.h"

class LoadingController;
class PageStack;
class QWidget;

class Global {
public:
    static inline std::optional<bf::User> user;
    static inline std::optional<bf::MyPets> myPet;
    static inline std::vector<bf::DataAnimal> animals;
    // Set by init(); registered in the controller registry for the whole run.
    static inline LoadingController* loadingController = nullptr;

    // The default background of every screen frame: a pale cream.
    static inline const QColor mainColor{254, 248, 216};
    // The design canvas every screen is laid out on.
    static inline const QSizeF targetPlatform{800, 500};
    // Colours the screens and dialogs name.
    static inline const QColor redAccent{0xFF, 0x52, 0x52};
    static inline const QColor messageTextColor{0, 0, 0, 222};

    // Creates the loading controller (counter 0) and registers it for the whole run.
    static void init();
    // The root tells where pages and window-level layers go.
    static void attach(QWidget* window, PageStack* pages);
    static QWidget* window();
    static PageStack* pages();

    // Pushes `page` (fading in); back requests may close it unless a request is in flight.
    static void to(QWidget* page);
    // Closes the top page (a screen's own close button); not guarded.
    static void back();
    // A back request (Escape, the mouse's back button, Alt+Left): closes a pushed page, but is
    // dropped while the loading counter is positive. Returns whether a page was closed.
    static bool requestBack();
    // Shows the page of a named route as the only page; completes when that page is closed or
    // removed. An unknown route is one console line and leaves the stack as it is.
    static QFuture<void> replaceAll(QStringView route);

    // A text-only modal dialog over the dimmed window; completes when it closes.
    static QFuture<void> showMessage(const QString& text, const QColor& color = messageTextColor);
    // The input sheet; completes with the text when it closes (the initial text if untouched).
    static QFuture<QString> showInput(const QString& hint, const QString& text, bool obscureText = false);

    // Forgets the active animal and the user (stored and in memory), then enters "/";
    // completes when the page of "/" is closed or removed.
    static QFuture<void> logout();

    static bf::BackendAddress backend();
    // The catalogue as the pet rules read it: always the current Global::animals.
    static const bf::AnimalCatalogue& catalogue();

private:
    static inline QPointer<QWidget> s_window;
    static inline QPointer<PageStack> s_pages;
};
