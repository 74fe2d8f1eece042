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

namespace {
constexpr qreal kIconSize = 115;
constexpr qreal kIconGap = 20;
constexpr qreal kSwitchWidth = 110;
} // namespace

QString SettingPage::switchAsset(bool on)
{
    return on ? QStringLiteral("assets/v2_images/icons8-toggle-on-80.png")
              : QStringLiteral("assets/v2_images/icons8-switch-80.png");
}

SettingPage::SettingPage(QWidget* parent) : MainScaffold(std::nullopt, parent)
{
    m_settings = ControllerRegistry::find<SettingController>();
    if (!m_settings) {
        // Start-up registers it; should it be missing, the switches start from what is stored.
        startLocalState();
        m_settings = ControllerRegistry::find<SettingController>();
    }

    QGraphicsItem* canvas = body();
    accountBackground(canvas);
    new FixedImage(PictureItem::asset(QStringLiteral("assets/v2_images/cauvong.png"), 100), 32, 162, canvas);
    new FixedImage(new TextItem(tr("SETTING"), TextStyle{.family = QStringLiteral("MoreSugar"), .size = 50}),
                   14, 280, canvas);

    m_close = new TapArea([] { Global::back(); });
    PictureItem::asset(QStringLiteral("assets/images/image87.png"), 50, m_close);
    new FixedImage(m_close, 20, 719, canvas);

    m_profileLink = new TapArea([] { Global::to(new ProfilePage); });
    new TextItem(tr("Edit profile"),
                 TextStyle{.family = QStringLiteral("Arturo"), .size = 50, .weight = QFont::Bold, .underline = true},
                 m_profileLink);
    m_profileLinkPlace = new FixedImage(m_profileLink, 122, 377, FixedImage::Options{.draggable = true}, canvas);

    addSwitchRow(Switch::Music, "assets/icons/volume_up.svg", 82);
    addSwitchRow(Switch::Vibrate, "assets/icons/vibration.svg", 197);
    addSwitchRow(Switch::Notification, "assets/icons/notifications.svg", 312);
}

void SettingPage::addSwitchRow(Switch which, const char* iconPath, qreal top)
{
    constexpr qreal kLeft = 30;
    SettingController& settings = *m_settings;
    Observable<bool>& flag = which == Switch::Music ? settings.music
        : which == Switch::Vibrate                  ? settings.vibrate
                                                    : settings.notification;

    auto* row = new QGraphicsRectItem;
    row->setPen(Qt::NoPen);
    stockIcon(QString::fromLatin1(iconPath), kIconSize, row);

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
            }
        },
        row);
    auto* picture = PictureItem::asset(switchAsset(flag.value()), kSwitchWidth, button);
    // The row's items are centred on its height, as in a row of the toolkit.
    button->setPos(kIconSize + kIconGap, (kIconSize - picture->size().height()) / 2);
    observeLater(flag, this, [picture](bool on) { picture->setAsset(switchAsset(on)); });

    m_switches[which] = button;
    m_pictures[which] = picture;
    new FixedImage(row, top, kLeft, body());
}
