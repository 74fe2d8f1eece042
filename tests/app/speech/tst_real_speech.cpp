// SPDX-License-Identifier: MIT
// The real engine speaks an English and a Vietnamese sentence: its state goes to speaking and
// back. A language without a voice is refused with the reason. It runs against a
// speech-dispatcher of its own with espeak-ng's English and Vietnamese voices, whose sound goes
// nowhere (the desktop's 13,000 voices take minutes to list under the sanitizers); where that
// cannot be started, the test says why and skips.
#include <QTest>

#include "platform/speechd_engine.h"
#include "private_speech_dispatcher.h"

using State = SpeechEngine::State;

namespace {
constexpr int kStartMs = PrivateSpeechDispatcher::kStartMs;
}

class RealSpeechTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<PrivateSpeechDispatcher> m_daemon;

private Q_SLOTS:
    void initTestCase()
    {
        m_daemon = std::make_unique<PrivateSpeechDispatcher>();
        const QString why = m_daemon->start(PrivateSpeechDispatcher::Voices::EnglishAndVietnamese);
        if (!why.isEmpty())
            QSKIP(qPrintable(why));
    }

    void cleanupTestCase() { m_daemon.reset(); }

    void speaksASentenceAndFallsSilent_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("sentence");
        QTest::newRow("English") << QLocale(QLocale::English, QLocale::UnitedStates)
                                 << QStringLiteral("Why do some zoos breed giant pandas?");
        QTest::newRow("Vietnamese") << QLocale(QLocale::Vietnamese, QLocale::Vietnam)
                                    << QStringLiteral("Vì sao một số vườn thú nuôi gấu trúc khổng lồ?");
    }
    void speaksASentenceAndFallsSilent()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, sentence);
        SpeechdEngine engine(locale);
        std::vector<State> seen;
        Subscription watch = engine.state.subscribe([&](const State& now) { seen.push_back(now); });
        QTRY_VERIFY_WITH_TIMEOUT(engine.state.value() != State::Starting, kStartMs);
        QVERIFY2(engine.state.value() == State::Ready, qPrintable(engine.whyUnavailable()));
        QVERIFY(!engine.voiceName().isEmpty());
        qInfo("voice: %s", qPrintable(engine.voiceName()));

        seen.clear();
        engine.say(sentence);
        QTRY_VERIFY_WITH_TIMEOUT(seen.size() >= 2 && engine.state.value() == State::Ready, kStartMs);
        QCOMPARE(seen.front(), State::Speaking);
        QCOMPARE(seen.back(), State::Ready);
    }

    void languageWithoutAVoiceIsRefusedWithTheReason()
    {
        SpeechdEngine engine(QLocale(QLocale::Tibetan));
        QTRY_VERIFY_WITH_TIMEOUT(engine.state.value() != State::Starting, kStartMs);
        QCOMPARE(engine.state.value(), State::Unavailable);
        QCOMPARE(engine.whyUnavailable(), QStringLiteral("speech-dispatcher has no Tibetan voice"));
        engine.say(QStringLiteral("Nothing")); // ignored, without waiting
    }
};

QTEST_GUILESS_MAIN(RealSpeechTest)
#include "tst_real_speech.moc"
