// SPDX-License-Identifier: MIT
// The voice that reads the quiz aloud: one engine for the whole run, in the game's language,
// made on first use. The start-up makes it once the first frame is on screen, so that the quiz
// finds it ready; where it cannot speak, the log says why once and the quiz shows no speaker.
#pragma once

#include <functional>
#include <memory>

#include <QString>

#include "platform/speech_engine.h"

class ReadAloud {
public:
    // The engine, made now if there is none yet. Shared: a quiz still open when tests put in
    // another engine keeps its own until it closes.
    static std::shared_ptr<SpeechEngine> engine();

    // How the engine is made for a language ("en", "vi"); tests put a double here. Also forgets
    // any current engine.
    using EngineFactory = std::function<std::unique_ptr<SpeechEngine>(const QString& language)>;
    static void setEngineFactory(EngineFactory factory);
};
