// SPDX-License-Identifier: MIT
#include "pages/home/home_page.h"

#include <algorithm>
#include <map>

#include <QGraphicsPathItem>
#include <QGraphicsRectItem>
#include <QPainterPath>

#include "components/coins_controls.h"
#include "components/fixed_image.h"
#include "components/pet_picture.h"
#include "functions/global.h"
#include "get_controller/my_pets_controller.h"
#include "get_controller/user_controller.h"
#include "platform/controller_registry.h"
#include "platform/observe_later.h"
#include "platform/picture_item.h"
#include "platform/tap_area.h"
#include "platform/text_item.h"
#include "rules/pet_view.h"
#include "platform/font_families.h"

namespace {

// Builds the home screen on the fixed canvas and keeps the name and the pet picture in step with
// the pet controller. Taps on the entries in m_controls go to open(), which looks up a page
// factory in a table shared by all home pages, so this code needs no other page's class. A pet's
// change runs through showPet() to the picture, whose sizeChanged signal leads to placePet(). Both
// columns are stacked from measured heights, so an item must be complete before the next one is
// placed.
constexpr qreal kLabelGap = 5;
constexpr qreal kColumnGap = 15;
constexpr qreal kPlateWidth = 250;
constexpr qreal kAvatarWidth = 50;
constexpr qreal kPetLeft = 220;
constexpr qreal kPetBottomMargin = 69;

// Created on first use, so setDestination() works before any home page exists and whatever the
// order of static initialisation.
std::map<HomeControl, Routes::PageFactory>& destinations()
{
    static std::map<HomeControl, Routes::PageFactory> factories;
    return factories;
}

TextStyle labelStyle(qreal size)
{
    return TextStyle{.family = font_family::lobsterTwo(), .size = size};
}

// A picture over its label, 5 apart, as one tap target; `alignment` lines them up left, centred
// or right within the wider of the two.
TapArea* labelledPicture(const char* assetPath, qreal width, const QString& label, qreal labelSize,
                         Qt::Alignment alignment = Qt::AlignHCenter, qreal pictureInset = 0)
{
    // Starts without an action; the caller supplies it with setOnTap().
    auto* target = new TapArea(std::function<void()>());
    auto* picture = PictureItem::asset(QString::fromLatin1(assetPath), width, target);
    auto* text = new TextItem(label, labelStyle(labelSize), target);
    // The inset widens only the picture's share. With a picture of 70, an inset of 10 and a label
    // of 160 aligned right, the box is 160, the picture starts at 160 - 10 - 70 = 80 and the label
    // at 0.
    const qreal boxWidth = qMax(picture->size().width() + pictureInset, text->size().width());
    auto leftOf = [&](qreal itemWidth, qreal inset) {
        if (alignment & Qt::AlignRight)
            return boxWidth - inset - itemWidth;
        if (alignment & Qt::AlignLeft)
            return inset;
        // Centring ignores the inset, which counts from the aligned side only.
        return (boxWidth - itemWidth) / 2;
    };
    picture->setPos(leftOf(picture->size().width(), pictureInset), 0);
    text->setPos(leftOf(text->size().width(), 0), picture->size().height() + kLabelGap);
    return target;
}

// Takes in the children, since the pictures and labels that fill a tap target are its child items.
// Call it once they are in place.
qreal heightOf(const QGraphicsItem* item)
{
    return item->childrenBoundingRect().united(item->boundingRect()).height();
}

qreal widthOf(const QGraphicsItem* item)
{
    return item->childrenBoundingRect().united(item->boundingRect()).width();
}

} // namespace

// A second call for the same control replaces the first. The table is read at the tap, so pages
// that are already open follow the change too.
void HomePage::setDestination(HomeControl control, Routes::PageFactory factory)
{
    destinations()[control] = std::move(factory);
}

// With no user or pet in Global, empty ones stand in, so the code below can read the controllers'
// values without a test.
HomePage::HomePage(QWidget* parent)
    : MainScaffold(std::nullopt, parent),
      m_userController(std::make_shared<UserController>(Global::user.value_or(bf::User{}))),
      m_petController(std::make_shared<MyPetsController>(Global::myPet.value_or(bf::MyPets{})))
{
    ControllerRegistry::put(m_userController);
    // From here on lookups through the registry, such as currentAnimal() on the information and
    // video screens, find this page's pet.
    ControllerRegistry::put(m_petController);

    QGraphicsItem* canvas = body();
    const QSizeF canvasSize = Global::targetPlatform;

    // The background, centred, shrunk only when larger than the canvas.
    auto* background = PictureItem::asset(QStringLiteral("assets/v2_images/home_bg.png"), std::nullopt, canvas);
    const QSizeF natural = background->size();
    // One side being too large is enough. The shrunk picture gets the whole canvas as its box and
    // stays at the origin; only the unshrunk one has to be moved to the middle.
    if (natural.width() > canvasSize.width() || natural.height() > canvasSize.height())
        background->setSize(canvasSize, PictureItem::Fit::Contain);
    else
        background->setPos((canvasSize.width() - natural.width()) / 2, (canvasSize.height() - natural.height()) / 2);

    buildLeftColumn(canvas);
    buildRightColumn(canvas);

    auto* game = new TapArea([this] { open(HomeControl::Game); });
    PictureItem::asset(QStringLiteral("assets/v2_images/home_button.png"), 270, game);
    auto* gameWord = new TextItem(tr("Game"), TextStyle{.family = font_family::moreSugar(), .size = 35}, game);
    gameWord->setPos(80, 10);
    m_controls[HomeControl::Game] = game;
    // Top comes before left: 405 down and 516 across.
    new FixedImage(game, 405, 516, canvas);

    m_pet = new PetPicture(canvas);
    // Connected before the first showPet(), so that a size reported while the first pet is being
    // shown already places it.
    connect(m_pet, &PetPicture::sizeChanged, this, [this] { placePet(); });
    // The present pet is shown by hand; the observer on the next line takes care of the changes.
    showPet(m_petController->pet.value());
    observeLater(m_petController->pet, this, [this](const bf::MyPets& pet) { showPet(pet); });

    auto* bubble = new QGraphicsRectItem;
    bubble->setPen(Qt::NoPen);
    auto* chat = PictureItem::asset(QStringLiteral("assets/v2_images/home_chat.png"), std::nullopt, bubble);
    // Keeps the picture's proportions at a width of 250: a natural 500 by 400 becomes 250 by 200.
    // The lower bound of 1 prevents a division by zero when the picture has no width.
    chat->setSize(QSizeF(250, 250 * chat->size().height() / qMax<qreal>(1, chat->size().width())),
                  PictureItem::Fit::Contain);
    auto* greeting = new TextItem(tr("Hey!\nWelcome to\nour app!"),
                                  TextStyle{.family = font_family::moreSugar(), .size = 28, .lineHeight = 1.2},
                                  bubble);
    greeting->setAlignment(Qt::AlignHCenter);
    // The text's own width becomes the box in which its shorter lines are centred.
    greeting->setWrapWidth(greeting->size().width());
    greeting->setPos(51, 15);
    new FixedImage(bubble, 24, 375, canvas);

    auto* heart = PictureItem::asset(QStringLiteral("assets/v2_images/home_tim.png"), 50);
    heart->setTurn(18);
    new FixedImage(heart, 27, 560, canvas);
}

void HomePage::buildLeftColumn(QGraphicsItem* canvas)
{
    constexpr qreal kTop = 20;
    constexpr qreal kLeft = 30;
    qreal y = kTop;

    // The name plate: a rounded bar with the avatar, the name and an empty end.
    auto* plate = new QGraphicsPathItem;
    QPainterPath bar;
    // A radius of half the height, 25, turns both ends into half circles.
    bar.addRoundedRect(QRectF(0, 0, kPlateWidth, kAvatarWidth), kAvatarWidth / 2, kAvatarWidth / 2);
    plate->setPath(bar);
    plate->setPen(Qt::NoPen);
    plate->setBrush(QColor(255, 255, 255, 210));
    // Goes straight to Global, not through open(), and has no entry in m_controls, so control()
    // does not find it.
    m_avatar = new TapArea([] { Global::replaceAll(u"/ChooseAnimalPage"); }, plate);
    auto* avatarClip = new QGraphicsPathItem(m_avatar);
    QPainterPath round;
    round.addRoundedRect(QRectF(0, 0, kAvatarWidth, kAvatarWidth), 12, 12);
    avatarClip->setPath(round);
    avatarClip->setPen(Qt::NoPen);
    // The photo is a child of this path and so gets its rounded corners of 12.
    avatarClip->setFlag(QGraphicsItem::ItemClipsChildrenToShape);
    PictureItem::asset(QStringLiteral("assets/v2_images/home_avatar.jpg"), kAvatarWidth, avatarClip);
    m_avatar->setSize(QSizeF(kAvatarWidth, kAvatarWidth));
    m_name = new TextItem(QString(), labelStyle(20), plate);
    m_name->setAlignment(Qt::AlignHCenter);
    m_name->setMaxLines(1);
    // 250 - 2 * 50 = 150: an avatar's width is left free at both ends, which centres the name on
    // the whole plate.
    m_name->setWrapWidth(kPlateWidth - 2 * kAvatarWidth);
    m_name->setPos(kAvatarWidth, (kAvatarWidth - m_name->size().height()) / 2);
    auto* transfer = PictureItem::asset(QStringLiteral("assets/images/icons8-data-transfer-50.png"), 18, plate);
    // Added after the avatar and so drawn over it: it runs from x 40 to 58, across the avatar's
    // right edge at 50.
    transfer->setPos(40, 40);
    new FixedImage(plate, y, kLeft, canvas);
    // The next item starts at 20 + 50 + 15 = 85.
    y += kAvatarWidth + kColumnGap;

    // The shop: its picture and the coins side by side, the label under them.
    auto* shop = new TapArea([this] { open(HomeControl::Shop); });
    auto* shopPicture = PictureItem::asset(QStringLiteral("assets/v2_images/home_shop.png"), 55, shop);
    auto* coins = new CoinsControls(shop);
    // The taller of the two sets the row and the other is centred in it: at heights of 55 and 35
    // the coins start 10 down.
    const qreal rowHeight = qMax(shopPicture->size().height(), coins->boundingRect().height());
    shopPicture->setPos(0, (rowHeight - shopPicture->size().height()) / 2);
    coins->setPos(shopPicture->size().width() + 20, (rowHeight - coins->boundingRect().height()) / 2);
    auto* shopLabel = new TextItem(tr("Shop"), labelStyle(18), shop);
    shopLabel->setPos(15, rowHeight + kLabelGap);
    m_controls[HomeControl::Shop] = shop;
    new FixedImage(shop, y, kLeft, canvas);
    // Measured after the label is in place, so the label counts towards the height.
    y += heightOf(shop) + kColumnGap;

    // The labels are only marked for translation here; tr() in the loop looks them up each time a
    // page is built.
    const struct {
        HomeControl control;
        const char* picture;
        qreal width;
        const char* label;
    } items[] = {
        {HomeControl::Information, "assets/v2_images/homg_profile.png", 55, QT_TR_NOOP("Information")},
        {HomeControl::Donate, "assets/v2_images/home_donate.png", 70, QT_TR_NOOP("Donate")},
        {HomeControl::Email, "assets/v2_images/home_mail.png", 70, QT_TR_NOOP("Email us")},
    };
    for (const auto& item : items) {
        TapArea* target = labelledPicture(item.picture, item.width, tr(item.label), 18);
        // A copy for the lambda to capture: it runs long after this function's table is gone.
        const HomeControl control = item.control;
        target->setOnTap([this, control] { open(control); });
        m_controls[control] = target;
        new FixedImage(target, y, kLeft, canvas);
        y += heightOf(target) + kColumnGap;
    }
}

void HomePage::buildRightColumn(QGraphicsItem* canvas)
{
    constexpr qreal kTop = 10;
    constexpr qreal kLeft = 651;

    auto* settings = new TapArea([this] { open(HomeControl::Settings); });
    PictureItem::asset(QStringLiteral("assets/v2_images/home_setting.png"), 60, settings);
    TapArea* about = labelledPicture("assets/v2_images/home_about.png", 40, tr("About"), 18);
    about->setOnTap([this] { open(HomeControl::About); });
    TapArea* videos = labelledPicture("assets/v2_images/home_video.png", 70, tr("Look after your pet"), 20,
                                      Qt::AlignRight, 10);
    videos->setOnTap([this] { open(HomeControl::Videos); });

    // Every item keeps to the column's right edge, however wide the widest of them is.
    constexpr qreal kAboutInset = 25;
    // The inset of the about item counts as part of its width. With widths of 60, 50 and 160 the
    // column is 160 wide; settings then starts at 651 + 100 = 751 and about at 651 + 160 - 25 - 50
    // = 736.
    const qreal columnWidth = std::max({widthOf(settings), widthOf(about) + kAboutInset, widthOf(videos)});
    qreal y = kTop;
    new FixedImage(settings, y, kLeft + columnWidth - widthOf(settings), canvas);
    // This column has its own gaps, 65 here and 45 below, in place of kColumnGap.
    y += heightOf(settings) + 65;
    new FixedImage(about, y, kLeft + columnWidth - kAboutInset - widthOf(about), canvas);
    y += heightOf(about) + 45;
    new FixedImage(videos, y, kLeft + columnWidth - widthOf(videos), canvas);

    m_controls[HomeControl::Settings] = settings;
    m_controls[HomeControl::About] = about;
    m_controls[HomeControl::Videos] = videos;
}

// Returns null for a control that has no tap target on this page.
TapArea* HomePage::control(HomeControl control) const
{
    const auto found = m_controls.find(control);
    return found == m_controls.end() ? nullptr : found->second;
}

void HomePage::open(HomeControl control)
{
    const auto found = destinations().find(control);
    // A control without a destination, or with an empty factory, ignores the tap.
    if (found == destinations().end() || !found->second)
        return;
    // A factory may decline by returning null; the home page then stays on top.
    if (QWidget* page = found->second())
        Global::to(page);
}

void HomePage::showPet(const bf::MyPets& pet)
{
    m_name->setText(QString::fromStdString(pet.name.value_or(std::string())));
    // Centred again because the height can differ from that of the empty text the plate was built
    // with.
    m_name->setPos(kAvatarWidth, (kAvatarWidth - m_name->size().height()) / 2);
    m_pet->show(bf::PetView(pet, Global::catalogue(), Global::backend()).bindedAccessories());
}

// Keeps the pet's lower edge 69 above the canvas bottom whatever its height: a picture 200 high
// starts 269 above the bottom, and a taller one grows upwards. The left edge stays fixed, so a
// wider picture grows to the right.
void HomePage::placePet()
{
    const qreal height = m_pet->size().height();
    m_pet->setPos(kPetLeft, Global::targetPlatform.height() - kPetBottomMargin - height);
}
