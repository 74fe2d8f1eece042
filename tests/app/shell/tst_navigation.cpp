// SPDX-License-Identifier: MIT
// Routes, pushes, guarded back requests, replacing the stack and logging out.
#include <QPointer>

#include "shell_fixture.h"

// Drives navigation through the Global functions and reads the outcome off the window's page
// stack. Qt Test runs init() and cleanup() around each test and each data row, so every case
// begins with a started shell. Pages are given names, which lets topName() and depth() tell where
// a call landed. The futures from replaceAll() and logout() stay open while the entered page is on
// the stack, so the tests finish them by entering another route.
class NavigationTest : public QObject {
    Q_OBJECT
    ShellFixture shell;

private Q_SLOTS:
    void init()
    {
        Routes::add(u"/WelcomePage", [] { return namedPage(QStringLiteral("welcome")); });
        Routes::add(u"/ChooseAnimalPage", [] { return namedPage(QStringLiteral("choose")); });
        shell.start();
    }
    void cleanup() { shell.stop(); }

    void startsOnTheStartRoute()
    {
        QCOMPARE(shell.topName(), QStringLiteral("start"));
        QCOMPARE(shell.pages()->depth(), 1);
        QCOMPARE(shell.root->windowTitle(), QStringLiteral("BRACKENFOLD"));
    }

    void routeNamesMatchBySegments_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("short form") << "ChooseAnimalPage";
        QTest::newRow("leading slash") << "/ChooseAnimalPage";
        QTest::newRow("extra slashes") << "//ChooseAnimalPage/";
    }
    void routeNamesMatchBySegments()
    {
        QFETCH(QString, name);
        // Pushed first so that the stack is two deep; a final depth of 1 then shows that
        // replaceAll() removed both old pages and did not just add or swap one.
        Global::to(namedPage(QStringLiteral("pushed")));
        Global::replaceAll(name);
        QCOMPARE(shell.topName(), QStringLiteral("choose"));
        QCOMPARE(shell.pages()->depth(), 1); // a named route's page is the only page
    }

    void unknownRouteLeavesTheStackAlone()
    {
        // The capture has to exist before the call whose log line it is to hold.
        LogCapture log;
        Global::replaceAll(u"/NoSuchPage");
        QCOMPARE(shell.topName(), QStringLiteral("start"));
        QCOMPARE(log.lines.back(), std::string("navigation: no route /NoSuchPage"));
    }

    void pushesStackAndBackReturnsInOrder()
    {
        Global::to(namedPage(QStringLiteral("first")));
        Global::to(namedPage(QStringLiteral("second")));
        QCOMPARE(shell.pages()->depth(), 3);
        QCOMPARE(shell.topName(), QStringLiteral("second"));
        // A QPointer turns null when its widget is destroyed, so the deletion can be watched
        // without touching a dead page. The page below is already on top when requestBack()
        // returns, while the popped widget lives on for its fade.
        QPointer<QWidget> second = shell.pages()->top();
        QVERIFY(Global::requestBack());
        QCOMPARE(shell.topName(), QStringLiteral("first"));
        QTRY_VERIFY(second.isNull()); // deleted once faded out
        QVERIFY(Global::requestBack());
        QCOMPARE(shell.topName(), QStringLiteral("start"));
        QVERIFY(!Global::requestBack()); // the route's own page is not popped
        QCOMPARE(shell.pages()->depth(), 1);
    }

    void backRequestsAreDroppedWhileLoading_data()
    {
        QTest::addColumn<int>("inFlight");
        QTest::addColumn<bool>("closes");
        QTest::newRow("idle") << 0 << true;
        // Both rows above zero expect a refusal, so the guard must hold for any open request and
        // not just for a counter of exactly 1.
        QTest::newRow("one request") << 1 << false;
        QTest::newRow("two requests") << 2 << false;
    }
    void backRequestsAreDroppedWhileLoading()
    {
        QFETCH(int, inFlight);
        QFETCH(bool, closes);
        Global::to(namedPage(QStringLiteral("pushed")));
        for (int i = 0; i < inFlight; ++i)
            Global::loadingController->showLoading();
        // The return value has to agree with the effect: true when the page was popped, false when
        // the request was dropped.
        QCOMPARE(Global::requestBack(), closes);
        QCOMPARE(shell.topName(), closes ? QStringLiteral("start") : QStringLiteral("pushed"));
        // Dropped, not queued: after the requests the page is still there until asked again.
        for (int i = 0; i < inFlight; ++i)
            Global::loadingController->offLoading();
        QCOMPARE(shell.topName(), closes ? QStringLiteral("start") : QStringLiteral("pushed"));
        // With the counter back at zero the same request goes through. The idle row skips this
        // because its page is already gone and the start page cannot be popped.
        if (!closes) {
            QVERIFY(Global::requestBack());
            QCOMPARE(shell.topName(), QStringLiteral("start"));
        }
    }

    void backKeysAndButtonAreBackRequests()
    {
        // Three pushes over the start page make a depth of 4, so Escape leaves 3, Alt+Left 2 and
        // the mouse's back button 1. Each event goes to the page that is on top at that moment,
        // since the previous one was popped.
        for (int i = 0; i < 3; ++i)
            Global::to(namedPage(QStringLiteral("pushed %1").arg(i)));
        QTest::keyClick(shell.pages()->top(), Qt::Key_Escape);
        QCOMPARE(shell.pages()->depth(), 3);
        QTest::keyClick(shell.pages()->top(), Qt::Key_Left, Qt::AltModifier);
        QCOMPARE(shell.pages()->depth(), 2);
        QTest::mouseClick(shell.pages()->top(), Qt::BackButton);
        QCOMPARE(shell.pages()->depth(), 1);
        // A plain Left is no back request.
        Global::to(namedPage(QStringLiteral("pushed")));
        QTest::keyClick(shell.pages()->top(), Qt::Key_Left);
        QCOMPARE(shell.pages()->depth(), 2);
    }

    void closeButtonsPopWithoutTheGuard()
    {
        Global::to(namedPage(QStringLiteral("pushed")));
        Global::loadingController->showLoading();
        // With the counter at 1, requestBack() would return false here; back() does not ask the
        // counter and pops at once.
        Global::back();
        QCOMPARE(shell.topName(), QStringLiteral("start"));
        Global::loadingController->offLoading();
    }

    void replaceAllCompletesWhenItsPageGoes()
    {
        // The future stands for the stay on the page, not for the act of entering it: it is still
        // open right after the call and finishes once the second replaceAll() has removed the
        // page.
        QFuture<void> entered = Global::replaceAll(u"/WelcomePage");
        QVERIFY(!entered.isFinished());
        Global::replaceAll(u"/ChooseAnimalPage");
        QTRY_VERIFY(entered.isFinished());
    }

    void logoutClearsTheAccountAndEntersTheStartRoute()
    {
        // Fills all that logout touches or must spare: the account and pet in memory, three stored
        // entries, and a stack two pages deep.
        Global::user = bf::User{.id = "u1", .fullName = "Lan", .token = "secret", .coin = 20};
        Global::myPet = bf::MyPets{};
        LocalStorage::setData(StorageType::ActiveAnimal, QStringLiteral("panda"));
        LocalStorage::setMyPet(bf::MyPets{});
        LocalStorage::setUser(*Global::user);
        Global::replaceAll(u"/WelcomePage");
        Global::to(namedPage(QStringLiteral("profile")));

        QFuture<void> loggedOut = Global::logout();
        QTRY_COMPARE(shell.topName(), QStringLiteral("start"));
        QCOMPARE(shell.pages()->depth(), 1);
        QVERIFY(!Global::user);
        QVERIFY(!Global::myPet);

        auto activeAnimal = LocalStorage::getData(StorageType::ActiveAnimal);
        auto user = LocalStorage::getData(StorageType::User);
        auto pet = LocalStorage::getData(StorageType::MyPet);
        // Storage answers through futures. Waiting in the event loop until all three are finished
        // keeps result() below from blocking the thread.
        QTRY_VERIFY(activeAnimal.isFinished() && user.isFinished() && pet.isFinished());
        // The two cleared entries end differently: the active animal is gone from storage, while
        // the user entry is still there and holds the text "null".
        QCOMPARE(activeAnimal.result(), std::nullopt);
        QCOMPARE(user.result(), std::optional<QString>(QStringLiteral("null")));
        QVERIFY(pet.result().has_value()); // the stored pet stays

        // Like the one from replaceAll(), this future lasts as long as the start route's page
        // stays, so being signed out is not enough to finish it.
        QVERIFY(!loggedOut.isFinished());
        Global::replaceAll(u"/WelcomePage"); // the start decision moves on
        QTRY_VERIFY(loggedOut.isFinished());
    }

    void lifecycleFollowsTheWindow()
    {
        QList<AppLifecycle> reported;
        connect(shell.root.get(), &MyApp::lifecycleChanged, this, [&](AppLifecycle state) { reported.append(state); });
        shell.root->hide();
        shell.root->show();
        shell.root->close();
        // Hidden only has to occur somewhere in the list, whereas Detached must be the very last
        // state reported.
        QVERIFY(reported.contains(AppLifecycle::Hidden));
        QCOMPARE(reported.last(), AppLifecycle::Detached);
    }
};

QTEST_MAIN(NavigationTest)
#include "tst_navigation.moc"
