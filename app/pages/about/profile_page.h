// SPDX-License-Identifier: MIT
// The profile screen: who is playing, and the account actions: delete the account, log out, and
// log out to make a new account; and a link to the player's class. It edits nothing: the pencils
// beside the rows have no action.
#pragma once

#include "components/form/submit_guard.h"
#include "components/main_scaffold.h"

class IconButton;
class PictureItem;
class QGraphicsPathItem;
class TapArea;
class TextItem;

class ProfilePage : public MainScaffold {
    Q_OBJECT
public:
    explicit ProfilePage(QWidget* parent = nullptr);

    // "Delete account": asks first; then deletes the account on the backend and logs out, or,
    // for a player without account, forgets the local player.
    void handleDeleteAccount();
    // "Make a new account": logs out, then opens the new-account screen above the welcome screen.
    void handleMakeNewAccount();
    void handleLogout();

    TextItem* nameValue() const { return m_values[0]; }
    TextItem* emailValue() const { return m_values[1]; }
    TextItem* passwordValue() const { return m_values[2]; }
    TapArea* deleteLink() const { return m_deleteLink; }
    TapArea* newAccountLink() const { return m_newAccountLink; }
    // Opens the class screen.
    TapArea* myClassLink() const { return m_myClassLink; }
    TapArea* logoutControl() const { return m_logout; }
    IconButton* backButton() const { return m_back; }
    PictureItem* pencil(int index) const { return m_pencils[index]; }

private:
    void addContent();
    void deleteAccount();
    void forgetLocalPlayer();
    // Global::logout from this screen, which stays when it fails.
    void logOut();

    TextItem* m_values[3] = {};
    TapArea* m_deleteLink = nullptr;
    TapArea* m_newAccountLink = nullptr;
    TapArea* m_myClassLink = nullptr;
    TapArea* m_logout = nullptr;
    IconButton* m_back = nullptr;
    PictureItem* m_pencils[2] = {};
    // One account action at a time: a double click lands before the next screen takes over.
    SubmitGuard m_action;
};
