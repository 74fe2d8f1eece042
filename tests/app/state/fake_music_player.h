// SPDX-License-Identifier: MIT
// A music player double: records the calls of every player made, in order, into one journal.
// play() stays pending until the test completes it, as a real start takes a moment.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <QPromise>

#include "functions/audio_utils.h"

struct MusicJournal {
    std::vector<std::string> calls;
    int playersMade = 0;
    std::shared_ptr<QPromise<void>> pendingStart;

    void finishStart()
    {
        if (pendingStart)
            pendingStart->finish();
        pendingStart.reset();
    }
};

class FakeMusicPlayer : public MusicPlayer {
public:
    explicit FakeMusicPlayer(MusicJournal& journal) : m_journal(journal) {}

    QFuture<void> play() override
    {
        m_journal.calls.push_back("play");
        m_journal.pendingStart = std::make_shared<QPromise<void>>();
        m_journal.pendingStart->start();
        return m_journal.pendingStart->future();
    }
    void pause() override { m_journal.calls.push_back("pause"); }
    void resume() override { m_journal.calls.push_back("resume"); }
    void release() override { m_journal.calls.push_back("release"); }

private:
    MusicJournal& m_journal;
};

// Makes AudioUtils use doubles recording into `journal`, with no player yet.
inline void useFakeMusic(MusicJournal& journal)
{
    AudioUtils::setPlayerFactory([&journal] {
        ++journal.playersMade;
        return std::make_unique<FakeMusicPlayer>(journal);
    });
}
