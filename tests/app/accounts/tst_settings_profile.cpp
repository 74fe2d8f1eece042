// SPDX-License-Identifier: MIT
// The settings screen (switches flipped, stored and redrawn; the draggable profile link) and the
// profile screen (who is playing; deleting the account, logging out, making a new account),
// driven by taps against the real server.
#include <QGraphicsView>
#include <QTest>

#include "accounts_fixture.h"
#include "components/fixed_image.h"
#include "components/icon_button.h"
#include "fake_music_player.h"
#include "functions/global.h"
#include "functions/local_state_startup.h"
#include "functions/local_storage.h"
#include "get_controller/setting_controller.h"
#include "get_controller/user_controller.h"
#include "pages/about/profile_page.h"
#include "pages/about/setting_page.h"
#include "pages/login/make_account_page.h"
#include "pages/login/welcome_page.h"
#include "platform/controller_registry.h"
#include "platform/dialog_layer.h"
#include "platform/page_stack.h"
#include "platform/picture_item.h"
#include "platform/tap_area.h"
#include "platform/text_item.h"

// Drives the settings and profile screens with mouse events at canvas positions, over a real
// backend and a local store. One AccountsFixture serves the whole run, while init() resets it, the
// music journal and the registered settings before each test function and data row. A test pushes
// a page, taps an item through its place in the scene, then compares the page stack, the in-memory
// globals, the store and the log with what it expects. Page fades, store reads and network replies
// finish on the event loop, so the checks that depend on them wait or poll. The profile tests
// share openProfile() and confirmDeletion().
Q_DECLARE_METATYPE(SettingPage::Switch)

using Calls = std::vector<std::string>;

namespace {

QPoint onScreen(MainScaffold* page, QPointF canvasPoint)
{
    // Canvas points are scene coordinates and the result is in viewport pixels, so events made
    // from it must go to page->viewport(). The view's scale and scroll at this moment are
    // included; convert again if either changes.
    return page->mapFromScene(canvasPoint);
}

void tap(MainScaffold* page, QGraphicsItem* item)
{
    // Sent to the viewport and not to the item, so the click passes through the scene's own hit
    // testing: something lying above the item at its centre would get the tap instead.
    QTest::mouseClick(page->viewport(), Qt::LeftButton, Qt::NoModifier,
                      onScreen(page, item->sceneBoundingRect().center()));
}

// Pushes `page` over the current one and waits until it has faded in.
template <class Page>
Page* push(Page* page)
{
    Global::to(page);
    // The graphics effect is what marks a running fade, so its absence means the page is fully
    // shown. A timeout only warns, and the test continues with the page as it is.
    if (!QTest::qWaitFor([page] { return !page->graphicsEffect(); }, 2'000))
        qWarning("the page did not finish fading in");
    return page;
}

template <class T>
T stored(QFuture<T> read)
{
    // Two optionals can be nested here. An empty outer one means that no answer came and ends the
    // run; an empty T is an answer, namely that nothing is stored. A comparison with
    // std::optional<QString>() therefore really checks for an absent entry.
    const std::optional<T> value = waitForResult(std::move(read));
    if (!value)
        qFatal("the local store did not answer");
    return *value;
}

} // namespace

class TestSettingsProfile : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<AccountsFixture> fixture;
    MusicJournal journal;
    // Counts through the whole run and is not set back by init(), so no two tests ask for the same
    // name: the first call of nextUserName() gives player1, the second player2.
    int users = 0;

    QString nextUserName() { return QStringLiteral("player%1").arg(++users); }

    // The profile screen over the home screen's place, for `user` as the home screen leaves it:
    // in memory and registered.
    ProfilePage* openProfile(const bf::User& user)
    {
        Global::user = user;
        // The user is needed in two places: tests read Global::user to see who is signed in, while
        // the name row follows the registered controller. Both are set before the page is built.
        ControllerRegistry::put(std::make_shared<UserController>(user));
        Global::replaceAll(u"/HomePage");
        return push(new ProfilePage);
    }

    // Taps "Delete account" and answers the confirmation with button `answer`.
    bool confirmDeletion(ProfilePage* profile, int answer)
    {
        // True means only that the confirmation opened and closed again; what the answer leads to
        // is for the caller to wait for. The answer is an index into the dialog's buttons, 0 for
        // Cancel and 1 for Delete.
        tap(profile, profile->deleteLink());
        if (!QTest::qWaitFor([&] { return !fixture->dialogs().isEmpty(); }, 2'000))
            return false;
        DialogLayer* dialog = fixture->dialogs().constFirst();
        // The button's rectangle is taken in the dialog's own coordinates, so this click goes to
        // the dialog widget and needs no mapping through a page.
        QTest::mouseClick(dialog, Qt::LeftButton, {}, dialog->buttonRect(answer).center());
        return QTest::qWaitFor([&] { return fixture->dialogs().isEmpty(); }, 2'000);
    }

private Q_SLOTS:
    void initTestCase()
    {
        fixture = std::make_unique<AccountsFixture>();
        QVERIFY2(fixture->setUpError().isEmpty(), qPrintable(fixture->setUpError()));
    }
    void cleanupTestCase()
    {
        // The registry is global and not part of the fixture, so the controllers are taken out
        // before the fixture they worked with is destroyed.
        ControllerRegistry::remove<SettingController>();
        ControllerRegistry::remove<UserController>();
        fixture.reset();
    }
    void init()
    {
        fixture->reset();
        journal = MusicJournal{};
        useFakeMusic(journal);
        // Without this the flags flipped by the previous row could carry over into the next one.
        ControllerRegistry::remove<SettingController>();
        // The continuation turns a future that carries no value into one of bool, so has_value()
        // can tell a finished start from one that never finished. Tests look up the
        // SettingController right after this.
        QVERIFY(waitForResult(startLocalState().then([] { return true; })).has_value());
    }

    void switchFlipsStoresAndRedraws_data()
    {
        // The expected text is the whole settings object, so each row also proves that flipping
        // one switch leaves the other flags alone.
        QTest::addColumn<SettingPage::Switch>("which");
        QTest::addColumn<QString>("storedWhenOn");
        QTest::addColumn<Calls>("music"); // the player's calls for on, off, on
        // Only this row expects calls to the player. The second switching on must be a resume and
        // not another play.
        QTest::newRow("music") << SettingPage::Switch::Music
                               << R"({"music":true,"vibrate":false,"notification":false,"readAloud":false,"sounds":true})"
                               << Calls{"play", "pause", "resume"};
        QTest::newRow("vibration") << SettingPage::Switch::Vibrate
                                   << R"({"music":false,"vibrate":true,"notification":false,"readAloud":false,"sounds":true})" << Calls{};
        QTest::newRow("notifications") << SettingPage::Switch::Notification
                                       << R"({"music":false,"vibrate":false,"notification":true,"readAloud":false,"sounds":true})" << Calls{};
        QTest::newRow("reading aloud") << SettingPage::Switch::ReadAloud
                                       << R"({"music":false,"vibrate":false,"notification":false,"readAloud":true,"sounds":true})" << Calls{};
    }
    void switchFlipsStoresAndRedraws()
    {
        QFETCH(SettingPage::Switch, which);
        QFETCH(QString, storedWhenOn);
        QFETCH(Calls, music);
        SettingController& settings = *ControllerRegistry::find<SettingController>();
        // Reads the controller anew at each call, so it serves before and after a tap. ReadAloud
        // is the final else: a switch added to the enum needs its own branch, or its row would
        // check readAloud.
        auto flag = [&] {
            return which == SettingPage::Switch::Music      ? settings.music.value()
                : which == SettingPage::Switch::Vibrate      ? settings.vibrate.value()
                : which == SettingPage::Switch::Notification ? settings.notification.value()
                                                             : settings.readAloud.value();
        };
        SettingPage* page = push(new SettingPage);
        // Each row relies on the switch being off at the start, because the expected on, off, on
        // sequence is counted from there.
        QCOMPARE(page->switchPicture(which)->assetPath(), SettingPage::switchAsset(false));

        tap(page, page->switchPicture(which));
        // The flag has to be changed by the time the click returns, so it is checked without
        // waiting. The picture follows later, which is why it is polled below.
        QVERIFY(flag());
        QCOMPARE(stored(LocalStorage::getData(StorageType::Setting)), std::optional<QString>(storedWhenOn));
        QTRY_COMPARE(page->switchPicture(which)->assetPath(), SettingPage::switchAsset(true));

        tap(page, page->switchPicture(which));
        QVERIFY(!flag());
        // Switching off writes the object again with false in it; the entry is not removed. The
        // text is the same for each row, since only one flag was ever on.
        QCOMPARE(stored(LocalStorage::getData(StorageType::Setting)),
                 std::optional<QString>(QStringLiteral(R"({"music":false,"vibrate":false,"notification":false,"readAloud":false,"sounds":true})")));
        QTRY_COMPARE(page->switchPicture(which)->assetPath(), SettingPage::switchAsset(false));

        // On again: the music continues where it was paused.
        tap(page, page->switchPicture(which));
        QVERIFY(flag());
        // The whole list is compared, so a surplus or misplaced call fails as well: the music row
        // must have exactly play, pause, resume by now.
        QCOMPARE(journal.calls, music);
        // Three calls on one player show that the paused player was used again. The other rows
        // must not make a player at all.
        QCOMPARE(journal.playersMade, music.empty() ? 0 : 1);

        // A new screen shows the switch as it is now.
        Global::back();
        SettingPage* again = push(new SettingPage);
        QCOMPARE(again->switchPicture(which)->assetPath(), SettingPage::switchAsset(true));
    }

    void profileLinkDragsAndComesBack()
    {
        Global::replaceAll(u"/HomePage");
        SettingPage* page = push(new SettingPage);
        FixedImage* place = page->profileLinkPlace();
        QCOMPARE(QPointF(place->currentLeft(), place->currentTop()), QPointF(377, 122));

        // Dragged 60 right and 40 down: it moves with the pointer and opens nothing.
        const QPointF grab = page->profileLink()->sceneBoundingRect().center();
        QWidget* viewport = page->viewport();
        // The offsets are added in canvas coordinates before onScreen() converts them, so the
        // expected place follows directly: four moves of (15, 10) make (60, 40), and 377 + 60 =
        // 437, 122 + 40 = 162.
        QTest::mousePress(viewport, Qt::LeftButton, {}, onScreen(page, grab));
        for (int step = 1; step <= 4; ++step)
            QTest::mouseMove(viewport, onScreen(page, grab + QPointF(15, 10) * step));
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, onScreen(page, grab + QPointF(60, 40)));
        QCOMPARE(QPointF(place->currentLeft(), place->currentTop()), QPointF(437, 162));
        // The release that ends a drag must not count as a tap on the link.
        QCOMPARE(Global::pages()->top(), page);

        // The new place is not kept.
        Global::back();
        page = push(new SettingPage);
        // Fetched again because the earlier pointer belongs to the page that was just closed.
        place = page->profileLinkPlace();
        QCOMPARE(QPointF(place->currentLeft(), place->currentTop()), QPointF(377, 122));

        // A tap opens the profile; the close picture returns to the screen below.
        tap(page, page->profileLink());
        QTRY_VERIFY(qobject_cast<ProfilePage*>(Global::pages()->top()));
        Global::back();
        QTRY_COMPARE(Global::pages()->top(), page);
        tap(page, page->closeButton());
        // Depth 1 is the home route laid down at the start of the test, so the settings page
        // itself has closed.
        QTRY_COMPARE(Global::pages()->depth(), 1);
    }

    void rowsShowThePlayer()
    {
        const bf::User user{.fullName = "Lan", .token = "t", .coin = 5};
        ProfilePage* profile = openProfile(user);
        QCOMPARE(profile->nameValue()->text(), QStringLiteral("Lan"));
        QCOMPARE(profile->emailValue()->text(), QString());
        // The user above sets no password, yet the row shows three dots; the unset email leaves
        // its row blank.
        QCOMPARE(profile->passwordValue()->text(), QStringLiteral("..."));

        // The name follows the registered user.
        UserController* controller = ControllerRegistry::find<UserController>();
        controller->user.edit().fullName = "Lan Anh";
        // The edit is made in place and announced here; the row catches up afterwards, hence the
        // polling.
        controller->user.notify();
        QTRY_COMPARE(profile->nameValue()->text(), QStringLiteral("Lan Anh"));

        // The pencils do nothing.
        for (int i = 0; i < 2; ++i)
            tap(profile, profile->pencil(i));
        // Gives a page or dialog opened by mistake time to appear, since the next checks are for
        // absence.
        QTest::qWait(50);
        QCOMPARE(Global::pages()->top(), profile);
        QVERIFY(fixture->dialogs().isEmpty());
    }

    void cancelChangesNothing()
    {
        const bf::User user{.id = "3", .fullName = "Lan", .token = "t"};
        fixture->storeUser(user);
        ProfilePage* profile = openProfile(user);
        tap(profile, profile->deleteLink());
        QVERIFY(QTest::qWaitFor([&] { return !fixture->dialogs().isEmpty(); }, 2'000));
        // Everything is compared before closeDialogs(), as this reference can point into the
        // dialog.
        const DialogLayer::Content& asked = fixture->dialogs().constFirst()->content();
        QCOMPARE(asked.title, QStringLiteral("Delete Account"));
        QCOMPARE(asked.text,
                 QStringLiteral("Are you sure you want to delete your account? This action cannot be undone."));
        // This order is what gives confirmDeletion() its indexes 0 and 1.
        QCOMPARE(asked.buttons, (QStringList{QStringLiteral("Cancel"), QStringLiteral("Delete")}));
        QCOMPARE(asked.titleFont->pixelSize(), 40);
        QCOMPARE(asked.textFont->pixelSize(), 30);
        QCOMPARE(asked.buttonFont->pixelSize(), 30);
        // confirmDeletion() answers the first open dialog, so this one has to be gone before the
        // link is tapped again.
        fixture->closeDialogs();

        QVERIFY(confirmDeletion(profile, 0));
        QTest::qWait(100);
        QCOMPARE(Global::pages()->top(), profile);
        QCOMPARE(Global::user, std::optional<bf::User>(user));
        QCOMPARE(stored(LocalStorage::getUser()), std::optional<bf::User>(user));
        QVERIFY(fixture->log().filter(QStringLiteral("users/delete")).isEmpty());
    }

    void deletionSignsOutAndRemovesTheAccount()
    {
        const QString name = nextUserName();
        const bf::User user = fixture->signedInUser(name.toStdString());
        QVERIFY(user.hasToken());
        fixture->storeUser(user);
        fixture->storeActiveAnimal(QStringLiteral("panda"));
        ProfilePage* profile = openProfile(user);

        QVERIFY(confirmDeletion(profile, 1));
        QVERIFY2(fixture->waitForRoute("/WelcomePage"), qPrintable(fixture->currentRoute()));
        QVERIFY(fixture->dialogs().isEmpty());
        QVERIFY(!Global::user);
        QCOMPARE(stored(LocalStorage::getUser()), std::optional<bf::User>());
        QCOMPARE(stored(LocalStorage::getData(StorageType::ActiveAnimal)), std::optional<QString>());
        // The account is gone: its login is refused.
        const bf::test::Reply login = fixture->server().call(
            "POST", "/users/login", bf::Json{{"username", name.toStdString()}, {"password", "pass1234"}});
        // The refusal proves the deletion only as long as the password sent is the one
        // signedInUser() gives its accounts; keep the two equal.
        QVERIFY2(!login.envelope.isSuccess, login.description().c_str());
    }

    void failedDeletionStaysSignedIn()
    {
        const bf::User user = fixture->signedInUser(nextUserName().toStdString());
        fixture->storeUser(user);
        fixture->storeActiveAnimal(QStringLiteral("panda"));
        ProfilePage* profile = openProfile(user);
        // Stopped only now, because signing the user in needs a running server.
        QCOMPARE(fixture->server().stop(), 0);

        QVERIFY(confirmDeletion(profile, 1));
        QVERIFY(fixture->waitForDialogText().has_value()); // the runner's message, once
        QVERIFY(fixture->waitUntilIdle());
        // Counted after the game has gone idle, so that a second message about the same failure
        // would be included.
        QCOMPARE(fixture->dialogs().size(), 1);
        QCOMPARE(Global::pages()->top(), profile);
        // A failed request must leave memory, the stored user and the active animal untouched:
        // nothing local may be forgotten before the server has agreed.
        QCOMPARE(Global::user, std::optional<bf::User>(user));
        QCOMPARE(stored(LocalStorage::getUser()), std::optional<bf::User>(user));
        QCOMPARE(stored(LocalStorage::getData(StorageType::ActiveAnimal)),
                 std::optional<QString>(QStringLiteral("panda")));

        // The tests that follow share this server, so it is started and the game pointed at it
        // again.
        QVERIFY(fixture->server().start());
        fixture->useServer();
    }

    // A player without account has no account to delete: the local player is forgotten instead,
    // and nothing is sent.
    void guestDeletionForgetsTheLocalPlayer()
    {
        const bf::User guest{.fullName = "Kim"};
        fixture->storeUser(guest);
        fixture->storeMyPet(bf::MyPets{.animalId = "panda", .name = "Bo", .age = 2, .stage = "Newborn"});
        ProfilePage* profile = openProfile(guest);

        QVERIFY(confirmDeletion(profile, 1));
        QVERIFY2(fixture->waitForRoute("/WelcomePage"), qPrintable(fixture->currentRoute()));
        QVERIFY(fixture->dialogs().isEmpty());
        QVERIFY(!Global::user);
        QVERIFY(!Global::myPet);
        QCOMPARE(stored(LocalStorage::getUser()), std::optional<bf::User>());
        QCOMPARE(stored(LocalStorage::getMyPet()), std::optional<bf::MyPets>());
        // Read as raw text besides the typed getMyPet(), so an entry that is left behind but
        // yields no pet would still be noticed.
        QCOMPARE(stored(LocalStorage::getData(StorageType::MyPet)), std::optional<QString>());
        QVERIFY(fixture->log().filter(QStringLiteral("users/delete")).isEmpty());
    }

    void newAccountOpensAboveTheWelcomeScreen()
    {
        const bf::User user{.id = "3", .fullName = "Lan", .token = "t"};
        fixture->storeUser(user);
        ProfilePage* profile = openProfile(user);
        tap(profile, profile->newAccountLink());
        tap(profile, profile->newAccountLink()); // a double click logs out once

        QVERIFY(QTest::qWaitFor([] { return qobject_cast<MakeAccountPage*>(Global::pages()->top()); }, 15'000));
        // It stays open once the start route has settled.
        QTest::qWait(800);
        // Two pages are the welcome screen at index 0 and the form above it. A start route
        // arriving late would have replaced the form, and a second logout could have disturbed the
        // stack.
        QCOMPARE(Global::pages()->depth(), 2);
        QVERIFY(qobject_cast<MakeAccountPage*>(Global::pages()->top()));
        QVERIFY(qobject_cast<WelcomePage*>(Global::pages()->pageAt(0)));
        QVERIFY(!Global::user);
        QCOMPARE(stored(LocalStorage::getUser()), std::optional<bf::User>());

        auto* form = qobject_cast<MakeAccountPage*>(Global::pages()->top());
        tap(form, form->backButton());
        QVERIFY(fixture->waitForRoute("/WelcomePage"));
    }

    void logOutEndsOnTheWelcomeScreen()
    {
        const bf::User user{.id = "3", .fullName = "Lan", .token = "t"};
        const bf::MyPets pet{.animalId = "panda", .name = "Bo"};
        fixture->storeUser(user);
        fixture->storeMyPet(pet);
        fixture->storeActiveAnimal(QStringLiteral("panda"));
        ProfilePage* profile = openProfile(user);

        // The gap between the words and the picture takes the tap too.
        TapArea* control = profile->logoutControl();
        const QList<QGraphicsItem*> parts = control->childItems();
        // Halfway between the right edge of the first child and the left edge of the second: edges
        // at 100 and 120 would give 110. This relies on the first child lying to the left.
        const qreal gapX = (parts.at(0)->sceneBoundingRect().right() + parts.at(1)->sceneBoundingRect().left()) / 2;
        QTest::mouseClick(profile->viewport(), Qt::LeftButton, {},
                          onScreen(profile, QPointF(gapX, control->sceneBoundingRect().top() + 2)));
        QVERIFY2(fixture->waitForRoute("/WelcomePage"), qPrintable(fixture->currentRoute()));
        QCOMPARE(stored(LocalStorage::getUser()), std::optional<bf::User>());
        QCOMPARE(stored(LocalStorage::getData(StorageType::ActiveAnimal)), std::optional<QString>());
        // The pet of a player without account stays stored.
        QCOMPARE(stored(LocalStorage::getMyPet()), std::optional<bf::MyPets>(pet));
    }
};

QTEST_MAIN(TestSettingsProfile)
#include "tst_settings_profile.moc"
