// SPDX-License-Identifier: MIT
#include "pages/login/bring_pet_page.h"

#include <QCoreApplication>

#include "api/api.h"
#include "api/services/pets_provider.h"
#include "components/fixed_image.h"
#include "components/form/action_button.h"
#include "components/pet_picture.h"
#include "functions/global.h"
#include "functions/local_storage.h"
#include "pages/login/account_background.h"
#include "platform/continue_for.h"
#include "platform/text_item.h"
#include "routes.h"
#include "ascii_text.h"
#include "rules/pet_view.h"
#include "rules/shop_rules.h"
#include "platform/font_families.h"

namespace {

// The picture on the left, the words and the two buttons in a column on the right.
constexpr QRectF kPictureBox{40, 60, 330, 380};
// The column spans 400 to 770, so on the 800 wide canvas it keeps 30 free at the right and starts
// 30 past the picture box, which ends at 40 + 330 = 370.
constexpr qreal kColumnLeft = 400;
constexpr qreal kColumnWidth = 370;

TextStyle lobster(qreal size)
{
    return TextStyle{.family = font_family::lobsterTwo(), .size = size};
}

// The comparison ignores case, so "Teenager" and "teenager" both give index 1. A stage that is
// neither teenager nor adult, "Newborn" included, reads as a newborn.
QString stageText(const std::string& stage)
{
    // Marked here for translation only; the lookup below must name the same "BringPetPage" context
    // to find them.
    static constexpr const char* kStages[] = {QT_TRANSLATE_NOOP("BringPetPage", "a newborn"),
                                              QT_TRANSLATE_NOOP("BringPetPage", "a teenager"),
                                              QT_TRANSLATE_NOOP("BringPetPage", "an adult")};
    const std::string folded = bf::lowerCase(stage);
    const int index = folded == "teenager" ? 1 : folded == "adult" ? 2 : 0;
    return QCoreApplication::translate("BringPetPage", kStages[index]);
}

} // namespace

BringPetPage::BringPetPage(QWidget* parent) : MainScaffold(std::nullopt, parent)
{
    accountBackground(body());
    // The texts, the picture and both buttons are made by showPet(), so their accessors return
    // null until this continuation has run with an acceptable pet.
    continueFor(this, LocalStorage::getMyPet(), [this](const std::optional<bf::MyPets>& pet) {
        // This check is what lets showPet() and bring() dereference the stage and the honest
        // balance without testing them again.
        if (!pet || !mayComeAlong(*pet)) {
            Global::replaceAll(u"/");
            return;
        }
        m_pet = *pet;
        showPet(*pet);
    });
}

void BringPetPage::showPet(const bf::MyPets& pet)
{
    const QString name = QString::fromStdString(pet.name.value_or(std::string()));
    const std::int64_t coins = *bf::honestBalance(*pet.stage, pet.age.value_or(0), pet.accessories.size());

    m_picture = new PetPicture(body());
    // Connected before show(), so that a size reported while the accessories are being set also
    // places the picture.
    connect(m_picture, &PetPicture::sizeChanged, this, [this] { placePicture(); });
    m_picture->show(bf::PetView(pet, Global::catalogue(), Global::backend()).bindedAccessories());

    qreal top = 70;
    m_question = new TextItem(tr("Your new account is ready!"), lobster(34));
    m_question->setWrapWidth(kColumnWidth);
    m_question->setAlignment(Qt::AlignHCenter);
    new FixedImage(m_question, top, kColumnLeft, body());
    top += m_question->size().height() + 10;

    m_details = new TextItem(tr("%1, %2, can come along with its %3 coins and everything it has.")
                                 .arg(name, stageText(*pet.stage), QString::number(coins)),
                             lobster(24));
    m_details->setWrapWidth(kColumnWidth);
    m_details->setAlignment(Qt::AlignHCenter);
    new FixedImage(m_details, top, kColumnLeft, body());
    // The buttons start at 260, or lower when the details run long: details at 150 that are 60
    // high give 230, raised to 260, while 120 high gives 290 and pushes the buttons down.
    top = qMax(top + m_details->size().height() + 20, qreal(260));

    m_bring = new ActionButton(new TextItem(tr("Bring %1 along").arg(name), lobster(28)), [this] { bring(); },
                               kColumnWidth, Qt::black);
    new FixedImage(m_bring, top, kColumnLeft, body());
    m_newPet = new ActionButton(new TextItem(tr("Start with a new pet"), lobster(28)), [this] { startWithANewPet(); },
                                kColumnWidth, Qt::black);
    new FixedImage(m_newPet, top + m_bring->size().height() + 16, kColumnLeft, body());
}

void BringPetPage::placePicture()
{
    const QSizeF natural = m_picture->size();
    // An empty size has nothing to place and would make the divisions below divide by zero.
    if (natural.isEmpty())
        return;
    // The smaller ratio keeps the whole pet inside the box, and the pet stands on the box's bottom
    // edge. A 660 × 380 picture gets min(0.5, 1) = 0.5, becomes 330 × 190 and sits at (40, 250),
    // its feet at 440.
    const qreal scale = qMin(kPictureBox.width() / natural.width(), kPictureBox.height() / natural.height());
    m_picture->setScale(scale);
    m_picture->setPos(kPictureBox.left() + (kPictureBox.width() - natural.width() * scale) / 2,
                      kPictureBox.bottom() - natural.height() * scale);
}

void BringPetPage::bring()
{
    // The pet is tested first, so the guard is not taken when there is nothing to bring.
    // startWithANewPet() uses the same guard, which keeps the two choices from running together.
    if (!m_pet || !m_action.begin())
        return;
    const bf::MyPets pet = *m_pet;
    const std::int64_t coins = *bf::honestBalance(*pet.stage, pet.age.value_or(0), pet.accessories.size());
    continueFor(
        this, API::pets().importGuest(pet, coins),
        [this, pet](const ImportedPet& imported) {
            // Set before the user is copied below, so that the stored user carries the imported
            // balance. An answer without coins counts as 0.
            if (Global::user)
                Global::user->coin = imported.coin.value_or(0);
            const bf::User user = Global::user.value_or(bf::User{});
            const QString animal = QString::fromStdString(pet.animalId.value_or(std::string()));
            // The account holds the pet now: it is no longer kept here, and the start route
            // finds it as the account's active animal.
            QFuture<void> stored =
                LocalStorage::saved(LocalStorage::setUser(user))
                    .then(QtFuture::Launch::Sync,
                          [animal] { return LocalStorage::saved(LocalStorage::setData(StorageType::ActiveAnimal, animal)); })
                    .unwrap()
                    .then(QtFuture::Launch::Sync,
                          [] { return LocalStorage::saved(LocalStorage::setData(StorageType::MyPet, std::nullopt)); })
                    .unwrap();
            // A failed write has been shown; the account holds the pet either way.
            continueFor(this, stored, [] { Global::replaceAll(u"/"); }, [] { Global::replaceAll(u"/"); });
        },
        [this] {
            // The runner has said why. The pet stays where it was; one more try is offered.
            m_action.end();
            // The first failure leaves the button for one more try and the second hides it. The
            // guard has been released by then, so the new pet button still works.
            if (++m_failedTries >= 2 && m_bring)
                m_bring->hide();
        });
}

void BringPetPage::startWithANewPet()
{
    // The guard is not released afterwards, because this screen is being replaced. Nothing is
    // written, which is why the stored pet remains.
    if (m_action.begin())
        Global::replaceAll(u"/");
}

bool mayComeAlong(const bf::MyPets& pet)
{
    // The order matters: the stage is known to be there before it is dereferenced for the balance.
    // The last term asks whether a balance exists, not how large it is, so a pet with 0 coins
    // still qualifies.
    return !pet.id && !pet.userId && pet.animalId && pet.name && pet.stage
        && bf::honestBalance(*pet.stage, pet.age.value_or(0), pet.accessories.size());
}

void registerBringPetRoute()
{
    Routes::add(u"/BringPetPage", [] { return new BringPetPage; });
}
