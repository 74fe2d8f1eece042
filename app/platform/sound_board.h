// SPDX-License-Identifier: MIT
// The short sounds that answer a tap. The game plays them through QtSoundBoard; tests use a
// double.
#pragma once

enum class Sound { Right, Wrong, Coins, Purchase, Stage };

class SoundBoard {
public:
    virtual ~SoundBoard() = default;

    // Loads every sound, so that a later play() starts at once.
    virtual void preload() = 0;
    // Plays `sound` from its beginning, over any sound still playing.
    virtual void play(Sound sound) = 0;
};
