// SPDX-License-Identifier: MIT
// A looping background track. The game plays it through QtMusicPlayer; tests use a double
// where no sound device exists.
#pragma once

#include <QFuture>

class MusicPlayer {
public:
    virtual ~MusicPlayer() = default;

    // Starts the track from its beginning, looping forever. Completes once playback has
    // started, or has failed to (then silence; the failure is logged).
    virtual QFuture<void> play() = 0;
    // Stops where it is; resume() continues from there.
    virtual void pause() = 0;
    virtual void resume() = 0;
    // Frees the audio pipeline; the player stays silent afterwards.
    virtual void release() = 0;
};
