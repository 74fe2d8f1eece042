// SPDX-License-Identifier: MIT
#include "functions/read_aloud.h"

#include <QCoreApplication>
#include <QLocale>

#include "log.h"
#include "platform/language.h"
#include "platform/qt_speech_engine.h"

namespace {

QLocale localeOf(const QString& language)
{
    return language == QLatin1String("vi") ? QLocale(QLocale::Vietnamese, QLocale::Vietnam)
                                           : QLocale(QLocale::English, QLocale::UnitedStates);
}

struct Voice {
    ReadAloud::EngineFactory factory = [](const QString& language) {
        return std::make_unique<QtSpeechEngine>(localeOf(language));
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
    const auto logWhy = [engine = v.engine.get()](const SpeechEngine::State& now) {
        if (now == SpeechEngine::State::Unavailable)
            bf::logLine("Read aloud: not offered, " + engine->whyUnavailable().toStdString());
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
