// SPDX-License-Identifier: MIT
#include "pages/about/information_page.h"

#include <QGraphicsRectItem>

#include "components/bordered_text.h"
#include "components/fixed_image.h"
#include "components/icon_button.h"
#include "components/pet_picture.h"
#include "functions/global.h"
#include "get_controller/my_pets_controller.h"
#include "pages/about/page_background.h"
#include "pages/follow_animals/current_animal.h"
#include "pages/follow_animals/video_item.h"
#include "platform/controller_registry.h"
#include "platform/observe_later.h"
#include "platform/picture_item.h"
#include "platform/scroll_area.h"
#include "platform/text_item.h"
#include "platform/font_families.h"

namespace {

// Shows the name, the description and a tile for a pet's animal kind on one board. The constructor
// reads the pet from the registered controller, or takes a default one when there is none, and
// buildBoard() makes the items and picks the tile. Later changes of the pet go to showAnimalOf(),
// which rewrites the texts only and needs the items that buildBoard() made.
constexpr qreal kBoardWidth = 770;
constexpr QPointF kNameAt{0, 161};
constexpr QPointF kRowAt{50, 266};
constexpr QSizeF kRow{650, 200};
constexpr qreal kTileSide = 200;
const QColor kNameOutline{0xFF, 0xE8, 0x65};

// A group of items placed relative to its own corner; it draws nothing itself.
QGraphicsRectItem* group()
{
    auto* item = new QGraphicsRectItem;
    item->setPen(Qt::NoPen);
    return item;
}

// Without a video the tile shows the animal itself, as its pet picture, fitted into the square.
QGraphicsItem* animalTile(const bf::MyPets& pet)
{
    auto* box = group();
    box->setRect(0, 0, kTileSide, kTileSide);
    auto* picture = new PetPicture(box);
    auto fit = [box, picture] {
        const QSizeF size = picture->size();
        if (size.isEmpty())
            return;
        // The smaller ratio keeps the whole picture inside the square. A picture of 400 by 250
        // gives min(0.5, 0.8) = 0.5, so it is drawn 200 by 125 and placed at (0, 37.5). An empty
        // size has returned above, before it could be a divisor.
        const qreal scale = qMin(kTileSide / size.width(), kTileSide / size.height());
        picture->setScale(scale);
        picture->setPos((kTileSide - size.width() * scale) / 2, (kTileSide - size.height() * scale) / 2);
        box->update();
    };
    // Connected before show(), so that a size change during that call is caught; the direct fit()
    // below covers a size that is already known. With the picture as context object the connection
    // ends with it, and the captured box is its parent.
    QObject::connect(picture, &PetPicture::sizeChanged, picture, fit);
    picture->show(bf::PetView(pet, Global::catalogue(), Global::backend()).bindedAccessoriesQuiz());
    fit();
    return box;
}

} // namespace

InformationPage::InformationPage(QWidget* parent) : MainScaffold(std::nullopt, parent)
{
    QGraphicsItem* canvas = body();
    pageBackground(canvas);
    m_title = new TextItem(tr("Infomation"), TextStyle{.family = font_family::kumarOneOutline(), .size = 53});
    new FixedImage(m_title, 18, 221, canvas);

    MyPetsController* controller = ControllerRegistry::find<MyPetsController>();
    const bf::MyPets pet = controller ? controller->pet.value() : bf::MyPets{};
    buildBoard(canvas, pet);
    // Follows the pet only after buildBoard(), because showAnimalOf() uses the text items without
    // testing them. With no controller the page stays on the default pet.
    if (controller)
        observeLater(controller->pet, this, [this](const bf::MyPets& changed) { showAnimalOf(changed); });

    m_close = new IconButton(QStringLiteral("assets/images/image87.png"), 20, [] { Global::back(); });
    new FixedImage(m_close, 0, 750, canvas);
}

void InformationPage::buildBoard(QGraphicsItem* canvas, const bf::MyPets& pet)
{
    auto* board = group();
    PictureItem::asset(QStringLiteral("assets/v2_images/information_broad.png"), kBoardWidth, board);

    m_name = new BorderedText(new TextItem(QString(), TextStyle{.family = font_family::noot(), .size = 80}),
                              kNameOutline, 5, Qt::RoundCap, Qt::RoundJoin, board);
    // The words exist twice, as fill and as outline, and both copies need the same limits to stay
    // on top of each other.
    for (TextItem* copy : {m_name->text(), m_name->outline()}) {
        copy->setMaxLines(1);
        copy->setWrapWidth(kBoardWidth);
        copy->setAlignment(Qt::AlignHCenter);
    }
    m_name->setPos(kNameAt);

    m_infoArea = new ScrollArea(QSizeF(kRow.width() - kTileSide, kRow.height()), board);
    m_infoArea->setPos(kRowAt);
    m_info = new TextItem(QString(), TextStyle{.family = font_family::quicksand(), .size = 23,
                                                .weight = QFont::Bold, .lineHeight = 1.3},
                          m_infoArea->content());
    // Room for the scroll bar at the right edge.
    m_info->setWrapWidth(m_infoArea->size().width() - 12);

    const bf::DataAnimal animal = animalOf(pet);
    // The test also guards front(), which must not be called on an empty list.
    if (animal.videos.empty()) {
        m_tile = animalTile(pet);
    } else {
        m_video = new VideoItem(QString::fromStdString(animal.videos.front()), QSizeF(kTileSide, kTileSide));
        m_tile = m_video;
    }
    m_tile->setParentItem(board);
    // 50 + 650 - 200 = 500, which is where the description area, 450 wide from 50, ends.
    m_tile->setPos(kRowAt.x() + kRow.width() - kTileSide, kRowAt.y());

    showAnimalOf(pet);
    // The board starts 21 above the canvas, and its items are placed relative to it: the name at
    // 161 appears at 140.
    new FixedImage(board, -21, 16, canvas);
}

void InformationPage::showAnimalOf(const bf::MyPets& pet)
{
    const bf::DataAnimal animal = animalOf(pet);
    const QString name = QString::fromStdString(animal.name);
    m_name->text()->setText(name);
    m_name->outline()->setText(name);
    m_info->setText(QString::fromStdString(animal.info));
    // The offset was set for the previous text, whose height may differ, so it is applied again
    // once the new text is in.
    m_infoArea->scrollTo(m_infoArea->offset());
}
