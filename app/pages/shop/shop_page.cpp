// SPDX-License-Identifier: MIT
#include "pages/shop/shop_page.h"

#include <algorithm>

#include "api/api.h"
#include "api/services/pets_provider.h"
#include "api/services/users_provider.h"
#include "components/coins_controls.h"
#include "components/fixed_image.h"
#include "components/icon_button.h"
#include "components/pet_picture.h"
#include "functions/administrator.h"
#include "functions/global.h"
#include "functions/local_storage.h"
#include "functions/sound_effects.h"
#include "functions/server_coins.h"
#include "get_controller/my_pets_controller.h"
#include "get_controller/user_controller.h"
#include "pages/shop/accessory_grid.h"
#include "pages/shop/shop_background.h"
#include "pages/shop/shop_config_page.h"
#include "pages/shop/shop_items.h"
#include "platform/continue_for.h"
#include "platform/controller_registry.h"
#include "platform/observe_later.h"
#include "platform/picture_item.h"
#include "rules/pet_view.h"

namespace {

// Builds the shop screen and carries out what a tap on an accessory means. tapItem() sends an
// owned accessory to changeBinding() and any other to buy(). Both end in a local apply step that
// edits the pet held by MyPetsController, notifies its observers and stores it; without a session
// it runs at once, otherwise only from the backend's success answer. The screen is not touched by
// those paths directly: the constructor observes the pet, and showItems() redraws grid, badges and
// pet picture from it.
constexpr qreal kBadgeWidth = 15;
constexpr qreal kBadgeInset = 2;
constexpr qreal kPetScale = 1.3;

// Matches by accessory_id alone, so the same test serves the owned list and the worn list; an
// empty list gives false.
bool listed(const std::vector<bf::MyPetsAccessory>& list, const std::string& accessoryId)
{
    return std::any_of(list.begin(), list.end(),
                       [&](const bf::MyPetsAccessory& entry) { return entry.accessory_id == accessoryId; });
}

// Decides whether a change goes through the backend: a user without a token counts as signed out,
// just like no user at all.
bool signedIn()
{
    return Global::user && Global::user->hasToken();
}

} // namespace

ShopPage::ShopPage(QWidget* parent)
    : MainScaffold(std::nullopt, parent),
      m_petController(ControllerRegistry::find<MyPetsController>()),
      m_userController(ControllerRegistry::find<UserController>())
{
    QGraphicsItem* canvas = body();
    addShopBackground(canvas);
    new FixedImage(new CoinsControls, 14, 623, canvas);
    if (isAdministrator(Global::user)) {
        m_editorButton = new TapArea([] { Global::to(new ShopConfigPage); });
        PictureItem::asset(QStringLiteral("assets/v2_images/home_setting.png"), 30, m_editorButton);
        new FixedImage(m_editorButton, 20, 582, canvas);
    }

    m_grid = new AccessoryGrid([this](int index) { tapItem(index); });
    for (int index = 0; index < m_grid->itemCount(); ++index) {
        auto* badge = PictureItem::asset(QStringLiteral("assets/v2_images/home_shop.png"), kBadgeWidth, m_grid->cell(index));
        badge->setTint(Qt::white);
        // Measured from the bottom up: the badge's lower edge lands at y = 50 - 2 = 48 whatever
        // height the picture gets at width 15.
        badge->setPos(kBadgeInset, 50 - kBadgeInset - badge->size().height());
        m_badges.push_back(badge);
    }
    new FixedImage(m_grid, 65, 488, canvas);
    new FixedImage(new IconButton(QStringLiteral("assets/images/image87.png"), 40, [] { Global::back(); }), 10, 750,
                   canvas);

    // The pet, enlarged about its centre.
    m_pet = new PetPicture(canvas);
    m_pet->setPos(82, 183);
    m_pet->setScale(kPetScale);
    // Scaling happens about the transform origin, which must follow the picture's size to keep the
    // pet centred. At 100 x 100 the origin is (50, 50) and a scale of 1.3 adds 15 on each side.
    // Connected before the first showItems(), so a size change during that call is caught as well.
    connect(m_pet, &PetPicture::sizeChanged, this,
            [this] { m_pet->setTransformOriginPoint(QRectF(QPointF(0, 0), m_pet->size()).center()); });

    showItems();
    if (m_petController)
        observeLater(m_petController->pet, this, [this](const bf::MyPets&) { showItems(); });
}

void ShopPage::showItems()
{
    // Without a controller an empty pet stands in: no accessory is dimmed and each cell keeps its
    // badge.
    const bf::MyPets pet = m_petController ? m_petController->pet.value() : bf::MyPets{};
    for (int index = 0; index < m_grid->itemCount(); ++index) {
        const std::string id(kShopAccessoryIds[index]);
        // Worn accessories are dimmed to half opacity, while the badge below depends on ownership,
        // so an owned but unworn one shows at full opacity without a badge.
        m_grid->picture(index)->setOpacity(listed(pet.accessoriesBind, id) ? 0.5 : 1.0);
        m_badges[index]->setVisible(!listed(pet.accessories, id));
    }
    m_pet->show(bf::PetView(pet, Global::catalogue(), Global::backend()).bindedAccessories());
}

void ShopPage::tapItem(int index)
{
    // buy() and changeBinding() use the controllers and the id unchecked, so this guard has to
    // stay ahead of both.
    if (!m_petController || !m_userController || index < 0 || index >= int(kShopAccessoryIds.size()))
        return;
    const std::string id(kShopAccessoryIds[index]);
    if (listed(m_petController->pet.value().accessories, id))
        changeBinding(id);
    else
        buy(id);
}

void ShopPage::changeBinding(const std::string& accessoryId)
{
    const bf::MyPets& pet = m_petController->pet.value();
    const bool wasBound = listed(pet.accessoriesBind, accessoryId);
    // Captures the id and wasBound by value because the backend's answer can arrive after this
    // function has returned. The direction is therefore the one requested at the tap, while the
    // list edited is the controller's current one.
    const auto apply = [this, accessoryId, wasBound] {
        std::vector<bf::MyPetsAccessory>& worn = m_petController->pet.edit().accessoriesBind;
        if (wasBound)
            std::erase_if(worn, [&](const bf::MyPetsAccessory& entry) { return entry.accessory_id == accessoryId; });
        else
            worn.push_back(bf::MyPetsAccessory{.accessory_id = accessoryId});
        m_petController->pet.notify();
        // Stored like a purchase, so a player without account still wears it after a restart.
        LocalStorage::saved(LocalStorage::setMyPet(m_petController->pet.value()));
    };
    if (!signedIn()) {
        apply();
        return;
    }
    const std::string animalId = pet.animalId.value_or(std::string());
    PetsProvider pets = API::pets();
    // Only a success handler is passed, so a failed request leaves the worn list as it was. The
    // list in the answer is ignored; apply() makes the same change locally.
    continueFor(this, wasBound ? pets.accessoryUnbind(accessoryId, animalId) : pets.accessoryBind(accessoryId, animalId),
                [apply](const std::vector<bf::MyPetsAccessory>&) { apply(); });
}

void ShopPage::buy(const std::string& accessoryId)
{
    // A user without a stored coin value counts as having 0 coins and cannot buy.
    const std::int64_t balance = m_userController->user.value().coin.value_or(0);
    if (balance < kAccessoryPrice) {
        Global::showMessage(tr("Not enough coins!"), Global::redAccent);
        return;
    }
    // Takes the remaining balance as an argument, since it is computed here when signed out but
    // comes from the backend when signed in.
    const auto apply = [this, accessoryId](std::int64_t left) {
        m_petController->pet.edit().accessories.push_back(bf::MyPetsAccessory{.accessory_id = accessoryId});
        m_petController->pet.notify();
        showServerBalance(left);
        SoundEffects::play(Sound::Purchase);
        LocalStorage::saved(LocalStorage::setMyPet(m_petController->pet.value()));
        LocalStorage::saved(LocalStorage::setUser(m_userController->user.value()));
    };
    if (!signedIn()) {
        apply(balance - kAccessoryPrice);
        return;
    }
    // The backend takes the price itself and answers with the balance it left, which also
    // counts what this account earned or spent on another computer.
    const std::string animalId = m_petController->pet.value().animalId.value_or(std::string());
    continueFor(
        this, API::pets().addAccessory(accessoryId, animalId),
        [apply, balance](const AccessoryPurchase& purchase) { apply(purchase.coin.value_or(balance - kAccessoryPrice)); },
        // Refused (not enough coins on the server): this screen's balance was behind the server's.
        [] { refreshServerBalance(); });
}
