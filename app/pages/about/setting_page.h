// SPDX-License-Identifier: MIT
// The settings screen: the music, vibration and notification switches down the left; reading the
// quiz aloud and the sounds, each with its name, on the right under the link to the profile
// screen. Each switch is flipped with a tap and stored at once; the link can be dragged around the
// screen (its new place is not kept).
#pragma once

#include <map>

#include "components/main_scaffold.h"

class FixedImage;
class PictureItem;
class SettingController;
class TapArea;
class TextItem;

class SettingPage : public MainScaffold {
    Q_OBJECT
public:
    enum class Switch { Music, Vibrate, Notification, ReadAloud, Sounds };

    explicit SettingPage(QWidget* parent = nullptr);

    TapArea* switchButton(Switch which) const { return m_switches.at(which); }
    PictureItem* switchPicture(Switch which) const { return m_pictures.at(which); }
    // The name beside a switch of the right column ("Read questions aloud", "Sounds").
    TextItem* switchLabel(Switch which) const { return m_labels.at(which); }
    TapArea* closeButton() const { return m_close; }
    // "Edit profile" and the draggable place that holds it.
    TapArea* profileLink() const { return m_profileLink; }
    FixedImage* profileLinkPlace() const { return m_profileLinkPlace; }

    static QString switchAsset(bool on);

private:
    void addSwitchRow(Switch which, const char* iconPath, qreal top);
    void addNamedSwitchRow(Switch which, const char* iconPath, const QString& name, qreal top);
    // The icon, then the switch picture, centred on the icon's height.
    QGraphicsItem* switchRow(Switch which, const char* iconPath, qreal iconSize, qreal switchWidth);

    SettingController* m_settings = nullptr;
    std::map<Switch, TapArea*> m_switches;
    std::map<Switch, PictureItem*> m_pictures;
    std::map<Switch, TextItem*> m_labels;
    TapArea* m_close = nullptr;
    TapArea* m_profileLink = nullptr;
    FixedImage* m_profileLinkPlace = nullptr;
};
