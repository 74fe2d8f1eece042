// SPDX-License-Identifier: MIT
// What reporting the quiz's answers to the class costs the game's thread: a tap on an answer (the
// row's choose(), which runs the quiz's whole answer rule) timed with the player in a class and
// in none, rounds interleaved so a busy machine slows both alike; then the queue's own share
// (recording one answer) and handing a full batch of 100 to the request runner, which happens
// later, off the quiz's turn. The store's writes run on their own thread and are not timed here.
// A signed-in player answers wrongly, so no request of the quiz itself is made.
// Usage: answer_report_bench [ROUNDS] (200 unless given). Prints median, 90th percentile and worst
// in milliseconds, and the load average.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "api/api.h"
#include "api/services/classes_provider.h"
#include "functions/class_reporting.h"
#include "functions/global.h"
#include "functions/local_storage.h"
#include "get_controller/my_pets_controller.h"
#include "get_controller/setting_controller.h"
#include "get_controller/user_controller.h"
#include "pages/quiz/answer_question.h"
#include "pages/quiz/quiz_page.h"
#include "platform/controller_registry.h"
#include "platform/font_registry.h"
#include "startup.h"
#include "platform/deployment_for_tests.h"

namespace {

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "answer_report_bench: %s\n", what);
    std::fflush(stderr);
    std::_Exit(1);
}

struct Figures {
    double median;
    double p90;
    double worst;
};

Figures report(const char* name, std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    const Figures figures{ms[ms.size() / 2], ms[std::min(ms.size() - 1, ms.size() * 9 / 10)], ms.back()};
    std::printf("%-34s median %7.3f ms  p90 %7.3f ms  worst %7.3f ms  (%zu)\n", name, figures.median, figures.p90,
                figures.worst, ms.size());
    std::fflush(stdout);
    return figures;
}

std::vector<bf::DataAnimal> catalogue()
{
    bf::LevelsBean level{.level = 1, .level_name = "newborn"};
    for (int i = 0; i < 10; ++i) {
        const std::string n = std::to_string(i);
        level.questions.push_back(bf::QuestionsBean{
            .q = "Why do some zoos breed giant pandas? " + n,
            .as = {{.a = "To teach them to fly", .c = false}, {.a = "So there are more", .c = true}},
            .id = "panda/Newborn/" + n});
    }
    bf::DataAnimal panda{.id = "panda", .name = "Panda"};
    panda.questions = {level};
    return {panda};
}

// One wrong answer on a fresh quiz, timed from the tap's handler to its end.
double answerOnce(bool inClass)
{
    ClassReporting::instance().schoolClass.set(
        inClass ? std::optional<bf::SchoolClass>(bf::SchoolClass{.id = 1, .name = "4A", .teacher = "Hoa"}) : std::nullopt);
    QuizPage quiz;
    quiz.resize(1600, 1000);
    AnswerQuestion* wrong = nullptr;
    for (AnswerQuestion* row : quiz.answerRows())
        if (!row->answer().c)
            wrong = row;
    if (!wrong)
        fail("the quiz shows no wrong answer");
    QElapsedTimer clock;
    clock.start();
    wrong->choose();
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    if (!quiz.isAnswered())
        fail("the answer was not taken");
    return ms;
}

} // namespace

int main(int argc, char* argv[])
{
    prepareProcess();
    QApplication application(argc, argv);
    const int rounds = argc > 1 ? std::max(10, std::atoi(argv[1])) : 200;
    QTemporaryDir folder;
    LocalStorage::openAt(folder.filePath(QStringLiteral("brackenfold.sqlite")));
    // Nobody answers: the batches fail in the background and wait to be tried again.
    deployment::for_tests::setBackend("https://127.0.0.1:9/");
    FontRegistry::registerBundledFonts();
    Global::init();
    Global::animals = catalogue();
    const bf::User player{.id = "42", .fullName = "Bench", .token = "t", .coin = 0};
    Global::user = player;
    ControllerRegistry::put(std::make_shared<SettingController>(bf::Setting{.readAloud = false, .sounds = false}));
    ControllerRegistry::put(std::make_shared<MyPetsController>(
        bf::MyPets{.animalId = "panda", .name = "Bamboo", .age = 0, .stage = "Newborn"}));
    ControllerRegistry::put(std::make_shared<UserController>(player));

    for (int i = 0; i < 10; ++i) { // warm up both paths (fonts, pictures, the store's thread)
        answerOnce(false);
        answerOnce(true);
    }
    std::vector<double> off;
    std::vector<double> on;
    for (int i = 0; i < rounds; ++i) {
        off.push_back(answerOnce(false));
        on.push_back(answerOnce(true));
        QCoreApplication::processEvents();
    }
    const Figures without = report("answer, in no class", off);
    const Figures with = report("answer, in a class (reported)", on);
    std::printf("%-34s median %+7.3f ms  p90 %+7.3f ms\n", "reporting adds", with.median - without.median,
                with.p90 - without.p90);

    // The queue's own share, and the later send of a full batch.
    bf::QuestionsBean question = Global::animals[0].questions[0].questions[0];
    std::vector<double> record;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer clock;
        clock.start();
        ClassReporting::instance().recordAnswer(question, i % 2 == 0);
        record.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    report("recording one answer", record);
    std::vector<bf::QuizAnswer> batch(100, bf::QuizAnswer{.id = "3f2c5d0e-8a7b-4c1d-9e2f-1a2b3c4d5e6f",
                                                          .question = "panda/Newborn/3", .right = true, .at = 1'796'000'000});
    std::vector<double> send;
    for (int i = 0; i < 50; ++i) {
        QElapsedTimer clock;
        clock.start();
        QFuture<std::optional<std::int64_t>> sent = API::classes().answers(batch);
        send.push_back(double(clock.nsecsElapsed()) / 1e6);
        QTest::qWaitFor([&] { return sent.isFinished(); }, 5000);
    }
    report("a batch of 100 handed to the runner", send);

    std::printf("answers waiting in the queue: %zu\n", ClassReporting::instance().queue().size());
    QFile load(QStringLiteral("/proc/loadavg"));
    const QByteArray average = load.open(QIODevice::ReadOnly) ? load.readLine() : QByteArray("?\n");
    std::printf("load average: %s", average.constData());
    return 0;
}
