// SPDX-License-Identifier: MIT
// The background music's state machine and the root's lifecycle reports, with a player double.
#include <QTemporaryDir>
#include <QTest>

#include "fake_music_player.h"
#include "functions/audio_utils.h"
#include "functions/local_storage.h"
#include "get_controller/setting_controller.h"
#include "platform/controller_registry.h"

using Calls = std::vector<std::string>;

// AudioUtils holds the player behind static functions, so init gives each slot a fresh journal and
// a fresh double. The tests then drive the play, pause and lifecycle calls and compare the exact
// list of calls that reached the player.
class TestMusic : public QObject {
    Q_OBJECT

private:
    // The double reports into this object, so it is a member and outlives the players made in any
    // slot.
    MusicJournal m_journal;
    QTemporaryDir m_storeDir; // a switch change stores the settings

    // Registers settings with the given music switch. With music on, the player is made and
    // started right here, so the calls are cleared afterwards while playersMade keeps its count.
    void registerSettings(bool musicOn)
    {
        auto settings = std::make_shared<SettingController>(bf::Setting{.music = musicOn});
        ControllerRegistry::put(settings);
        m_journal.calls.clear(); // only what the lifecycle does counts below
    }

private Q_SLOTS:
    void initTestCase()
    {
        LocalStorage::openAt(m_storeDir.filePath(QStringLiteral("brackenfold.sqlite")));
    }
    void init()
    {
        m_journal = MusicJournal{};
        useFakeMusic(m_journal);
    }
    // Drops the settings, so that the next slot's lifecycle reports do not find a controller left
    // over from this one.
    void cleanup() { ControllerRegistry::clear(); }

    void pauseBeforeAnyPlayDoesNothing()
    {
        // Only a play creates the player; pausing or disposing without one must not make it just
        // to stop it.
        AudioUtils::pauseBgMusic();
        AudioUtils::disposeBGMusic();
        QCOMPARE(m_journal.playersMade, 0);
        QVERIFY(m_journal.calls.empty());
        QCOMPARE(AudioUtils::player(), nullptr);
    }

    void oneLazyPlayerPlaysPausesResumesAndIsReleased()
    {
        QFuture<void> started = AudioUtils::playBgMusic();
        QVERIFY(!started.isFinished()); // completes when playback has started
        m_journal.finishStart();
        QVERIFY(started.isFinished());

        AudioUtils::pauseBgMusic();
        AudioUtils::playBgMusic(); // continues where it stopped
        AudioUtils::playBgMusic(); // a playing one keeps playing
        AudioUtils::disposeBGMusic();
        AudioUtils::playBgMusic(); // leaving the window: no second player
        AudioUtils::pauseBgMusic();
        // The first play gives "play", the next two give "resume" each, and the calls after the
        // release add nothing.
        QCOMPARE(m_journal.calls, (Calls{"play", "pause", "resume", "resume", "release"}));
        QCOMPARE(m_journal.playersMade, 1);
    }

    void aSecondPlayWhileTheFirstStartsOnlyResumes()
    {
        // The start is left unfinished, so the second play meets a player that exists but is not
        // yet playing. It must not make another, and one finishStart completes both futures.
        QFuture<void> first = AudioUtils::playBgMusic();
        QFuture<void> second = AudioUtils::playBgMusic();
        QCOMPARE(m_journal.playersMade, 1);
        QCOMPARE(m_journal.calls, (Calls{"play", "resume"}));
        m_journal.finishStart();
        QVERIFY(first.isFinished() && second.isFinished());
    }

    void lifecycleFollowsTheMusicSwitch_data()
    {
        QTest::addColumn<bool>("musicOn");
        // Kept as plain ints and cast back to AppLifecycle when they are reported.
        QTest::addColumn<QList<int>>("states");
        QTest::addColumn<QStringList>("expected");
        using L = AppLifecycle;
        QTest::newRow("focus lost and back, music on")
            << true << QList<int>{int(L::Resumed), int(L::Inactive), int(L::Resumed)}
            << QStringList{"resume", "pause", "resume"};
        QTest::newRow("hidden and paused pause")
            << true << QList<int>{int(L::Hidden), int(L::Resumed), int(L::Paused)}
            << QStringList{"pause", "resume", "pause"};
        // The last state, Resumed, adds no call: once the window is left, coming back does not
        // start the music again.
        QTest::newRow("leaving the window releases")
            << true << QList<int>{int(L::Inactive), int(L::Detached), int(L::Resumed)}
            << QStringList{"pause", "release"};
        QTest::newRow("music off: back in front stays silent")
            << false << QList<int>{int(L::Inactive), int(L::Resumed)} << QStringList{};
    }
    void lifecycleFollowsTheMusicSwitch()
    {
        QFETCH(bool, musicOn);
        QFETCH(QList<int>, states);
        QFETCH(QStringList, expected);
        registerSettings(musicOn); // music on plays at once through the switch's subscription
        m_journal.finishStart();
        for (int state : states)
            AudioUtils::onLifecycle(AppLifecycle(state));
        Calls want;
        for (const QString& call : expected)
            want.push_back(call.toStdString());
        QCOMPARE(m_journal.calls, want);
        // The count is still 1 after a release, so no later state made a second player.
        QCOMPARE(m_journal.playersMade, musicOn ? 1 : 0);
    }

    void rootCreationPlaysOnlyWithMusicOn()
    {
        AudioUtils::onRootCreated(); // no settings registered yet: silence
        registerSettings(false);
        AudioUtils::onRootCreated();
        // Covers both reports above: the one without settings and the one with music off.
        QCOMPARE(m_journal.playersMade, 0);

        ControllerRegistry::find<SettingController>()->toggleMusic();
        // The switch has just made and started the player; dropping that call leaves only what the
        // root's report causes.
        m_journal.calls.clear();
        AudioUtils::onRootCreated();
        // The player already exists, so the report resumes it instead of making another.
        QCOMPARE(m_journal.calls, Calls{"resume"});
        QCOMPARE(m_journal.playersMade, 1);
    }
};

QTEST_GUILESS_MAIN(TestMusic)
#include "tst_music.moc"
