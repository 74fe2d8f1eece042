// SPDX-License-Identifier: MIT
// The background track played by Qt Multimedia (GStreamer here), looping forever.
#pragma once

#include <memory>

#include <QObject>
#include <QPromise>
#include <QUrl>

#include "platform/music_player.h"

class QAudioOutput;
class QMediaPlayer;

class QtMusicPlayer : public QObject, public MusicPlayer {
public:
    // `volume`: linear, 0 (silent) to 1 (the track as recorded).
    QtMusicPlayer(QUrl source, float volume);
    ~QtMusicPlayer() override;

    QFuture<void> play() override;
    void pause() override;
    void resume() override;
    void release() override;

    // Where playback stands in the track, in milliseconds (0 without a pipeline).
    qint64 position() const;
    bool isPlaying() const;
    float volume() const;

private:
    void createPipeline();
    void finishStarting();

    QUrl m_source;
    float m_volume;
    std::shared_ptr<QPromise<void>> m_starting;
    std::unique_ptr<QAudioOutput> m_output;
    std::unique_ptr<QMediaPlayer> m_player;
};
