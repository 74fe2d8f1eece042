// SPDX-License-Identifier: MIT
#include "platform/speechd_engine.h"

#include <cstdlib>
#include <map>
#include <mutex>
#include <optional>

#include <QMutex>
#include <QThread>

#include <libspeechd.h>

#include "log.h"

// The engine as the speech threads reach it: cut when the engine goes, so a thread left behind
// at exit never calls into it.
struct SpeechdEngine::Link {
    QMutex mutex;
    SpeechdEngine* owner;

    // Posted under the lock: a call posted before the engine is gone is dropped with it.
    void report(State next, const QString& detail)
    {
        const QMutexLocker locked(&mutex);
        if (SpeechdEngine* engine = owner)
            QMetaObject::invokeMethod(
                engine, [engine, next, detail] { engine->report(next, detail); }, Qt::QueuedConnection);
    }
};

namespace {
// A little slower than the voice's own pace (-100 … 100), for children who are still learning to
// read.
constexpr int kRate = -20;
// At exit the thread is given this long to let go of speech-dispatcher: a healthy one takes
// milliseconds, and a daemon that does not answer must not hold the game's window open.
constexpr int kStopWaitMs = 500;

// libspeechd's event callbacks name only the connection's client id: the engines by that id.
std::mutex& linksMutex()
{
    static std::mutex mutex;
    return mutex;
}
std::map<std::size_t, std::weak_ptr<SpeechdEngine::Link>>& links()
{
    static std::map<std::size_t, std::weak_ptr<SpeechdEngine::Link>> byClient;
    return byClient;
}

void onSpeechEvent(std::size_t, std::size_t clientId, SPDNotificationType event)
{
    std::shared_ptr<SpeechdEngine::Link> link;
    {
        const std::lock_guard locked(linksMutex());
        const auto found = links().find(clientId);
        if (found != links().end())
            link = found->second.lock();
    }
    if (link)
        link->report(event == SPD_EVENT_BEGIN ? SpeechEngine::State::Speaking : SpeechEngine::State::Ready,
                     QString());
}

struct Voice {
    QByteArray module;
    QByteArray name;
    QString language;
};

// "en-US", "en_us", "vi" → {"en", "US"}, {"vi", ""}.
std::pair<QString, QString> languageAndTerritory(const char* code)
{
    const QString text = QString::fromUtf8(code ? code : "");
    qsizetype cut = text.indexOf(QLatin1Char('-'));
    if (cut < 0)
        cut = text.indexOf(QLatin1Char('_'));
    if (cut < 0)
        return {text.toLower(), QString()};
    return {text.left(cut).toLower(), text.mid(cut + 1).toUpper()};
}

// A voice of `wanted`'s language, of its country where one module has one, from every output
// module in turn.
std::optional<Voice> chooseVoice(SPDConnection* connection, const QLocale& wanted)
{
    const QString language = QLocale::languageToCode(wanted.language(), QLocale::ISO639Part1);
    const QString territory = QLocale::territoryToCode(wanted.territory());
    std::optional<Voice> chosen;
    bool sameTerritory = false;
    char** modules = spd_list_modules(connection);
    for (char** module = modules; module && *module && !sameTerritory; ++module) {
        if (spd_set_output_module(connection, *module) != 0)
            continue;
        SPDVoice** voices = spd_list_synthesis_voices(connection);
        for (SPDVoice** voice = voices; voice && *voice && !sameTerritory; ++voice) {
            const auto [itsLanguage, itsTerritory] = languageAndTerritory((*voice)->language);
            if (itsLanguage != language || !(*voice)->name)
                continue;
            if (!chosen || itsTerritory == territory) {
                chosen = Voice{*module, (*voice)->name, QString::fromUtf8((*voice)->language)};
                sameTerritory = itsTerritory == territory;
            }
        }
        if (voices)
            free_spd_voices(voices);
    }
    if (modules)
        free_spd_modules(modules);
    return chosen;
}
} // namespace

// Owns the connection on the speech thread; its reports travel to the engine as queued calls.
class SpeechdEngine::Worker : public QObject {
public:
    explicit Worker(std::shared_ptr<Link> link) : m_link(std::move(link)) {}

    ~Worker() override
    {
        if (!m_connection)
            return;
        {
            const std::lock_guard locked(linksMutex());
            links().erase(m_clientId);
        }
        spd_close(m_connection);
    }

    void start(const QLocale& wanted)
    {
        char* error = nullptr;
        m_connection = spd_open2("brackenfold", "read-aloud", nullptr, SPD_MODE_THREADED, nullptr,
                                 /*autospawn=*/1, &error);
        if (!m_connection) {
            m_link->report(State::Unavailable, QStringLiteral("speech-dispatcher cannot be reached: %1")
                                                   .arg(QString::fromUtf8(error ? error : "no answer")));
            std::free(error);
            return;
        }
        const std::optional<Voice> voice = chooseVoice(m_connection, wanted);
        if (!voice) {
            m_link->report(State::Unavailable, QStringLiteral("speech-dispatcher has no %1 voice")
                                                   .arg(QLocale::languageToString(wanted.language())));
            return;
        }
        if (spd_set_output_module(m_connection, voice->module.constData()) != 0
            || spd_set_synthesis_voice(m_connection, voice->name.constData()) != 0) {
            m_link->report(State::Unavailable, QStringLiteral("speech-dispatcher refused the voice %1")
                                                   .arg(QString::fromUtf8(voice->name)));
            return;
        }
        spd_set_voice_rate(m_connection, kRate);
        m_clientId = std::size_t(spd_get_client_id(m_connection));
        {
            const std::lock_guard locked(linksMutex());
            links()[m_clientId] = m_link;
        }
        m_connection->callback_begin = onSpeechEvent;
        m_connection->callback_end = onSpeechEvent;
        m_connection->callback_cancel = onSpeechEvent;
        spd_set_notification_on(m_connection, SPD_BEGIN);
        spd_set_notification_on(m_connection, SPD_END);
        spd_set_notification_on(m_connection, SPD_CANCEL);
        m_ready = true;
        m_link->report(State::Ready, QStringLiteral("%1 (%2)").arg(QString::fromUtf8(voice->name), voice->language));
    }

    void say(const QString& text)
    {
        if (!m_ready)
            return;
        spd_cancel(m_connection);
        if (spd_say(m_connection, SPD_TEXT, text.toUtf8().constData()) < 0)
            m_link->report(State::Ready, QStringLiteral("speech-dispatcher did not take the text"));
    }

    void stop()
    {
        if (m_ready)
            spd_cancel(m_connection);
    }

private:
    std::shared_ptr<Link> m_link;
    SPDConnection* m_connection = nullptr;
    std::size_t m_clientId = 0;
    bool m_ready = false;
};

SpeechdEngine::SpeechdEngine(const QLocale& locale)
    : m_link(std::make_shared<Link>()), m_thread(new QThread), m_worker(new Worker(m_link))
{
    m_link->owner = this;
    m_thread->setObjectName(QStringLiteral("speech"));
    m_worker->moveToThread(m_thread);
    m_thread->start(QThread::LowPriority);
    Worker* worker = m_worker;
    QMetaObject::invokeMethod(worker, [worker, locale] { worker->start(locale); }, Qt::QueuedConnection);
}

SpeechdEngine::~SpeechdEngine()
{
    {
        const QMutexLocker locked(&m_link->mutex);
        m_link->owner = nullptr;
    }
    // The worker goes on its own thread, which deletes it as it finishes.
    m_worker->deleteLater();
    m_thread->quit();
    if (m_thread->wait(kStopWaitMs)) {
        delete m_thread;
        return;
    }
    // Still waiting for speech-dispatcher: a running thread must not be destroyed, and the game
    // is leaving, so it is left to the end of the process.
    bf::logLine("Read aloud: speech-dispatcher did not answer; leaving it behind");
}

void SpeechdEngine::say(const QString& text)
{
    if (state.value() != State::Ready && state.value() != State::Speaking)
        return;
    Worker* worker = m_worker;
    QMetaObject::invokeMethod(worker, [worker, text] { worker->say(text); }, Qt::QueuedConnection);
}

void SpeechdEngine::stop()
{
    if (state.value() != State::Ready && state.value() != State::Speaking)
        return;
    Worker* worker = m_worker;
    QMetaObject::invokeMethod(worker, [worker] { worker->stop(); }, Qt::QueuedConnection);
}

// `detail`: why, with Unavailable; the voice's name, with the first Ready; a failure, with a
// later Ready (the engine goes on).
void SpeechdEngine::report(State next, const QString& detail)
{
    if (state.value() == State::Unavailable)
        return;
    if (next == State::Unavailable)
        m_why = detail;
    else if (state.value() == State::Starting)
        m_voiceName = detail;
    else if (!detail.isEmpty())
        bf::logLine("Read aloud: " + detail.toStdString());
    state.set(next);
}
