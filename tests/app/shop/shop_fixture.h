// SPDX-License-Identifier: MIT
// What the shop and editor tests share: the game's window over the real backend (the adoption
// area's fixture), accounts and pets made on that backend, its catalogue, and the home screen
// with the shop opened from it as a player does.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <QString>

#include "objects/data_animal.h"
#include "objects/pets/my_pets.h"
#include "objects/user.h"
#include "screen_fixture.h"

class HomePage;
class MainScaffold;
class QGraphicsItem;
class ShopPage;

class ShopFixture : public ScreenFixture {
public:
    ShopFixture();

    // Opens the game on an empty store and waits for the welcome screen; empty when it showed,
    // otherwise what went wrong.
    QString startAtWelcome();

    // The backend's catalogue, as the start route reads it.
    std::vector<bf::DataAnimal> catalogue();
    // A signed-in account with `coins` earned through the backend (a multiple of 5), and a pet.
    bf::User signedInUser(const std::string& userName, int coins, const std::string& animalId);
    // The account's pet as the backend holds it.
    std::optional<bf::MyPets> serverPet(const bf::User& user, const std::string& animalId);
    // The account's balance as the backend holds it.
    std::optional<std::int64_t> serverCoins(const std::string& userName);

    // The home screen as the only page, for this player and pet, with the backend's catalogue.
    HomePage* openHome(std::optional<bf::User> user, std::optional<bf::MyPets> pet);
    // The shop, opened with the home screen's shop control.
    ShopPage* openShop(HomePage& home);

    static bool waitUntilIdle(int timeoutMs = 15'000);
    // The text of the open message dialog (waiting for it), closing it; none when none opened.
    static std::optional<QString> takeDialogText(int timeoutMs = 5'000);
    // A press on `item`'s middle, moved by (dx, dy) canvas units in steps, released.
    static void drag(MainScaffold& page, const QGraphicsItem& item, qreal dx, qreal dy);
};
