// SPDX-License-Identifier: MIT
#include "pages/quiz/quiz_page.h"
#include "ascii_text.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>

#include <QCoreApplication>
#include <QException>
#include <QFuture>
#include <QGraphicsRectItem>
#include <QKeyEvent>

#include "api/api.h"
#include "api/services/pets_provider.h"
#include "api/services/users_provider.h"
#include "components/coins_controls.h"
#include "components/fixed_image.h"
#include "components/pet_picture.h"
#include "functions/class_reporting.h"
#include "functions/global.h"
#include "functions/local_storage.h"
#include "functions/sound_effects.h"
#include "functions/server_coins.h"
#include "get_controller/my_pets_controller.h"
#include "get_controller/user_controller.h"
#include "log.h"
#include "pages/quiz/answer_question.h"
#include "pages/quiz/growth_celebration.h"
#include "pages/quiz/question_reader.h"
#include "pages/quiz/quiz_card.h"
#include "pages/quiz/quiz_progress_bar.h"
#include "platform/continue_for.h"
#include "platform/controller_registry.h"
#include "platform/observe_later.h"
#include "platform/page_stack.h"
#include "platform/picture_item.h"
#include "platform/scroll_column.h"
#include "platform/text_item.h"
#include "rules/pet_view.h"
#include "rules/shop_rules.h"
#include "platform/font_families.h"

using namespace std::chrono_literals;

namespace {

// The play area: the canvas less 20 left and right, 50 at the top and 40 at the bottom.
constexpr qreal kAreaLeft = 20;
constexpr qreal kAreaTop = 50;
constexpr qreal kAreaRight = 800 - 20;
constexpr qreal kAreaBottom = 500 - 40;
constexpr qreal kLeftColumnWidth = 220;
constexpr qreal kQuizLeft = kAreaLeft + kLeftColumnWidth + 80;
constexpr qreal kQuizWidth = kAreaRight - kQuizLeft;
constexpr qreal kCardToBar = 10;
constexpr qreal kTitleLeft = 180;
constexpr qreal kTitleSize = 40;
// The title keeps clear of the quiz card: a wide face is made smaller to fit.
constexpr qreal kTitleRoom = kQuizLeft - kTitleLeft - 4;

constexpr std::chrono::milliseconds kPause = 1s;
// The coins ring once the right answer's chime is under way, not over it.
constexpr std::chrono::milliseconds kCoinsAfterRight = 350ms;

// "Question", then the number of the question within the stage: age + 1, at least two digits.
QString questionTitle(std::int64_t age)
{
    const std::int64_t number = age < std::numeric_limits<std::int64_t>::max() ? age + 1 : age;
    return QCoreApplication::translate("QuizPage", "Question\n%1").arg(QString::number(number).rightJustified(2, u'0'));
}

// A level's name as the player reads it. The catalogue's names ("newborn", ...) also name the
// pictures, so they stay the same in every language and are translated here.
QString shownLevelName(const std::string& levelName)
{
    static constexpr const char* kStageNames[] = {QT_TRANSLATE_NOOP("QuizPage", "newborn"),
                                                  QT_TRANSLATE_NOOP("QuizPage", "teenager"),
                                                  QT_TRANSLATE_NOOP("QuizPage", "adult")};
    for (const char* name : kStageNames)
        if (levelName == name)
            return QCoreApplication::translate("QuizPage", name);
    return QString::fromStdString(levelName);
}

// The segments filled: the answers given in the current stage, 0 to 9.
int answeredInStage(std::int64_t age)
{
    return int((age % bf::kAnswersPerStage + bf::kAnswersPerStage) % bf::kAnswersPerStage);
}

// The row position a key chooses, or -1: a letter (either case) or a digit of the row.
int answerPosition(const QKeyEvent& key)
{
    if ((key.modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier)) != Qt::NoModifier)
        return -1;
    if (key.key() >= Qt::Key_A && key.key() <= Qt::Key_D)
        return key.key() - Qt::Key_A;
    if (key.key() >= Qt::Key_1 && key.key() <= Qt::Key_4)
        return key.key() - Qt::Key_1;
    return -1;
}

bf::MyPets currentPet()
{
    const MyPetsController* controller = ControllerRegistry::find<MyPetsController>();
    return controller ? controller->pet.value() : bf::MyPets{};
}

// Completes once every one of `futures` has ended; fails when any of them failed (each failure
// has been shown by the request runner already).
template <class T>
QFuture<void> allSucceeded(QList<QFuture<T>> futures)
{
    return QtFuture::whenAll(futures.begin(), futures.end())
        .then(QtFuture::Launch::Sync, [](const QList<QFuture<T>>& ended) {
            for (const QFuture<T>& future : ended)
                if (future.isCanceled())
                    throw QException();
        });
}

} // namespace

QuizPage::QuizPage(QRandomGenerator random, QWidget* parent)
    : MainScaffold(std::nullopt, parent), m_random(random)
{
    QGraphicsItem* canvas = body();
    const QSizeF canvasSize = Global::targetPlatform;

    // The background covers the canvas, from its top centre.
    auto* background = PictureItem::asset(QStringLiteral("assets/images/QuizBg.png"), std::nullopt, canvas);
    const QSizeF natural = background->size();
    if (!natural.isEmpty()) {
        const qreal scale = qMax(canvasSize.width() / natural.width(), canvasSize.height() / natural.height());
        background->setWidth(natural.width() * scale);
        background->setPos((canvasSize.width() - natural.width() * scale) / 2, 0);
    }

    m_title = new TextItem(QString(), TextStyle{.family = font_family::moreSugar(), .size = kTitleSize});
    m_title->setAlignment(Qt::AlignHCenter);
    new FixedImage(m_title, 20, kTitleLeft, canvas);

    // The coin box is taller than the 35 above the card with our face: it lies on the card's
    // top edge rather than under it.
    auto* coins = new FixedImage(new CoinsControls, 15, 660, canvas);
    coins->setZValue(1);

    buildLeftColumn(canvas);

    const qreal cardHeight = kAreaBottom - kAreaTop - kCardToBar - QuizProgressBar::kHeight;
    m_card = new QuizCard(QSizeF(kQuizWidth, cardHeight), [] { Global::back(); });
    new FixedImage(m_card, kAreaTop, kQuizLeft, canvas);
    m_question = new TextItem(QString(), [] {
        TextStyle question = defaultStyle();
        question.size = 25;
        return question;
    }(), m_card->body()->content());
    m_question->setWrapWidth(m_card->body()->viewport().width());

    m_reader = new QuestionReader(*m_card, currentQuestion, *this);

    m_progress = new QuizProgressBar(kQuizWidth);
    new FixedImage(m_progress, kAreaBottom - QuizProgressBar::kHeight, kQuizLeft, canvas);

    m_pause.setSingleShot(true);
    m_pause.setTimerType(Qt::PreciseTimer); // a whole second, not a little less
    connect(&m_pause, &QTimer::timeout, this, [this] { nextQuestion(); });

    // The rows are rebuilt as soon as the question changes, so no row of an earlier question is
    // ever unlocked again.
    m_questionRedraw = currentQuestion.subscribe([this](const bf::QuestionsBean&) { buildQuiz(); });
    buildQuiz();
    getCurrentQuestion();
    redraw();
}

void QuizPage::buildLeftColumn(QGraphicsItem* canvas)
{
    m_name = new TextItem(QString(), TextStyle{.family = font_family::moreSugar(), .size = 30});
    m_name->setAlignment(Qt::AlignHCenter);
    m_name->setMaxLines(1);
    m_name->setWrapWidth(kLeftColumnWidth);
    new FixedImage(m_name, kAreaTop, kAreaLeft, canvas);

    m_levelName = new TextItem(QString(), TextStyle{.family = font_family::arturo(), .size = 20});
    m_levelName->setAlignment(Qt::AlignHCenter);
    m_levelName->setMaxLines(1);
    m_levelName->setWrapWidth(kLeftColumnWidth);
    const qreal levelTop = kAreaBottom - m_levelName->size().height();
    new FixedImage(m_levelName, levelTop, kAreaLeft, canvas);

    // The picture fits the height between the two texts.
    const qreal boxTop = kAreaTop + m_name->size().height();
    auto* box = new QGraphicsRectItem(QRectF(0, 0, kLeftColumnWidth, levelTop - boxTop));
    box->setPen(Qt::NoPen);
    m_petBox = box;
    m_pet = new PetPicture(box);
    connect(m_pet, &PetPicture::sizeChanged, this, [this] { placePetPicture(); });
    new FixedImage(box, boxTop, kAreaLeft, canvas);

    if (MyPetsController* controller = ControllerRegistry::find<MyPetsController>()) {
        showPet(controller->pet.value());
        observeLater(controller->pet, this, [this](const bf::MyPets& pet) { showPet(pet); });
    } else {
        bf::logLine("QuizPage: no MyPetsController is registered");
        showPet(bf::MyPets{});
    }
}

void QuizPage::showPet(const bf::MyPets& pet)
{
    const bf::BackendAddress backend = Global::backend();
    const bf::PetView view(pet, Global::catalogue(), backend);
    m_name->setText(QString::fromStdString(pet.name.value_or(std::string())));
    const bf::LevelsBean* level = view.getCurrentLevel();
    m_levelName->setText(level ? shownLevelName(level->level_name) : QString());
    m_pet->show(view.bindedAccessoriesQuiz());
}

void QuizPage::placePetPicture()
{
    const QSizeF natural = m_pet->size();
    const QSizeF room = m_petBox->boundingRect().size();
    if (natural.isEmpty())
        return;
    const qreal scale = qMin(room.width() / natural.width(), room.height() / natural.height());
    m_pet->setScale(scale);
    m_pet->setPos((room.width() - natural.width() * scale) / 2, (room.height() - natural.height() * scale) / 2);
}

TapArea* QuizPage::closeButton() const
{
    return m_card->closeButton();
}

bool QuizPage::pageKeyPressed(const QKeyEvent& key)
{
    const int position = answerPosition(key);
    // A key answers once per press: held down, its repeats are taken and do nothing, also over
    // the next question.
    if (key.isAutoRepeat())
        return position >= 0;
    if (position < 0 || position >= m_rows.size())
        return false;
    m_rows[position]->choose();
    return true;
}

bf::LevelsBean* QuizPage::currentLevel() const
{
    const bf::MyPets pet = currentPet();
    const bf::LevelsBean* level = bf::PetView(pet, Global::catalogue(), Global::backend()).getCurrentLevel();
    // The same level in the application's own catalogue, where a drawn question's answers stay
    // in their new order.
    for (bf::DataAnimal& animal : Global::animals)
        for (bf::LevelsBean& candidate : animal.questions)
            if (&candidate == level)
                return &candidate;
    return nullptr;
}

void QuizPage::getCurrentQuestion()
{
    bf::LevelsBean* level = currentLevel();
    if (!level || level->questions.empty()) {
        // Nothing to ask: an empty question, so no row of another stage stays answerable.
        currentQuestion.set(bf::QuestionsBean{});
        return;
    }
    std::vector<bf::QuestionsBean>& questions = level->questions;
    const std::string shown = currentQuestion.value().q;
    // A level whose questions all read like the one on screen asks it again.
    const bool anotherExists =
        std::any_of(questions.begin(), questions.end(), [&](const bf::QuestionsBean& each) { return each.q != shown; });
    bf::QuestionsBean* drawn = nullptr;
    do {
        drawn = &questions[m_random.bounded(quint32(questions.size()))];
    } while (anotherExists && drawn->q == shown);
    std::shuffle(drawn->as.begin(), drawn->as.end(), m_random);
    // Always a new question on screen, also when the same one is asked again: fresh rows.
    currentQuestion.edit() = *drawn;
    currentQuestion.notify();
}

void QuizPage::buildQuiz()
{
    qDeleteAll(m_rows);
    m_rows.clear();
    const bf::QuestionsBean& question = currentQuestion.value();
    m_question->setText(QString::fromStdString(question.q));
    for (std::size_t position = 0; position < question.as.size(); ++position)
        m_rows.append(buildAnswer(question, int(position)));

    qreal y = m_question->size().height();
    for (AnswerQuestion* row : m_rows) {
        row->setPos(0, y);
        y += row->boundingRect().height();
    }
    ScrollColumn* column = m_card->body();
    column->contentChanged();
    column->scrollTo(0);
}

AnswerQuestion* QuizPage::buildAnswer(const bf::QuestionsBean& question, int position)
{
    return new AnswerQuestion(
        question.as[std::size_t(position)], position, question.q, m_card->body()->viewport().width(), !m_answered,
        [this](const bf::AsBean& chosen) { answer(chosen); }, m_card->body()->content());
}

void QuizPage::redraw()
{
    const std::int64_t age = currentPet().age.value_or(0);
    TextStyle titleStyle = m_title->style();
    titleStyle.size = kTitleSize;
    m_title->setStyle(titleStyle);
    m_title->setWrapWidth(std::nullopt);
    m_title->setText(questionTitle(age));
    if (m_title->size().width() > kTitleRoom) {
        titleStyle.size = kTitleSize * kTitleRoom / m_title->size().width();
        m_title->setStyle(titleStyle);
    }
    m_title->setWrapWidth(m_title->size().width()); // the lines centred on the wider one
    m_progress->setFilled(answeredInStage(age));
    for (AnswerQuestion* row : m_rows)
        row->setAcceptsTap(!m_answered);
}

void QuizPage::answer(const bf::AsBean& chosen)
{
    m_answered = true;
    redraw();
    SoundEffects::play(chosen.c ? Sound::Right : Sound::Wrong);
    // Queued for the player's class, if any; sent later, in the background.
    ClassReporting::instance().recordAnswer(currentQuestion.value(), chosen.c);
    if (!chosen.c) {
        pauseThenNext(kPause);
        return;
    }
    const MyPetsController* petController = ControllerRegistry::find<MyPetsController>();
    const UserController* userController = ControllerRegistry::find<UserController>();
    if (!petController || !userController) {
        bf::logLine("QuizPage: the pet or the user is not registered; the answer is not counted");
        return;
    }
    const bf::MyPets& pet = petController->pet.value();
    const bf::GrowthResult grown = bf::grownAfterRightAnswer(pet);
    if (!userController->user.value().hasToken()) {
        reward(grown, std::nullopt);
        storeThenPause(kPause);
        return;
    }
    // Both requests start before either is awaited. A failure has been shown by the request
    // runner; the rule stops there, nothing changes here and the rows stay locked.
    const QFuture<std::optional<bf::User>> paid = API::users().addCoin();
    QFuture<void> sent = allSucceeded<void>(
        {QFuture<void>(API::pets().updateAgeStage(grown.age, pet.animalId.value_or(std::string()), grown.stage)),
         QFuture<void>(paid)});
    continueFor(this, sent, [this, grown, paid] {
        // The balance is the one the server answers with, which also counts what this account
        // earned or spent on another computer.
        const std::optional<bf::User> account = paid.result();
        reward(grown, account ? account->coin : std::nullopt);
        storeThenPause(0ms);
    });
}

void QuizPage::reward(const bf::GrowthResult& grown, std::optional<std::int64_t> serverBalance)
{
    auto* petController = ControllerRegistry::find<MyPetsController>();
    auto* userController = ControllerRegistry::find<UserController>();
    if (!petController || !userController)
        return;
    bf::MyPets& pet = petController->pet.edit();
    // A pet without a stage counts as a newborn, as the growth rule reads it.
    const bool newStage = bf::lowerCase(pet.stage.value_or("Newborn")) != bf::lowerCase(grown.stage);
    pet.age = grown.age;
    pet.stage = grown.stage;
    petController->pet.notify();
    QTimer::singleShot(kCoinsAfterRight, this, [] { SoundEffects::play(Sound::Coins); });
    if (newStage)
        celebrate();

    if (serverBalance) {
        showServerBalance(*serverBalance);
        return;
    }
    bf::User& user = userController->user.edit();
    const std::int64_t coins = user.coin.value_or(0);
    user.coin = coins <= std::numeric_limits<std::int64_t>::max() - bf::kCoinsPerRightAnswer
        ? coins + bf::kCoinsPerRightAnswer
        : coins;
    userController->user.notify();
}

void QuizPage::storeThenPause(std::chrono::milliseconds pause)
{
    const UserController* users = ControllerRegistry::find<UserController>();
    if (!users) {
        pauseThenNext(pause);
        return;
    }
    const bf::User user = users->user.value();
    QFuture<void> stored = LocalStorage::saved(LocalStorage::setMyPet(currentPet()))
                               .then(QtFuture::Launch::Sync,
                                     [user] { return LocalStorage::saved(LocalStorage::setUser(user)); })
                               .unwrap();
    // A failed write has told the player; the game goes on with what it holds, and the next
    // right answer stores it again.
    continueFor(
        this, stored, [this, pause] { pauseThenNext(pause); }, [this, pause] { pauseThenNext(pause); });
}

void QuizPage::pauseThenNext(std::chrono::milliseconds pause)
{
    m_lastPause = pause;
    m_pause.start(pause);
}

void QuizPage::nextQuestion()
{
    // A quiz closed during the pause is only fading out: it draws nothing more.
    if (!Global::pages() || !Global::pages()->contains(this))
        return;
    if (m_celebration) {
        m_nextAfterCelebration = true;
        return;
    }
    getCurrentQuestion();
    m_answered = false;
    redraw();
}

void QuizPage::celebrate()
{
    delete m_celebration;
    m_celebration = new GrowthCelebration(currentPet(), [this] {
        m_celebration = nullptr;
        if (std::exchange(m_nextAfterCelebration, false))
            nextQuestion();
    }, body());
}
