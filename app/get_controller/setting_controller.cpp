// SPDX-License-Identifier: MIT
#include "get_controller/setting_controller.h"

#include "functions/audio_utils.h"
#include "functions/local_storage.h"
#include "functions/stored_record.h"
#include "platform/continue_for.h"

// Keeps five boolean switches and one settings record in step. Each switch has a subscription that
// copies its new value into the record and notifies the record's observers; the one for music also
// starts or pauses playback. Taps and loaded settings both go through the switches, and a tap then
// stores the record that the subscription has just brought up to date.
SettingController::SettingController(const bf::Setting& initial)
{
    m_musicCopy = music.subscribe([this](const bool& on) {
        setting.edit().music = on;
        setting.notify();
        if (on)
            AudioUtils::playBgMusic();
        else
            AudioUtils::pauseBgMusic();
    });
    m_vibrateCopy = vibrate.subscribe([this](const bool& on) {
        setting.edit().vibrate = on;
        setting.notify();
    });
    m_notificationCopy = notification.subscribe([this](const bool& on) {
        setting.edit().notification = on;
        setting.notify();
    });
    m_readAloudCopy = readAloud.subscribe([this](const bool& on) {
        setting.edit().readAloud = on;
        setting.notify();
    });
    m_soundsCopy = sounds.subscribe([this](const bool& on) {
        setting.edit().sounds = on;
        setting.notify();
    });
    // Comes after the subscriptions, so that a switch changed here already reaches its callback,
    // music playback included.
    updateDisplay(initial);
}

void SettingController::updateDisplay(const bf::Setting& record)
{
    setting.edit() = record;
    setting.notify();
    music.set(record.music.value_or(false));
    vibrate.set(record.vibrate.value_or(false));
    notification.set(record.notification.value_or(false));
    readAloud.set(record.readAloud.value_or(false));
    sounds.set(record.sounds.value_or(true));
}

QFuture<void> SettingController::loadData()
{
    return continueFor(this, LocalStorage::getData(StorageType::Setting), [this](const std::optional<QString>& text) {
        if (const std::optional<bf::Setting> stored = recordFromStoredText<bf::Setting>(text))
            updateDisplay(*stored);
    });
}

void SettingController::toggleMusic()
{
    toggle(music);
}

void SettingController::toggleVibrate()
{
    toggle(vibrate);
}

void SettingController::toggleNotification()
{
    toggle(notification);
}

void SettingController::toggleReadAloud()
{
    toggle(readAloud);
}

void SettingController::toggleSounds()
{
    toggle(sounds);
}

void SettingController::toggle(Observable<bool>& flag)
{
    // The flip has to come first: the flag's subscription writes the new value into `setting`, and
    // it is that record, not the flag, that is turned into text and stored below.
    flag.set(!flag.value());
    LocalStorage::setData(StorageType::Setting,
                          storedTextOf(setting.value()));
}
