// SPDX-License-Identifier: MIT
// The quiz: questions about the pet's animal from its current stage, one at a time and without
// end. A right answer earns 5 coins and grows the pet by one: sent to the backend first for a
// signed-in player, then held by the controllers and stored on this computer. Ten right answers
// move a "Newborn" to "Teenager" and a "Teenager" to "Adult".
#pragma once

#include <chrono>
#include <optional>

#include <QList>
#include <QRandomGenerator>
#include <QTimer>

#include "components/main_scaffold.h"
#include "objects/data_animal.h"
#include "objects/pets/my_pets.h"
#include "platform/observable.h"
#include "platform/page_keys.h"
#include "rules/growth.h"

class AnswerQuestion;
class GrowthCelebration;
class PetPicture;
class QuestionReader;
class QuizCard;
class QuizProgressBar;
class TapArea;
class TextItem;

class QuizPage : public MainScaffold, public PageKeys {
    Q_OBJECT
public:
    // `random` draws the questions and shuffles their answers; the game seeds it unpredictably,
    // tests with a fixed seed.
    explicit QuizPage(QRandomGenerator random = QRandomGenerator::securelySeeded(), QWidget* parent = nullptr);

    // The question on screen; the question text and the answer rows follow it.
    Observable<bf::QuestionsBean> currentQuestion;

    // Puts a question of the pet's current level on screen, never the one already there unless
    // the level has no other; its answers are shuffled in the catalogue itself. Without a level or
    // without questions the screen shows the empty question.
    void getCurrentQuestion();

    // True from an accepted tap on an answer until the next question is on screen.
    bool isAnswered() const { return m_answered; }
    // The pause the last answer chose before the next question: none after a signed-in player's
    // right answer, a second otherwise.
    std::optional<std::chrono::milliseconds> lastPause() const { return m_lastPause; }

    TextItem* title() const { return m_title; }
    QuizProgressBar* progressBar() const { return m_progress; }
    TextItem* nameText() const { return m_name; }
    TextItem* levelNameText() const { return m_levelName; }
    PetPicture* petPicture() const { return m_pet; }
    TextItem* questionText() const { return m_question; }
    const QList<AnswerQuestion*>& answerRows() const { return m_rows; }
    QuizCard* card() const { return m_card; }
    TapArea* closeButton() const;
    // The speaker on the card, which reads the question aloud.
    QuestionReader* reader() const { return m_reader; }
    // The pet growing into a new stage, while it is shown.
    GrowthCelebration* celebration() const { return m_celebration; }

    // A–D and 1–4 (also on the keypad) choose the rows at positions 0–3, as a tap on them would.
    bool pageKeyPressed(const QKeyEvent& key) override;

private:
    void buildLeftColumn(QGraphicsItem* canvas);
    void buildQuiz();
    AnswerQuestion* buildAnswer(const bf::QuestionsBean& question, int position);
    void redraw();
    void showPet(const bf::MyPets& pet);
    void placePetPicture();

    // The answer rule, run by a row after it took its colour.
    void answer(const bf::AsBean& chosen);
    // The pet grows; the coins become `serverBalance` when the server answered with one, or grow
    // by the reward for a player without account.
    void reward(const bf::GrowthResult& grown, std::optional<std::int64_t> serverBalance);
    void storeThenPause(std::chrono::milliseconds pause);
    void pauseThenNext(std::chrono::milliseconds pause);
    void nextQuestion();
    void celebrate();

    bf::LevelsBean* currentLevel() const;

    QRandomGenerator m_random;
    bool m_answered = false;
    std::optional<std::chrono::milliseconds> m_lastPause;
    QTimer m_pause;
    Subscription m_questionRedraw;

    TextItem* m_title = nullptr;
    QuizProgressBar* m_progress = nullptr;
    TextItem* m_name = nullptr;
    TextItem* m_levelName = nullptr;
    QGraphicsItem* m_petBox = nullptr;
    PetPicture* m_pet = nullptr;
    QuizCard* m_card = nullptr;
    TextItem* m_question = nullptr;
    QList<AnswerQuestion*> m_rows;
    QuestionReader* m_reader = nullptr;
    GrowthCelebration* m_celebration = nullptr;
    // The next question waits for the celebration to end.
    bool m_nextAfterCelebration = false;
};
