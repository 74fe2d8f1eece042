// SPDX-License-Identifier: MIT
// Resident memory of the game at its home screen, and what a long session adds to it.
// Starts brackenfold-server with the real catalogue, stores a player without account with a panda,
// the music, reading aloud and the sounds on, starts the game as the game does and, at 1600 × 1000:
//   home    the home screen once its pictures are in and the music plays
//   warm    after one visit of every screen the home screen opens (first decodes, fonts, caches)
//   end     after VISITS visits of each of them and ANSWERS right quiz answers
// It taps through the window as a player does. Usage: home_memory_bench [ANSWERS] [VISITS]
// (200 and 20 unless given). Prints "name kB" lines for run_first_frame.py.
#include <algorithm>
#include <cstdio>
#include <string>

#include <QApplication>
#include <QTest>

#include "components/main_scaffold.h"
#include "first_paint.h"
#include "components/pet_picture.h"
#include "functions/audio_utils.h"
#include "functions/global.h"
#include "functions/local_storage.h"
#include "functions/read_aloud.h"
#include "functions/sound_effects.h"
#include "local_backend.h"
#include "my_app.h"
#include "objects/setting/setting.h"
#include "pages/home/home_page.h"
#include "pages/quiz/answer_question.h"
#include "pages/quiz/quiz_page.h"
#include "pages/quiz/quiz_start_page.h"
#include "platform/qt_music_player.h"
#include "platform/qt_sound_board.h"
#include "platform/page_stack.h"
#include "platform/picture_item.h"
#include "platform/tap_area.h"
#include "private_speech_dispatcher.h"
#include "startup.h"

namespace {

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "home_memory_bench: %s\n", what);
    std::fflush(stderr);
    std::_Exit(1);
}

template <class Page>
Page* topAs()
{
    return Global::pages() ? qobject_cast<Page*>(Global::pages()->top()) : nullptr;
}

template <class Page>
Page* waitForTop(const char* what)
{
    if (!QTest::qWaitFor([] { return topAs<Page>() != nullptr; }, 20'000))
        fail(what);
    // Past the page's 300 ms fade, so that the next tap meets a settled screen.
    QTest::qWait(350);
    return topAs<Page>();
}

// A player's click at the middle of `item`.
void tap(MainScaffold& page, const QGraphicsItem& item)
{
    const QPointF middle = item.mapToScene(item.boundingRect().center());
    QTest::mouseClick(page.viewport(), Qt::LeftButton, Qt::NoModifier, page.mapFromScene(middle));
}

template <class Future>
void await(Future future)
{
    if (!QTest::qWaitFor([&] { return future.isFinished(); }, 10'000))
        fail("the local store did not answer");
}

void storePlayerWithoutAccount()
{
    await(LocalStorage::setUser(bf::User{.id = "", .fullName = "Bench", .coin = 0}));
    await(LocalStorage::setMyPet(bf::MyPets{.animalId = "panda", .name = "Bamboo", .age = 0, .stage = "Newborn"}));
    await(LocalStorage::setData(StorageType::Setting,
                                QString::fromStdString(bf::Setting{.music = true, .vibrate = false,
                                                                   .notification = false, .readAloud = true,
                                                                   .sounds = true}.toText())));
}

bool petPictureIn(HomePage& home)
{
    const auto& pictures = home.petPicture()->pictures();
    return !pictures.isEmpty() && std::all_of(pictures.begin(), pictures.end(), [](const PictureItem* p) { return p->isReady(); });
}

// Opens the screen of `control` from the home screen and goes back to it.
void visit(HomeControl control)
{
    HomePage* home = topAs<HomePage>();
    tap(*home, *home->control(control));
    if (!QTest::qWaitFor([] { return Global::pages()->depth() == 2; }, 20'000))
        fail("a home control opened nothing");
    QTest::qWait(350);
    // Whatever the screen fetches (the video list's metadata) has come in before it closes.
    QTest::qWait(300);
    Global::back();
    waitForTop<HomePage>("going back did not return to the home screen");
}

void answerRight(QuizPage& quiz)
{
    if (!QTest::qWaitFor([&] { return !quiz.isAnswered() && !quiz.answerRows().isEmpty(); }, 20'000))
        fail("the quiz shows no question");
    for (AnswerQuestion* row : quiz.answerRows())
        if (row->answer().c) {
            tap(quiz, *row);
            if (!quiz.isAnswered())
                fail("the tap on the right answer was not taken");
            return;
        }
    fail("a question without a right answer");
}

void playQuiz(int answers)
{
    HomePage* home = topAs<HomePage>();
    tap(*home, *home->control(HomeControl::Game));
    QuizStartPage* start = waitForTop<QuizStartPage>("the Game button did not open the quiz start");
    tap(*start, *start->startButton());
    QuizPage* quiz = waitForTop<QuizPage>("the start button did not open the quiz");
    for (int i = 0; i < answers; ++i)
        answerRight(*quiz);
    if (!QTest::qWaitFor([&] { return !quiz->isAnswered(); }, 20'000))
        fail("the quiz did not move on after the last answer");
    tap(*quiz, *quiz->closeButton());
    waitForTop<HomePage>("closing the quiz did not return to the home screen");
}

constexpr HomeControl kScreens[] = {HomeControl::Shop,     HomeControl::Information, HomeControl::Donate,
                                    HomeControl::Email,    HomeControl::Settings,    HomeControl::About,
                                    HomeControl::Videos,   HomeControl::Game};

} // namespace

int main(int argc, char* argv[])
{
    prepareProcess();
    QApplication application(argc, argv);
    const int answers = argc > 1 ? std::atoi(argv[1]) : 200;
    const int visits = argc > 2 ? std::atoi(argv[2]) : 20;

    LocalBackend backend;
    if (!backend.start())
        return 1;
    storePlayerWithoutAccount();
    // The game's voice talks to a speech-dispatcher of the bench's own (no sound card needed).
    PrivateSpeechDispatcher speech;
    const QString noSpeech = speech.start(PrivateSpeechDispatcher::Voices::All);
    if (!noSpeech.isEmpty())
        std::printf("speech: %s\n", qPrintable(noSpeech));

    MyApp* window = nullptr;
    startGame([&window](MyApp& root) { window = &root; });
    if (!QTest::qWaitFor([&] { return window != nullptr; }, 20'000))
        fail("the game's window did not open");
    window->resize(1600, 1000);
    HomePage* home = waitForTop<HomePage>("the start decision did not reach the home screen");
    if (!QTest::qWaitFor([&] { return petPictureIn(*home); }, 20'000))
        fail("the pet's picture did not arrive");
    // Playing, and really so: the position advances.
    if (!QTest::qWaitFor([] {
            const auto* music = dynamic_cast<const QtMusicPlayer*>(AudioUtils::player());
            return music && music->isPlaying() && music->position() > 500;
        }, 10'000))
        fail("the music does not play");
    // The voice has found speech-dispatcher and its voice, and the sounds are loaded.
    if (!QTest::qWaitFor([] {
            const auto* sounds = dynamic_cast<const QtSoundBoard*>(SoundEffects::board());
            return ReadAloud::engine()->state.value() != SpeechEngine::State::Starting && sounds
                && sounds->effect(Sound::Stage);
        }, 30'000))
        fail("the voice or the sounds did not get ready");
    std::printf("speech_ready %d\n", int(ReadAloud::engine()->state.value() == SpeechEngine::State::Ready));
    QTest::qWait(2000);
    std::printf("home_kb %ld\n", bench::residentKilobytes());
    std::fflush(stdout); // read as it comes by whoever watches the run

    for (HomeControl control : kScreens)
        visit(control);
    playQuiz(1);
    QTest::qWait(2000);
    std::printf("warm_kb %ld\n", bench::residentKilobytes());
    std::fflush(stdout); // read as it comes by whoever watches the run

    for (int round = 1; round < visits; ++round)
        for (HomeControl control : kScreens)
            visit(control);
    playQuiz(std::max(0, answers - 1));
    QTest::qWait(2000);
    std::printf("end_kb %ld\n", bench::residentKilobytes());
    std::printf("answers %d\nvisits %d\n", answers, visits);
    std::fflush(stdout);
    return 0;
}
