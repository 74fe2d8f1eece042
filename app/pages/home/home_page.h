// SPDX-License-Identifier: MIT
// The hub of the game: the pet wearing its bound accessories, its name, the coins and one control
// for every other feature. Creating it makes and registers the user and pet controllers that
// the other game screens and the coin display find by type.
#pragma once

#include <map>
#include <memory>

#include "components/main_scaffold.h"
#include "objects/pets/my_pets.h"
#include "routes.h"

class MyPetsController;
class PetPicture;
class TapArea;
class TextItem;
class UserController;

// The controls that open a screen on top of the home screen.
enum class HomeControl { Shop, Information, Donate, Email, Settings, About, Videos, Game };

class HomePage : public MainScaffold {
    Q_OBJECT
public:
    explicit HomePage(QWidget* parent = nullptr);

    // The screen a control opens, set by that screen's own registration; a control without one
    // opens nothing.
    static void setDestination(HomeControl control, Routes::PageFactory factory);

    UserController& userController() const { return *m_userController; }
    MyPetsController& petController() const { return *m_petController; }

    TapArea* control(HomeControl control) const;
    TapArea* avatar() const { return m_avatar; }
    TextItem* nameText() const { return m_name; }
    PetPicture* petPicture() const { return m_pet; }

    void open(HomeControl control);

private:
    void buildLeftColumn(QGraphicsItem* canvas);
    void buildRightColumn(QGraphicsItem* canvas);
    void showPet(const bf::MyPets& pet);
    void placePet();

    std::shared_ptr<UserController> m_userController;
    std::shared_ptr<MyPetsController> m_petController;
    std::map<HomeControl, TapArea*> m_controls;
    TapArea* m_avatar = nullptr;
    TextItem* m_name = nullptr;
    PetPicture* m_pet = nullptr;
};
