// SPDX-License-Identifier: MIT
// The welcome screen (route "/WelcomePage"): the three ways in — a new account, logging in, or
// playing without an account.
#pragma once

#include "components/main_scaffold.h"

class ActionButton;

class WelcomePage : public MainScaffold {
    Q_OBJECT
public:
    explicit WelcomePage(QWidget* parent = nullptr);

    ActionButton* makeAccountButton() const { return m_makeAccount; }
    ActionButton* loginButton() const { return m_login; }
    ActionButton* playWithoutAccountButton() const { return m_playWithoutAccount; }

private:
    void addDecoration(const char* assetPath, qreal width, qreal top, qreal left);
    void addCentreColumn();
    ActionButton* addButton(const QString& label, std::function<void()> onPressed, qreal top);

    ActionButton* m_makeAccount = nullptr;
    ActionButton* m_login = nullptr;
    ActionButton* m_playWithoutAccount = nullptr;
};
