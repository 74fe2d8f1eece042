// A speech-dispatcher of one's own for tests and benchmarks: espeak-ng's voices, ALSA's null
// device as the sound card (no sound card or sound server needed), in a temporary folder, and
// SPEECHD_ADDRESS pointing Qt's plugin (libspeechd) at it instead of the desktop's daemon.
#pragma once

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextToSpeech>

class PrivateSpeechDispatcher {
public:
    // speech-dispatcher lists every espeak-ng voice as it starts: seconds on a busy machine.
    static constexpr int kStartMs = 30'000;

    ~PrivateSpeechDispatcher()
    {
        if (m_daemon.state() != QProcess::NotRunning) {
            m_daemon.terminate();
            if (!m_daemon.waitForFinished(5'000))
                m_daemon.kill();
        }
    }

    // Empty once it answers on its socket; otherwise why it cannot run here.
    QString start()
    {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("speech-dispatcher"));
        if (daemon.isEmpty())
            return QStringLiteral("speech-dispatcher is not installed (scripts/install-deps installs it)");
        if (!QFile::exists(QString::fromLatin1(kModule)) || !QFile::exists(QString::fromLatin1(kModuleConf)))
            return QStringLiteral("speech-dispatcher's espeak-ng module is not installed (speech-dispatcher-espeak-ng)");
        if (!QTextToSpeech::availableEngines().contains(QStringLiteral("speechd")))
            return QStringLiteral("Qt's speech-dispatcher plugin is not installed (qt6-speech-speechd-plugin)");
        if (!m_dir.isValid() || !QDir(m_dir.path()).mkpath(QStringLiteral("modules"))
            || !QFile::copy(QString::fromLatin1(kModuleConf), m_dir.filePath(QStringLiteral("modules/espeak-ng.conf"))))
            return QStringLiteral("no temporary folder for speech-dispatcher's configuration");
        QFile config(m_dir.filePath(QStringLiteral("speechd.conf")));
        if (!config.open(QIODevice::WriteOnly))
            return QStringLiteral("speech-dispatcher's configuration cannot be written");
        config.write("AudioOutputMethod \"alsa\"\n"
                     "AudioALSADevice \"null\"\n"
                     "AddModule \"espeak-ng\" \"sd_espeak-ng\" \"espeak-ng.conf\"\n"
                     "DefaultModule espeak-ng\n");
        config.close();

        const QString socket = m_dir.filePath(QStringLiteral("speechd.sock"));
        m_daemon.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_daemon.start(daemon, {QStringLiteral("--run-single"), QStringLiteral("--timeout"), QStringLiteral("0"),
                                QStringLiteral("--config-dir"), m_dir.path(), QStringLiteral("--log-dir"),
                                m_dir.path(), QStringLiteral("--communication-method"),
                                QStringLiteral("unix_socket"), QStringLiteral("--socket-path"), socket});
        if (!m_daemon.waitForStarted(5'000))
            return QStringLiteral("speech-dispatcher cannot be started: ") + m_daemon.errorString();
        const bool ended = QTest::qWaitFor(
            [&] { return QFile::exists(socket) || m_daemon.state() == QProcess::NotRunning; }, kStartMs);
        Q_UNUSED(ended); // the socket says which
        if (!QFile::exists(socket))
            return QStringLiteral("speech-dispatcher did not open its socket within %1 s").arg(kStartMs / 1000);
        qputenv("SPEECHD_ADDRESS", ("unix_socket:" + socket).toUtf8());
        return {};
    }

private:
    static constexpr char kModule[] = "/usr/lib/speech-dispatcher-modules/sd_espeak-ng";
    static constexpr char kModuleConf[] = "/etc/speech-dispatcher/modules/espeak-ng.conf";

    QTemporaryDir m_dir;
    QProcess m_daemon;
};
