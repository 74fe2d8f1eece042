// SPDX-License-Identifier: MIT
#include "functions/audio_utils.h"

#include <QCoreApplication>
#include <QUrl>

#include "get_controller/setting_controller.h"
#include "platform/controller_registry.h"
#include "platform/qt_music_player.h"

namespace {

// The state all the functions here share. No player and released false means nothing has played
// yet; a player means playing or paused; no player and released true means the music is over.
struct Music {
    AudioUtils::PlayerFactory factory = [] {
        return std::make_unique<QtMusicPlayer>(QUrl(QString::fromLatin1(kBgMusicSource)), kBgMusicVolume);
    };
    std::unique_ptr<MusicPlayer> player;
    bool released = false;
};

Music& music()
{
    // Built on the first call, so the state is ready whenever it is first asked for.
    static Music instance;
    return instance;
}

bool musicSwitchOn()
{
    const SettingController* settings = ControllerRegistry::find<SettingController>();
    // An unregistered controller or a music value that was never set counts as off.
    return settings && settings->setting.value().music.value_or(false);
}

} // namespace

QFuture<void> AudioUtils::playBgMusic()
{
    Music& m = music();
    if (m.released)
        return QtFuture::makeReadyFuture();
    // Resuming gives back a finished future at once; only the first start has something to wait
    // for.
    if (m.player) {
        resumeBgMusic();
        return QtFuture::makeReadyFuture();
    }
    // Kept before playback starts, so a call meanwhile only resumes this one player.
    m.player = m.factory();
    // The pipeline must go before the application object does, not at static destruction.
    static const bool releasedAtExit = [] {
        // Registered once even if setPlayerFactory leads to several players: the routine looks up
        // whichever player is current when it runs.
        qAddPostRoutine([] { music().player.reset(); });
        return true;
    }();
    Q_UNUSED(releasedAtExit);
    return m.player->play();
}

void AudioUtils::resumeBgMusic()
{
    // Needs a player to exist; playBgMusic checks that before calling.
    music().player->resume();
}

void AudioUtils::pauseBgMusic()
{
    if (MusicPlayer* current = music().player.get())
        current->pause();
}

void AudioUtils::disposeBGMusic()
{
    Music& m = music();
    if (!m.player)
        return;
    m.player->release();
    m.player.reset();
    m.released = true;
}

void AudioUtils::onRootCreated()
{
    if (musicSwitchOn())
        playBgMusic();
}

void AudioUtils::onLifecycle(AppLifecycle state)
{
    switch (state) {
    case AppLifecycle::Resumed:
        // Read again on each return to the front, so music switched off meanwhile stays paused.
        if (musicSwitchOn())
            playBgMusic();
        return;
    case AppLifecycle::Inactive:
    case AppLifecycle::Hidden:
    case AppLifecycle::Paused:
        pauseBgMusic();
        return;
    case AppLifecycle::Detached:
        disposeBGMusic();
        return;
    }
}

void AudioUtils::setPlayerFactory(PlayerFactory factory)
{
    Music& m = music();
    m.factory = std::move(factory);
    m.player.reset();
    // Lets playBgMusic make a player again after an earlier disposal.
    m.released = false;
}

MusicPlayer* AudioUtils::player()
{
    return music().player.get();
}
