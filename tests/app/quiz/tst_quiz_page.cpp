// SPDX-License-Identifier: MIT
// The quiz on the game's window: the way in from the home screen, the answer rule for a player
// without account (table), a signed-in player against the real backend (success and a stopped
// server), locked rows, the draw that never repeats a question, closing during the pause, and
// levels with one question or none.
#include <chrono>
#include <map>
#include <set>

#include <QApplication>
#include <QElapsedTimer>
#include <QGraphicsScene>
#include <QTest>
#include <QWheelEvent>

#include "components/coins_controls.h"
#include "components/pet_picture.h"
#include "functions/global.h"
#include "get_controller/loading_controller.h"
#include "get_controller/my_pets_controller.h"
#include "get_controller/user_controller.h"
#include "my_app.h"
#include "pages/home/home_page.h"
#include "pages/quiz/answer_question.h"
#include "pages/quiz/quiz_card.h"
#include "pages/quiz/quiz_page.h"
#include "pages/quiz/quiz_progress_bar.h"
#include "pages/quiz/quiz_routes.h"
#include "pages/quiz/quiz_start_page.h"
#include "platform/controller_registry.h"
#include "platform/modal_layer.h"
#include "platform/page_stack.h"
#include "platform/picture_item.h"
#include "platform/scroll_column.h"
#include "platform/tap_area.h"
#include "platform/text_item.h"
#include "platform/vector_icon.h"
#include "ascii_text.h"
#include "screen_fixture.h"

using namespace std::chrono_literals;

namespace {

// Marks an age or coin count that is not set, because an int column of a test table cannot hold an
// empty optional. petOf and guest leave the field unset when they get it, so the number itself
// never lands in a record.
constexpr int kAbsent = -1;

// The count includes the right answer, which comes first: question("Q", 2) gives "Right: Q" and
// "Wrong 1: Q". There is exactly one right answer, and each text carries its question.
bf::QuestionsBean question(const std::string& q, int answers = 4)
{
    bf::QuestionsBean made{.q = q};
    made.as.push_back(bf::AsBean{.a = "Right: " + q, .c = true});
    for (int i = 1; i < answers; ++i)
        made.as.push_back(bf::AsBean{.a = "Wrong " + std::to_string(i) + ": " + q, .c = false});
    return made;
}

// The level number is 1 for every level built here, so levels can be told apart only by
// level_name. questionsOf looks them up that way too.
bf::LevelsBean level(const std::string& name, std::vector<bf::QuestionsBean> questions)
{
    return bf::LevelsBean{.level = 1, .level_name = name, .questions = std::move(questions)};
}

// levelOf("newborn", 4) gives "newborn question 1" to "newborn question 4". With the level's name
// in the text, a test can tell from a question alone which of a pet's levels it was drawn from.
bf::LevelsBean levelOf(const std::string& name, int count)
{
    std::vector<bf::QuestionsBean> questions;
    for (int i = 1; i <= count; ++i)
        questions.push_back(question(name + " question " + std::to_string(i)));
    return level(name, std::move(questions));
}

// Pandas have full levels; the other kinds have the awkward ones.
std::vector<bf::DataAnimal> catalogue()
{
    bf::DataAnimal panda{.id = "panda", .name = "Panda"};
    // Level names as the backend's catalogue spells them; pets' stages are capitalised.
    panda.questions = {levelOf("newborn", 4), levelOf("teenager", 3), levelOf("adult", 3)};

    bf::DataAnimal rhino{.id = "rhino", .name = "Rhino"};
    // Three limits for the draw and the rows: a level with a single question, a level whose two
    // entries share one text but differ in their number of answers, and a question with more
    // answers than there are letters.
    rhino.questions = {level("newborn", {question("The only question")}),
                       level("teenager", {question("Asked twice", 2), question("Asked twice", 3)}),
                       level("adult", {question("Six choices", 6)})};

    bf::DataAnimal saola{.id = "saola", .name = "Saola"};
    const std::string longText =
        "A very long question that goes on and on about the saola, its forests, its long horns, "
        "the wire snares set for other animals, the rangers who remove them, the camera traps that "
        "caught it in 2013, the mountains between Vietnam and Laos, and why nobody has ever kept "
        "one in a zoo, so that the answers are pushed below the card's lower edge?";
    // The newborn level exists but is empty, and there is no teenager level at all. nothingToAsk
    // needs both cases, and the long adult question is there for longQuestionScrolls.
    saola.questions = {level("newborn", {}), level("adult", {question(longText)})};

    bf::DataAnimal pika{.id = "rabbitpika", .name = "Pika"};
    // Having only this level lets a pet grow out of it into a stage that has nothing to ask.
    pika.questions = {levelOf("newborn", 2)};
    return {panda, rhino, saola, pika};
}

// The stage is passed on unchanged, so callers give it capitalised, as pets hold it. An age of
// kAbsent stays unset, which is a different input from an age of 0.
bf::MyPets petOf(const std::string& kind, const std::string& stage, int age)
{
    bf::MyPets pet{.animalId = kind, .name = "Bo", .stage = stage};
    if (age != kAbsent)
        pet.age = age;
    return pet;
}

// No token is set, unlike the user that signedInPlayer returns. This is what makes the page treat
// the answers as those of a player without an account.
bf::User guest(int coins)
{
    bf::User player{.fullName = "Lan"};
    if (coins != kAbsent)
        player.coin = coins;
    return player;
}

// Lower-cases the stage before comparing, so "Teenager" finds the level "teenager". It reads the
// catalogue in use at the time of the call, and an unknown kind or stage gives an empty list,
// which makes a following contains check fail.
std::vector<std::string> questionsOf(const std::string& kind, const std::string& stage)
{
    std::vector<std::string> texts;
    for (const bf::DataAnimal& animal : Global::animals)
        if (animal.id == kind)
            for (const bf::LevelsBean& each : animal.questions)
                if (each.level_name == bf::lowerCase(stage))
                    for (const bf::QuestionsBean& asked : each.questions)
                        texts.push_back(asked.q);
    return texts;
}

bool contains(const std::vector<std::string>& texts, const std::string& text)
{
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// Gives the first row whose answer is right, or wrong, as asked, and nullptr if there is none.
// Callers dereference the result, so the question on show must have such an answer. Answers are
// not shown in a fixed order, so tests find rows this way and not by position.
AnswerQuestion* rowWith(QuizPage& quiz, bool right)
{
    for (AnswerQuestion* row : quiz.answerRows())
        if (row->answer().c == right)
            return row;
    return nullptr;
}

// Walks the whole scene, because the page is not asked for its counter. toGraphicsObject gives
// null for plain items and qobject_cast passes null through, so those are skipped. Without a
// counter the result is an empty string, which matches no number.
QString coinsShown(QuizPage& quiz)
{
    for (QGraphicsItem* item : quiz.scene()->items())
        if (auto* coins = qobject_cast<CoinsControls*>(item->toGraphicsObject()))
            return coins->shownCount();
    return {};
}

// An empty result means that nothing is stored under the key, which lets a test check that a
// record was not saved. Stored text is parsed back into a record, so tests compare fields and not
// the layout of the JSON.
template <class Record>
std::optional<Record> storedRecord(StorageType key)
{
    const std::optional<QString> text = ScreenFixture::stored(key);
    if (!text)
        return std::nullopt;
    return Record::fromJson(bf::Json::parse(text->toStdString()));
}

// Removes the layers over the game's window directly, without pressing a button in them, so it
// works whatever dialog is open.
void closeDialogs()
{
    for (ModalLayer* layer : ModalLayer::openLayers(Global::window()))
        delete layer;
}

QString title(int number)
{
    // Pads to two digits: 1 gives "01" on the second line, and 10 stays "10". The page's number is
    // the pet's age plus one, so callers pass age + 1.
    return QStringLiteral("Question\n") + QString::number(number).rightJustified(2, u'0');
}

} // namespace

// Qt Test runs the slots in the order they are declared, all on one window, one server and one set
// of globals. Each test therefore starts with openHome or openQuiz, which reset that state and put
// in the test's own user and pet. A failed check leaves the slot at once, so cleaning up that
// every test needs belongs in cleanup.
class QuizPageTest : public QObject {
    Q_OBJECT

private:
    // Made in initTestCase and shared by all the tests, so a server that a test stops must be
    // running again before the next test that needs it.
    std::unique_ptr<ScreenFixture> m_fixture;

    // The order matters: the reset comes first, then the test's records, and the home page last,
    // so that it opens over those records. The result is null if home did not end up on top, which
    // callers check.
    HomePage* openHome(const bf::User& user, const bf::MyPets& pet)
    {
        m_fixture->resetState();
        Global::animals = catalogue();
        Global::user = user;
        Global::myPet = pet;
        Global::replaceAll(u"/HomePage");
        return ScreenFixture::topAs<HomePage>();
    }

    // Puts the quiz straight over home, without the start page. The fixed seed makes the draws the
    // same in each run, so a failure can be repeated. The page stack has charge of the page from
    // then on, and tests that close it watch it through a QPointer.
    QuizPage* openQuiz(const bf::User& user, const bf::MyPets& pet, quint32 seed = 7)
    {
        if (!openHome(user, pet))
            return nullptr;
        auto* quiz = new QuizPage(QRandomGenerator(seed));
        Global::to(quiz);
        return quiz;
    }

    // A new account on the server with a panda, as the game holds it after logging in.
    std::optional<std::pair<bf::User, bf::MyPets>> signedInPlayer(const std::string& userName)
    {
        bf::test::ServerProcess& server = m_fixture->server();
        const std::string token = server.signUp(userName);
        // Any failed step gives an empty result and not a failed check, because a check in a
        // helper would not stop the test that called it. The tests verify the result themselves.
        if (token.empty())
            return std::nullopt;
        const bf::test::Reply added =
            server.call("POST", "/pets/add", bf::Json{{"animalId", "panda"}, {"name", "Bo"}}, token);
        if (!added.envelope.isSuccess)
            return std::nullopt;
        // Reads both records back from the server instead of building them here, so that age,
        // coins and token hold the server's own values.
        const bf::test::Reply pet = server.call("GET", "/pets?animal_id=panda", std::nullopt, token);
        const bf::test::Reply user = loginReply(userName);
        if (!pet.envelope.value || !user.envelope.value)
            return std::nullopt;
        return std::pair(bf::User::fromJson(*user.envelope.value), bf::MyPets::fromJson(*pet.envelope.value));
    }

    // Logging in is how the tests read a user's record from the server. signedInPlayer uses it for
    // the first state, and signedInRightAnswer uses it again to see the coins after an answer.
    bf::test::Reply loginReply(const std::string& userName)
    {
        return m_fixture->server().call("POST", "/users/login",
                                        bf::Json{{"username", userName}, {"password", "pass1234"}});
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_fixture = std::make_unique<ScreenFixture>();
        // Stops the whole run with the fixture's own message if the set-up failed, before anything
        // uses the window or the server.
        QVERIFY2(m_fixture->setUpError().isEmpty(), qPrintable(m_fixture->setUpError()));
        // Done once for the whole run, before a test taps home's quiz button and needs the route
        // behind it.
        registerQuizRoutes();
        m_fixture->openGame();
        // Waits until the start of the game has settled on its first page, so that no late page
        // change disturbs the first test. There may be no page yet, hence the null check. The
        // class is compared by name, so its header is not needed.
        QTRY_VERIFY_WITH_TIMEOUT(ScreenFixture::topPage() && ScreenFixture::topPage()->inherits("WelcomePage"), 15000);
    }

    // Qt Test calls this after each test and each table row, also when a check failed, so a dialog
    // left open cannot cover the next test's page.
    void cleanup() { closeDialogs(); }

    void cleanupTestCase() { m_fixture.reset(); }

    void gameOpensTheQuizOverHome()
    {
        HomePage* home = openHome(guest(0), petOf("panda", "Newborn", 0));
        QVERIFY(home);
        ScreenFixture::tap(*home, *home->control(HomeControl::Game));
        // The pointer turns null when the page is deleted. The last check of this test uses that
        // to show that the start page goes away.
        QPointer<QuizStartPage> start = ScreenFixture::topAs<QuizStartPage>();
        QVERIFY(start);
        QCOMPARE(start->title()->text(), QStringLiteral("Start the quiz"));
        QCOMPARE(start->title()->scenePos(), QPointF(80, 20));
        const QRectF button = start->startButton()->sceneBoundingRect();
        QCOMPARE(button.width(), 350.0);
        QCOMPARE(button.center().x(), 400.0);
        // Centred with the 60 above it: the column's middle is the canvas' middle.
        QCOMPARE((button.top() - 60 + button.bottom()) / 2, 250.0);

        ScreenFixture::tap(*start, *start->startButton());
        // Depth 2 with home at the bottom means that the quiz took the start page's place and was
        // not laid over it, so closing the quiz leads back home.
        QCOMPARE(Global::pages()->depth(), 2);
        QCOMPARE(Global::pages()->pageAt(0), home);
        QVERIFY(ScreenFixture::topAs<QuizPage>());
        QTRY_VERIFY(start.isNull());
    }

    // The tap sequence that opens a page ends there: the second click of a double click, or the
    // end of a long press, on a button that opens a page over tappable rows does nothing on the
    // new page. Through the window, as the system delivers a player's clicks.
    void aTapSequenceEndsOnThePageItOpened_data()
    {
        QTest::addColumn<QString>("opener");
        QTest::addColumn<QString>("gesture");
        // Two openers and two gestures make four rows, each named after its pair.
        for (const char* opener : {"START", "home's quiz button"})
            for (const char* gesture : {"double click", "long press"})
                QTest::addRow("%s, %s", opener, gesture) << QString::fromLatin1(opener) << QString::fromLatin1(gesture);
    }

    void aTapSequenceEndsOnThePageItOpened()
    {
        QFETCH(QString, opener);
        QFETCH(QString, gesture);
        HomePage* home = openHome(guest(0), petOf("panda", "Newborn", 0));
        QVERIFY(home);
        MainScaffold* page = home;
        const QGraphicsItem* button = home->control(HomeControl::Game);
        if (opener == QLatin1String("START")) {
            // A plain tap leads to the start page first, so that the gesture under test falls on
            // START alone.
            ScreenFixture::tap(*home, *button);
            auto* start = ScreenFixture::topAs<QuizStartPage>();
            QVERIFY(start);
            page = start;
            button = start->startButton();
        }
        // Events go to the native window and not to a page's viewport, so Qt picks the widget
        // under the pointer for each of them. Only then can the later part of a gesture reach the
        // newly opened page.
        QWindow* window = Global::window()->windowHandle();
        QVERIFY(window);
        // Takes the button's centre from item to scene, to viewport and then to window
        // coordinates, because the events below are given in those of the window.
        const QPoint at = page->viewport()->mapTo(
            Global::window(), page->mapFromScene(button->mapToScene(button->boundingRect().center())));
        if (gesture == QLatin1String("double click")) {
            QTest::mouseDClick(window, Qt::LeftButton, Qt::NoModifier, at);
        } else {
            QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, at);
            // Keeps the button down between press and release, with the event loop running, so
            // that the release arrives as a separate, much later event.
            QTest::qWait(800);
            QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, at);
        }
        // Gives events still in the queue time to arrive before the checks. Without the wait, an
        // unwanted answer could come too late to be seen.
        QTest::qWait(100);

        if (opener == QLatin1String("START")) {
            auto* quiz = ScreenFixture::topAs<QuizPage>();
            QVERIFY(quiz);
            QVERIFY(!quiz->isAnswered());
            for (AnswerQuestion* row : quiz->answerRows())
                QCOMPARE(row->color(), AnswerQuestion::notChosen);
        } else {
            // The quiz's start page, not the quiz its START button would open.
            QVERIFY(ScreenFixture::topAs<QuizStartPage>());
            QCOMPARE(Global::pages()->depth(), 2);
        }
        // A stray right answer would have raised the coins from 0 to 5. A stray wrong one changes
        // no coins, which is why the START case looks at the colours of the rows too.
        QCOMPARE(ControllerRegistry::find<UserController>()->user.value().coin, std::optional<std::int64_t>(0));
    }

    // A quiz key answers once per press: its auto-repeat, held over the next question too,
    // chooses nothing.
    void aHeldKeyAnswersOnce()
    {
        QuizPage* quiz = openQuiz(guest(0), petOf("panda", "Newborn", 0));
        QVERIFY(quiz);
        // Only a press, without a release, so the key counts as held through the pause and into
        // the next question.
        QTest::keyPress(quiz, Qt::Key_A);
        QVERIFY(quiz->isAnswered());
        // The identity joins the question's and the answer's text, so a different one at the same
        // position proves that the row belongs to a new question.
        const QString first = quiz->answerRows().at(0)->identity();
        QTRY_VERIFY_WITH_TIMEOUT(!quiz->isAnswered(), 10000);
        QVERIFY(quiz->answerRows().at(0)->identity() != first);
        // The key is still down: the system repeats it.
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"), true);
        // The event is built by hand because QTest::keyPress makes a first press, while the last
        // argument here marks an auto-repeat.
        QApplication::sendEvent(quiz, &repeat);
        QVERIFY(!quiz->isAnswered());
        QTest::keyRelease(quiz, Qt::Key_A);
        // A new press after the release answers again, so it is the repeat that is ignored and not
        // the key.
        QTest::keyPress(quiz, Qt::Key_A);
        QVERIFY(quiz->isAnswered());
    }

    void screenLayout()
    {
        QuizPage* quiz = openQuiz(guest(12), petOf("panda", "Newborn", 4));
        QVERIFY(quiz);
        QCOMPARE(quiz->title()->scenePos(), QPointF(180, 20));
        QCOMPARE(quiz->title()->style().family, QStringLiteral("MoreSugar"));
        // At most 40, and clear of the quiz card.
        QVERIFY(quiz->title()->style().size <= 40.0 && quiz->title()->style().size > 30.0);
        // The title starts at 180 and the quiz column at 320, which leaves it a width of 140. That
        // is why its size may be below 40.
        QVERIFY(quiz->title()->sceneBoundingRect().right() <= 320.0);
        QCOMPARE(coinsShown(*quiz), QStringLiteral("12"));
        QCOMPARE(quiz->nameText()->text(), QStringLiteral("Bo"));
        QCOMPARE(quiz->nameText()->scenePos(), QPointF(20, 50));
        QCOMPARE(quiz->levelNameText()->text(), QStringLiteral("newborn"));
        const QRectF level = quiz->levelNameText()->sceneBoundingRect();
        // The level name ends at 460, level with the lower edge of the progress bar: 415 + 45 =
        // 460.
        QCOMPARE(quiz->levelNameText()->scenePos().y() + quiz->levelNameText()->size().height(), 460.0);
        QVERIFY(level.left() >= 20 && level.right() <= 240);

        // The quiz column: from 320 (220 + 80 past the play area's left) to 780.
        const QRectF bar = quiz->progressBar()->sceneBoundingRect();
        QCOMPARE(bar, QRectF(320, 415, 460, 45));
        // The card's bounding rectangle reaches one unit past the card on each side. Taking that
        // off gives the 460 of the column, where the raw width would be 462.
        const QRectF card = quiz->card()->sceneBoundingRect().adjusted(1, 1, -1, -1);
        QCOMPARE(card.topLeft(), QPointF(320, 50));
        QCOMPARE(card.width(), 460.0);
        QVERIFY(card.bottom() < bar.top());
        QVERIFY(quiz->closeButton()->sceneBoundingRect().right() <= card.right());
        QCOMPARE(quiz->questionText()->style().family, QStringLiteral("Arturo"));
        QCOMPARE(quiz->questionText()->style().size, 25.0);

        // The pet's picture for its level and age (4: step 1), fitted between name and level name.
        PetPicture* pet = quiz->petPicture();
        QCOMPARE(pet->layers().front().address, Global::backend().api("Images/panda/newborn_1.png"));
        // The picture arrives from the backend after the page is shown, so its place is measured
        // only once it is ready.
        QTRY_VERIFY_WITH_TIMEOUT(pet->pictures().front()->isReady(), 15000);
        const QRectF picture = pet->sceneBoundingRect();
        // The picture is scaled to fit its space, so the edges are compared with a small margin
        // for rounding.
        QVERIFY(picture.left() >= 20 - 0.01 && picture.right() <= 240 + 0.01);
        QVERIFY(picture.top() >= quiz->nameText()->sceneBoundingRect().top() + quiz->nameText()->size().height() - 0.01);
        QVERIFY(picture.bottom() <= quiz->levelNameText()->scenePos().y() + 0.01);
    }

    void answerRule_data()
    {
        QTest::addColumn<QString>("stage");
        QTest::addColumn<int>("age");
        QTest::addColumn<int>("coins");
        QTest::addColumn<bool>("right");
        // The three "new" columns hold the state expected after one answer, while stage, age and
        // coins hold the state before it.
        QTest::addColumn<int>("newAge");
        QTest::addColumn<QString>("newStage");
        QTest::addColumn<int>("newCoins");

        // A right answer adds 1 to the age and 5 to the coins, here 3 to 4 and 10 to 15. A wrong
        // one leaves both as they were.
        QTest::newRow("right") << "Newborn" << 3 << 10 << true << 4 << "Newborn" << 15;
        QTest::newRow("wrong") << "Newborn" << 3 << 10 << false << 3 << "Newborn" << 10;
        // The tenth right answer of a stage turns into growth: 9 + 1 reaches 10, so the pet moves
        // to the next stage and its age starts again at 0. The coins rise by 5 all the same.
        QTest::newRow("newborn at 9 grows up") << "Newborn" << 9 << 0 << true << 0 << "Teenager" << 5;
        QTest::newRow("teenager at 9 grows up") << "Teenager" << 9 << 20 << true << 0 << "Adult" << 25;
        // There is no stage after adult, so the age goes on to 10 and is not set back.
        QTest::newRow("adult keeps counting") << "Adult" << 9 << 30 << true << 10 << "Adult" << 35;
        // Missing values count as 0, so the first right answer gives age 1 and 5 coins.
        QTest::newRow("no age, no coins") << "Newborn" << kAbsent << kAbsent << true << 1 << "Newborn" << 5;
    }

    void answerRule()
    {
        QFETCH(QString, stage);
        QFETCH(int, age);
        QFETCH(int, coins);
        QFETCH(bool, right);
        QFETCH(int, newAge);
        QFETCH(QString, newStage);
        QFETCH(int, newCoins);
        const int shownAge = age == kAbsent ? 0 : age;

        QuizPage* quiz = openQuiz(guest(coins), petOf("panda", stage.toStdString(), age));
        QVERIFY(quiz);
        QCOMPARE(quiz->title()->text(), title(shownAge + 1));
        // The bar shows the age within a run of ten. For the adult row it goes from 9 filled to 10
        // % 10 = 0, while the title moves on from 10 to 11.
        QCOMPARE(quiz->progressBar()->filled(), shownAge % 10);
        // Kept as a copy, because the page replaces its current question after the pause and the
        // old text is compared with the new one.
        const std::string asked = quiz->currentQuestion.value().q;
        QVERIFY(contains(questionsOf("panda", stage.toStdString()), asked));
        QCOMPARE(quiz->questionText()->text(), QString::fromStdString(asked));
        QCOMPARE(quiz->answerRows().size(), 4);
        for (int i = 0; i < 4; ++i) {
            AnswerQuestion* row = quiz->answerRows().at(i);
            QCOMPARE(row->letter(), QString(QChar(u'A' + i)));
            QVERIFY(row->text()->text().startsWith(row->letter() + QStringLiteral(") ")));
            QCOMPARE(row->color(), AnswerQuestion::notChosen);
            QVERIFY(row->acceptsTap() && !row->mark() && !row->reward());
        }

        AnswerQuestion* chosen = rowWith(*quiz, right);
        QElapsedTimer clock;
        // Started before the tap, so the time measured covers the whole pause and cannot come out
        // shorter than it.
        clock.start();
        ScreenFixture::tap(*quiz, *chosen);

        QCOMPARE(chosen->color(), right ? AnswerQuestion::right : AnswerQuestion::wrong);
        QCOMPARE(chosen->text()->style().fill, chosen->color());
        QVERIFY(chosen->mark());
        QCOMPARE(chosen->mark()->glyph(), right ? VectorIcon::Glyph::Check : VectorIcon::Glyph::Close);
        QCOMPARE(chosen->mark()->color(), chosen->color());
        QCOMPARE(chosen->reward() != nullptr, right);
        if (right)
            QCOMPARE(chosen->reward()->text(), QStringLiteral("+5D"));
        // All rows are locked, the chosen one included. The others keep their neutral colour, so a
        // wrong answer does not reveal the right one.
        for (AnswerQuestion* row : quiz->answerRows()) {
            QVERIFY(!row->acceptsTap());
            if (row != chosen)
                QVERIFY(row->color() == AnswerQuestion::notChosen && !row->mark());
        }
        QVERIFY(quiz->isAnswered());

        // The held records change at once; the title and the bar wait for the next question.
        auto* pets = ControllerRegistry::find<MyPetsController>();
        auto* users = ControllerRegistry::find<UserController>();
        QCOMPARE(pets->pet.value().age.value_or(0), std::int64_t(newAge));
        QCOMPARE(pets->pet.value().stage, std::optional<std::string>(newStage.toStdString()));
        QCOMPARE(users->user.value().coin.value_or(0), std::int64_t(newCoins));
        QCOMPARE(quiz->title()->text(), title(shownAge + 1));
        // The records are compared at once, but the counter on the page is polled, since it may
        // show the new amount a little later.
        QTRY_COMPARE(coinsShown(*quiz), QString::number(newCoins));

        // A second's pause, then a different question from the pet's stage now, on fresh rows.
        QTRY_VERIFY_WITH_TIMEOUT(!quiz->isAnswered(), 10000);
        QVERIFY(clock.elapsed() >= 1000);
        // A player without an account gets a pause of one second. signedInRightAnswer expects 0 ms
        // at the same place.
        QCOMPARE(quiz->lastPause(), std::optional<std::chrono::milliseconds>(1s));
        const std::string next = quiz->currentQuestion.value().q;
        QVERIFY(next != asked);
        // The new stage counts, not the old one: a newborn that answers at age 9 gets its next
        // question from the teenager level.
        QVERIFY(contains(questionsOf("panda", newStage.toStdString()), next));
        QCOMPARE(quiz->title()->text(), title(newAge + 1));
        QCOMPARE(quiz->progressBar()->filled(), newAge % 10);
        QTRY_COMPARE(quiz->levelNameText()->text(), newStage.toLower());
        for (AnswerQuestion* row : quiz->answerRows())
            QVERIFY(row->acceptsTap() && row->color() == AnswerQuestion::notChosen);

        // Stored for the next start only when something changed.
        const auto storedPet = storedRecord<bf::MyPets>(StorageType::MyPet);
        const auto storedUser = storedRecord<bf::User>(StorageType::User);
        if (right) {
            QVERIFY(storedPet && storedUser);
            QCOMPARE(*storedPet, pets->pet.value());
            QCOMPARE(*storedUser, users->user.value());
        } else {
            // This relies on the reset in openHome, which must leave no record from an earlier row
            // in the storage.
            QVERIFY(!storedPet && !storedUser);
        }
    }

    void signedInRightAnswer()
    {
        const auto player = signedInPlayer("quiz_right");
        QVERIFY(player);
        // The starting amount is read from the account and not assumed, so the test holds whatever
        // a new account is given.
        const std::int64_t coinsBefore = player->first.coin.value_or(0);
        QuizPage* quiz = openQuiz(player->first, player->second);
        QVERIFY(quiz);
        ScreenFixture::tap(*quiz, *rowWith(*quiz, true));
        QTRY_VERIFY_WITH_TIMEOUT(!quiz->isAnswered(), 15000);
        // There is no added pause here, because the page waits for the server's reply instead.
        QCOMPARE(quiz->lastPause(), std::optional<std::chrono::milliseconds>(0ms));

        // On the backend, then here.
        const bf::test::Reply pet =
            m_fixture->server().call("GET", "/pets?animal_id=panda", std::nullopt, *player->first.token);
        QVERIFY(pet.envelope.value);
        QCOMPARE(bf::MyPets::fromJson(*pet.envelope.value).age, std::optional<std::int64_t>(1));
        // A fresh login reads the coins from the server itself. The copy held in the game could be
        // right even if the server had never counted the answer.
        const bf::test::Reply login = loginReply("quiz_right");
        QCOMPARE(bf::User::fromJson(*login.envelope.value).coin, std::optional<std::int64_t>(coinsBefore + 5));
        QCOMPARE(ControllerRegistry::find<MyPetsController>()->pet.value().age, std::optional<std::int64_t>(1));
        QCOMPARE(ControllerRegistry::find<UserController>()->user.value().coin, std::optional<std::int64_t>(coinsBefore + 5));
        QCOMPARE(quiz->title()->text(), title(2));
        QCOMPARE(storedRecord<bf::User>(StorageType::User)->coin, std::optional<std::int64_t>(coinsBefore + 5));
    }

    void failedRequestChangesNothing()
    {
        const auto player = signedInPlayer("quiz_offline");
        QVERIFY(player);
        QuizPage* quiz = openQuiz(player->first, player->second);
        QVERIFY(quiz);
        const std::string asked = quiz->currentQuestion.value().q;
        // The server stops only after the quiz is open, so the request for the answer is the one
        // that fails.
        QVERIFY(m_fixture->server().stop() == 0);

        ScreenFixture::tap(*quiz, *rowWith(*quiz, true));
        QTRY_VERIFY_WITH_TIMEOUT(ScreenFixture::openDialog(), 15000);
        // The counter must return to 0 after the failure too, or the loading display would stay
        // over the game.
        QTRY_COMPARE_WITH_TIMEOUT(Global::loadingController->counter.value(), 0, 15000);
        // Longer than the one-second pause of a player without an account, so a next question
        // drawn by mistake would be on show by now.
        QTest::qWait(1500);
        QVERIFY(quiz->isAnswered());
        QCOMPARE(quiz->currentQuestion.value().q, asked);
        for (AnswerQuestion* row : quiz->answerRows())
            QVERIFY(!row->acceptsTap());
        // Both records are compared whole with those from before the tap, so a change to any field
        // that counts in the comparison would be noticed.
        QCOMPARE(ControllerRegistry::find<MyPetsController>()->pet.value(), player->second);
        QCOMPARE(ControllerRegistry::find<UserController>()->user.value(), player->first);
        QVERIFY(!ScreenFixture::stored(StorageType::MyPet) && !ScreenFixture::stored(StorageType::User));

        // Closing is the way out.
        closeDialogs();
        ScreenFixture::tap(*quiz, *quiz->closeButton());
        QTRY_VERIFY(ScreenFixture::topAs<HomePage>());

        // Later tests share the server, so it is started again here, and useServer is called once
        // it is up.
        QVERIFY2(m_fixture->server().start(), qPrintable(m_fixture->server().output()));
        m_fixture->useServer();
    }

    void twoQuickTapsCountOnce()
    {
        QuizPage* quiz = openQuiz(guest(0), petOf("panda", "Newborn", 0));
        QVERIFY(quiz);
        AnswerQuestion* right = rowWith(*quiz, true);
        AnswerQuestion* wrong = rowWith(*quiz, false);
        ScreenFixture::tap(*quiz, *right);
        // Sent without waiting, so it falls into the pause of the first answer.
        ScreenFixture::tap(*quiz, *wrong);
        QCOMPARE(wrong->color(), AnswerQuestion::notChosen);
        QVERIFY(!wrong->mark());
        QTRY_VERIFY_WITH_TIMEOUT(!quiz->isAnswered(), 10000);
        // Five coins and age 1 are the result of exactly one right answer.
        QCOMPARE(ControllerRegistry::find<UserController>()->user.value().coin, std::optional<std::int64_t>(5));
        QCOMPARE(ControllerRegistry::find<MyPetsController>()->pet.value().age, std::optional<std::int64_t>(1));
    }

    void noQuestionTwiceInARow()
    {
        // The seed is fixed, so the counts checked below come out the same in each run and cannot
        // fail by chance.
        QuizPage* quiz = openQuiz(guest(0), petOf("panda", "Newborn", 0), 2024);
        QVERIFY(quiz);
        std::map<std::string, int> asked;
        std::map<std::string, std::set<std::size_t>> rightAt;
        std::string previous = quiz->currentQuestion.value().q;
        std::vector<std::string> sequence;
        for (int draw = 0; draw < 400; ++draw) {
            // Draws directly, without an answer or a pause, which makes 400 draws quick and leaves
            // the pet's age and stage alone.
            quiz->getCurrentQuestion();
            const bf::QuestionsBean& shown = quiz->currentQuestion.value();
            QVERIFY2(shown.q != previous, shown.q.c_str());
            previous = shown.q;
            sequence.push_back(shown.q);
            ++asked[shown.q];
            // Collects the positions at which the right answer was shown. Over the whole run each
            // question must have had it at all four.
            for (std::size_t i = 0; i < shown.as.size(); ++i)
                if (shown.as[i].c)
                    rightAt[shown.q].insert(i);
            // The catalogue keeps the order shown; the rows follow it.
            for (const bf::QuestionsBean& kept : Global::animals.front().questions.front().questions)
                if (kept.q == shown.q)
                    QCOMPARE(kept.as, shown.as);
            QCOMPARE(quiz->answerRows().size(), qsizetype(shown.as.size()));
            QCOMPARE(quiz->answerRows().front()->answer(), shown.as.front());
        }
        QCOMPARE(asked.size(), std::size_t(4));
        for (const auto& [text, count] : asked) {
            QVERIFY2(count > 50, text.c_str());         // about 100 each
            QCOMPARE(rightAt[text].size(), std::size_t(4)); // the right answer anywhere
        }

        // The same seed over the same catalogue draws the same questions.
        Global::animals = catalogue();
        QuizPage again(QRandomGenerator(2024));
        // The catalogue is renewed before the second page as well, because a draw changes the
        // order of the answers kept in it. Both pages thus begin with the same input.
        Global::animals = catalogue();
        QuizPage twin(QRandomGenerator(2024));
        for (int draw = 0; draw < 20; ++draw) {
            // Only the question's text is compared. The two pages take turns on one shared
            // catalogue and each reorders its answers, so the answer order may differ while the
            // choice of questions does not.
            QCOMPARE(again.currentQuestion.value().q, twin.currentQuestion.value().q);
            again.getCurrentQuestion();
            twin.getCurrentQuestion();
        }
    }

    void closeDuringThePause()
    {
        QuizPage* quiz = openQuiz(guest(3), petOf("panda", "Newborn", 2));
        QVERIFY(quiz);
        HomePage* home = qobject_cast<HomePage*>(Global::pages()->pageAt(0));
        QVERIFY(home);
        int drawn = 0;
        // Subscribed after the first question was drawn, so the count covers later draws only and
        // must stay at 0.
        const Subscription counting = quiz->currentQuestion.subscribe([&drawn](const bf::QuestionsBean&) { ++drawn; });
        QPointer<QuizPage> closing(quiz);

        ScreenFixture::tap(*quiz, *rowWith(*quiz, true));
        // The rows are locked during the pause, but the close button must still work.
        ScreenFixture::tap(*quiz, *quiz->closeButton());
        QCOMPARE(ScreenFixture::topPage(), home);
        QTRY_VERIFY(closing.isNull());
        // Waits past the one-second pause. A timer that outlived the page would draw a question
        // now, or touch a deleted page.
        QTest::qWait(1500);
        QCOMPARE(drawn, 0);

        // What the right answer changed was done before the pause, and the home screen shows it.
        QCOMPARE(home->petController().pet.value().age, std::optional<std::int64_t>(3));
        // One right answer from 3 coins gives 3 + 5 = 8, and the age goes from 2 to 3.
        QCOMPARE(home->userController().user.value().coin, std::optional<std::int64_t>(8));
        QCOMPARE(storedRecord<bf::MyPets>(StorageType::MyPet)->age, std::optional<std::int64_t>(3));
        QCOMPARE(storedRecord<bf::User>(StorageType::User)->coin, std::optional<std::int64_t>(8));
    }

    void levelWithOneQuestion_data()
    {
        QTest::addColumn<QString>("stage");
        QTest::addColumn<QString>("text");
        QTest::newRow("one question") << "Newborn" << "The only question";
        // Two entries with the same text count as one question: no draw can bring a different
        // text, so the page must repeat it and not search for another.
        QTest::newRow("one text twice") << "Teenager" << "Asked twice";
    }

    void levelWithOneQuestion()
    {
        QFETCH(QString, stage);
        QFETCH(QString, text);
        QuizPage* quiz = openQuiz(guest(0), petOf("rhino", stage.toStdString(), 0));
        QVERIFY(quiz);
        // The second round shows that the same question comes back with fresh rows that can be
        // tapped and count again: 5 coins after round 1 and 10 after round 2.
        for (int round = 1; round <= 2; ++round) {
            QCOMPARE(quiz->currentQuestion.value().q, text.toStdString());
            for (AnswerQuestion* row : quiz->answerRows())
                QVERIFY(row->acceptsTap() && row->color() == AnswerQuestion::notChosen);
            ScreenFixture::tap(*quiz, *rowWith(*quiz, true));
            QTRY_VERIFY_WITH_TIMEOUT(!quiz->isAnswered(), 10000);
            QCOMPARE(ControllerRegistry::find<UserController>()->user.value().coin, std::optional<std::int64_t>(5 * round));
        }
    }

    void nothingToAsk_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("stage");
        // An empty name means that no level was found. A level that exists but has no questions
        // still shows its name.
        QTest::addColumn<QString>("levelName");
        QTest::newRow("level without questions") << "saola" << "Newborn" << "newborn";
        QTest::newRow("stage without a level") << "saola" << "Teenager" << "";
        QTest::newRow("kind not in the catalogue") << "kangaroo" << "Newborn" << "";
    }

    void nothingToAsk()
    {
        QFETCH(QString, kind);
        QFETCH(QString, stage);
        QFETCH(QString, levelName);
        QuizPage* quiz = openQuiz(guest(0), petOf(kind.toStdString(), stage.toStdString(), kAbsent));
        QVERIFY(quiz);
        // Asks for one more draw, which must leave the page empty and must not fail when there is
        // nothing to choose from.
        quiz->getCurrentQuestion();
        QCOMPARE(quiz->currentQuestion.value(), bf::QuestionsBean{});
        QCOMPARE(quiz->questionText()->text(), QString());
        QVERIFY(quiz->answerRows().isEmpty());
        QCOMPARE(quiz->levelNameText()->text(), levelName);
        QCOMPARE(quiz->title()->text(), title(1));
        QCOMPARE(quiz->progressBar()->filled(), 0);
        // Without a level there is no picture address for the pet's stage, so the page falls back
        // to a picture among its own assets.
        if (levelName.isEmpty())
            QCOMPARE(quiz->petPicture()->layers().front().address, std::string("assets/images/image21.png"));
    }

    void growingIntoAStageWithoutQuestions()
    {
        // The pika has no "Teenager" level: its last newborn question is not offered again.
        QuizPage* quiz = openQuiz(guest(0), petOf("rabbitpika", "Newborn", 9));
        QVERIFY(quiz);
        ScreenFixture::tap(*quiz, *rowWith(*quiz, true));
        // The page stops waiting even though no question follows. Otherwise it would stay in the
        // answered state for good.
        QTRY_VERIFY_WITH_TIMEOUT(!quiz->isAnswered(), 10000);
        QCOMPARE(ControllerRegistry::find<MyPetsController>()->pet.value().stage, std::optional<std::string>("Teenager"));
        QCOMPARE(quiz->currentQuestion.value(), bf::QuestionsBean{});
        QVERIFY(quiz->answerRows().isEmpty());
        // Growing up set the age back to 0, so the title shows 0 + 1.
        QCOMPARE(quiz->title()->text(), title(1));
    }

    void rowsByPosition()
    {
        QuizPage* quiz = openQuiz(guest(0), petOf("rhino", "Adult", 0));
        QVERIFY(quiz);
        QCOMPARE(quiz->answerRows().size(), 6);
        // Only the first four positions have a letter. The fifth and sixth rows have an empty one,
        // so their text begins with the bare ") ".
        const QString letters[] = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
                                   QStringLiteral("D"), QString(), QString()};
        for (int i = 0; i < 6; ++i) {
            AnswerQuestion* row = quiz->answerRows().at(i);
            QCOMPARE(row->letter(), letters[i]);
            QCOMPARE(row->text()->text(), letters[i] + QStringLiteral(") ") + QString::fromStdString(row->answer().a));
            // The identity is built from the question and the answer without the letter, so it
            // does not depend on the row's position.
            QCOMPARE(row->identity(), QStringLiteral("Six choices-") + QString::fromStdString(row->answer().a));
            QCOMPARE(row->text()->style().family, QStringLiteral("Arturo"));
        }
    }

    // A–D and 1–4 choose the rows at those positions, as a tap would; other keys choose nothing.
    void keysChooseRows_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<int>("position");
        QTest::newRow("A") << int(Qt::Key_A) << Qt::KeyboardModifiers() << 0;
        QTest::newRow("b") << int(Qt::Key_B) << Qt::KeyboardModifiers() << 1;
        // Shift and the keypad flag do not stop a key from choosing, but Ctrl does, as the last
        // row of the table shows.
        QTest::newRow("capital C") << int(Qt::Key_C) << Qt::KeyboardModifiers(Qt::ShiftModifier) << 2;
        QTest::newRow("D") << int(Qt::Key_D) << Qt::KeyboardModifiers() << 3;
        QTest::newRow("1") << int(Qt::Key_1) << Qt::KeyboardModifiers() << 0;
        QTest::newRow("2") << int(Qt::Key_2) << Qt::KeyboardModifiers() << 1;
        QTest::newRow("keypad 3") << int(Qt::Key_3) << Qt::KeyboardModifiers(Qt::KeypadModifier) << 2;
        QTest::newRow("4") << int(Qt::Key_4) << Qt::KeyboardModifiers() << 3;
        // The question has six answers, so a fifth row does exist. The key is ignored because only
        // four positions have keys, not for want of a row.
        QTest::newRow("E: the fifth row has no key") << int(Qt::Key_E) << Qt::KeyboardModifiers() << -1;
        QTest::newRow("5") << int(Qt::Key_5) << Qt::KeyboardModifiers() << -1;
        QTest::newRow("Ctrl+A") << int(Qt::Key_A) << Qt::KeyboardModifiers(Qt::ControlModifier) << -1;
    }
    void keysChooseRows()
    {
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(int, position);
        QuizPage* quiz = openQuiz(guest(0), petOf("rhino", "Adult", 0));
        QVERIFY(quiz);
        QCOMPARE(quiz->answerRows().size(), 6);
        QTest::keyClick(quiz, Qt::Key(key), modifiers);
        // Collects every row that has changed colour and not just the first, so a second row
        // chosen by mistake would show up in the comparison.
        const auto chosen = [quiz] {
            QList<int> positions;
            for (int i = 0; i < quiz->answerRows().size(); ++i)
                if (quiz->answerRows().at(i)->color() != AnswerQuestion::notChosen)
                    positions.append(i);
            return positions;
        };
        QCOMPARE(chosen(), position < 0 ? QList<int>() : QList<int>{position});
        QCOMPARE(quiz->isAnswered(), position >= 0);
        if (position < 0)
            return;
        // Whether the row is right depends on the order drawn, so the expected coins are taken
        // from the row itself.
        const bool right = quiz->answerRows().at(position)->answer().c;
        QCOMPARE(ControllerRegistry::find<UserController>()->user.value().coin, std::optional<std::int64_t>(right ? 5 : 0));

        // Once per question: another key, or a tap, counts no more.
        QTest::keyClick(quiz, Qt::Key(Qt::Key_A + (position + 1) % 4));
        ScreenFixture::tap(*quiz, *quiz->answerRows().at((position + 2) % 4));
        QCOMPARE(chosen(), QList<int>{position});
    }

    // Keys reach the quiz only when nothing lies over it; Escape still goes back.
    void keysUnderADialogAndBack()
    {
        QuizPage* quiz = openQuiz(guest(0), petOf("panda", "Newborn", 0));
        QVERIFY(quiz);
        Global::showMessage(QStringLiteral("A message"));
        QVERIFY(ScreenFixture::openDialog());
        // The key is sent to the quiz itself and not to the focused widget, so the page has to
        // notice the dialog over it. Focus alone would not stop this key.
        QTest::keyClick(quiz, Qt::Key_A);
        QVERIFY(!quiz->isAnswered());
        closeDialogs();

        QPointer<QuizPage> closing(quiz);
        QTest::keyClick(quiz, Qt::Key_Escape);
        QVERIFY(ScreenFixture::topAs<HomePage>());
        QTRY_VERIFY(closing.isNull());
    }

    void longQuestionScrolls()
    {
        QuizPage* quiz = openQuiz(guest(0), petOf("saola", "Adult", 0));
        QVERIFY(quiz);
        ScrollColumn* column = quiz->card()->body();
        // The rest of the test needs content taller than the card, which the long question
        // provides.
        QVERIFY(column->maxOffset() > 0);
        QCOMPARE(column->offset(), 0.0);

        // The wheel scrolls down.
        const QPoint middle = quiz->mapFromScene(column->sceneBoundingRect().center());
        // An angle of -120 is one notch of a usual mouse wheel, turned towards the user, which
        // scrolls the content down.
        QWheelEvent wheel(middle, quiz->viewport()->mapToGlobal(middle), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(quiz->viewport(), &wheel);
        QVERIFY(column->offset() > 0);

        // A drag that starts on a row scrolls back and chooses nothing.
        column->scrollTo(column->maxOffset());
        // The last row is in view only after the scroll to the end, so that its centre is a point
        // a player could press.
        AnswerQuestion* row = quiz->answerRows().back();
        const qreal before = column->offset();
        const QPoint start = quiz->mapFromScene(row->sceneBoundingRect().center());
        QTest::mousePress(quiz->viewport(), Qt::LeftButton, Qt::NoModifier, start);
        // The pointer moves down 60 in two steps, as a real drag sends several moves. Pulling the
        // content down makes the offset smaller, hence the comparison with the value from before.
        QTest::mouseMove(quiz->viewport(), start + QPoint(0, 30));
        QTest::mouseMove(quiz->viewport(), start + QPoint(0, 60));
        QTest::mouseRelease(quiz->viewport(), Qt::LeftButton, Qt::NoModifier, start + QPoint(0, 60));
        QVERIFY(column->offset() < before);
        // The press and the release would make a tap if the pointer had stayed still. Since it
        // moved and scrolled, the row must not take it as an answer.
        QVERIFY(!quiz->isAnswered());
        QCOMPARE(row->color(), AnswerQuestion::notChosen);
    }
};

// Creates the QApplication that widgets need and runs the slots. The moc include after it is
// required because the class with Q_OBJECT is defined in a source file and not in a header.
QTEST_MAIN(QuizPageTest)
#include "tst_quiz_page.moc"
