// SPDX-License-Identifier: MIT
#include "pages/about/my_class_page.h"

#include <QGraphicsPathItem>
#include <QGraphicsRectItem>

#include "components/fixed_image.h"
#include "components/form/action_button.h"
#include "components/form/input_field.h"
#include "components/icon_button.h"
#include "functions/class_reporting.h"
#include "functions/global.h"
#include "pages/about/profile_row.h"
#include "pages/login/account_background.h"
#include "pages/login/glowing_title.h"
#include "pages/login/make_account_page.h"
#include "platform/continue_for.h"
#include "platform/dialog_layer.h"
#include "platform/font_registry.h"
#include "platform/picture_item.h"
#include "platform/tap_area.h"
#include "platform/text_item.h"
#include "platform/font_families.h"

namespace {

// The content area, as on the profile screen: from top 150 and left 60, 620 wide.
constexpr qreal kTop = 150;
constexpr qreal kLeft = 60;
constexpr qreal kWidth = 620;
constexpr qreal kGap = 25;
// The links sit where the profile screen's first link sits.
constexpr qreal kLinkTop = 392;
constexpr qreal kJoinWidth = 150;
// The title keeps clear of the close button at left 649.
constexpr qreal kTitleRight = 640;
// The largest size; the constructor lowers it for a title that is too wide.
constexpr qreal kTitleSize = 100;

TextStyle noteStyle()
{
    return TextStyle{.family = font_family::arturo(), .size = 28, .lineHeight = 1.1};
}

// Gives the complaint about a code, where an empty string means that it is accepted. A code of
// spaces alone counts as empty. The code field gets this as its check, and join() goes on only
// when that check passes.
QString codeMessage(const QString& code)
{
    return code.trimmed().isEmpty() ? MyClassPage::tr("Type the class code first.") : QString();
}

} // namespace

// Makes the parts that stay for the page's whole life: background, frame, title and close button.
// What depends on the account and the class lives under m_content, which rebuild() replaces as a
// whole.
MyClassPage::MyClassPage(QWidget* parent) : MainScaffold(std::nullopt, parent)
{
    QGraphicsItem* canvas = body();
    accountBackground(canvas);

    auto* frame = PictureItem::asset(QStringLiteral("assets/v2_images/profile_khung.png"), std::nullopt);
    // The size leaves 30 free at the left and right and 20 at the top and bottom, matching the
    // position given below.
    frame->setSize(QSizeF(Global::targetPlatform.width() - 2 * 30, Global::targetPlatform.height() - 2 * 20));
    new FixedImage(frame, 20, 30, canvas);

    // Centred on the canvas, made smaller when a language's words would reach the close button.
    auto* title = new TextItem(tr("My class"), glowingTitle(font_family::gladiola(), kTitleSize));
    // A centred title reaches equally far to both sides, so it may be twice as wide as the stretch
    // from the canvas middle to 640. On a canvas 800 wide that would be 2 * (640 - 400) = 480, and
    // a title measuring 600 at size 100 would be set at 80.
    const qreal room = 2 * (kTitleRight - Global::targetPlatform.width() / 2);
    if (title->size().width() > room)
        title->setStyle(glowingTitle(font_family::gladiola(), kTitleSize * room / title->size().width()));
    // The width is read again here, since the title may just have been made smaller.
    new FixedImage(title, 9, (Global::targetPlatform.width() - title->size().width()) / 2, canvas);

    m_back = new IconButton(QStringLiteral("assets/images/image87.png"), 60, [] { Global::back(); });
    new FixedImage(m_back, 52, 649, canvas);

    m_classChanges = ClassReporting::instance().schoolClass.subscribe([this](const auto&) { rebuild(); });
    rebuild();
}

// Throws the old content away and builds the one for the present state. Deleting m_content deletes
// its child items too, so the pointers to them are cleared, and the builder then sets those it
// uses. askForCode() and join() take a null m_codeField to mean that there is no field now.
void MyClassPage::rebuild()
{
    delete m_content;
    m_note = nullptr;
    m_codeField = nullptr;
    m_joinButton = nullptr;
    m_className = nullptr;
    m_teacher = nullptr;
    m_leaveLink = nullptr;
    m_makeAccountLink = nullptr;
    // Join and Leave both give up when m_action.begin() refuses, so an action left running would
    // block the new content.
    m_action.end();

    m_content = new QGraphicsRectItem;
    m_content->setPen(Qt::NoPen);
    new FixedImage(m_content, 0, 0, body());

    // The account is tested before the class, so a class that is still held is not shown to a
    // player without a token. No user at all counts as having no account.
    if (!Global::user || !Global::user->hasToken())
        buildWithoutAccount();
    else if (!ClassReporting::instance().schoolClass.value())
        buildNoClass();
    else
        buildInClass();
}

TextItem* MyClassPage::addNote(const QString& text, qreal top)
{
    auto* note = new TextItem(text, noteStyle(), m_content);
    // Set before the note is returned, because buildNoClass() places the code field by the wrapped
    // height.
    note->setWrapWidth(kWidth);
    note->setPos(kLeft, top);
    return note;
}

void MyClassPage::buildWithoutAccount()
{
    m_state = State::WithoutAccount;
    m_note = addNote(tr("Only a player with an account can join a class: that is how your teacher knows which "
                        "answers are yours. Make an account: your pet can come along."),
                     kTop);
    m_makeAccountLink = new TapArea([] { Global::to(new MakeAccountPage); }, m_content);
    const auto* words = new TextItem(tr("Make an account"), profile_row::linkStyle(profile_row::kLinkBlue),
                                     m_makeAccountLink);
    // The tap area takes the size of its words, so it grows with a longer translation.
    m_makeAccountLink->setSize(words->size());
    m_makeAccountLink->setPos(kLeft, kLinkTop);
}

void MyClassPage::buildNoClass()
{
    m_state = State::NoClass;
    m_note = addNote(tr("Ask your teacher for the class code and type it here."), kTop);
    // A note 60 high would put the field at 150 + 60 + 25 = 235.
    const qreal fieldTop = kTop + m_note->size().height() + kGap;

    const TextStyle codeStyle = profile_row::rowStyle();
    // The field gets 620 - 150 - 20 = 450, so it ends at 510 and the Join button starts at 530.
    // Its callback opens the input through askForCode().
    m_codeField = new InputField(kWidth - kJoinWidth - 20, tr("Class code"),
                                 InputField::Look{.text = codeStyle, .hint = hintStyleFor(codeStyle), .cornerRadius = 10},
                                 codeMessage, [this] { askForCode(); }, m_content);
    m_codeField->setPos(kLeft, fieldTop);

    m_joinButton = new ActionButton(new TextItem(tr("Join"), TextStyle{.family = font_family::arturo(), .size = 30,
                                                                        .weight = QFont::Bold}),
                                    [this] { join(); }, kJoinWidth, Qt::black, std::nullopt, m_content);
    // Level with the field's box.
    m_joinButton->setPos(kLeft + kWidth - kJoinWidth,
                         fieldTop + (m_codeField->boxRect().height() - m_joinButton->size().height()) / 2);
}

void MyClassPage::buildInClass()
{
    m_state = State::InClass;
    // Read without a test: rebuild() comes here only while a class is held, and another caller
    // would have to make sure of that too.
    const bf::SchoolClass joined = *ClassReporting::instance().schoolClass.value();
    qreal top = kTop;
    QGraphicsPathItem* name =
        profile_row::make(tr("Class"), QString::fromStdString(joined.name), &m_className, kWidth);
    name->setParentItem(m_content);
    name->setPos(kLeft, top);
    // Each row moves the next one down by its own height and the gap: a row 50 high takes top from
    // 150 to 225.
    top += name->path().boundingRect().height() + kGap;
    QGraphicsPathItem* teacher =
        profile_row::make(tr("Teacher"), QString::fromStdString(joined.teacher), &m_teacher, kWidth);
    teacher->setParentItem(m_content);
    teacher->setPos(kLeft, top);
    top += teacher->path().boundingRect().height() + kGap;
    m_note = addNote(tr("Your teacher sees your answers in the quiz, to plan the next lesson."), top);

    m_leaveLink = new TapArea([this] { handleLeave(); }, m_content);
    const auto* words = new TextItem(tr("Leave the class"), profile_row::linkStyle(profile_row::kDeleteRed),
                                     m_leaveLink);
    m_leaveLink->setSize(words->size());
    // The link's top is fixed at 392 while the rows and the note grow down from 150, so longer
    // texts have to end above it.
    m_leaveLink->setPos(kLeft, kLinkTop);
}

void MyClassPage::askForCode()
{
    if (!m_codeField)
        return;
    continueFor(this, Global::showInput(tr("Class code"), m_codeField->text()), [this](const QString& text) {
        // The class may have changed while the input was open, and rebuild() then leaves either no
        // field or a new one. Reading the member again avoids using a deleted field.
        if (!m_codeField)
            return;
        // Trimmed here, so that join() sends the code without spaces around it; validating at once
        // updates the field's message.
        m_codeField->setText(text.trimmed());
        m_codeField->validate();
    });
}

void MyClassPage::join()
{
    // begin() comes last, because a missing field or a refused code returns without calling end()
    // and would otherwise leave the action running.
    if (!m_codeField || !m_codeField->validate() || !m_action.begin())
        return;
    // Success rebuilds the screen as the class arrives; a wrong or closed code has been shown by
    // the request runner, and the code stays to be corrected.
    continueFor(this, ClassReporting::instance().join(m_codeField->text()), [this] { m_action.end(); },
                [this] { m_action.end(); });
}

void MyClassPage::handleLeave()
{
    QWidget* window = Global::window();
    if (!window)
        return;
    DialogLayer::Content question;
    question.title = tr("Leave the class?");
    question.text = tr("Your teacher will no longer see your answers. You can join again with the class code.");
    question.textColor = Global::messageTextColor;
    // The order matters: the answer is compared with an index into this list, and buttonColors
    // follows the same order.
    question.buttons = {tr("Cancel"), tr("Leave")};
    question.titleFont = FontRegistry::font(font_family::arturo(), 40);
    question.textFont = FontRegistry::font(font_family::arturo(), 30);
    question.buttonFont = FontRegistry::font(font_family::arturo(), 30);
    question.buttonColors = {QColor(), profile_row::kDeleteRed};
    // Only index 1, the Leave button, goes on; with another answer the player stays in the class.
    continueFor(this, DialogLayer::ask(window, question), [this](int chosen) {
        if (chosen == 1)
            leave();
    });
}

// Runs after the question has been answered with Leave. The action ends on success and on failure
// alike, so that the link can be used again. Nothing is redrawn here: the page follows the change
// of schoolClass through its subscription.
void MyClassPage::leave()
{
    if (!m_action.begin())
        return;
    continueFor(this, ClassReporting::instance().leave(), [this] { m_action.end(); }, [this] { m_action.end(); });
}
