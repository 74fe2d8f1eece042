// SPDX-License-Identifier: MIT
#include "pages/login/play_without_account_page.h"

#include <QGraphicsRectItem>

#include "components/fixed_image.h"
#include "components/form/action_button.h"
#include "components/form/input_field.h"
#include "functions/global.h"
#include "get_controller/user_controller.h"
#include "pages/login/account_background.h"
#include "pages/login/choose_animal_page.h"
#include "pages/login/glowing_title.h"
#include "platform/controller_registry.h"
#include "platform/picture_item.h"
#include "platform/tap_area.h"
#include "platform/text_item.h"
#include "platform/continue_for.h"
#include "platform/font_families.h"

namespace {

constexpr qreal kCardWidth = 430;
constexpr qreal kCardMarginX = 25;
constexpr qreal kCardMarginY = 10;
constexpr qreal kTitleSize = 73;
constexpr qreal kTitleLineHeight = 0.8;
constexpr qreal kMarkedTitleLineHeight = 1.1;

// An empty result means there is nothing to complain about. Just emptiness is tested, so a text of
// one space counts as a name.
QString nameMessage(const QString& text)
{
    return text.isEmpty() ? PlayWithoutAccountPage::tr("Please input your name") : QString();
}

} // namespace

// The page shares ownership of a controller that starts with a blank user. showInput() writes the
// name into it, submit() checks the field, and later screens get the name from the registry and
// not from this page.
PlayWithoutAccountPage::PlayWithoutAccountPage(QWidget* parent)
    : MainScaffold(std::nullopt, parent), m_userController(std::make_shared<UserController>(bf::User{}))
{
    ControllerRegistry::put(m_userController);
    QGraphicsItem* canvas = body();
    const qreal canvasWidth = Global::targetPlatform.width();

    accountBackground(canvas);

    // The centre column, each part centred on the canvas' middle.
    qreal y = 15;
    // Two lines 0.8 of the size apart. Marks above the second line (Vietnamese) would meet the
    // tails of the first: such a title gets its lines further apart at a smaller size, in the
    // same height, so the column below stays where it is.
    const QString titleText = tr("Play without\naccount!");
    TextStyle titleStyle = glowingTitle(font_family::gladiola(), kTitleSize);
    titleStyle.lineHeight = kTitleLineHeight;
    if (carriesMarks(titleText)) {
        // 73 * 0.8 / 1.1 is about 53.1, and 53.1 * 1.1 gives back the 58.4 units per line that 73
        // * 0.8 has.
        titleStyle = glowingTitle(font_family::gladiola(), kTitleSize * kTitleLineHeight / kMarkedTitleLineHeight);
        titleStyle.lineHeight = kMarkedTitleLineHeight;
    }
    auto* title = new TextItem(titleText, titleStyle);
    title->setAlignment(Qt::AlignHCenter);
    // The title's own measured width becomes its wrap width, which gives the shorter line a box to
    // be centred in.
    title->setWrapWidth(title->size().width());
    new FixedImage(title, y, (canvasWidth - title->size().width()) / 2, canvas);
    y += title->size().height();

    auto* prompt = new TextItem(tr("Enter your name..."),
                                TextStyle{.family = font_family::moreSugar(), .size = 45});
    new FixedImage(prompt, y, (canvasWidth - prompt->size().width()) / 2, canvas);
    y += prompt->size().height();

    // The name card: the frame, the close area at its top right, the name field.
    auto* card = new QGraphicsRectItem;
    card->setPen(Qt::NoPen);
    auto* frame = PictureItem::asset(QStringLiteral("assets/images/image31.png"), kCardWidth);
    new FixedImage(frame, kCardMarginY, kCardMarginX, card);
    // The frame with its margins makes the card 430 + 2 * 25 = 480 wide. Positions inside the card
    // count from this outer corner, not from the frame's.
    const QSizeF cardSize(kCardWidth + 2 * kCardMarginX, frame->size().height() + 2 * kCardMarginY);
    card->setRect(QRectF(QPointF(0, 0), cardSize));
    m_close = new TapArea([] { Global::back(); });
    m_close->setSize(QSizeF(40, 38));
    // Starts at 480 - 25 - 40 = 415 and ends at 455, flush with the right edge of the frame.
    new FixedImage(m_close, 10, cardSize.width() - 25 - 40, card);
    const TextStyle nameStyle{.family = font_family::shantellSans(), .size = 30, .weight = QFont::Bold};
    // With 50 left free on both sides the field is 380 wide. It takes nameMessage as its check,
    // and a tap on it opens the input sheet through showInput().
    m_nameField = new InputField(cardSize.width() - 50 - 50, tr("Input your name"),
                                 InputField::Look{.text = nameStyle,
                                                  .hint = hintStyleFor(nameStyle),
                                                  .cornerRadius = 35},
                                 nameMessage, [this] { showInput(); });
    new FixedImage(m_nameField, 92, 50, card);
    new FixedImage(card, y, (canvasWidth - cardSize.width()) / 2, canvas);
    y += cardSize.height();

    auto* label = new TextItem(tr("Okay!"), TextStyle{.family = font_family::lobsterTwo(), .size = 30});
    m_okay = new ActionButton(label, [this] { submit(); }, 400, QColor(Qt::black));
    new FixedImage(m_okay, y, (canvasWidth - 400) / 2, canvas);

    auto* leftLeaves = PictureItem::asset(QStringLiteral("assets/v2_images/no_account_deco.png"), 380);
    // The same picture serves both sides, turned half a turn apart. The left one begins outside
    // the canvas, at -138.
    leftLeaves->setTurn(270);
    new FixedImage(leftLeaves, 220, -138, canvas);
    auto* rightLeaves = PictureItem::asset(QStringLiteral("assets/v2_images/no_account_deco.png"), 380);
    rightLeaves->setTurn(90);
    new FixedImage(rightLeaves, 220, 561, canvas);
    new FixedImage(PictureItem::asset(QStringLiteral("assets/v2_images/no_account_bottom.png"), 220), 465, 291, canvas);
}

PlayWithoutAccountPage::~PlayWithoutAccountPage()
{
    // The entry is removed by the address of this page's own controller. Left in place, it would
    // let a later lookup find the name entered on a page that is gone.
    ControllerRegistry::remove(m_userController.get());
}

void PlayWithoutAccountPage::showInput()
{
    continueFor(this, Global::showInput(tr("Input your name"), m_nameField->text()),
                [this](const QString& text) {
                    // The text must be set before validate(), which judges what the field holds,
                    // so that the message fits the new name.
                    m_nameField->setText(text);
                    m_nameField->validate();
                    // An empty answer is stored here too; submit() is what stops it. notify()
                    // follows the edit so that observers see the new name.
                    m_userController->user.edit().fullName = text.toStdString();
                    m_userController->user.notify();
                });
}

// Nothing is handed to the next page, because the name already sits in the registered controller.
// The animal choice is pushed on top, so this page and its controller live on beneath it.
void PlayWithoutAccountPage::submit()
{
    if (!m_nameField->validate())
        return;
    Global::to(new ChooseAnimalPage);
}
