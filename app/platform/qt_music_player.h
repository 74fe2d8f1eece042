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
    explicit QtMusicPlayer(QUrl source);
    ~QtMusicPlayer() override;

    QFuture<void> play() override;
    void pause() override;
    void resume() override;
    void release() override;

    // Where playback stands in the track, in milliseconds (0 without a pipeline).
    qint64 position() const;
    bool isPlaying() const;

private:
    void createPipeline();
    void finishStarting();

    QUrl m_source;
    std::shared_ptr<QPromise<void>> m_starting;
    std::unique_ptr<QAudioOutput> m_output;
    std::unique_ptr<QMediaPlayer> m_player;
};
