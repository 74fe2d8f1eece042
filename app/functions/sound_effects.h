// SPDX-License-Identifier: MIT
// The short sounds that answer a tap (a right or wrong answer, the coins, a purchase, a new
// stage): one board for the whole run, played while the sounds switch is on, at a gentle level
// beside the music.
#pragma once

#include <functional>
#include <memory>

#include "platform/sound_board.h"

class SoundEffects {
public:
    // Plays `sound` when the sounds switch of the registered SettingController is on.
    static void play(Sound sound);
    // Loads the sounds ahead of the first tap when the switch is on: the start-up calls it once
    // the first frame is on screen.
    static void prepare();

    // How the board is made (tests put a double here). Also forgets any current board.
    using BoardFactory = std::function<std::unique_ptr<SoundBoard>()>;
    static void setBoardFactory(BoardFactory factory);
    static SoundBoard* board();
};

// Gentle: under the music's 0.3, whose loudest notes are as loud as these sounds' peaks.
inline constexpr float kSoundVolume = 0.25f;
