// SPDX-License-Identifier: MIT
// The voice of Qt TextToSpeech (speech-dispatcher with espeak-ng here) for one language.
//
// Connecting to speech-dispatcher may start the daemon and waits for it, and listing its voices
// asks it again: seconds on a slow machine. All of that, and every later call, runs on a thread
// of its own, so the game's event loop never waits for speech.
#pragma once

#include <memory>

#include <QLocale>
#include <QObject>

#include "platform/speech_engine.h"

class QThread;
class QTextToSpeech;

class QtSpeechEngine : public QObject, public SpeechEngine {
public:
    // Starts looking for an engine and a voice for `locale`'s language at once; `state` says
    // when it has found them (or that it cannot).
    explicit QtSpeechEngine(const QLocale& locale);
    ~QtSpeechEngine() override;

    QString whyUnavailable() const override { return m_why; }
    void say(const QString& text) override;
    void stop() override;

    // The voice chosen ("Vietnamese (vi)"), once Ready.
    QString voiceName() const { return m_voiceName; }

private:
    class Worker;
    struct Link;

    // From the speech thread: where the engine stands now.
    void report(State next, const QString& detail);

    std::shared_ptr<Link> m_link;
    QThread* m_thread;
    Worker* m_worker;
    QString m_why;
    QString m_voiceName;
};
