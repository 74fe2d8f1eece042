// SPDX-License-Identifier: MIT
#include "pages/start/redirect_page.h"

#include <string>
#include <vector>

#include "api/api.h"
#include "api/services/animals_provider.h"
#include "api/services/pets_provider.h"
#include "components/fixed_image.h"
#include "components/form/action_button.h"
#include "functions/get_data_api.h"
#include "functions/class_reporting.h"
#include "functions/global.h"
#include "functions/local_storage.h"
#include "functions/server_coins.h"
#include "log.h"
#include "platform/continue_for.h"
#include "platform/text_item.h"
#include "platform/font_families.h"

namespace {
constexpr qreal kButtonWidth = 350;

void go(QStringView route)
{
    Global::replaceAll(route);
}
} // namespace

StartRoutePage::StartRoutePage(QWidget* parent) : QWidget(parent)
{
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);

    // A failed request has shown its message; the decision then runs with an empty catalogue.
    const auto decide = [this] {
        m_redirect = new RedirectPage(this);
        m_redirect->setGeometry(rect());
        m_redirect->show();
    };
    continueFor(
        this, API::animals().get(),
        [decide](const std::vector<bf::DataAnimal>& animals) {
            Global::animals = animals;
            decide();
        },
        [decide] {
            Global::animals.clear();
            decide();
        });
}

void StartRoutePage::resizeEvent(QResizeEvent*)
{
    if (m_redirect)
        m_redirect->setGeometry(rect());
}

RedirectPage::RedirectPage(QWidget* parent) : MainScaffold(std::nullopt, parent)
{
    initialData();
}

void RedirectPage::initialData()
{
    continueFor(this, LocalStorage::getUser(), [this](const std::optional<bf::User>& stored) {
        if (!stored || !stored->hasToken())
            ClassReporting::instance().signedOut();
        if (!stored) {
            go(u"/WelcomePage");
            return;
        }
        Global::user = *stored;
        if (stored->hasToken()) {
            decideForSignedIn();
            return;
        }
        continueFor(this, LocalStorage::getMyPet(), [this](const std::optional<bf::MyPets>& pet) {
            if (pet)
                goHome(*pet);
            else
                go(u"/WelcomePage");
        });
    });
}

void RedirectPage::decideForSignedIn()
{
    // The coins the server holds, which may have changed on another computer since the balance
    // was stored here; asked beside the decision, which never waits for it.
    refreshServerBalance();
    // The class, which the teacher may have changed since: also asked beside the decision.
    ClassReporting::instance().refresh();
    continueFor(this, LocalStorage::getData(StorageType::ActiveAnimal), [this](const std::optional<QString>& animalId) {
        bf::logLine("activeAnimal: " + (animalId ? animalId->toStdString() : std::string("null")));
        if (!animalId) {
            go(u"/ChooseAnimalPage");
            return;
        }
        // The pet of a signed-in player always comes from the backend.
        continueFor(
            this, API::pets().get(animalId->toStdString()),
            [this](const std::optional<bf::MyPets>& pet) {
                if (pet)
                    goHome(*pet);
                else
                    go(u"/ChooseAnimalPage");
            },
            [this] { offerRecovery(); });
    });
}

void RedirectPage::goHome(const bf::MyPets& pet)
{
    Global::myPet = pet;
    go(u"/HomePage");
}

void RedirectPage::offerRecovery()
{
    // A refused token has signed the player out, and the runner is entering "/" itself.
    if (!Global::user)
        return;
    auto* note = new TextItem(tr("Your pet could not be fetched."),
                              TextStyle{.family = font_family::lobsterTwo(), .size = 30});
    new FixedImage(note, 130, (Global::targetPlatform.width() - note->size().width()) / 2, body());

    const TextStyle labelStyle{.family = font_family::lobsterTwo(), .size = 30};
    const qreal left = (Global::targetPlatform.width() - kButtonWidth) / 2;
    m_tryAgain = new ActionButton(new TextItem(tr("Try again"), labelStyle), [] { go(u"/"); },
                                  kButtonWidth, Qt::black);
    new FixedImage(m_tryAgain, 210, left, body());
    m_backToStart = new ActionButton(
        new TextItem(tr("Back to start"), labelStyle),
        [] {
            // Nothing stored is deleted: the next start still finds this player. Only the player
            // in memory goes, so the welcome screen's paths start from nobody.
            Global::user.reset();
            Global::myPet.reset();
            go(u"/WelcomePage");
        },
        kButtonWidth, Qt::black);
    new FixedImage(m_backToStart, 290, left, body());
}
