// SPDX-License-Identifier: MIT
// Doubles of the voice and of the sound board: they record what the game asked of them. The
// voice's state is the test's to move, as a real engine's moves when it starts or ends a reading.
#pragma once

#include <memory>
#include <vector>

#include <QString>
#include <QStringList>

#include "functions/read_aloud.h"
#include "functions/sound_effects.h"

struct SpeechJournal {
    QStringList calls;     // "say: <text>", "stop"
    QStringList languages; // one per engine made
};

class FakeSpeechEngine : public SpeechEngine {
public:
    FakeSpeechEngine(SpeechJournal& journal, State initial, QString why)
        : m_journal(journal), m_why(std::move(why))
    {
        state.set(initial);
    }

    QString whyUnavailable() const override { return state.value() == State::Unavailable ? m_why : QString(); }
    void say(const QString& text) override
    {
        if (state.value() != State::Ready && state.value() != State::Speaking)
            return;
        m_journal.calls.append(QStringLiteral("say: ") + text);
        state.set(State::Speaking);
    }
    void stop() override
    {
        if (state.value() != State::Ready && state.value() != State::Speaking)
            return;
        m_journal.calls.append(QStringLiteral("stop"));
        state.set(State::Ready);
    }

private:
    SpeechJournal& m_journal;
    QString m_why;
};

// Makes ReadAloud use a double starting in `initial`, with no engine yet. Returns where the next
// engine made will be, to move its state.
inline std::shared_ptr<FakeSpeechEngine*> useFakeSpeech(SpeechJournal& journal, SpeechEngine::State initial,
                                                        QString why = QStringLiteral("no voice for the test"))
{
    auto made = std::make_shared<FakeSpeechEngine*>(nullptr);
    ReadAloud::setEngineFactory([&journal, initial, why, made](const QString& language) {
        journal.languages.append(language);
        auto engine = std::make_unique<FakeSpeechEngine>(journal, initial, why);
        *made = engine.get();
        return engine;
    });
    return made;
}

class FakeSoundBoard : public SoundBoard {
public:
    explicit FakeSoundBoard(std::vector<Sound>& played) : m_played(played) {}
    void preload() override {}
    void play(Sound sound) override { m_played.push_back(sound); }

private:
    std::vector<Sound>& m_played;
};

inline void useFakeSounds(std::vector<Sound>& played)
{
    SoundEffects::setBoardFactory([&played] { return std::make_unique<FakeSoundBoard>(played); });
}
