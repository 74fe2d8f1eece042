// SPDX-License-Identifier: MIT
#include "pages/login/make_account_page.h"

#include <limits>

#include <QFontMetricsF>

#include "api/api.h"
#include "api/services/users_provider.h"
#include "components/fixed_image.h"
#include "components/icon_button.h"
#include "functions/get_data_api.h"
#include "functions/global.h"
#include "pages/login/account_background.h"
#include "pages/login/field_box.h"
#include "pages/login/glowing_title.h"
#include "pages/login/okay_button.h"
#include "pages/login/sign_in.h"
#include "platform/observe_later.h"
#include "platform/picture_item.h"
#include "platform/text_item.h"
#include "platform/continue_for.h"
#include "platform/font_families.h"

namespace {
constexpr qreal kBoxWidth = 312;
constexpr qreal kLabelGap = 5;

// Room kept between the marks under one title line and those over the next (canvas units).
constexpr qreal kMarksGap = 2;

// What the caller needs to stack another line below: the next top is this top plus height, and the
// next inkAbove is inkBottom.
struct PlacedLine {
    qreal height;    // the line's, with how far it moved down
    qreal inkBottom; // where its letters end, marks under them included
};

// Places `text` as a line exactly `fontSize` tall (line height 1.0): the glyphs keep their
// proportions of ascent and descent inside that line. Where the line above reaches down to
// `inkAbove` (a dot under a letter) and this one's marks reach up to it, this line moves down.
PlacedLine placeTightLine(TextItem* text, qreal top, qreal left, QGraphicsItem* parent,
                          qreal inkAbove = -std::numeric_limits<qreal>::infinity())
{
    const QFontMetricsF metrics(text->style().font());
    const qreal fontSize = text->style().size;
    // Splits the line in the ratio of ascent to descent. With size 80, ascent 90 and descent 30
    // the baseline lies 80 * 90 / 120 = 60 below top, so the item, whose own baseline is 90 down,
    // starts at top - 30.
    const qreal baseline = fontSize * metrics.ascent() / (metrics.ascent() + metrics.descent());
    const qreal tight = top + baseline - metrics.ascent();
    // The ink rectangle is relative to the item, so subtracting its top gives the position at
    // which the ink begins kMarksGap below inkAbove. With inkAbove 300 and an ink top of 4, y is
    // at least 298. The default of minus infinity lets the tight position win.
    const qreal y = qMax(tight, inkAbove + kMarksGap - text->inkRect().top());
    new FixedImage(text, y, left, parent);
    return {fontSize + y - tight, y + text->inkRect().bottom()};
}

// The form's checks are written in the core library; their messages are shown in the player's language.
QString validationText(const std::string& message)
{
    if (message == bf::kRequiredFieldsMessage)
        return MakeAccountPage::tr("Please input all required fields");
    if (message == bf::kPasswordMismatchMessage)
        return MakeAccountPage::tr("Password and confirm password do not match");
    // A message that matches neither constant is shown untranslated, as the core library words it.
    return QString::fromStdString(message);
}

// A field that is unset and one that holds an empty string both show as empty text.
QString shown(const std::optional<std::string>& value, bool obscureText)
{
    const QString text = value ? QString::fromStdString(*value) : QString();
    return obscureText ? passwordMask(text) : text;
}
} // namespace

// Each row gives label, field, hint, masking, top and left. QT_TRANSLATE_NOOP only marks a text
// for the translation tools; the lookup happens through tr() in addBlock() and ask(). A row's
// index is also its box's index in m_boxes, so a fifth row means raising the 4 here, in both
// header arrays and in the loop of box().
const MakeAccountPage::Block MakeAccountPage::kBlocks[4] = {
    {QT_TRANSLATE_NOOP("MakeAccountPage", "Name ( do not use your usual name )"), &bf::UsersRegister::fullName, QT_TRANSLATE_NOOP("MakeAccountPage", "Input your name"), false, 320, 24},
    {QT_TRANSLATE_NOOP("MakeAccountPage", "Login name"), &bf::UsersRegister::username, QT_TRANSLATE_NOOP("MakeAccountPage", "Input your username"), false, 68, 359},
    {QT_TRANSLATE_NOOP("MakeAccountPage", "Create your own password"), &bf::UsersRegister::password, QT_TRANSLATE_NOOP("MakeAccountPage", "Input your pasword"), true, 182, 382},
    {QT_TRANSLATE_NOOP("MakeAccountPage", "Enter your password one more time"), &bf::UsersRegister::rePassword, QT_TRANSLATE_NOOP("MakeAccountPage", "Confirm your pasword"), true, 297, 423},
};

// The four boxes share the one form in controller: ask() stores an answer there, each box's
// observer reads its field back, and createAccount() checks and sends the same form.
MakeAccountPage::MakeAccountPage(QWidget* parent) : MainScaffold(std::nullopt, parent)
{
    accountBackground(body());
    m_okay = new OkayButton([this] { createAccount(); });
    new FixedImage(m_okay, 405, 698, body());
    addTitle();
    for (const Block& block : kBlocks)
        addBlock(block);
    m_back = new IconButton(QStringLiteral("assets/images/image87.png"), 20, [] { Global::back(); });
    new FixedImage(m_back, 0, 750, body());
}

void MakeAccountPage::addTitle()
{
    constexpr qreal kTop = 70;
    constexpr qreal kLeft = 78;
    auto* rainbow = PictureItem::asset(QStringLiteral("assets/v2_images/new_account_cauvong.png"), 160);
    auto* makeA = new TextItem(tr("Make a"), glowingTitle(font_family::gladiola(), 80));
    auto* newAccount = new TextItem(tr("NEW ACCOUNT"), glowingTitle(font_family::impact(), 30));

    // A column as wide as its widest part, each part centred in it.
    const qreal width = qMax(rainbow->size().width(), qMax(makeA->size().width(), newAccount->size().width()));
    qreal top = kTop;
    new FixedImage(rainbow, top, kLeft + (width - rainbow->size().width()) / 2, body());
    top += rainbow->size().height();
    // Both title lines are set tight, 80 and 30 units tall. With a rainbow 100 high the second
    // starts at 70 + 100 + 80 = 250, unless marks under the first push it down.
    const PlacedLine first = placeTightLine(makeA, top, kLeft + (width - makeA->size().width()) / 2, body());
    placeTightLine(newAccount, top + first.height, kLeft + (width - newAccount->size().width()) / 2, body(),
                   first.inkBottom);
}

void MakeAccountPage::addBlock(const Block& block)
{
    auto* label = new TextItem(tr(block.label),
                               TextStyle{.family = font_family::lobsterTwo(), .size = 26});
    // A column as wide as its wider part, the label and the box each centred in it.
    const qreal width = qMax(kBoxWidth, label->size().width());
    // A label 400 wide starts at block.left itself, and the 312 box below it sits (400 - 312) / 2
    // = 44 further right.
    new FixedImage(label, block.top, block.left + (width - label->size().width()) / 2, body());
    new FixedImage(buildInput(block), block.top + label->size().height() + kLabelGap,
                   block.left + (width - kBoxWidth) / 2, body());
}

FieldBox* MakeAccountPage::buildInput(const Block& block)
{
    // Asterisks are drawn in the upper part of a line; masked text starts 6 units lower than plain
    // text, at 14 instead of 8.
    const FieldBox::Look look{.width = kBoxWidth,
                              .fontSize = 25,
                              .textAt = {35, block.obscureText ? 14.0 : 8.0},
                              .upsideDown = false};
    const Field field = block.field;
    auto* fieldBox = new FieldBox(look, [this, field] { ask(field); });
    // The index comes from the address, so block must be a reference to an element of kBlocks. A
    // copy made anywhere on the way from the constructor would break this.
    m_boxes[&block - kBlocks] = fieldBox;
    // Each box watches the whole form, so a change to one field refreshes all four boxes, each
    // from its own field.
    observeLater(controller.usersRegister, this,
                 [fieldBox, field, obscure = block.obscureText](const bf::UsersRegister& form) {
                     fieldBox->setShownText(shown(form.*field, obscure));
                 });
    return fieldBox;
}

// The pointer to member serves as the key. A field without a row in kBlocks gives null.
FieldBox* MakeAccountPage::box(Field field) const
{
    for (int i = 0; i < 4; ++i)
        if (kBlocks[i].field == field)
            return m_boxes[i];
    return nullptr;
}

// The field must be one of the four in kBlocks, since its row supplies the hint and the masking.
QFuture<void> MakeAccountPage::ask(Field field)
{
    const Block* block = nullptr;
    for (const Block& candidate : kBlocks)
        if (candidate.field == field)
            block = &candidate;
    const std::optional<std::string>& value = controller.usersRegister.value().*field;
    return continueFor(this,
                       Global::showInput(tr(block->hint),
                                         value ? QString::fromStdString(*value) : QString(), block->obscureText),
                       [this, field](const QString& text) {
                           // The form is read again when the answer arrives, so changes made to
                           // other fields since the tap are kept. An empty answer is stored as a
                           // set but empty string, not as an unset field.
                           bf::UsersRegister form = controller.usersRegister.value();
                           form.*field = text.toStdString();
                           controller.updateDisplay(form);
                       });
}

// Validation comes before the guard, so a rejected form leaves nothing to release. Once begin()
// has succeeded, each failing path has to end the guard, including those in login().
void MakeAccountPage::createAccount()
{
    const bf::UsersRegister& form = controller.usersRegister.value();
    if (const std::optional<std::string> message = form.getValidate()) {
        Global::showMessage(validationText(*message), Global::redAccent);
        return;
    }
    if (!m_submission.begin())
        return;
    // Unset values become empty strings so that the pair can be compared; before any registration
    // m_registered is empty and equals no pair. After registering "kim" with "abc" and failing to
    // log in, another tap with the same two goes straight to login(), while "abd" registers again.
    // The display name plays no part in this.
    const std::pair<std::string, std::string> account{form.username.value_or(""), form.password.value_or("")};
    if (m_registered == account) {
        login();
        return;
    }
    continueFor(
        this, API::users().register_(form),
        [this, account](const std::optional<bf::Json>&) {
            // Remembered before the login starts, so the account counts as registered even if that
            // login fails. The guard stays held from the registration into the login.
            m_registered = account;
            login();
        },
        [this] {
            // The runner has shown the message; every value stays for another try.
            m_submission.end();
        });
}

// Runs with the guard already held by createAccount(). A refused login and a user that could not
// be stored both release it, which allows another tap.
void MakeAccountPage::login()
{
    const bf::UsersRegister& form = controller.usersRegister.value();
    continueFor(
        this, API::users().login(form.username, form.password),
        [this](const bf::User& user) { enterNewAccount(this, user, [this] { m_submission.end(); }); },
        [this] { m_submission.end(); });
}
