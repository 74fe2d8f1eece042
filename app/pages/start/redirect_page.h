// SPDX-License-Identifier: MIT
// The start route "/" and its decision. StartRoutePage loads the animal catalogue into
// Global::animals (an empty white page meanwhile), then shows RedirectPage, which reads what is
// stored and replaces the whole stack with "/WelcomePage", "/ChooseAnimalPage" or "/HomePage".
#pragma once

#include <QWidget>

#include "components/main_scaffold.h"
#include "objects/pets/my_pets.h"

class ActionButton;
class QGraphicsObject;

class RedirectPage : public MainScaffold {
    Q_OBJECT
public:
    // Runs the decision once.
    explicit RedirectPage(QWidget* parent = nullptr);

    // Up only when the pet of a signed-in player could not be fetched (other than for a refused
    // token): "Try again" enters "/" anew, "Back to start" shows the welcome screen.
    ActionButton* tryAgainButton() const { return m_tryAgain; }
    ActionButton* backToStartButton() const { return m_backToStart; }

private:
    void initialData();
    void decideForSignedIn();
    void goHome(const bf::MyPets& pet);
    void offerRecovery();

    ActionButton* m_tryAgain = nullptr;
    ActionButton* m_backToStart = nullptr;
};

class StartRoutePage : public QWidget {
    Q_OBJECT
public:
    // Requests the catalogue at once.
    explicit StartRoutePage(QWidget* parent = nullptr);

    // The decision page, once the catalogue request has finished.
    RedirectPage* redirectPage() const { return m_redirect; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    RedirectPage* m_redirect = nullptr;
};
