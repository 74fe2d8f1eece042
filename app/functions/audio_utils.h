// SPDX-License-Identifier: MIT
// The background music: one looping track for the whole run, played while the window is in
// front and the music switch is on.
//
// No player → (first playBgMusic) playing ⇄ (pauseBgMusic / playBgMusic) paused → (disposeBGMusic)
// released. The player is made lazily, at most once per run; after the release the music stays
// silent, because the application is leaving its window.
#pragma once

#include <functional>
#include <memory>

#include <QFuture>

#include "platform/app_lifecycle.h"
#include "platform/music_player.h"

class AudioUtils {
public:
    // Without a player: makes it and starts the track from its beginning; completes when playback
    // has started. With one: resumes it where it stopped.
    static QFuture<void> playBgMusic();
    static void pauseBgMusic();
    static void disposeBGMusic();

    // The root's reports. Each reads the music switch of the registered SettingController.
    static void onRootCreated();
    static void onLifecycle(AppLifecycle state);

    // How the player is made (tests put a double here). Also forgets any current player.
    using PlayerFactory = std::function<std::unique_ptr<MusicPlayer>()>;
    static void setPlayerFactory(PlayerFactory factory);
    static MusicPlayer* player();

private:
    static void resumeBgMusic();
};

// The music asset compiled into the game.
inline constexpr char kBgMusicSource[] = "qrc:/assets/audio/bg_music.mp3";
// Gentle (about -10 dB): children's games are often played beside other people.
inline constexpr float kBgMusicVolume = 0.3f;
