// SPDX-License-Identifier: MIT
#include "pages/login/choose_animal_page.h"

#include "api/api.h"
#include "api/services/pets_provider.h"
#include "components/fixed_image.h"
#include "functions/get_data_api.h"
#include "functions/global.h"
#include "functions/local_storage.h"
#include "get_controller/pet_add_controller.h"
#include "pages/login/choose_animal_name_page.h"
#include "platform/continue_for.h"
#include "platform/controller_registry.h"
#include "platform/picture_item.h"
#include "platform/tap_area.h"
#include "platform/text_item.h"
#include "platform/font_families.h"

namespace {

struct AnimalChoice {
    const char* picture;
    qreal pictureWidth;
    qreal labelGap;
    const char* label;
    qreal top;
    qreal left;
};

constexpr qreal kHeartWidth = 80;
constexpr qreal kLeftHeartLeft = 204;
constexpr qreal kRightHeartLeft = 499;
// Between the hearts, less a small gap to each.
constexpr qreal kRoomBetweenHearts = kRightHeartLeft - (kLeftHeartLeft + kHeartWidth) - 2 * 6;

// In the order of ChooseAnimalPage::animalIds.
constexpr AnimalChoice kChoices[] = {
    {"assets/v2_images/choose_animal_pika_panda.png", 215, 0, QT_TRANSLATE_NOOP("ChooseAnimalPage", "Panda"), 130, 4},
    {"assets/v2_images/choose_animal_pika_rabbit.png", 130, 20, QT_TRANSLATE_NOOP("ChooseAnimalPage", "Pika rabbit"), 245, 223},
    {"assets/v2_images/choose_animal_rino.png", 200, 20, QT_TRANSLATE_NOOP("ChooseAnimalPage", "Rhino"), 181, 403},
    {"assets/v2_images/choose_animal_saola.png", 200, 10, QT_TRANSLATE_NOOP("ChooseAnimalPage", "Saola"), 239, 569},
};

// The picture over its label, centred on each other, as one tap target.
TapArea* makeChoice(const AnimalChoice& choice, std::function<void()> onTap)
{
    auto* target = new TapArea(std::move(onTap));
    auto* picture = PictureItem::asset(QString::fromLatin1(choice.picture), choice.pictureWidth, target);
    auto* label = new TextItem(ChooseAnimalPage::tr(choice.label),
                               TextStyle{.family = font_family::moreSugar(), .size = 28}, target);
    const qreal width = qMax(picture->size().width(), label->size().width());
    picture->setPos((width - picture->size().width()) / 2, 0);
    label->setPos((width - label->size().width()) / 2, picture->size().height() + choice.labelGap);
    return target;
}

} // namespace

ChooseAnimalPage::ChooseAnimalPage(QWidget* parent)
    : MainScaffold(std::nullopt, parent), m_petAddController(std::make_shared<PetAddController>(bf::PetAdd{}))
{
    ControllerRegistry::put(m_petAddController);
    QGraphicsItem* canvas = body();

    auto* background = PictureItem::asset(QStringLiteral("assets/v2_images/choose_animal_bg.png"), std::nullopt, canvas);
    background->setSize(Global::targetPlatform, PictureItem::Fit::Stretch);

    new FixedImage(PictureItem::asset(QStringLiteral("assets/v2_images/choose_animal_sao.png"), 450), 24, 216, canvas);
    TextStyle titleStyle{.family = font_family::nickainley(),
                         .size = 80,
                         .shadows = {TextStyle::Shadow{QColor(0, 0, 0, 70), QPointF(2, 3), 6}},
                         .lineHeight = 1.0};
    // The column is as wide as the first line at the full size, so the lines stay centred where
    // they belong. The second line runs between the two hearts: a face wider than the room they
    // leave is drawn smaller, never under them.
    const QString titleText = tr("Choose your\nanimals");
    const QString firstLine = titleText.section(u'\n', 0, 0);
    const qreal columnWidth = TextItem(firstLine, titleStyle).size().width();
    const qreal secondLineWidth = TextItem(titleText.section(u'\n', 1), titleStyle).size().width();
    if (secondLineWidth > kRoomBetweenHearts)
        titleStyle.size *= kRoomBetweenHearts / secondLineWidth;
    auto* title = new TextItem(titleText, titleStyle);
    title->setAlignment(Qt::AlignHCenter);
    title->setWrapWidth(columnWidth);
    new FixedImage(title, 28, 225, canvas);
    new FixedImage(PictureItem::asset(QStringLiteral("assets/v2_images/choose_animal_tim.png"), kHeartWidth), 120,
                   kLeftHeartLeft, canvas);
    new FixedImage(PictureItem::asset(QStringLiteral("assets/v2_images/choose_animal_tim.png"), kHeartWidth), 117,
                   kRightHeartLeft, canvas);

    for (int index = 0; index < animalIds.size(); ++index) {
        const QString id = animalIds.at(index);
        TapArea* target = makeChoice(kChoices[index], [this, id] { pickAnimal(id); });
        new FixedImage(target, kChoices[index].top, kChoices[index].left, canvas);
        m_targets.append(target);
    }
}

ChooseAnimalPage::~ChooseAnimalPage()
{
    ControllerRegistry::remove(m_petAddController.get());
}

TapArea* ChooseAnimalPage::animalTarget(const QString& animalId) const
{
    const qsizetype index = animalIds.indexOf(animalId);
    return index < 0 ? nullptr : m_targets.at(index);
}

void ChooseAnimalPage::pickAnimal(const QString& animalId)
{
    if (!Global::user || !Global::user->hasToken()) {
        // The pet of a player without account is the only one they have: choosing its kind
        // again goes home with it, unchanged, instead of naming a new one over it.
        if (Global::myPet && Global::myPet->animalId == animalId.toStdString())
            Global::replaceAll(u"/");
        else
            adopt(animalId);
        return;
    }
    // A signed-in player may have a pet of this animal already: then it is the active one.
    // A failed request or write has told the player; the choice stays open.
    continueFor(this, API::pets().get(animalId.toStdString()),
                [this, animalId](const std::optional<bf::MyPets>& existing) {
                    if (!existing) {
                        adopt(animalId);
                        return;
                    }
                    continueFor(this, LocalStorage::saved(LocalStorage::setData(StorageType::ActiveAnimal, animalId)),
                                [] { Global::replaceAll(u"/"); });
                });
}

void ChooseAnimalPage::adopt(const QString& animalId)
{
    m_petAddController->petAdd.edit().animalId = animalId.toStdString();
    m_petAddController->petAdd.notify();
    Global::to(new ChooseAnimalNamePage);
}
