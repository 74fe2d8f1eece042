// SPDX-License-Identifier: MIT
// Playing without an account: asks for the player's name, held in a fresh UserController that
// the pet-name screen finds in the registry, then pushes the animal choice. Stores nothing.
#pragma once

#include <memory>

#include "components/main_scaffold.h"

class ActionButton;
class InputField;
class TapArea;
class UserController;

class PlayWithoutAccountPage : public MainScaffold {
    Q_OBJECT
public:
    explicit PlayWithoutAccountPage(QWidget* parent = nullptr);
    ~PlayWithoutAccountPage() override;

    UserController& userController() const { return *m_userController; }
    InputField* nameField() const { return m_nameField; }
    ActionButton* okayButton() const { return m_okay; }
    TapArea* closeArea() const { return m_close; }

    // The name field's tap: the input sheet, then the field, its message and the user follow.
    void showInput();
    // "Okay!": the animal choice when a name is given.
    void submit();

private:
    std::shared_ptr<UserController> m_userController;
    InputField* m_nameField = nullptr;
    ActionButton* m_okay = nullptr;
    TapArea* m_close = nullptr;
};
