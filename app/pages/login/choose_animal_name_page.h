// SPDX-License-Identifier: MIT
// The pet's name, then the pet itself: made on the backend for a signed-in player, or stored
// locally with the player for one without an account. Either way the start route takes over.
#pragma once

#include "components/form/submit_guard.h"
#include "components/main_scaffold.h"
#include "objects/user.h"

class ActionButton;
class InputField;
class TapArea;

class ChooseAnimalNamePage : public MainScaffold {
    Q_OBJECT
public:
    explicit ChooseAnimalNamePage(QWidget* parent = nullptr);

    InputField* nameField() const { return m_nameField; }
    ActionButton* okayButton() const { return m_okay; }
    TapArea* closeArea() const { return m_close; }

    // The name field's tap: the input sheet offers the name held for the pet being made.
    void showInput();
    // "Okay!": makes the pet when a name is given.
    void submit();

private:
    // The registered player, registering one from Global::user when there is none.
    static bf::User currentUser();
    void storeLocally(const bf::User& user);
    void addOnBackend();

    InputField* m_nameField = nullptr;
    ActionButton* m_okay = nullptr;
    SubmitGuard m_submission;
    TapArea* m_close = nullptr;
};
