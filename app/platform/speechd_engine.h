// SPDX-License-Identifier: MIT
// The voice of speech-dispatcher (espeak-ng here) for one language, spoken to through libspeechd.
//
// Connecting may start the daemon and waits for it, and finding a voice lists every voice of its
// output modules (13,000 with espeak-ng): seconds on a slow machine. All of that, and every later
// call, runs on a thread of its own, so the game's event loop never waits for speech. Only the
// chosen voice is kept, not the list, which would stay resident for the whole run (about 3 MB).
#pragma once

#include <memory>

#include <QLocale>
#include <QObject>

#include "platform/speech_engine.h"

class QThread;

class SpeechdEngine : public QObject, public SpeechEngine {
public:
    // Starts looking for speech-dispatcher and a voice for `locale`'s language at once; `state`
    // says when it has found them (or that it cannot).
    explicit SpeechdEngine(const QLocale& locale);
    ~SpeechdEngine() override;

    QString whyUnavailable() const override { return m_why; }
    void say(const QString& text) override;
    void stop() override;

    // The voice chosen ("vietnam (vi)"), once Ready.
    QString voiceName() const { return m_voiceName; }

    struct Link;

private:
    class Worker;

    // From the speech threads: where the engine stands now.
    void report(State next, const QString& detail);

    std::shared_ptr<Link> m_link;
    QThread* m_thread;
    Worker* m_worker;
    QString m_why;
    QString m_voiceName;
};
