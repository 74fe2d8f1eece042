#include "pages/login/choose_animal_page.h"

#include "api/api.h"
#include "api/services/pets_provider.h"
#include "components/fixed_image.h"
#include "functions/get_data_api.h"
#include "functions/global.h"
#include "functions/local_storage.h"
#include "get_controller/pet_add_controller.h"
#include "pages/login/choose_animal_name_page.h"
#include "platform/controller_registry.h"
#include "platform/picture_item.h"
#include "platform/tap_area.h"
#include "platform/text_item.h"

namespace {

struct AnimalChoice {
    const char* picture;
    qreal pictureWidth;
    qreal labelGap;
    const char* label;
    qreal top;
    qreal left;
};

// In the order of ChooseAnimalPage::animalIds.
constexpr AnimalChoice kChoices[] = {
    {"assets/v2_images/choose_animal_pika_panda.png", 215, 0, "Panda", 130, 4},
    {"assets/v2_images/choose_animal_pika_rabbit.png", 130, 20, "Pika rabbit", 245, 223},
    {"assets/v2_images/choose_animal_rino.png", 200, 20, "Rhino", 181, 403},
    {"assets/v2_images/choose_animal_saola.png", 200, 10, "Saola", 239, 569},
};

// The picture over its label, centred on each other, as one tap target.
TapArea* makeChoice(const AnimalChoice& choice, std::function<void()> onTap)
{
    auto* target = new TapArea(std::move(onTap));
    auto* picture = PictureItem::asset(QString::fromLatin1(choice.picture), choice.pictureWidth, target);
    auto* label = new TextItem(QString::fromLatin1(choice.label),
                               TextStyle{.family = QStringLiteral("MoreSugar"), .size = 28}, target);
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
    auto* title = new TextItem(QStringLiteral("Choose your\nanimals"),
                               TextStyle{.family = QStringLiteral("Nickainley"),
                                         .size = 80,
                                         .shadows = {TextStyle::Shadow{QColor(0, 0, 0, 70), QPointF(2, 3), 6}},
                                         .lineHeight = 1.0});
    title->setAlignment(Qt::AlignHCenter);
    title->setWrapWidth(title->size().width());
    new FixedImage(title, 28, 225, canvas);
    new FixedImage(PictureItem::asset(QStringLiteral("assets/v2_images/choose_animal_tim.png"), 80), 120, 204, canvas);
    new FixedImage(PictureItem::asset(QStringLiteral("assets/v2_images/choose_animal_tim.png"), 80), 117, 499, canvas);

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
        adopt(animalId);
        return;
    }
    // A signed-in player may have a pet of this animal already: then it is the active one.
    API::pets()
        .get(animalId.toStdString())
        .then(this,
              [this, animalId](const std::optional<bf::MyPets>& existing) {
                  if (!existing) {
                      adopt(animalId);
                      return;
                  }
                  LocalStorage::setData(StorageType::ActiveAnimal, animalId);
                  Global::replaceAll(u"/");
              })
        .onFailed(this, [](const RequestFailed&) {
            // The request runner has shown the message; the choice stays open.
        });
}

void ChooseAnimalPage::adopt(const QString& animalId)
{
    m_petAddController->petAdd.edit().animalId = animalId.toStdString();
    m_petAddController->petAdd.notify();
    Global::to(new ChooseAnimalNamePage);
}
