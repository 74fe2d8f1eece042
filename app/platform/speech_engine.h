// SPDX-License-Identifier: MIT
// A voice that reads texts aloud in one language. The game speaks through SpeechdEngine; tests
// use a double.
#pragma once

#include <QString>

#include "platform/observable.h"

class SpeechEngine {
public:
    // Starting → Ready, or → Unavailable for good (no engine, or no voice for the language).
    // Ready ⇄ Speaking while a text is read.
    enum class State { Starting, Unavailable, Ready, Speaking };

    virtual ~SpeechEngine() = default;

    // Follows the engine; set and notified on the GUI thread only.
    Observable<State> state{State::Starting};

    // Why the engine cannot speak, once Unavailable; empty otherwise.
    virtual QString whyUnavailable() const = 0;
    // Reads `text`, replacing whatever is being read. Nothing unless Ready or Speaking.
    virtual void say(const QString& text) = 0;
    // Stops reading at once; nothing when silent.
    virtual void stop() = 0;
};
