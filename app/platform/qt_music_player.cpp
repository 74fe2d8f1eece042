// SPDX-License-Identifier: MIT
#include "platform/qt_music_player.h"

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QPromise>

#include "log.h"

// Plays one source in an endless loop through a player and output that are created on the first
// play() and dropped by release(), after which play() builds them again. The future from play()
// finishes when playback starts, fails, is superseded by another play() or is released, so a
// finished future alone does not mean that music is heard.
QtMusicPlayer::QtMusicPlayer(QUrl source, float volume) : m_source(std::move(source)), m_volume(volume) {}

QtMusicPlayer::~QtMusicPlayer()
{
    release();
}

QFuture<void> QtMusicPlayer::play()
{
    if (!m_player)
        createPipeline();
    finishStarting(); // an earlier wait is over: this call starts afresh
    m_starting = std::make_shared<QPromise<void>>();
    QFuture<void> started = m_starting->future();
    m_starting->start();

    m_player->setPosition(0);
    m_player->play();
    // A player that was already playing reports no state change, so without this check the future
    // would stay unfinished.
    if (m_player->playbackState() == QMediaPlayer::PlayingState)
        finishStarting();
    return started;
}

void QtMusicPlayer::createPipeline()
{
    m_output = std::make_unique<QAudioOutput>();
    m_output->setVolume(m_volume);
    m_player = std::make_unique<QMediaPlayer>();
    m_player->setAudioOutput(m_output.get());
    m_player->setLoops(QMediaPlayer::Infinite);
    m_player->setSource(m_source);
    connect(m_player.get(), &QMediaPlayer::playbackStateChanged, this,
            [this](QMediaPlayer::PlaybackState state) {
                if (state == QMediaPlayer::PlayingState)
                    finishStarting();
            });
    connect(m_player.get(), &QMediaPlayer::errorOccurred, this,
            [this](QMediaPlayer::Error, const QString& message) {
                bf::logLine("Background music cannot play " + m_source.toString().toStdString()
                            + ": " + message.toStdString());
                finishStarting();
            });
}

void QtMusicPlayer::finishStarting()
{
    // Several paths can end the same start; the reset below makes the later ones do nothing.
    if (m_starting) {
        m_starting->finish();
        m_starting.reset();
    }
}

void QtMusicPlayer::pause()
{
    if (m_player)
        m_player->pause();
}

void QtMusicPlayer::resume()
{
    // Continues from the paused position, unlike play(), and does nothing until play() has created
    // the player.
    if (m_player)
        m_player->play();
}

void QtMusicPlayer::release()
{
    if (!m_player)
        return;
    m_player->stop();
    // The player goes before the output, to which it holds a plain pointer.
    m_player.reset();
    m_output.reset();
    finishStarting();
}

qint64 QtMusicPlayer::position() const
{
    return m_player ? m_player->position() : 0;
}

float QtMusicPlayer::volume() const
{
    return m_output ? m_output->volume() : m_volume;
}

bool QtMusicPlayer::isPlaying() const
{
    return m_player && m_player->playbackState() == QMediaPlayer::PlayingState;
}
