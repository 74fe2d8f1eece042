// SPDX-License-Identifier: MIT
#include "pages/login/choose_animal_name_page.h"

#include <QTransform>

#include <QGraphicsRectItem>

#include "api/api.h"
#include "api/services/pets_provider.h"
#include "components/fixed_image.h"
#include "components/form/action_button.h"
#include "components/form/input_field.h"
#include "functions/get_data_api.h"
#include "functions/global.h"
#include "functions/local_storage.h"
#include "get_controller/pet_add_controller.h"
#include "get_controller/user_controller.h"
#include "log.h"
#include "platform/animated_picture_item.h"
#include "platform/continue_for.h"
#include "platform/controller_registry.h"
#include "platform/picture_item.h"
#include "platform/tap_area.h"
#include "platform/text_item.h"
#include "platform/font_families.h"

namespace {

// Draws the name card on a decorated canvas and turns the typed name into a pet. The name lives in
// two places: the field shows and validates it, while the registered PetAddController holds the
// copy that is saved, together with the animal picked on the screen before. showInput() writes
// both, and submit() checks the field and the controller before it takes the submission guard.
// From there a user with a token goes through addOnBackend() and any other through storeLocally().
// Success enters the start route, and failure releases the guard.
constexpr qreal kCardWidth = 300;
constexpr qreal kCardMarginX = 25;
constexpr qreal kCardMarginY = 10;
constexpr int kGifCycleMs = 1500;

QString petNameMessage(const QString& text)
{
    // The null string stands for "no complaint", so only an empty name is refused.
    return text.isEmpty() ? ChooseAnimalNamePage::tr("Please input your pet name") : QString();
}

PictureItem* decoration(const char* assetPath, qreal width)
{
    return PictureItem::asset(QString::fromLatin1(assetPath), width);
}

// Drawn mirrored within its own box.
PictureItem* mirrored(PictureItem* picture, Qt::Orientation across)
{
    const QSizeF size = picture->size();
    // Flipping alone would draw the picture on the far side of its origin, so it is moved back by
    // its own width or height. At 315 wide, x = 0 lands on 315 and x = 315 on 0.
    picture->setTransform(across == Qt::Horizontal ? QTransform(-1, 0, 0, 1, size.width(), 0)
                                                   : QTransform(1, 0, 0, -1, 0, size.height()));
    return picture;
}

} // namespace

ChooseAnimalNamePage::ChooseAnimalNamePage(QWidget* parent) : MainScaffold(std::nullopt, parent)
{
    QGraphicsItem* canvas = body();
    const QSizeF canvasSize = Global::targetPlatform;

    new FixedImage(mirrored(decoration("assets/images/image52.png", 315), Qt::Horizontal), 0, 0, canvas);
    PictureItem* topRight = decoration("assets/images/image54.png", 315);
    topRight->setTurn(180);
    new FixedImage(topRight, -65, canvasSize.width() - 315, canvas);
    // The right edge runs 46 past the canvas: at 800 wide the picture starts at 616 and ends at
    // 846.
    new FixedImage(decoration("assets/images/image56.png", 230), -20, canvasSize.width() + 46 - 230, canvas);
    auto* title = new TextItem(tr("CHOOSE YOUR PET NAME"),
                               TextStyle{.family = font_family::lazyDog(), .size = 43});
    new FixedImage(title, 72, 160, canvas);
    PictureItem* bottomLeft = decoration("assets/images/image54.png", 260);
    new FixedImage(bottomLeft, canvasSize.height() + 20 - bottomLeft->size().height(), -20, canvas);
    new FixedImage(decoration("assets/images/image58.png", 100), canvasSize.height() - 85 - 100, 30, canvas);
    PictureItem* bottomRight = mirrored(decoration("assets/images/image52.png", 315), Qt::Vertical);
    new FixedImage(bottomRight, canvasSize.height() - bottomRight->size().height(), canvasSize.width() + 20 - 315,
                   canvas);

    // The name card: the frame, the close area, the pet-name field and the tilted animation.
    auto* card = new QGraphicsRectItem;
    // The card is only a parent that lets its pieces be placed together; without a pen its
    // rectangle draws no outline.
    card->setPen(Qt::NoPen);
    PictureItem* frame = decoration("assets/images/image31.png", kCardWidth);
    new FixedImage(frame, kCardMarginY, kCardMarginX, card);
    // The width is 300 + 2 × 25 = 350, while the height follows the frame picture's own
    // proportions. The close area and the centred column below are both placed from this size.
    const QSizeF cardSize(kCardWidth + 2 * kCardMarginX, frame->size().height() + 2 * kCardMarginY);
    card->setRect(QRectF(QPointF(0, 0), cardSize));
    m_close = new TapArea([] { Global::back(); });
    m_close->setSize(QSizeF(25, 25));
    new FixedImage(m_close, 10, cardSize.width() - 25 - 25, card);
    const TextStyle nameStyle{.family = font_family::shantellSans(), .size = 16, .weight = QFont::Bold};
    m_nameField = new InputField(250, tr("Input your pet name"),
                                 InputField::Look{.text = nameStyle, .hint = hintStyleFor(nameStyle), .cornerRadius = 20},
                                 petNameMessage, [this] { showInput(); });
    new FixedImage(m_nameField, 75, 50, card);
    auto* animation = new AnimatedPictureItem(QStringLiteral("assets/images/image36.gif"), kGifCycleMs, 80.0);
    // Items rotate about their top left corner by default, which would swing the animation away
    // from its place.
    animation->setTransformOriginPoint(animation->boundingRect().center());
    animation->setRotation(-16.2);
    new FixedImage(animation, 5, 0, card);

    m_okay = new ActionButton(new TextItem(tr("Okay!"), TextStyle{.family = font_family::francoisOne()}),
                              [this] { submit(); }, 220);

    // The centre column (gap, card, button), centred on the canvas.
    constexpr qreal kGap = 60;
    // The gap is counted in the height but stays empty above the card, so card and button together
    // sit 30 below the canvas's centre. The adjustment takes one unit off each side of the
    // button's bounding rectangle.
    const qreal columnHeight = kGap + cardSize.height() + m_okay->boundingRect().adjusted(1, 1, -1, -1).height();
    const qreal columnTop = (canvasSize.height() - columnHeight) / 2;
    new FixedImage(card, columnTop + kGap, (canvasSize.width() - cardSize.width()) / 2, canvas);
    new FixedImage(m_okay, columnTop + kGap + cardSize.height(), (canvasSize.width() - 220) / 2, canvas);
}

bf::User ChooseAnimalNamePage::currentUser()
{
    if (UserController* registered = ControllerRegistry::find<UserController>())
        return registered->user.value();
    auto made = std::make_shared<UserController>(Global::user.value_or(bf::User{}));
    // Copied out before the controller is moved into the registry, since the local pointer is
    // empty after that.
    bf::User user = made->user.value();
    ControllerRegistry::put(std::move(made));
    return user;
}

void ChooseAnimalNamePage::showInput()
{
    const PetAddController* petAdd = ControllerRegistry::find<PetAddController>();
    // The held name wins over the field's text, which is offered only when no controller is
    // registered.
    const QString offered = petAdd ? QString::fromStdString(petAdd->petAdd.value().name.value_or(std::string()))
                                   : m_nameField->text();
    continueFor(this, Global::showInput(tr("Input your pet name"), offered), [this](const QString& text) {
        m_nameField->setText(text);
        m_nameField->validate();
        // Looked up again rather than captured, because this runs after the sheet has been
        // answered and the earlier pointer may no longer be valid.
        if (PetAddController* held = ControllerRegistry::find<PetAddController>()) {
            // This is the name that gets saved; setting only the field would pass validation and
            // leave the pet with its former name.
            held->petAdd.edit().name = text.toStdString();
            held->petAdd.notify();
        }
    });
}

void ChooseAnimalNamePage::submit()
{
    if (!m_nameField->validate())
        return;
    // storeLocally() and addOnBackend() dereference the controller without a test and rely on this
    // one. It comes before the guard is taken, so returning here leaves nothing to release.
    if (!ControllerRegistry::find<PetAddController>()) {
        bf::logLine("ChooseAnimalNamePage: no PetAddController is registered");
        return;
    }
    if (!m_submission.begin())
        return;
    const bf::User user = currentUser();
    if (user.hasToken())
        addOnBackend();
    else
        storeLocally(user);
}

void ChooseAnimalNamePage::storeLocally(const bf::User& user)
{
    const bf::PetAdd& petAdd = ControllerRegistry::find<PetAddController>()->petAdd.value();
    // The id and userId stay unset, and mayComeAlong() relies on that to recognise a pet raised
    // without an account.
    bf::MyPets pet;
    pet.animalId = petAdd.animalId;
    pet.age = 0;
    pet.name = petAdd.name;
    pet.stage = "Newborn";
    // The start route reads both back, so it is entered only once both are on disk; a failed
    // write keeps the player here, name and all, to try again. The pet goes first: a stored user
    // without their pet would start at the welcome screen.
    QFuture<void> bothStored = LocalStorage::saved(LocalStorage::setMyPet(pet))
                                   .then(QtFuture::Launch::Sync,
                                         [user] { return LocalStorage::saved(LocalStorage::setUser(user)); })
                                   .unwrap();
    // Only the failure path releases the guard; after success the screen is replaced, so a second
    // submission must not start.
    continueFor(
        this, bothStored, [] { Global::replaceAll(u"/"); }, [this] { m_submission.end(); });
}

void ChooseAnimalNamePage::addOnBackend()
{
    const bf::PetAdd petAdd = ControllerRegistry::find<PetAddController>()->petAdd.value();
    const QString animalId = QString::fromStdString(petAdd.animalId.value_or(std::string()));
    // A failed request or write has told the player; the screen stays for another try.
    const auto retry = [this] { m_submission.end(); };
    // The active animal is written only once the backend has accepted the pet, so a refused
    // request leaves the former choice stored. Both steps share the same failure handler, and the
    // start route is entered only after the write.
    continueFor(
        this, API::pets().add(petAdd),
        [this, animalId, retry](const std::optional<bf::Json>&) {
            continueFor(
                this, LocalStorage::saved(LocalStorage::setData(StorageType::ActiveAnimal, animalId)),
                [] { Global::replaceAll(u"/"); }, retry);
        },
        retry);
}
