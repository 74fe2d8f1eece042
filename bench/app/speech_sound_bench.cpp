// SPDX-License-Identifier: MIT
// How quickly the quiz answers a tap with a voice or a sound.
//   speech  a click on the quiz card's speaker button → the engine reports that it speaks
//           (speech-dispatcher with espeak-ng, started for the bench with ALSA's
//           null device as its sound card), in English and in Vietnamese;
//   sound   a click on an answer row → the QSoundEffect of the right/wrong sound plays, and →
//           the sound is heard at the sound server: its first non-silent sample read back from
//           the output's monitor (needs a PulseAudio server, e.g. with a null sink; skipped
//           without one).
// Usage: speech_sound_bench [ROUNDS [en|vi [all|two]]] (20 rounds, English, all of espeak-ng's
// voices as a desktop has them, unless given; "two" starts at once under the sanitizers). Prints one line per figure: median, 90th
// percentile and worst, in milliseconds.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <QApplication>
#include <QAudioDevice>
#include <QAudioSource>
#include <QElapsedTimer>
#include <QFile>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QTest>

#include "functions/global.h"
#include "functions/read_aloud.h"
#include "functions/sound_effects.h"
#include "get_controller/my_pets_controller.h"
#include "get_controller/setting_controller.h"
#include "get_controller/user_controller.h"
#include "pages/quiz/answer_question.h"
#include "pages/quiz/question_reader.h"
#include "pages/quiz/quiz_page.h"
#include "platform/controller_registry.h"
#include "platform/font_registry.h"
#include "platform/language.h"
#include "platform/page_stack.h"
#include "platform/qt_sound_board.h"
#include "platform/tap_area.h"
#include "private_speech_dispatcher.h"
#include "startup.h"

namespace {

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "speech_sound_bench: %s\n", what);
    std::fflush(stderr);
    std::_Exit(1);
}

void report(const char* name, std::vector<double> ms)
{
    if (ms.empty())
        return;
    std::sort(ms.begin(), ms.end());
    std::printf("%-28s median %6.1f ms  p90 %6.1f ms  worst %6.1f ms  (%zu taps)\n", name, ms[ms.size() / 2],
                ms[std::min(ms.size() - 1, ms.size() * 9 / 10)], ms.back(), ms.size());
    std::fflush(stdout);
}

void click(QuizPage& quiz, const QGraphicsItem& item)
{
    const QPointF middle = item.mapToScene(item.boundingRect().center());
    QTest::mouseClick(quiz.viewport(), Qt::LeftButton, Qt::NoModifier, quiz.mapFromScene(middle));
}

std::vector<bf::DataAnimal> catalogue(bool vietnamese)
{
    bf::LevelsBean level{.level = 1, .level_name = "newborn"};
    for (int i = 1; i <= 60; ++i) { // more than any run answers
        const std::string n = std::to_string(i);
        level.questions.push_back(vietnamese
            ? bf::QuestionsBean{.q = "Vì sao một số vườn thú nuôi gấu trúc khổng lồ? " + n,
                                .as = {{.a = "Để dạy chúng bay", .c = false}, {.a = "Để có thêm gấu trúc", .c = true}}}
            : bf::QuestionsBean{.q = "Why do some zoos breed giant pandas? " + n,
                                .as = {{.a = "To teach them to fly", .c = false}, {.a = "So there are more", .c = true}}});
    }
    bf::DataAnimal panda{.id = "panda", .name = "Panda"};
    panda.questions = {level};
    return {panda};
}

QuizPage* openQuiz(bool vietnamese)
{
    Global::animals = catalogue(vietnamese);
    ControllerRegistry::put(std::make_shared<MyPetsController>(
        bf::MyPets{.animalId = "panda", .name = "Bamboo", .age = 0, .stage = "Newborn"}));
    ControllerRegistry::put(std::make_shared<UserController>(bf::User{.fullName = "Bench", .coin = 0}));
    // On a page stack of its own window, as the game shows it: the quiz moves on to its next
    // question only while it is on the stack.
    auto* window = new PageStack;
    window->resize(1600, 1000);
    Global::attach(window, window);
    auto* quiz = new QuizPage;
    window->replaceAll(quiz);
    window->show();
    if (!QTest::qWaitForWindowExposed(window))
        fail("the quiz was not shown");
    return quiz;
}

std::vector<double> speechLatencies(QuizPage& quiz, int rounds)
{
    const std::shared_ptr<SpeechEngine> engine = ReadAloud::engine();
    QElapsedTimer starting;
    starting.start();
    if (!QTest::qWaitFor([&] { return engine->state.value() != SpeechEngine::State::Starting; }, 600'000)
        || engine->state.value() != SpeechEngine::State::Ready)
        fail(qPrintable(QStringLiteral("the engine cannot speak: ") + engine->whyUnavailable()));
    std::printf("speech: the engine was ready %.1f s after the quiz opened\n", double(starting.elapsed()) / 1000);
    std::vector<double> ms;
    QElapsedTimer clock;
    qint64 spoke = -1;
    Subscription watch = engine->state.subscribe([&](const SpeechEngine::State& now) {
        if (now == SpeechEngine::State::Speaking && spoke < 0)
            spoke = clock.nsecsElapsed();
    });
    for (int i = 0; i < rounds; ++i) {
        spoke = -1;
        clock.start();
        click(quiz, *quiz.reader()->button());
        if (!QTest::qWaitFor([&] { return spoke >= 0; }, 10'000))
            fail("the engine did not start speaking");
        ms.push_back(double(spoke) / 1e6);
        click(quiz, *quiz.reader()->button()); // the second tap stops it
        if (!QTest::qWaitFor([&] { return engine->state.value() == SpeechEngine::State::Ready; }, 10'000))
            fail("the engine did not stop");
        QTest::qWait(300);
    }
    return ms;
}

// Reads the default output's monitor and notes when sound arrives there.
class Monitor {
public:
    bool start()
    {
        const QByteArray wanted = QMediaDevices::defaultAudioOutput().id() + ".monitor";
        for (const QAudioDevice& device : QMediaDevices::audioInputs())
            if (device.id() == wanted) {
                QAudioFormat format;
                format.setSampleRate(44100);
                format.setChannelCount(1);
                format.setSampleFormat(QAudioFormat::Int16);
                m_source = std::make_unique<QAudioSource>(device, format);
                m_source->setBufferSize(441 * 2); // 10 ms
                m_io = m_source->start();
                return m_io != nullptr;
            }
        return false;
    }
    // Milliseconds on `clock` when a sample above the noise floor was first read, or -1.
    qint64 heardAt(const QElapsedTimer& clock)
    {
        const QByteArray data = m_io->readAll();
        const auto* samples = reinterpret_cast<const qint16*>(data.constData());
        for (qsizetype i = 0; i < data.size() / 2; ++i)
            if (std::abs(samples[i]) > 200)
                return clock.nsecsElapsed();
        return -1;
    }
    void drain() { m_io->readAll(); }

private:
    std::unique_ptr<QAudioSource> m_source;
    QIODevice* m_io = nullptr;
};

void soundLatencies(QuizPage& quiz, int rounds)
{
    if (QMediaDevices::defaultAudioOutput().isNull()) {
        std::printf("sound: skipped, no sound server (QSoundEffect plays through PulseAudio)\n");
        return;
    }
    SoundEffects::prepare();
    auto* board = dynamic_cast<QtSoundBoard*>(SoundEffects::board());
    if (!board)
        fail("no sound board");
    if (!QTest::qWaitFor([&] {
            return board->effect(Sound::Right)->status() == QSoundEffect::Ready
                && board->effect(Sound::Wrong)->status() == QSoundEffect::Ready;
        }, 10'000))
        fail("the sounds did not load");
    Monitor monitor;
    const bool listening = monitor.start();
    if (!listening)
        std::printf("sound: the output has no monitor to listen to; only the start of play is timed\n");
    std::vector<double> started;
    std::vector<double> heard;
    QElapsedTimer clock;
    for (int i = 0; i < rounds; ++i) {
        if (!QTest::qWaitFor([&] { return !quiz.isAnswered() && !quiz.answerRows().isEmpty(); }, 10'000)) {
            std::fprintf(stderr, "answered %d, rows %lld, question \"%s\"\n", int(quiz.isAnswered()),
                         qlonglong(quiz.answerRows().size()), quiz.currentQuestion.value().q.c_str());
            fail("the quiz shows no question");
        }
        QTest::qWait(400); // the last sound has ended
        if (listening)
            monitor.drain();
        AnswerQuestion* row = quiz.answerRows().front();
        QSoundEffect* effect = board->effect(row->answer().c ? Sound::Right : Sound::Wrong);
        qint64 playing = -1;
        const auto connection = QObject::connect(effect, &QSoundEffect::playingChanged, [&] {
            if (effect->isPlaying() && playing < 0)
                playing = clock.nsecsElapsed();
        });
        clock.start();
        click(quiz, *row);
        QTest::qWaitFor([&] { return playing >= 0; }, 2'000);
        QObject::disconnect(connection);
        if (playing >= 0)
            started.push_back(double(playing) / 1e6);
        if (listening) {
            qint64 at = -1;
            QTest::qWaitFor([&] { return (at = monitor.heardAt(clock)) >= 0; }, 2'000);
            if (at >= 0)
                heard.push_back(double(at) / 1e6);
        }
    }
    report("sound: tap -> playing", started);
    report("sound: tap -> heard", heard);
}

} // namespace

int main(int argc, char* argv[])
{
    prepareProcess();
    QApplication application(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    const bool vietnamese = argc > 2 && QLatin1String(argv[2]) == QLatin1String("vi");
    const bool twoVoices = argc > 3 && QLatin1String(argv[3]) == QLatin1String("two");
    FontRegistry::registerBundledFonts();
    Global::init();
    if (vietnamese && !language::install(QStringLiteral("vi")))
        fail("no Vietnamese translation");
    ControllerRegistry::put(std::make_shared<SettingController>(bf::Setting{.readAloud = false, .sounds = true}));

    PrivateSpeechDispatcher daemon;
    const QString why = daemon.start(twoVoices ? PrivateSpeechDispatcher::Voices::EnglishAndVietnamese
                                                   : PrivateSpeechDispatcher::Voices::All);
    QuizPage* quiz = openQuiz(vietnamese);
    if (why.isEmpty())
        report(vietnamese ? "speech vi: tap -> speaking" : "speech en: tap -> speaking", speechLatencies(*quiz, rounds));
    else
        std::printf("speech: skipped, %s\n", qPrintable(why));
    soundLatencies(*quiz, rounds);
    delete Global::window();

    QFile load(QStringLiteral("/proc/loadavg"));
    const QByteArray average = load.open(QIODevice::ReadOnly) ? load.readLine() : QByteArray("?\n");
    std::printf("load average: %s", average.constData());
    return 0;
}
