// SPDX-License-Identifier: MIT
// The player's switches (music, vibration, notifications, reading aloud, sounds) as observable
// values, kept in step with the settings record that is stored locally. The music switch starts
// and pauses the background music; reading aloud and sounds are read by the quiz and the sound
// effects when they speak or play; vibration and notifications are only shown and stored.
#pragma once

#include <QFuture>
#include <QObject>

#include "objects/setting/setting.h"
#include "platform/observable.h"

class SettingController : public QObject {
public:
    explicit SettingController(const bf::Setting& initial);

    Observable<bf::Setting> setting;
    Observable<bool> music{false};
    Observable<bool> vibrate{false};
    Observable<bool> notification{false};
    Observable<bool> readAloud{false};
    // On unless the player switched it off.
    Observable<bool> sounds{true};

    // Takes the record's fields as they are (absent stays absent) and sets the switches from
    // them, absent meaning off (sounds: on).
    void updateDisplay(const bf::Setting& record);

    // Loads the stored settings; text that is missing or does not decode leaves everything as
    // it is. Completes either way.
    QFuture<void> loadData();

    // A tap on a switch: flip it, then store the whole record without waiting for the write.
    void toggleMusic();
    void toggleVibrate();
    void toggleNotification();
    void toggleReadAloud();
    void toggleSounds();

private:
    void toggle(Observable<bool>& flag);

    Subscription m_musicCopy;
    Subscription m_vibrateCopy;
    Subscription m_notificationCopy;
    Subscription m_readAloudCopy;
    Subscription m_soundsCopy;
};
