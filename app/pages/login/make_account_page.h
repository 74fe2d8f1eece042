// SPDX-License-Identifier: MIT
// The new-account screen: display name, login name and the password typed twice, each asked for
// with the input sheet. "Okay!" checks the form, registers the account, signs the new user in
// and hands over to the start route "/".
#pragma once

#include <optional>
#include <string>
#include <utility>

#include <QFuture>

#include "components/form/submit_guard.h"
#include "components/main_scaffold.h"
#include "get_controller/users_register_controller.h"

class FieldBox;
class IconButton;
class OkayButton;

class MakeAccountPage : public MainScaffold {
    Q_OBJECT
public:
    using Field = std::optional<std::string> bf::UsersRegister::*;

    explicit MakeAccountPage(QWidget* parent = nullptr);

    // The form being filled in; it lives as long as the screen.
    UsersRegisterController controller{bf::UsersRegister{}};

    // What a tap on a field's box does.
    QFuture<void> ask(Field field);
    // "Okay!": validation, registration, login.
    void createAccount();

    FieldBox* box(Field field) const;
    OkayButton* okayButton() const { return m_okay; }
    IconButton* backButton() const { return m_back; }

private:
    struct Block {
        const char* label;
        Field field;
        const char* hint;
        bool obscureText;
        qreal top;
        qreal left;
    };
    static const Block kBlocks[4];

    void addTitle();
    void addBlock(const Block& block);
    FieldBox* buildInput(const Block& block);
    void login();

    // The account this screen has registered: after a failed login, "Okay!" with the same name
    // and password only logs in again (registering anew would be refused as a taken name).
    std::optional<std::pair<std::string, std::string>> m_registered;
    FieldBox* m_boxes[4] = {};
    OkayButton* m_okay = nullptr;
    IconButton* m_back = nullptr;
    SubmitGuard m_submission;
};
