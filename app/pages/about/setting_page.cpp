// SPDX-License-Identifier: MIT
#include "pages/about/setting_page.h"

#include <QGraphicsRectItem>

#include "components/fixed_image.h"
#include "components/stock_icon.h"
#include "functions/global.h"
#include "functions/local_state_startup.h"
#include "get_controller/setting_controller.h"
#include "pages/about/profile_page.h"
#include "pages/login/account_background.h"
#include "platform/controller_registry.h"
#include "platform/observe_later.h"
#include "platform/picture_item.h"
#include "platform/tap_area.h"
#include "platform/text_item.h"
#include "platform/font_families.h"

namespace {
// Builds the settings screen and ties each switch to a flag of the shared SettingController. The
// constructor finds the controller first, since each row reads its flag while being built, then
// places the title, the links and the two columns of rows. A tap only asks the controller to
// toggle; the picture changes when the flag reports its new value. So the screen keeps no on/off
// state of its own, and a flag changed elsewhere shows here too.
constexpr qreal kIconSize = 115;
constexpr qreal kIconGap = 20;
constexpr qreal kSwitchWidth = 110;
// The right column, under the profile link: smaller rows, each with its name after the switch.
constexpr qreal kRightColumn = 330;
constexpr qreal kNamedIconSize = 90;
constexpr qreal kNamedSwitchWidth = 100;
constexpr qreal kNameSize = 28;
// What remains for the name after the icon, the switch, both gaps and a margin of 20 on the right:
// 800 - 20 - 330 - 90 - 100 - 40 = 220.
constexpr qreal kNameWidth = 800 - 20 - kRightColumn - kNamedIconSize - kNamedSwitchWidth - 2 * kIconGap;
} // namespace

QString SettingPage::switchAsset(bool on)
{
    return on ? QStringLiteral("assets/v2_images/icons8-toggle-on-80.png")
              : QStringLiteral("assets/v2_images/icons8-switch-80.png");
}

SettingPage::SettingPage(QWidget* parent) : MainScaffold(std::nullopt, parent)
{
    // Must come before the rows: switchRow dereferences this pointer.
    m_settings = ControllerRegistry::find<SettingController>();
    if (!m_settings) {
        // Start-up registers it; should it be missing, the switches start from what is stored.
        startLocalState();
        m_settings = ControllerRegistry::find<SettingController>();
    }

    QGraphicsItem* canvas = body();
    accountBackground(canvas);
    new FixedImage(PictureItem::asset(QStringLiteral("assets/v2_images/cauvong.png"), 100), 32, 162, canvas);
    new FixedImage(new TextItem(tr("SETTING"), TextStyle{.family = font_family::moreSugar(), .size = 50}),
                   14, 280, canvas);

    m_close = new TapArea([] { Global::back(); });
    PictureItem::asset(QStringLiteral("assets/images/image87.png"), 50, m_close);
    new FixedImage(m_close, 20, 719, canvas);

    m_profileLink = new TapArea([] { Global::to(new ProfilePage); });
    new TextItem(tr("Edit profile"),
                 TextStyle{.family = font_family::arturo(), .size = 50, .weight = QFont::Bold, .underline = true},
                 m_profileLink);
    m_profileLinkPlace = new FixedImage(m_profileLink, 122, 377, FixedImage::Options{.draggable = true}, canvas);

    // The tops are 115 apart, the icon size, so the left rows touch without overlapping: 82, 197,
    // 312. The right rows are 90 high and 115 apart, which leaves 25 between them. FixedImage
    // takes the top before the left.
    addSwitchRow(Switch::Music, "assets/icons/volume_up.svg", 82);
    addSwitchRow(Switch::Vibrate, "assets/icons/vibration.svg", 197);
    addSwitchRow(Switch::Notification, "assets/icons/notifications.svg", 312);
    addNamedSwitchRow(Switch::ReadAloud, "assets/icons/record_voice_over.svg", tr("Read questions aloud"), 215);
    addNamedSwitchRow(Switch::Sounds, "assets/icons/graphic_eq.svg", tr("Sounds"), 330);
}

void SettingPage::addSwitchRow(Switch which, const char* iconPath, qreal top)
{
    constexpr qreal kLeft = 30;
    new FixedImage(switchRow(which, iconPath, kIconSize, kSwitchWidth), top, kLeft, body());
}

void SettingPage::addNamedSwitchRow(Switch which, const char* iconPath, const QString& name, qreal top)
{
    QGraphicsItem* row = switchRow(which, iconPath, kNamedIconSize, kNamedSwitchWidth);
    auto* label = new TextItem(name, TextStyle{.family = font_family::arturo(), .size = kNameSize,
                                               .weight = QFont::Bold}, row);
    // Width and line limit are set before the height is read below, because a name that wraps to
    // two lines is taller and must be centred by that height.
    label->setWrapWidth(kNameWidth);
    label->setMaxLines(2);
    // The name starts at 90 + 20 + 100 + 20 = 230 within the row, which is 560 on the canvas, and
    // with its width of 220 ends at 780.
    label->setPos(kNamedIconSize + kIconGap + kNamedSwitchWidth + kIconGap, (kNamedIconSize - label->size().height()) / 2);
    // Only named rows are entered here, so switchLabel throws std::out_of_range for Music, Vibrate
    // and Notification.
    m_labels[which] = label;
    new FixedImage(row, top, kRightColumn, body());
}

QGraphicsItem* SettingPage::switchRow(Switch which, const char* iconPath, qreal iconSize, qreal switchWidth)
{
    SettingController& settings = *m_settings;
    // Bound by reference, so that the row observes the controller's own flag and not a copy. A new
    // Switch value needs a case here and in the tap handler below; without one here it would show
    // the state of the sounds.
    Observable<bool>& flag = [&]() -> Observable<bool>& {
        switch (which) {
        case Switch::Music:
            return settings.music;
        case Switch::Vibrate:
            return settings.vibrate;
        case Switch::Notification:
            return settings.notification;
        case Switch::ReadAloud:
            return settings.readAloud;
        case Switch::Sounds:
            break;
        }
        return settings.sounds;
    }();

    auto* row = new QGraphicsRectItem;
    row->setPen(Qt::NoPen);
    stockIcon(QString::fromLatin1(iconPath), iconSize, row);

    auto* button = new TapArea(
        [&settings, which] {
            switch (which) {
            case Switch::Music:
                settings.toggleMusic();
                break;
            case Switch::Vibrate:
                settings.toggleVibrate();
                break;
            case Switch::Notification:
                settings.toggleNotification();
                break;
            case Switch::ReadAloud:
                settings.toggleReadAloud();
                break;
            case Switch::Sounds:
                settings.toggleSounds();
                break;
            }
        },
        row);
    // The first picture comes from the current value; later ones come through the observer below.
    auto* picture = PictureItem::asset(switchAsset(flag.value()), switchWidth, button);
    // The row's items are centred on its height, as in a row of the toolkit.
    button->setPos(iconSize + kIconGap, (iconSize - picture->size().height()) / 2);
    observeLater(flag, this, [picture](bool on) { picture->setAsset(switchAsset(on)); });

    m_switches[which] = button;
    m_pictures[which] = picture;
    return row;
}
