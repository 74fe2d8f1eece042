// SPDX-License-Identifier: MIT
// The shop: accessories for 10 coins each beside the pet. A tap on an owned accessory puts it on
// the pet or takes it off; a tap on any other buys it. A signed-in player's change goes to the
// backend first and is applied only once the backend has taken it. The administrator also finds
// the placement editor here.
#pragma once

#include <string>
#include <vector>

#include "components/main_scaffold.h"

class MyPetsController;
class PetPicture;
class PictureItem;
class AccessoryGrid;
class TapArea;
class UserController;

class ShopPage : public MainScaffold {
    Q_OBJECT
public:
    explicit ShopPage(QWidget* parent = nullptr);

    AccessoryGrid* grid() const { return m_grid; }
    // The "not owned" badge of an item's cell.
    PictureItem* badge(int index) const { return m_badges.at(index); }
    // The administrator's way to the placement editor; nullptr for everybody else.
    TapArea* editorButton() const { return m_editorButton; }
    PetPicture* petPicture() const { return m_pet; }

    void tapItem(int index);

private:
    void showItems();
    void changeBinding(const std::string& accessoryId);
    void buy(const std::string& accessoryId);

    MyPetsController* m_petController;
    UserController* m_userController;
    AccessoryGrid* m_grid = nullptr;
    std::vector<PictureItem*> m_badges;
    TapArea* m_editorButton = nullptr;
    PetPicture* m_pet = nullptr;
};
