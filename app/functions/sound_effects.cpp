// SPDX-License-Identifier: MIT
#include "functions/sound_effects.h"

#include <QCoreApplication>

#include "get_controller/setting_controller.h"
#include "platform/controller_registry.h"
#include "platform/qt_sound_board.h"

namespace {

struct Board {
    SoundEffects::BoardFactory factory = [] { return std::make_unique<QtSoundBoard>(kSoundVolume); };
    std::unique_ptr<SoundBoard> board;
};

Board& sounds()
{
    static Board instance;
    return instance;
}

bool soundsSwitchOn()
{
    const SettingController* settings = ControllerRegistry::find<SettingController>();
    return settings && settings->sounds.value();
}

SoundBoard& madeBoard()
{
    Board& b = sounds();
    if (!b.board) {
        b.board = b.factory();
        // The audio sinks must go before the application object does.
        static const bool releasedAtExit = [] {
            qAddPostRoutine([] { sounds().board.reset(); });
            return true;
        }();
        Q_UNUSED(releasedAtExit);
    }
    return *b.board;
}

} // namespace

void SoundEffects::play(Sound sound)
{
    if (soundsSwitchOn())
        madeBoard().play(sound);
}

void SoundEffects::prepare()
{
    if (soundsSwitchOn())
        madeBoard().preload();
}

void SoundEffects::setBoardFactory(BoardFactory factory)
{
    Board& b = sounds();
    b.board.reset();
    b.factory = std::move(factory);
}

SoundBoard* SoundEffects::board()
{
    return sounds().board.get();
}
