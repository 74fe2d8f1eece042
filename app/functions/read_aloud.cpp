// SPDX-License-Identifier: MIT
#include "functions/read_aloud.h"

#include <utility>

#include <QCoreApplication>
#include <QLocale>

#include "log.h"
#include "platform/freed_memory.h"
#include "platform/language.h"
#include "platform/speechd_engine.h"

namespace {

QLocale localeOf(const QString& language)
{
    return language == QLatin1String("vi") ? QLocale(QLocale::Vietnamese, QLocale::Vietnam)
                                           : QLocale(QLocale::English, QLocale::UnitedStates);
}

struct Voice {
    ReadAloud::EngineFactory factory = [](const QString& language) {
        return std::make_unique<SpeechdEngine>(localeOf(language));
    };
    std::shared_ptr<SpeechEngine> engine;
    Subscription unavailableLog;
};

Voice& voice()
{
    static Voice instance;
    return instance;
}

} // namespace

std::shared_ptr<SpeechEngine> ReadAloud::engine()
{
    Voice& v = voice();
    if (v.engine)
        return v.engine;
    v.engine = v.factory(language::current());
    auto logWhy = [engine = v.engine.get(), started = false](const SpeechEngine::State& now) mutable {
        if (now == SpeechEngine::State::Unavailable)
            bf::logLine("Read aloud: not offered, " + engine->whyUnavailable().toStdString());
        // Finding the voice went through every voice speech-dispatcher has, and let go of them.
        if (now != SpeechEngine::State::Starting && !std::exchange(started, true))
            releaseFreedMemorySoon();
    };
    logWhy(v.engine->state.value()); // an engine that knows at once
    v.unavailableLog = v.engine->state.subscribe(logWhy);
    // The engine's thread must end before the application object does, not at static destruction.
    static const bool releasedAtExit = [] {
        qAddPostRoutine([] {
            voice().unavailableLog.unsubscribe();
            voice().engine.reset();
        });
        return true;
    }();
    Q_UNUSED(releasedAtExit);
    return v.engine;
}

void ReadAloud::setEngineFactory(EngineFactory factory)
{
    Voice& v = voice();
    v.unavailableLog.unsubscribe();
    v.engine.reset();
    v.factory = std::move(factory);
}
