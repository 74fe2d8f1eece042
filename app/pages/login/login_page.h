// SPDX-License-Identifier: MIT
// The login screen: a login name and a password, each asked for with the input sheet; "Okay!"
// signs in, stores the user and hands over to the start route "/".
#pragma once

#include <QFuture>

#include "components/form/submit_guard.h"
#include "components/main_scaffold.h"
#include "platform/observable.h"

class FieldBox;
class IconButton;
class OkayButton;

class LoginPage : public MainScaffold {
    Q_OBJECT
public:
    explicit LoginPage(QWidget* parent = nullptr);

    Observable<QString> loginName{QString()};
    Observable<QString> password{QString()};

    // What a tap on each part does.
    QFuture<void> askLoginName();
    QFuture<void> askPassword();
    void login();

    FieldBox* loginNameBox() const { return m_loginNameBox; }
    FieldBox* passwordBox() const { return m_passwordBox; }
    OkayButton* okayButton() const { return m_okay; }
    IconButton* backButton() const { return m_back; }

private:
    void addLoginNameBlock();
    void addPasswordBlock();
    void addBear();

    FieldBox* m_loginNameBox = nullptr;
    FieldBox* m_passwordBox = nullptr;
    OkayButton* m_okay = nullptr;
    IconButton* m_back = nullptr;
    SubmitGuard m_submission;
};
