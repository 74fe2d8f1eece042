// SPDX-License-Identifier: MIT
#include "pages/login/welcome_page.h"

#include "components/fixed_image.h"
#include "components/form/action_button.h"
#include "functions/global.h"
#include "pages/login/login_page.h"
#include "pages/login/make_account_page.h"
#include "pages/login/play_without_account_page.h"
#include "platform/picture_item.h"
#include "platform/text_item.h"
#include "platform/font_families.h"

namespace {
// Both the title and the buttons are centred on this width: (800 - 480) / 2 puts the title at 160.
constexpr qreal kCanvasWidth = 800;
constexpr qreal kTitleWidth = 480;
constexpr qreal kTitleGap = 6;
constexpr qreal kButtonWidth = 350;
constexpr qreal kButtonGap = 30;
} // namespace

// Graphics items with the same parent and z value are drawn in the order they were added. The
// background therefore has to come first, and the decoration added after the centre column lies
// above the buttons.
WelcomePage::WelcomePage(QWidget* parent) : MainScaffold(std::nullopt, parent)
{
    auto* background = PictureItem::asset(QStringLiteral("assets/v2_images/welcome_bg.png"), std::nullopt, body());
    background->setSize(Global::targetPlatform, PictureItem::Fit::Cover);

    addDecoration("assets/v2_images/welcome_tegiac.png", 180, 133, 26);
    addDecoration("assets/v2_images/welcome_panda.png", 140, 322, 46);
    addDecoration("assets/v2_images/welcome_tho_top.png", 230, 0, 667);
    addDecoration("assets/v2_images/welcome_tho.png", 140, 248, 648);
    addCentreColumn();
    // 250 from the right edge; 20 higher than the design's 240, so the lower print stays clear
    // of the third button's label (the hook of "ả" in Vietnamese).
    addDecoration("assets/v2_images/welcome_vetchan.png", 80, 220, kCanvasWidth - 250 - 80);
}

// The top comes before the left, as FixedImage takes them: the first call draws a picture 180
// wide, 133 down and 26 across.
void WelcomePage::addDecoration(const char* assetPath, qreal width, qreal top, qreal left)
{
    new FixedImage(PictureItem::asset(QString::fromLatin1(assetPath), width), top, left, body());
}

void WelcomePage::addCentreColumn()
{
    auto* title = PictureItem::asset(QStringLiteral("assets/v2_images/welcome_title.png"), kTitleWidth);
    new FixedImage(title, 0, (kCanvasWidth - kTitleWidth) / 2, body());

    // Each top builds on the real height of the part above. A title 200 high puts the first button
    // at 206, and if that is 60 high the second starts at 296.
    qreal top = title->size().height() + kTitleGap;
    // The page is built on the tap and not in advance, so each visit starts with an empty form.
    m_makeAccount = addButton(tr("Make new account"), [] { Global::to(new MakeAccountPage); }, top);
    top += m_makeAccount->size().height() + kButtonGap;
    m_login = addButton(tr("Log in"), [] { Global::to(new LoginPage); }, top);
    top += m_login->size().height() + kButtonGap;
    m_playWithoutAccount =
        addButton(tr("Play with out account"), [] { Global::to(new PlayWithoutAccountPage); }, top);
}

// The left edge follows from the fixed button width, (800 - 350) / 2 = 225, whatever the label's
// length. The button is returned so that the caller can place the next one below it.
ActionButton* WelcomePage::addButton(const QString& label, std::function<void()> onPressed, qreal top)
{
    auto* text = new TextItem(label, TextStyle{.family = font_family::lobsterTwo(), .size = 30});
    auto* button = new ActionButton(text, std::move(onPressed), kButtonWidth);
    new FixedImage(button, top, (kCanvasWidth - kButtonWidth) / 2, body());
    return button;
}
