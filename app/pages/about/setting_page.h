// The settings screen: the music, vibration and notification switches, each flipped with a tap
// and stored at once, and the link to the profile screen, which can be dragged around the screen
// (its new place is not kept).
#pragma once

#include <map>

#include "components/main_scaffold.h"

class FixedImage;
class PictureItem;
class SettingController;
class TapArea;

class SettingPage : public MainScaffold {
    Q_OBJECT
public:
    enum class Switch { Music, Vibrate, Notification };

    explicit SettingPage(QWidget* parent = nullptr);

    TapArea* switchButton(Switch which) const { return m_switches.at(which); }
    PictureItem* switchPicture(Switch which) const { return m_pictures.at(which); }
    TapArea* closeButton() const { return m_close; }
    // "Edit profile" and the draggable place that holds it.
    TapArea* profileLink() const { return m_profileLink; }
    FixedImage* profileLinkPlace() const { return m_profileLinkPlace; }

    static QString switchAsset(bool on);

private:
    void addSwitchRow(Switch which, const char* iconPath, qreal top);

    SettingController* m_settings = nullptr;
    std::map<Switch, TapArea*> m_switches;
    std::map<Switch, PictureItem*> m_pictures;
    TapArea* m_close = nullptr;
    TapArea* m_profileLink = nullptr;
    FixedImage* m_profileLinkPlace = nullptr;
};
