// SPDX-License-Identifier: MIT
#include "platform/qt_speech_engine.h"

#include <optional>

#include <QMutex>
#include <QTextToSpeech>
#include <QThread>
#include <QVoice>

#include "log.h"

namespace {
// A little slower than the engine's own pace, for children who are still learning to read.
constexpr double kRate = -0.2;
// At exit the thread is given this long to let go of speech-dispatcher: a healthy one takes
// milliseconds, and a daemon that does not answer must not hold the game's window open.
constexpr int kStopWaitMs = 500;
} // namespace

// The engine as the speech thread reaches it: cut when the engine goes, so a thread left behind
// at exit never calls into it.
struct QtSpeechEngine::Link {
    QMutex mutex;
    QtSpeechEngine* owner;
};

// Owns the QTextToSpeech on the speech thread; its reports travel to the engine as queued calls.
class QtSpeechEngine::Worker : public QObject {
public:
    explicit Worker(std::shared_ptr<Link> link) : m_link(std::move(link)) {}

    void start(const QLocale& wanted)
    {
        const QStringList engines = QTextToSpeech::availableEngines();
        if (engines.isEmpty()) {
            report(State::Unavailable, QStringLiteral("no text-to-speech engine is installed"));
            return;
        }
        const QString name = engines.contains(QStringLiteral("speechd")) ? QStringLiteral("speechd") : engines.first();
        m_speech = new QTextToSpeech(name, this);
        if (m_speech->state() == QTextToSpeech::Error) {
            report(State::Unavailable,
                   QStringLiteral("the %1 engine cannot start: %2").arg(name, m_speech->errorString()));
            return;
        }
        // A voice of the same language, of the same country where there is one.
        std::optional<QLocale> chosen;
        for (const QLocale& locale : m_speech->availableLocales()) {
            if (locale.language() != wanted.language())
                continue;
            if (!chosen || locale.territory() == wanted.territory())
                chosen = locale;
        }
        if (!chosen) {
            report(State::Unavailable, QStringLiteral("the %1 engine has no %2 voice")
                                           .arg(name, QLocale::languageToString(wanted.language())));
            return;
        }
        m_speech->setLocale(*chosen);
        const QList<QVoice> voices = m_speech->availableVoices();
        if (voices.isEmpty()) {
            report(State::Unavailable, QStringLiteral("the %1 engine has no %2 voice")
                                           .arg(name, QLocale::languageToString(wanted.language())));
            return;
        }
        m_speech->setVoice(voices.first());
        m_speech->setRate(kRate);
        connect(m_speech, &QTextToSpeech::stateChanged, this, [this](QTextToSpeech::State now) {
            if (now == QTextToSpeech::Speaking)
                report(State::Speaking, QString());
            else if (now == QTextToSpeech::Error)
                report(State::Ready, m_speech->errorString());
            else
                report(State::Ready, QString());
        });
        report(State::Ready, QStringLiteral("%1 (%2)").arg(voices.first().name(), chosen->name()));
    }

    void say(const QString& text)
    {
        if (m_speech)
            m_speech->say(text);
    }

    void stop()
    {
        if (m_speech)
            m_speech->stop();
    }

private:
    void report(State next, const QString& detail)
    {
        // Posted under the lock: a call posted before the engine is gone is dropped with it.
        const QMutexLocker locked(&m_link->mutex);
        if (QtSpeechEngine* owner = m_link->owner)
            QMetaObject::invokeMethod(
                owner, [owner, next, detail] { owner->report(next, detail); }, Qt::QueuedConnection);
    }

    std::shared_ptr<Link> m_link;
    QTextToSpeech* m_speech = nullptr;
};

QtSpeechEngine::QtSpeechEngine(const QLocale& locale)
    : m_link(std::make_shared<Link>()), m_thread(new QThread), m_worker(new Worker(m_link))
{
    m_link->owner = this;
    m_thread->setObjectName(QStringLiteral("speech"));
    m_worker->moveToThread(m_thread);
    m_thread->start(QThread::LowPriority);
    Worker* worker = m_worker;
    QMetaObject::invokeMethod(worker, [worker, locale] { worker->start(locale); }, Qt::QueuedConnection);
}

QtSpeechEngine::~QtSpeechEngine()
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

void QtSpeechEngine::say(const QString& text)
{
    if (state.value() != State::Ready && state.value() != State::Speaking)
        return;
    Worker* worker = m_worker;
    QMetaObject::invokeMethod(worker, [worker, text] { worker->say(text); }, Qt::QueuedConnection);
}

void QtSpeechEngine::stop()
{
    if (state.value() != State::Ready && state.value() != State::Speaking)
        return;
    Worker* worker = m_worker;
    QMetaObject::invokeMethod(worker, [worker] { worker->stop(); }, Qt::QueuedConnection);
}

// `detail`: why, with Unavailable; the voice's name, with the first Ready; an engine's error,
// with a later Ready (the engine goes on).
void QtSpeechEngine::report(State next, const QString& detail)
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
