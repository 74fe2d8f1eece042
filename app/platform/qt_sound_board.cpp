// SPDX-License-Identifier: MIT
#include "platform/qt_sound_board.h"

#include <QSoundEffect>
#include <QUrl>

#include "log.h"

// Keeps one effect per sound in an array indexed by the sound's enum value. preload() fills the
// slots that are still empty, taking each address from soundSource(), and play() runs it first, so
// a sound can be asked for without an earlier preload(). effect() only looks and never loads.
const char* soundSource(Sound sound)
{
    switch (sound) {
    case Sound::Right:
        return "qrc:/assets/audio/sounds/right.wav";
    case Sound::Wrong:
        return "qrc:/assets/audio/sounds/wrong.wav";
    case Sound::Coins:
        return "qrc:/assets/audio/sounds/coins.wav";
    case Sound::Purchase:
        return "qrc:/assets/audio/sounds/purchase.wav";
    case Sound::Stage:
        return "qrc:/assets/audio/sounds/stage.wav";
    }
    return "";
}

QtSoundBoard::QtSoundBoard(float volume) : m_volume(volume) {}

QtSoundBoard::~QtSoundBoard() = default;

void QtSoundBoard::preload()
{
    for (int i = 0; i < kSounds; ++i) {
        if (m_effects[std::size_t(i)])
            continue;
        const auto sound = Sound(i);
        auto effect = std::make_unique<QSoundEffect>();
        effect->setVolume(m_volume);
        // Connected before setSource(), which starts the loading, so an early failure is logged
        // too. The raw pointer lasts as long as the connection, because the effect is its sender.
        connect(effect.get(), &QSoundEffect::statusChanged, this, [raw = effect.get(), sound] {
            if (raw->status() == QSoundEffect::Error)
                bf::logLine(std::string("Sound cannot play: ") + soundSource(sound));
        });
        effect->setSource(QUrl(QString::fromLatin1(soundSource(sound))));
        m_effects[std::size_t(i)] = std::move(effect);
    }
}

void QtSoundBoard::play(Sound sound)
{
    preload();
    QSoundEffect* chosen = m_effects[std::size_t(sound)].get();
    // A sound still playing starts again from its beginning.
    chosen->stop();
    chosen->play();
}

QSoundEffect* QtSoundBoard::effect(Sound sound) const
{
    return m_effects[std::size_t(sound)].get();
}
