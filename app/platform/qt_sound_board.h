// SPDX-License-Identifier: MIT
// The short sounds played by QSoundEffect: uncompressed, loaded once, started without decoding.
#pragma once

#include <array>
#include <memory>

#include <QObject>

#include "platform/sound_board.h"

class QSoundEffect;

class QtSoundBoard : public QObject, public SoundBoard {
public:
    // `volume`: linear, 0 (silent) to 1 (as recorded).
    explicit QtSoundBoard(float volume);
    ~QtSoundBoard() override;

    void preload() override;
    void play(Sound sound) override;

    // The effect of `sound`, once loaded (nullptr before).
    QSoundEffect* effect(Sound sound) const;

    static constexpr int kSounds = 5;

private:
    float m_volume;
    std::array<std::unique_ptr<QSoundEffect>, kSounds> m_effects;
};

// Where each sound lies among the game's assets ("qrc:/assets/audio/sounds/right.wav").
const char* soundSource(Sound sound);
