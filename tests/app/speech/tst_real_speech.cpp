// The real engine speaks an English and a Vietnamese sentence: its state goes to speaking and
// back. A language without a voice is refused with the reason. It runs against a
// speech-dispatcher of its own (espeak-ng voices, ALSA's null device as the sound card); where
// that cannot be started, the test says why and skips.
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextToSpeech>

#include "platform/qt_speech_engine.h"

using State = SpeechEngine::State;

namespace {

constexpr int kStartMs = 30'000; // speech-dispatcher lists every espeak-ng voice as it starts
const QString kModule = QStringLiteral("/usr/lib/speech-dispatcher-modules/sd_espeak-ng");
const QString kModuleConf = QStringLiteral("/etc/speech-dispatcher/modules/espeak-ng.conf");

} // namespace

class RealSpeechTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QProcess m_daemon;

    QString socketPath() const { return m_dir.filePath(QStringLiteral("speechd.sock")); }

private Q_SLOTS:
    void initTestCase()
    {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("speech-dispatcher"));
        if (daemon.isEmpty())
            QSKIP("speech-dispatcher is not installed (scripts/install-deps installs it)");
        if (!QFile::exists(kModule) || !QFile::exists(kModuleConf))
            QSKIP("speech-dispatcher's espeak-ng module is not installed (speech-dispatcher-espeak-ng)");
        if (!QTextToSpeech::availableEngines().contains(QStringLiteral("speechd")))
            QSKIP("Qt's speech-dispatcher plugin is not installed (qt6-speech-speechd-plugin)");

        QVERIFY(m_dir.isValid());
        QDir(m_dir.path()).mkpath(QStringLiteral("modules"));
        QVERIFY(QFile::copy(kModuleConf, m_dir.filePath(QStringLiteral("modules/espeak-ng.conf"))));
        QFile config(m_dir.filePath(QStringLiteral("speechd.conf")));
        QVERIFY(config.open(QIODevice::WriteOnly));
        config.write("AudioOutputMethod \"alsa\"\n"
                     "AudioALSADevice \"null\"\n"
                     "AddModule \"espeak-ng\" \"sd_espeak-ng\" \"espeak-ng.conf\"\n"
                     "DefaultModule espeak-ng\n");
        config.close();

        m_daemon.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_daemon.start(daemon, {QStringLiteral("--run-single"), QStringLiteral("--timeout"), QStringLiteral("0"),
                                QStringLiteral("--config-dir"), m_dir.path(), QStringLiteral("--log-dir"),
                                m_dir.path(), QStringLiteral("--communication-method"),
                                QStringLiteral("unix_socket"), QStringLiteral("--socket-path"), socketPath()});
        if (!m_daemon.waitForStarted(5'000))
            QSKIP(qPrintable(QStringLiteral("speech-dispatcher cannot be started: ") + m_daemon.errorString()));
        if (!QTest::qWaitFor([this] { return QFile::exists(socketPath()) || m_daemon.state() == QProcess::NotRunning; },
                             kStartMs)
            || !QFile::exists(socketPath()))
            QSKIP("speech-dispatcher did not open its socket; its log is in the test's temporary folder");
        // Where Qt's plugin (libspeechd) connects, instead of the desktop's own daemon.
        qputenv("SPEECHD_ADDRESS", ("unix_socket:" + socketPath()).toUtf8());
    }

    void cleanupTestCase()
    {
        if (m_daemon.state() != QProcess::NotRunning) {
            m_daemon.terminate();
            if (!m_daemon.waitForFinished(5'000))
                m_daemon.kill();
        }
    }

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
        QtSpeechEngine engine(locale);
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
        QtSpeechEngine engine(QLocale(QLocale::Klingon));
        QTRY_VERIFY_WITH_TIMEOUT(engine.state.value() != State::Starting, kStartMs);
        QCOMPARE(engine.state.value(), State::Unavailable);
        QCOMPARE(engine.whyUnavailable(), QStringLiteral("the speechd engine has no Klingon voice"));
        engine.say(QStringLiteral("Nothing")); // ignored, without waiting
    }
};

QTEST_GUILESS_MAIN(RealSpeechTest)
#include "tst_real_speech.moc"
