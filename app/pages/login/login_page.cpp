// SPDX-License-Identifier: MIT
#include "pages/login/login_page.h"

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
// Both field boxes have this width, and it is also the least width of the label-and-box columns.
constexpr qreal kBoxWidth = 400;
constexpr qreal kLabelGap = 5;

TextItem* label(const QString& text)
{
    return new TextItem(text, TextStyle{.family = font_family::lobsterTwo(), .size = 28});
}
// Left edges of the title and of the rainbow. They leave 534 - 273 = 261 units between them, which
// is why a translated title is held to the English width.
constexpr qreal kTitleLeft = 273;
constexpr qreal kRainbowLeft = 534;
} // namespace

// The boxes hold no state of their own: a tap asks for a value, the answer is set on loginName or
// password, and an observer writes it into the box. login() reads those two observables and not
// the boxes, so the mask is never sent.
LoginPage::LoginPage(QWidget* parent) : MainScaffold(std::nullopt, parent)
{
    accountBackground(body());
    // In another language the title is no wider than the English one, so it stays clear of the
    // rainbow as the English does; a smaller title keeps the English one's baseline.
    const TextStyle titleStyle = glowingTitle(font_family::gladiola(), 100);
    // This literal stays out of tr(), because its width is the limit for the translated title.
    const QSizeF english = TextItem(QStringLiteral("Log in"), titleStyle).size();
    auto* title = new TextItem(tr("Log in"), titleStyle);
    title->shrinkToWidth(english.width());
    // A smaller font has a smaller ascent, so from the same top its baseline would sit higher.
    // With ascents of 90 and 72 the shift is 18, and the title starts at -15 instead of -33.
    const qreal baselineShift = QFontMetricsF(titleStyle.font()).ascent() - QFontMetricsF(title->style().font()).ascent();
    new FixedImage(title, -33 + baselineShift, kTitleLeft, body());
    new FixedImage(PictureItem::asset(QStringLiteral("assets/v2_images/new_account_cauvong.png"), 160), 4, kRainbowLeft,
                   body());
    addLoginNameBlock();
    addPasswordBlock();
    addBear();

    m_okay = new OkayButton([this] { login(); });
    new FixedImage(m_okay, 406, 695, body());
    m_back = new IconButton(QStringLiteral("assets/images/image87.png"), 20, [] { Global::back(); });
    new FixedImage(m_back, 0, 760, body());
}

void LoginPage::addLoginNameBlock()
{
    constexpr qreal kTop = 158;
    constexpr qreal kLeft = 58;
    // A column as wide as its wider part, each part centred; the label has 60 on both sides.
    constexpr qreal kLabelIndent = 60;
    TextItem* name = label(tr("Name"));
    // A label 300 wide needs 300 + 120 = 420, so it starts at 58 + 60 = 118 and the 400 box at 58
    // + 10 = 68.
    const qreal width = qMax(kBoxWidth, name->size().width() + 2 * kLabelIndent);
    new FixedImage(name, kTop, kLeft + (width - name->size().width()) / 2, body());

    m_loginNameBox = new FieldBox({.width = kBoxWidth, .fontSize = 30, .textAt = {35, 10}}, [this] { askLoginName(); });
    new FixedImage(m_loginNameBox, kTop + name->size().height() + kLabelGap, kLeft + (width - kBoxWidth) / 2, body());
    observeLater(loginName, this, [box = m_loginNameBox](const QString& text) { box->setShownText(text); });
}

void LoginPage::addPasswordBlock()
{
    constexpr qreal kTop = 268;
    constexpr qreal kLeft = 325;
    constexpr qreal kIndent = 10;
    // The column, indented 10 on both sides, is as wide as its wider part, each part centred.
    TextItem* title = label(tr("Password"));
    // The indent is not part of this width. A label 440 wide starts at 325 + 10 = 335, and the box
    // 20 further right at 355.
    const qreal width = qMax(kBoxWidth, title->size().width());
    new FixedImage(title, kTop, kLeft + kIndent + (width - title->size().width()) / 2, body());

    m_passwordBox = new FieldBox({.width = kBoxWidth, .fontSize = 30, .textAt = {35, 20}, .upsideDown = true},
                                 [this] { askPassword(); });
    new FixedImage(m_passwordBox, kTop + title->size().height() + kLabelGap, kLeft + kIndent + (width - kBoxWidth) / 2,
                   body());
    // The observable keeps the real text and the box gets one asterisk per code unit, so anything
    // that needs the password must read password and not shownText().
    observeLater(password, this, [box = m_passwordBox](const QString& text) { box->setShownText(passwordMask(text)); });

    auto* butterfly = PictureItem::asset(QStringLiteral("assets/v2_images/login_buom.png"), 60);
    butterfly->setTurn(18);
    new FixedImage(butterfly, kTop + 20, kLeft, body());
}

void LoginPage::addBear()
{
    constexpr qreal kTop = 124;
    constexpr qreal kLeft = 350;
    new FixedImage(PictureItem::asset(QStringLiteral("assets/v2_images/login_gau.png"), 142), kTop, kLeft, body());
    // Placed relative to the picture before it, at 166 and 365, so changing kTop or kLeft moves
    // both together.
    new FixedImage(PictureItem::asset(QStringLiteral("assets/v2_images/login_kinh.png"), 110), kTop + 42, kLeft + 15,
                   body());
}

// The sheet opens with the current value, so editing continues from what was entered before.
// Setting loginName is enough to refresh the box, through the observer made in
// addLoginNameBlock().
QFuture<void> LoginPage::askLoginName()
{
    return continueFor(this, Global::showInput(tr("Input your username"), loginName.value()),
                       [this](const QString& text) { loginName.set(text); });
}

// The extra true asks the sheet to obscure the input, as obscureText does in MakeAccountPage. The
// starting value handed over is the real password, not its mask.
QFuture<void> LoginPage::askPassword()
{
    return continueFor(this, Global::showInput(tr("Input your password"), password.value(), true),
                       [this](const QString& text) { password.set(text); });
}

// The guard is taken before the request, so a second tap while one is running returns at once.
// Both a failed login and a failed store must release it, or the button would stay dead. After
// success it stays held, since the whole stack is replaced.
void LoginPage::login()
{
    if (!m_submission.begin())
        return;
    // Sent exactly as typed; the backend judges them.
    continueFor(
        this, API::users().login(loginName.value().toStdString(), password.value().toStdString()),
        [this](const bf::User& user) { enterSignedIn(this, user, [this] { m_submission.end(); }); },
        [this] {
            // The runner has shown the message; the texts stay for another try.
            m_submission.end();
        });
}
