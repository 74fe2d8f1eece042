// SPDX-License-Identifier: MIT
// Reading the quiz aloud and the quiz's sounds, on the game's window with doubles of the voice
// and the sound board: the speaker button and its second tap, the reading stopped by a new
// question or by closing, reading by itself, no engine → no button (said once in the log), the
// growing-up celebration, and the engine made for the game's language.
#include <algorithm>

#include <QApplication>
#include <QPointer>
#include <QTest>

#include "functions/global.h"
#include "get_controller/my_pets_controller.h"
#include "get_controller/setting_controller.h"
#include "get_controller/user_controller.h"
#include "log.h"
#include "my_app.h"
#include "pages/home/home_page.h"
#include "pages/quiz/answer_question.h"
#include "pages/quiz/growth_celebration.h"
#include "pages/quiz/question_reader.h"
#include "pages/quiz/quiz_page.h"
#include "pages/quiz/quiz_routes.h"
#include "platform/controller_registry.h"
#include "platform/language.h"
#include "platform/page_stack.h"
#include "platform/tap_area.h"
#include "platform/text_item.h"
#include "screen_fixture.h"
#include "speech_doubles.h"

using State = SpeechEngine::State;
Q_DECLARE_METATYPE(SpeechEngine::State)

namespace {

bf::QuestionsBean question(const std::string& q)
{
    return bf::QuestionsBean{.q = q,
                             .as = {bf::AsBean{.a = "Right for " + q, .c = true},
                                    bf::AsBean{.a = "Wrong for " + q, .c = false}}};
}

std::vector<bf::DataAnimal> catalogue()
{
    bf::DataAnimal panda{.id = "panda", .name = "Panda"};
    panda.questions = {bf::LevelsBean{.level = 1, .level_name = "newborn",
                                      .questions = {question("One?"), question("Two?"), question("Three?")}},
                       bf::LevelsBean{.level = 2, .level_name = "teenager",
                                      .questions = {question("Four?"), question("Five?")}}};
    return {panda};
}

QString said(const bf::QuestionsBean& asked)
{
    return QStringLiteral("say: ") + QuestionReader::spokenText(asked);
}

AnswerQuestion* rowWith(QuizPage& quiz, bool right)
{
    for (AnswerQuestion* row : quiz.answerRows())
        if (row->answer().c == right)
            return row;
    return nullptr;
}

} // namespace

class QuizSpeechTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<ScreenFixture> m_fixture;
    SpeechJournal m_speech;
    std::vector<Sound> m_sounds;
    std::vector<std::string> m_log;
    // Every quiz a test opens, closed for good before the next test: a quiz still fading out
    // would stop its voice or ring its coins into the next test's journals.
    QList<QPointer<QuizPage>> m_quizzes;

    QuizPage* push(QuizPage* quiz)
    {
        m_quizzes.append(quiz);
        Global::to(quiz);
        return quiz;
    }

    QuizPage* openQuiz(bool readAloud, int age = 0, bool sounds = true)
    {
        m_fixture->resetState();
        Global::animals = catalogue();
        Global::user = bf::User{.fullName = "Lan", .coin = 0};
        Global::myPet = bf::MyPets{.animalId = "panda", .name = "Bo", .age = age, .stage = "Newborn"};
        ControllerRegistry::put(
            std::make_shared<SettingController>(bf::Setting{.readAloud = readAloud, .sounds = sounds}));
        Global::replaceAll(u"/HomePage");
        if (!ScreenFixture::topAs<HomePage>())
            return nullptr;
        return push(new QuizPage(QRandomGenerator(3)));
    }

    QStringList readAloudLog() const
    {
        QStringList lines;
        for (const std::string& line : m_log)
            if (line.starts_with("Read aloud"))
                lines.append(QString::fromStdString(line));
        return lines;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_fixture = std::make_unique<ScreenFixture>();
        QVERIFY2(m_fixture->setUpError().isEmpty(), qPrintable(m_fixture->setUpError()));
        registerQuizRoutes();
        m_fixture->openGame();
        QTRY_VERIFY_WITH_TIMEOUT(ScreenFixture::topPage() && ScreenFixture::topPage()->inherits("WelcomePage"), 15000);
    }

    void init()
    {
        m_speech = SpeechJournal{};
        m_sounds.clear();
        m_log.clear();
        bf::setLogSink([this](std::string_view line) { m_log.emplace_back(line); });
        useFakeSpeech(m_speech, State::Ready);
        useFakeSounds(m_sounds);
    }

    void cleanup()
    {
        bf::setLogSink(nullptr);
        for (const QPointer<QuizPage>& quiz : std::as_const(m_quizzes))
            delete quiz.data();
        m_quizzes.clear();
    }

    void cleanupTestCase() { m_fixture.reset(); }

    void speakerReadsQuestionThenAnswersAndASecondTapStops()
    {
        QuizPage* quiz = openQuiz(false);
        QVERIFY(quiz);
        QuestionReader* reader = quiz->reader();
        QVERIFY(reader->button()->isVisible());
        QVERIFY(m_speech.calls.isEmpty()); // nothing read by itself with the switch off

        // The letters the rows show; no letter past D; a sentence ends where the text does not.
        quiz->currentQuestion.set(bf::QuestionsBean{
            .q = "Why do some zoos breed giant pandas?",
            .as = {{.a = "To teach them to fly"}, {.a = "So that there are more pandas!", .c = true},
                   {.a = "C"}, {.a = "Four"}, {.a = "Fifth answer"}}});
        QCOMPARE(QuestionReader::spokenText(quiz->currentQuestion.value()),
                 QStringLiteral("Why do some zoos breed giant pandas?\nA: To teach them to fly.\n"
                                "B: So that there are more pandas!\nC: C.\nD: Four.\nFifth answer."));

        ScreenFixture::tap(*quiz, *reader->button());
        QCOMPARE(m_speech.calls, QStringList{said(quiz->currentQuestion.value())});
        QVERIFY(reader->isReading());
        ScreenFixture::tap(*quiz, *reader->button());
        QCOMPARE(m_speech.calls.size(), 2);
        QCOMPARE(m_speech.calls.last(), QStringLiteral("stop"));
        QVERIFY(!reader->isReading());

        // A reading that ends by itself leaves the button ready to read again.
        ScreenFixture::tap(*quiz, *reader->button());
        QVERIFY(reader->isReading());
        ReadAloud::engine()->state.set(State::Ready);
        QVERIFY(!reader->isReading());
        ScreenFixture::tap(*quiz, *reader->button());
        QCOMPARE(m_speech.calls.size(), 4);
        QVERIFY(m_speech.calls.last().startsWith(QStringLiteral("say: ")));
    }

    void readingStops_data()
    {
        QTest::addColumn<bool>("close");
        QTest::newRow("the next question") << false;
        QTest::newRow("the quiz closed") << true;
    }
    void readingStops()
    {
        QFETCH(bool, close);
        QuizPage* quiz = openQuiz(false);
        QVERIFY(quiz);
        ScreenFixture::tap(*quiz, *quiz->reader()->button());
        QCOMPARE(m_speech.calls.size(), 1);
        if (close) {
            ScreenFixture::tap(*quiz, *quiz->closeButton());
            // At the tap, not when the fade-out ends.
            QCOMPARE(m_speech.calls, (QStringList{m_speech.calls.first(), QStringLiteral("stop")}));
            QTRY_VERIFY(ScreenFixture::topAs<HomePage>());
            return;
        }
        const std::string asked = quiz->currentQuestion.value().q;
        ScreenFixture::tap(*quiz, *rowWith(*quiz, false));
        QCOMPARE(m_speech.calls.size(), 1); // answering does not stop it: the next question does
        QTRY_VERIFY_WITH_TIMEOUT(quiz->currentQuestion.value().q != asked, 5000);
        QCOMPARE(m_speech.calls, (QStringList{m_speech.calls.first(), QStringLiteral("stop")}));
        QVERIFY(!quiz->reader()->isReading());
    }

    void switchOnReadsEachNewQuestionByItself()
    {
        QuizPage* quiz = openQuiz(true);
        QVERIFY(quiz);
        const bf::QuestionsBean first = quiz->currentQuestion.value();
        QCOMPARE(m_speech.calls, QStringList{said(first)});

        ScreenFixture::tap(*quiz, *rowWith(*quiz, false));
        QTRY_VERIFY_WITH_TIMEOUT(quiz->currentQuestion.value().q != first.q, 5000);
        QCOMPARE(m_speech.calls,
                 (QStringList{said(first), QStringLiteral("stop"), said(quiz->currentQuestion.value())}));
    }

    // No engine or no voice: no button, the reason in the log once, and the quiz plays on. An
    // engine still starting shows the button when it is ready, and reads the waiting question.
    void buttonOnlyWhileTheEngineCanSpeak_data()
    {
        QTest::addColumn<bool>("startsUnavailable");
        QTest::addColumn<State>("later");
        QTest::newRow("unavailable at once") << true << State::Unavailable;
        QTest::newRow("unavailable after starting") << false << State::Unavailable;
        QTest::newRow("ready after starting") << false << State::Ready;
    }
    void buttonOnlyWhileTheEngineCanSpeak()
    {
        QFETCH(bool, startsUnavailable);
        QFETCH(State, later);
        useFakeSpeech(m_speech, startsUnavailable ? State::Unavailable : State::Starting,
                      QStringLiteral("the speechd engine has no Vietnamese voice"));
        QuizPage* quiz = openQuiz(true);
        QVERIFY(quiz);
        QVERIFY(!quiz->reader()->button()->isVisible());
        ReadAloud::engine()->state.set(later);
        QCOMPARE(quiz->reader()->button()->isVisible(), later == State::Ready);
        if (later == State::Ready) {
            QCOMPARE(m_speech.calls, QStringList{said(quiz->currentQuestion.value())});
            QVERIFY(readAloudLog().isEmpty());
            return;
        }
        QVERIFY(m_speech.calls.isEmpty());
        // Said once for the run, not at each quiz.
        ScreenFixture::tap(*quiz, *quiz->closeButton());
        QTRY_VERIFY(ScreenFixture::topAs<HomePage>());
        quiz = push(new QuizPage(QRandomGenerator(4)));
        QVERIFY(!quiz->reader()->button()->isVisible());
        QCOMPARE(readAloudLog(),
                 QStringList{QStringLiteral("Read aloud: not offered, the speechd engine has no Vietnamese voice")});
        ScreenFixture::tap(*quiz, *rowWith(*quiz, true));
        QCOMPARE(ControllerRegistry::find<UserController>()->user.value().coin, std::optional<std::int64_t>(5));
    }

    // The right answer's chime, the coins after it, and the stage sound with the celebration,
    // which holds the next question (and its reading) until it ends; a tap ends it early. What
    // the screen shows when the question changes is recorded there, so a loaded machine whose
    // clock runs past the celebration cannot make the check fail.
    void growingUpIsCelebrated()
    {
        QuizPage* quiz = openQuiz(true, 9);
        QVERIFY(quiz);
        int questionsDuringCelebration = 0;
        Subscription watch = quiz->currentQuestion.subscribe([&](const bf::QuestionsBean&) {
            questionsDuringCelebration += quiz->celebration() != nullptr;
        });
        m_speech.calls.clear();
        ScreenFixture::tap(*quiz, *rowWith(*quiz, true));
        GrowthCelebration* party = quiz->celebration();
        QVERIFY(party);
        QCOMPARE(party->messageText()->text(), QStringLiteral("Bo is now a Teenager!"));
        QCOMPARE(ControllerRegistry::find<MyPetsController>()->pet.value().stage, std::optional<std::string>("Teenager"));
        QCOMPARE(ControllerRegistry::find<UserController>()->user.value().coin, std::optional<std::int64_t>(5));
        QCOMPARE(m_sounds, (std::vector<Sound>{Sound::Right, Sound::Stage}));
        QVERIFY(m_speech.calls.isEmpty());

        // Left alone, it ends by itself after about two seconds, and then the next question comes.
        QTRY_VERIFY_WITH_TIMEOUT(!quiz->celebration() && !quiz->isAnswered(), 10000);
        QCOMPARE(questionsDuringCelebration, 0);
        QVERIFY(std::find(m_sounds.begin(), m_sounds.end(), Sound::Coins) != m_sounds.end());
        const std::string next = quiz->currentQuestion.value().q;
        QVERIFY(next == "Four?" || next == "Five?");
        // The first question's reading, still going, gives way to the new one's.
        QCOMPARE(m_speech.calls, (QStringList{QStringLiteral("stop"), said(quiz->currentQuestion.value())}));

        // A tap ends it at once.
        bf::MyPets& pet = ControllerRegistry::find<MyPetsController>()->pet.edit();
        pet.age = 9;
        ScreenFixture::tap(*quiz, *rowWith(*quiz, true));
        party = quiz->celebration();
        QVERIFY(party);
        QCOMPARE(party->messageText()->text(), QStringLiteral("Bo is now an Adult!"));
        // Not as the second half of a double click, which the quiz leaves unanswered.
        QTest::qWait(QApplication::doubleClickInterval() + 100);
        QVERIFY(quiz->celebration());
        ScreenFixture::tap(*quiz, *party);
        QVERIFY(!quiz->celebration());
        QTRY_VERIFY_WITH_TIMEOUT(!quiz->isAnswered(), 10000);
        QCOMPARE(questionsDuringCelebration, 0);
    }

    void soundsSwitchedOffAreSilent()
    {
        QuizPage* quiz = openQuiz(false, 0, false);
        QVERIFY(quiz);
        ScreenFixture::tap(*quiz, *rowWith(*quiz, true));
        QTest::qWait(500);
        QVERIFY(m_sounds.empty());
    }

    // Last: the Vietnamese translation, once installed, stays for the rest of the run.
    void engineSpeaksTheGamesLanguage()
    {
        QVERIFY(language::install(QStringLiteral("vi")));
        useFakeSpeech(m_speech, State::Ready);
        ReadAloud::engine();
        QCOMPARE(m_speech.languages, QStringList{QStringLiteral("vi")});
        QCOMPARE(GrowthCelebration::message(bf::MyPets{.name = "Bông", .stage = "Adult"}),
                 QStringLiteral("Bông đã trưởng thành rồi!"));
    }
};

QTEST_MAIN(QuizSpeechTest)
#include "tst_quiz_speech.moc"
