// SPDX-License-Identifier: MIT
#include "pages/shop/shop_config_page.h"

#include <algorithm>
#include <numbers>

#include <QComboBox>
#include <QGraphicsProxyWidget>
#include <QGraphicsRectItem>
#include <QSignalBlocker>
#include <QSlider>

#include "api/api.h"
#include "api/services/animals_provider.h"
#include "components/coins_controls.h"
#include "components/fixed_image.h"
#include "components/icon_button.h"
#include "functions/global.h"
#include "get_controller/my_pets_controller.h"
#include "log.h"
#include "pages/shop/accessory_grid.h"
#include "pages/shop/save_icon.h"
#include "pages/shop/shop_background.h"
#include "pages/shop/shop_items.h"
#include "platform/continue_for.h"
#include "platform/controller_registry.h"
#include "platform/observe_later.h"
#include "platform/picture_item.h"
#include "platform/tap_area.h"
#include "platform/text_item.h"
#include "rules/pet_view.h"
#include "platform/font_families.h"

namespace {

// Edits one accessory placement, held in the observable m_edited. A change of a combo box or a tap
// on the grid updates the selection and runs loadPet(), which fills the record from the catalogue
// or from defaults and then refreshes the grid and the sliders. Slider moves and drags write
// straight into the record. Each of these paths calls notify(), and the observer redraws the
// preview from the record. Saving sends the record and puts the reply in place of the animal's
// placements in Global::animals.
constexpr qreal kPanelWidth = 200;
constexpr qreal kPanelPadding = 8;
constexpr qreal kGap = 6;
constexpr qreal kFieldHeight = 28;
constexpr qreal kSliderHeight = 22;
constexpr qreal kPreviewMargin = 10;
constexpr qreal kAnimalPictureWidth = 250;
const QColor kWarning{0xF4, 0x43, 0x36};

const char* const kFieldStyle =
    "QComboBox { color: white; background: transparent; border: none;"
    " border-bottom: 1px solid rgba(255, 255, 255, 150); font-size: 14px; padding-left: 2px; }"
    "QComboBox QAbstractItemView { color: black; background: white; }"
    "QSlider { background: transparent; }";

// The proxy takes ownership of the widget, which must come without a parent. The widget is
// returned so that the caller can fill it and connect to it.
template <class Widget>
Widget* onCanvas(Widget* widget, const QRectF& place, QGraphicsItem* parent)
{
    widget->setAttribute(Qt::WA_TranslucentBackground);
    widget->setStyleSheet(QString::fromLatin1(kFieldStyle));
    auto* proxy = new QGraphicsProxyWidget(parent);
    proxy->setWidget(widget);
    proxy->setGeometry(place);
    return widget;
}

// Each value is stored as item data beside its label; the change handlers read it back by index,
// so the order of the entries carries no meaning.
QComboBox* choice(const std::vector<std::pair<QString, QVariant>>& entries, const QRectF& place, QGraphicsItem* parent)
{
    auto* box = onCanvas(new QComboBox, place, parent);
    for (const auto& [label, value] : entries)
        box->addItem(label, value);
    return box;
}

QSlider* slider(int minimum, int maximum, const QRectF& place, QGraphicsItem* parent)
{
    auto* bar = onCanvas(new QSlider(Qt::Horizontal), place, parent);
    bar->setRange(minimum, maximum);
    return bar;
}

// The placement the catalogue holds for exactly this accessory and animal picture.
const bf::PetAccessory* storedPlacement(const bf::PetAccessory& edited)
{
    // The returned pointer reaches into Global::animals, so it must be used before the animal's
    // placements are replaced, as the reply in saveAccessory() does.
    for (const bf::DataAnimal& animal : Global::animals) {
        if (!edited.animal_id || animal.id != *edited.animal_id)
            continue;
        for (const bf::PetAccessory& placement : animal.accessories) {
            // All four keys must agree. An accessory id that is unset on both sides also counts as
            // equal.
            if (placement.accessory_id == edited.accessory_id && placement.animal_id == edited.animal_id
                && placement.animal_stage == edited.animal_stage
                && placement.animal_stage_grow == edited.animal_stage_grow)
                return &placement;
        }
        // The first animal with this id settles the search, even when it has no matching
        // placement.
        return nullptr;
    }
    return nullptr;
}

} // namespace

ShopConfigPage::ShopConfigPage(QWidget* parent)
    : MainScaffold(std::nullopt, parent), m_edited(bf::PetAccessory{.width = 100.0})
{
    // With an empty catalogue no id is chosen here; loadPet() turns an empty id into no animal,
    // and saveAccessory() then refuses to send.
    if (!Global::animals.empty())
        m_selectedAnimal = Global::animals.front().id;

    QGraphicsItem* canvas = body();
    addShopBackground(canvas);
    // FixedImage takes the top before the left: 14 down and 623 across.
    new FixedImage(new CoinsControls, 14, 623, canvas);
    m_grid = new AccessoryGrid([this](int index) { selectIndex(index); });
    new FixedImage(m_grid, 65, 488, canvas);
    buildPanel(canvas);
    new FixedImage(new IconButton(QStringLiteral("assets/images/image87.png"), 40, [] { Global::back(); }), 10, 750,
                   canvas);

    // The preview: the animal picture, its bottom 10 above the canvas' bottom, with the accessory.
    m_preview = new QGraphicsRectItem(canvas);
    m_preview->setPen(Qt::NoPen);
    m_animalPicture = new PictureItem(m_preview);
    m_animalPicture->setWidth(kAnimalPictureWidth);
    // The position depends on the picture's height, so it is worked out now and again whenever the
    // picture reports ready.
    connect(m_animalPicture, &PictureItem::ready, this, [this] { placePreview(); });
    placePreview();

    // Subscribed before the first loadPet(), so that its notify() reaches drawPreview(), and after
    // the preview items that drawPreview() uses exist.
    observeLater(m_edited, this, [this](const bf::PetAccessory&) { drawPreview(); });
    loadPet();
}

// Stacks the controls with a running y and sizes the panel last, when the final y is known.
void ShopConfigPage::buildPanel(QGraphicsItem* canvas)
{
    auto* panel = new QGraphicsRectItem;
    panel->setPen(Qt::NoPen);
    panel->setBrush(QColor(0, 0, 0, 110));
    const qreal inner = kPanelWidth - 2 * kPanelPadding;
    qreal y = kPanelPadding;

    auto* title = new TextItem(tr("Setting"),
                               TextStyle{.family = font_family::quicksand(), .size = 18, .fill = Qt::white}, panel);
    title->setPos(kPanelPadding, y);
    y += title->size().height() + kGap;

    std::vector<std::pair<QString, QVariant>> animals;
    for (const bf::DataAnimal& animal : Global::animals)
        animals.emplace_back(QString::fromStdString(animal.name), QString::fromStdString(animal.id));
    m_animal = choice(animals, QRectF(kPanelPadding, y, inner, kFieldHeight), panel);
    y += kFieldHeight + kGap;

    // The inner width is 200 − 16 = 184, so each half is (184 − 6) / 2 = 89 and the second starts
    // at 8 + 89 + 6 = 103.
    const qreal half = (inner - kGap) / 2;
    m_stage = choice({{tr("Newborn"), 1}, {tr("Teenager"), 2}, {tr("Adult"), 3}},
                     QRectF(kPanelPadding, y, half, kFieldHeight), panel);
    // The record receives the number, not the label: choosing "3-5" stores 1.
    m_growth = choice({{QStringLiteral("0-2"), 0}, {QStringLiteral("3-5"), 1}, {QStringLiteral("6-8"), 2},
                       {QStringLiteral("9"), 3}},
                      QRectF(kPanelPadding + half + kGap, y, half, kFieldHeight), panel);
    y += kFieldHeight + kGap;

    m_width = slider(20, 200, QRectF(kPanelPadding, y, inner, kSliderHeight), panel);
    y += kSliderHeight + kGap;
    m_turn = slider(0, 200, QRectF(kPanelPadding, y, inner, kSliderHeight), panel);
    y += kSliderHeight + kGap;

    m_save = new TapArea([this] { saveAccessory(); }, panel);
    new SaveIcon(kFieldHeight, m_save);
    m_save->setSize(QSizeF(kFieldHeight, kFieldHeight));
    m_save->setPos(kPanelWidth - kPanelPadding - kFieldHeight, y);
    y += kFieldHeight + kPanelPadding;
    panel->setRect(0, 0, kPanelWidth, y);

    // Connected only after the entries and ranges are set. Adding the first entry selects it and
    // setRange(20, 200) lifts the slider from 0 to 20; with the handlers already in place, both
    // would change the record during construction.
    connect(m_animal, &QComboBox::currentIndexChanged, this, [this](int index) {
        m_selectedAnimal = m_animal->itemData(index).toString().toStdString();
        loadPet();
    });
    connect(m_stage, &QComboBox::currentIndexChanged, this, [this](int index) {
        m_selectedStage = m_stage->itemData(index).toInt();
        loadPet();
    });
    connect(m_growth, &QComboBox::currentIndexChanged, this, [this](int index) {
        m_selectedGrowth = m_growth->itemData(index).toInt();
        loadPet();
    });
    connect(m_width, &QSlider::valueChanged, this, [this](int value) {
        // Kept beside the record because loadPet() falls back to it when a selection has no stored
        // width.
        m_widthValue = value;
        m_edited.edit().width = double(value);
        m_edited.notify();
    });
    connect(m_turn, &QSlider::valueChanged, this, [this](int value) {
        m_edited.edit().rotate = double(value);
        m_edited.notify();
    });
    new FixedImage(panel, 65, 270, canvas);
}

// Rebuilds the record for the current selection. The keys are set first because storedPlacement()
// compares them. Unsaved changes to position and turn are lost.
void ShopConfigPage::loadPet()
{
    bf::PetAccessory& edited = m_edited.edit();
    edited.animal_id = m_selectedAnimal.empty() ? std::nullopt : std::optional<std::string>(m_selectedAnimal);
    edited.animal_stage = m_selectedStage;
    edited.animal_stage_grow = m_selectedGrowth;
    // Until something is picked the accessory id stays unset, which saveAccessory() checks for.
    if (m_selected)
        edited.accessory_id = std::string(kShopAccessoryIds[*m_selected]);
    const bf::PetAccessory* stored = storedPlacement(edited);
    // Without a stored width the last one carries over: after 140 on the slider, a new accessory
    // starts at 140, with position and turn at 0.
    edited.width = stored && stored->width ? *stored->width : m_widthValue;
    edited.x = stored ? stored->x.value_or(0) : 0.0;
    edited.y = stored ? stored->y.value_or(0) : 0.0;
    edited.rotate = stored ? stored->rotate.value_or(0) : 0.0;
    m_widthValue = edited.width.value_or(100);
    // Raised before notify(), so that the redraw replaces the accessory item instead of adjusting
    // the previous selection's.
    m_freshAccessory = true;
    m_edited.notify();
    showSelection();
    showSliders();
}

void ShopConfigPage::selectIndex(int index)
{
    // loadPet() indexes kShopAccessoryIds with this value unchecked, so it has to be in range
    // here.
    if (index < 0 || index >= int(kShopAccessoryIds.size()))
        return;
    m_selected = index;
    loadPet();
}

void ShopConfigPage::saveAccessory()
{
    // A copy, so the checks and the request work on the same values.
    const bf::PetAccessory placement = m_edited.value();
    if (!placement.accessory_id) {
        Global::showMessage(tr("Please pick a accessory"), kWarning);
        return;
    }
    if (!placement.animal_id) {
        Global::showMessage(tr("There is no animal to place the accessory on"), kWarning);
        return;
    }
    // The answer is every placement of the animal: it becomes the catalogue's, and the pet's
    // observers redraw every picture of the pet with it.
    const std::string animalId = *placement.animal_id;
    // Only the id is captured, and the animal is looked up again when the reply arrives; if the
    // catalogue no longer holds it, the reply is dropped.
    continueFor(this, API::animals().accessory(placement), [animalId](const std::vector<bf::PetAccessory>& placements) {
        const auto animal = std::find_if(Global::animals.begin(), Global::animals.end(),
                                         [&](const bf::DataAnimal& entry) { return entry.id == animalId; });
        if (animal == Global::animals.end())
            return;
        animal->accessories = placements;
        if (auto* pets = ControllerRegistry::find<MyPetsController>())
            pets->pet.notify();
    });
}

void ShopConfigPage::showSelection()
{
    // An empty m_selected equals no index, so all pictures stay opaque before the first pick.
    for (int index = 0; index < m_grid->itemCount(); ++index)
        m_grid->picture(index)->setOpacity(m_selected == index ? 0.5 : 1.0);
}

void ShopConfigPage::showSliders()
{
    // A stored value outside a slider's range shows at its nearest end; the record keeps it
    // until the slider is moved.
    const QSignalBlocker quietWidth(m_width);
    // Unblocked, setValue() would run the valueChanged handlers, and a stored width of 250 would
    // be overwritten with 200.
    const QSignalBlocker quietTurn(m_turn);
    m_width->setValue(qRound(m_widthValue));
    m_turn->setValue(qRound(m_edited.value().rotate.value_or(0)));
}

void ShopConfigPage::drawPreview()
{
    const bf::PetAccessory& edited = m_edited.value();
    if (!edited.animal_id) {
        // No animal to show: an empty preview.
        delete m_accessory;
        // Both pointers are cleared together; the null m_accessory makes the next draw with an
        // animal and a selection build a new item.
        m_accessory = nullptr;
        m_accessoryPicture = nullptr;
        return;
    }
    const QString address = QString::fromStdString(edited.url(Global::backend()));
    bf::logLine(address.toStdString());
    // Slider moves and drags come through here at each step, so an unchanged address is not set
    // again.
    if (address != m_shownAddress) {
        m_shownAddress = address;
        m_animalPicture->setNetworkAddress(QUrl(address));
    }
    // With nothing picked only the animal shows. The flag can be lowered because selectIndex()
    // raises it again through loadPet().
    if (!m_selected) {
        m_freshAccessory = false;
        return;
    }
    const bf::PictureLayer layer = bf::accessoryLayer(edited);
    const QString key = address + QStringLiteral("_") + QString::fromStdString(edited.accessory_id.value_or(""));
    if (m_freshAccessory || !m_accessory) {
        delete m_accessory;
        m_accessoryPicture = PictureItem::layer(layer);
        FixedImage::Options options{.draggable = true,
                                    .onDrag = [this](qreal left, qreal top) { dragged(left, top); },
                                    .identityKey = key};
        m_accessory = new FixedImage(m_accessoryPicture, layer.y, layer.x, std::move(options), m_preview);
        m_freshAccessory = false;
        return;
    }
    // The existing item is adjusted in place. Drags arrive here through dragged(), and rebuilding
    // would delete the item being dragged.
    if (layer.width)
        m_accessoryPicture->setWidth(*layer.width);
    // The layer's angle is in radians and is converted to degrees: π / 2 becomes 90.
    m_accessoryPicture->setTurn(layer.rotateRadians * 180.0 / std::numbers::pi);
    m_accessory->setInputs(layer.y, layer.x);
    m_accessory->setIdentityKey(key);
}

void ShopConfigPage::placePreview()
{
    // A picture 300 tall starts 310 above the canvas' bottom. The accessory is a child of
    // m_preview and moves along with it.
    m_preview->setPos(kPreviewMargin, Global::targetPlatform.height() - kPreviewMargin - m_animalPicture->size().height());
}

void ShopConfigPage::dragged(qreal left, qreal top)
{
    // The notification leads back to drawPreview(), which updates the same item, since the fresh
    // flag was lowered when that item was built.
    bf::PetAccessory& edited = m_edited.edit();
    edited.x = left;
    edited.y = top;
    m_edited.notify();
}
