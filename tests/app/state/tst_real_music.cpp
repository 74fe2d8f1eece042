// SPDX-License-Identifier: MIT
// The real player through Qt Multimedia and GStreamer. No sound device or server is needed:
// GStreamer plays to the sink it finds. A player that reports "playing" while its position
// stands still (no MP3 decoder installed) fails here, so position is what is checked.
#include <QFile>
#include <QTest>

#include "await_future.h"
#include "functions/audio_utils.h"
#include "platform/qt_music_player.h"

namespace {

const QUrl kTone(QStringLiteral("qrc:/test/tone_1500ms.mp3"));
constexpr qint64 kToneLengthMs = 1500;

// Waits until the position has moved `distanceMs` past `from`.
bool advancesFrom(const QtMusicPlayer& player, qint64 from, qint64 distanceMs)
{
    return QTest::qWaitFor([&] { return player.position() >= from + distanceMs; }, 5000);
}

} // namespace

class TestRealMusic : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void playsPausesAndResumesWhereItStopped()
    {
        QtMusicPlayer player(kTone, 1.0f);
        awaitDone(player.play());
        QVERIFY(player.isPlaying());
        QVERIFY2(advancesFrom(player, 0, 300), "the position does not move: no MP3 decoder?");

        player.pause();
        QTest::qWait(100); // let the pause reach the pipeline
        const qint64 pausedAt = player.position();
        QTest::qWait(400);
        QVERIFY(qAbs(player.position() - pausedAt) < 60);

        player.resume();
        QVERIFY(advancesFrom(player, pausedAt, 200));
        QVERIFY(player.position() < kToneLengthMs); // from where it stopped, not from the top
    }

    void loopsForeverWithoutACall()
    {
        QtMusicPlayer player(kTone, 1.0f);
        awaitDone(player.play());
        QVERIFY(advancesFrom(player, 0, 1000));
        // Past the end the track starts again by itself.
        QVERIFY(QTest::qWaitFor([&] { return player.isPlaying() && player.position() < 500; }, 3000));
        QVERIFY(advancesFrom(player, player.position(), 200));
        player.release();
        QCOMPARE(player.position(), qint64(0));
    }

    void theGamesTrackPlays()
    {
        if (!QFile::exists(QStringLiteral(":/assets/audio/bg_music.mp3")))
            QSKIP("assets/audio/bg_music.mp3 is not among the game's assets yet");
        awaitDone(AudioUtils::playBgMusic());
        auto* player = dynamic_cast<QtMusicPlayer*>(AudioUtils::player());
        QVERIFY(player);
        QVERIFY(advancesFrom(*player, 0, 300));
        QCOMPARE(player->volume(), kBgMusicVolume);
        AudioUtils::disposeBGMusic();
    }
};

QTEST_MAIN(TestRealMusic)
#include "tst_real_music.moc"
