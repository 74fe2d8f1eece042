// SPDX-License-Identifier: MIT
// After making an account: a player who raised a pet without one is offered to bring it along,
// with its picture, name and stage. "Bring Mit along" moves the pet, its accessories and its
// coins into the new account; "Start with a new pet" leaves it where it was and goes on to the
// animal choice. A refused or failed move leaves the pet where it was too, and may be tried
// once more here.
#pragma once

#include <optional>

#include "components/form/submit_guard.h"
#include "components/main_scaffold.h"
#include "objects/pets/my_pets.h"

class ActionButton;
class PetPicture;
class TextItem;

class BringPetPage : public MainScaffold {
    Q_OBJECT
public:
    // Reads the pet stored without an account; without one it goes straight on to "/".
    explicit BringPetPage(QWidget* parent = nullptr);

    ActionButton* bringButton() const { return m_bring; }
    ActionButton* newPetButton() const { return m_newPet; }
    TextItem* question() const { return m_question; }

    void bring();
    void startWithANewPet();

private:
    void showPet(const bf::MyPets& pet);
    void placePicture();

    std::optional<bf::MyPets> m_pet;
    PetPicture* m_picture = nullptr;
    TextItem* m_question = nullptr;
    TextItem* m_details = nullptr;
    ActionButton* m_bring = nullptr;
    ActionButton* m_newPet = nullptr;
    int m_failedTries = 0;
    SubmitGuard m_action;
};

// The route of the screen above.
void registerBringPetRoute();

// Whether a stored pet is one raised without an account that may come along into a new one:
// an account's own pet (stored here too, for the screens) has the backend's ids, and the numbers
// must add up as honest play adds them up.
bool mayComeAlong(const bf::MyPets& pet);
