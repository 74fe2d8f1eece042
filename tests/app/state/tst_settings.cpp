// SPDX-License-Identifier: MIT
// The settings: start-up, stored text, switch changes and the music they start.
#include <QTemporaryDir>
#include <QTest>

#include "await_future.h"
#include "fake_music_player.h"
#include "functions/local_state_startup.h"
#include "functions/local_storage.h"
#include "get_controller/setting_controller.h"
#include "log.h"
#include "platform/controller_registry.h"

using Calls = std::vector<std::string>;

namespace {

// The fallback is not JSON, so it cannot be confused with a stored record and marks an entry that
// was never written.
QString storedSettings()
{
    return awaitResult(LocalStorage::getData(StorageType::Setting)).value_or(QStringLiteral("<none>"));
}

} // namespace

// Most slots put a text in the store, run the real start-up and then look at three places: the
// controller's switches, the stored text and the music journal. The store, the registry and the
// music are shared static state, which init and cleanup renew around each slot.
class TestSettings : public QObject {
    Q_OBJECT

private:
    MusicJournal m_journal;
    std::unique_ptr<QTemporaryDir> m_dir;

    // Runs the start-up to its end and fetches the controller it registered. The registry owns
    // that controller, so the reference must not be used after ControllerRegistry::clear().
    SettingController& startUp()
    {
        awaitDone(startLocalState());
        SettingController* settings = ControllerRegistry::find<SettingController>();
        // Ends the run with qFatal because QVERIFY returns without a value, which a function
        // returning a reference cannot do.
        if (!settings)
            qFatal("start-up registered no SettingController");
        return *settings;
    }

    // Packs three switches into digits in the order music, vibrate, notification: "101" is music
    // and notification on, vibrate off. The two newer switches are not part of it.
    static QString switches(const SettingController& settings)
    {
        return QStringLiteral("%1%2%3")
            .arg(int(settings.music.value()))
            .arg(int(settings.vibrate.value()))
            .arg(int(settings.notification.value()));
    }

private Q_SLOTS:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        LocalStorage::openAt(m_dir->filePath(QStringLiteral("brackenfold.sqlite")));
        m_journal = MusicJournal{};
        useFakeMusic(m_journal);
    }
    void cleanup() { ControllerRegistry::clear(); }

    void firstStartHasEverythingOffAndNoMusic()
    {
        SettingController& settings = startUp();
        QCOMPARE(switches(settings), QStringLiteral("000"));
        // The sounds are the one switch that starts on, so a record with all fields false would be
        // wrong here.
        QCOMPARE(settings.setting.value(),
                 (bf::Setting{.music = false, .vibrate = false, .notification = false, .readAloud = false,
                              .sounds = true}));
        QCOMPARE(m_journal.playersMade, 0);
        QCOMPARE(storedSettings(), QStringLiteral("<none>")); // loading writes nothing
    }

    void storedMusicOnPlaysBeforeStartUpCompletes()
    {
        // Awaited, so the text is in the store before the start-up begins to read it.
        awaitResult(LocalStorage::setData(StorageType::Setting,
                                          QStringLiteral(R"({"music":true,"vibrate":false,"notification":true})")));
        QFuture<void> started = startLocalState();
        QCOMPARE(m_journal.playersMade, 0); // nothing happens before the store answers
        awaitDone(started);
        // Nothing calls finishStart here, so the start-up starts the music but does not wait until
        // playback has begun.
        QCOMPARE(m_journal.calls, Calls{"play"});
        QCOMPARE(switches(*ControllerRegistry::find<SettingController>()), QStringLiteral("101"));
    }

    void unreadableStoredTextIsIgnored_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("switches");
        QTest::addColumn<QString>("record"); // the record after loading, as stored text
        const QString defaults = QStringLiteral(R"({"music":false,"vibrate":false,"notification":false,"readAloud":false,"sounds":true})");
        QTest::newRow("not JSON") << "{music: true" << "000" << defaults;
        QTest::newRow("not an object") << "[true,true,true]" << "000" << defaults;
        QTest::newRow("number for a switch") << R"({"music":1})" << "000" << defaults;
        // One wrong field discards the whole record: music was stored as true and still ends up
        // off.
        QTest::newRow("text for a switch") << R"({"music":true,"vibrate":"yes"})" << "000" << defaults;
        QTest::newRow("the text null") << "null" << "000" << defaults;
        // A stored null shows the switch off and stays null in the record until changed.
        QTest::newRow("null and missing keys")
            << R"({"music":null,"vibrate":true})" << "010"
            << R"({"music":null,"vibrate":true,"notification":null,"readAloud":null,"sounds":null})";
    }
    void unreadableStoredTextIsIgnored()
    {
        QFETCH(QString, stored);
        // Hides the static function of the same name inside this slot, which is why the call below
        // is qualified.
        QFETCH(QString, switches);
        QFETCH(QString, record);
        awaitResult(LocalStorage::setData(StorageType::Setting, stored));
        SettingController& settings = startUp();
        QCOMPARE(TestSettings::switches(settings), switches);
        // The digits show null and false alike as 0; only the record's text tells them apart.
        QCOMPARE(QString::fromStdString(settings.setting.value().toText()), record);
        // Two of the rows hold music:true in a text that is rejected, and that must not start the
        // music either.
        QCOMPARE(m_journal.playersMade, 0);
    }

    // Reading aloud starts off and the sounds on, also under a text an older game stored; both
    // are stored after the three older keys, which an older game still reads (it ignores the rest).
    void readAloudAndSoundsBesideTheOlderKeys_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("readAloud");
        QTest::addColumn<bool>("sounds");
        // The two newer keys are missing here, and the switches fall back to their starting
        // values, off for reading aloud and on for the sounds.
        QTest::newRow("an older game's text") << R"({"music":false,"vibrate":true,"notification":false})" << false << true;
        QTest::newRow("both changed")
            << R"({"music":false,"vibrate":true,"notification":false,"readAloud":true,"sounds":false})" << true << false;
    }
    void readAloudAndSoundsBesideTheOlderKeys()
    {
        QFETCH(QString, stored);
        QFETCH(bool, readAloud);
        QFETCH(bool, sounds);
        awaitResult(LocalStorage::setData(StorageType::Setting, stored));
        SettingController& settings = startUp();
        QCOMPARE(settings.readAloud.value(), readAloud);
        QCOMPARE(settings.sounds.value(), sounds);

        // Each toggle flips the value shown, also where the stored text had no such key: the older
        // text ends with readAloud true and sounds false.
        settings.toggleReadAloud();
        settings.toggleSounds();
        // This read is queued behind both writes, so it sees the second one, which carries both
        // changes. The older keys come back unchanged and in their old order.
        QCOMPARE(storedSettings(), QStringLiteral(R"({"music":false,"vibrate":true,"notification":false,)"
                                                  R"("readAloud":%1,"sounds":%2})")
                                       .arg(QLatin1String(readAloud ? "false" : "true"),
                                            QLatin1String(sounds ? "false" : "true")));
        QVERIFY(m_journal.calls.empty());
    }

    void switchingMusicOnPlaysAtOnceAndStoresTheRecord()
    {
        SettingController& settings = startUp();
        // Still 1 after a single toggle, so subscribing does not call back by itself and one tap
        // changes the record once.
        int recordNotifications = 0;
        Subscription watch = settings.setting.subscribe([&](const bf::Setting&) { ++recordNotifications; });
        settings.toggleMusic();
        QCOMPARE(m_journal.calls, Calls{"play"}); // within the tap, not after the write
        QCOMPARE(recordNotifications, 1);
        QCOMPARE(storedSettings(), QStringLiteral(R"({"music":true,"vibrate":false,"notification":false,"readAloud":false,"sounds":true})"));

        // After a restart the stored music starts again during start-up.
        ControllerRegistry::clear();
        // Reset after the registry is cleared, so nothing the old controller did counts below.
        // From here on the settings reference is no longer valid.
        m_journal = MusicJournal{};
        useFakeMusic(m_journal);
        // The store was not reopened or emptied, so this start-up reads the record that the toggle
        // wrote.
        startUp();
        QCOMPARE(m_journal.calls, Calls{"play"});
    }

    void otherSwitchesOnlyChangeTheStoredText()
    {
        SettingController& settings = startUp();
        settings.toggleVibrate();
        settings.toggleNotification();
        // Both changes are in one text, so the second toggle built on the record as the first had
        // left it.
        QCOMPARE(storedSettings(), QStringLiteral(R"({"music":false,"vibrate":true,"notification":true,"readAloud":false,"sounds":true})"));
        QVERIFY(m_journal.calls.empty());
    }

    void twoQuickTapsStoreTwiceEndingAsBefore()
    {
        SettingController& settings = startUp();
        // Taken from the record in memory, because the store holds no settings yet after a first
        // start.
        const QString before = QString::fromStdString(settings.setting.value().toText());
        std::vector<std::string> log;
        // The sink refers to a local vector, so it has to be removed before the slot ends. It is
        // set after the start-up, whose own access is therefore not counted.
        bf::setLogSink([&](std::string_view line) { log.emplace_back(line); });
        // Both taps start their writes before either has reached the store; the reads queued
        // behind each write show what that write stored.
        settings.toggleMusic();
        // Queued between the two writes, so it shows the text of the first tap although the second
        // is started before anything has completed.
        QFuture<std::optional<QString>> afterFirst = LocalStorage::getData(StorageType::Setting);
        settings.toggleMusic();
        QFuture<std::optional<QString>> afterSecond = LocalStorage::getData(StorageType::Setting);
        const std::optional<QString> firstText = awaitResult(afterFirst);
        const std::optional<QString> secondText = awaitResult(afterSecond);
        bf::setLogSink(nullptr);

        // Four accesses: one write for each tap and one read after each.
        QCOMPARE(log, (std::vector<std::string>(4, "StorageType.Setting")));
        QCOMPARE(firstText, std::optional<QString>(QStringLiteral(R"({"music":true,"vibrate":false,"notification":false,"readAloud":false,"sounds":true})")));
        QCOMPARE(secondText, std::optional<QString>(before));
        QCOMPARE(switches(settings), QStringLiteral("000"));
        // Switching off pauses the player and does not release it, so a later switch-on can resume
        // it.
        QCOMPARE(m_journal.calls, (Calls{"play", "pause"}));
    }
};

QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
