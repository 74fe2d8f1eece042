// SPDX-License-Identifier: MIT
// A speech-dispatcher of one's own for tests and benchmarks, in a temporary folder, with
// SPEECHD_ADDRESS pointing libspeechd at it instead of the desktop's daemon. Its
// voices are espeak-ng's, either
//   - all of them through the espeak-ng module, as a desktop has them: ALSA's null device as the
//     sound card. Listing its 13,000 voices and variants takes seconds (minutes under the
//     sanitizers), which an engine does as it starts to find its voice; or
//   - an English and a Vietnamese one through the generic module, which runs espeak-ng for each
//     text and drops the sound: an engine starts at once, also under the sanitizers.
#pragma once

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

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

    enum class Voices { All, EnglishAndVietnamese };

    // Empty once it answers on its socket; otherwise why it cannot run here.
    QString start(Voices voices)
    {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("speech-dispatcher"));
        if (daemon.isEmpty())
            return QStringLiteral("speech-dispatcher is not installed (scripts/install-deps installs it)");
        if (voices == Voices::All && (!QFile::exists(QString::fromLatin1(kModule)) || !QFile::exists(QString::fromLatin1(kModuleConf))))
            return QStringLiteral("speech-dispatcher's espeak-ng module is not installed (speech-dispatcher-espeak-ng)");
        if (voices == Voices::EnglishAndVietnamese && QStandardPaths::findExecutable(QStringLiteral("espeak-ng")).isEmpty())
            return QStringLiteral("espeak-ng is not installed (scripts/install-deps installs it)");
        if (!m_dir.isValid() || !QDir(m_dir.path()).mkpath(QStringLiteral("modules")))
            return QStringLiteral("no temporary folder for speech-dispatcher's configuration");
        const bool all = voices == Voices::All;
        if (all && !QFile::copy(QString::fromLatin1(kModuleConf), m_dir.filePath(QStringLiteral("modules/espeak-ng.conf"))))
            return QStringLiteral("the espeak-ng module's configuration cannot be copied");
        if (!all
            && !write(QStringLiteral("modules/two-voices.conf"),
                      "GenericExecuteSynth \"printf %s \\'$DATA\\' | espeak-ng -v $LANGUAGE -s $RATE -p $PITCH -q --stdin"
                      " -w /dev/null\"\n"
                      "GenericCmdDependency \"espeak-ng\"\n"
                      "GenericLanguage \"en\" \"en-us\" \"utf-8\"\n"
                      "GenericLanguage \"vi\" \"vi\" \"utf-8\"\n"
                      "AddVoice \"en\" \"MALE1\" \"en-us\"\n"
                      "AddVoice \"vi\" \"MALE1\" \"vi\"\n"
                      "DefaultVoice \"en-us\"\n"
                      "GenericRateAdd 175\nGenericRateMultiply 1\nGenericPitchAdd 50\nGenericPitchMultiply 1\n"))
            return QStringLiteral("the generic module's configuration cannot be written");
        if (!write(QStringLiteral("speechd.conf"),
                   all ? "AudioOutputMethod \"alsa\"\nAudioALSADevice \"null\"\n"
                         "AddModule \"espeak-ng\" \"sd_espeak-ng\" \"espeak-ng.conf\"\nDefaultModule espeak-ng\n"
                       : "AudioOutputMethod \"alsa\"\nAudioALSADevice \"null\"\n"
                         "AddModule \"two-voices\" \"sd_generic\" \"two-voices.conf\"\nDefaultModule two-voices\n"))
            return QStringLiteral("speech-dispatcher's configuration cannot be written");

        const QString socket = m_dir.filePath(QStringLiteral("speechd.sock"));
        m_daemon.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_daemon.start(daemon, {QStringLiteral("--run-single"), QStringLiteral("--timeout"), QStringLiteral("0"),
                                QStringLiteral("--config-dir"), m_dir.path(), QStringLiteral("--log-dir"),
                                m_dir.path(), QStringLiteral("--pid-file"), m_dir.filePath(QStringLiteral("speechd.pid")),
                                QStringLiteral("--communication-method"),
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
    bool write(const QString& name, const char* text)
    {
        QFile file(m_dir.filePath(name));
        return file.open(QIODevice::WriteOnly) && file.write(text) == qint64(qstrlen(text));
    }

    static constexpr char kModule[] = "/usr/lib/speech-dispatcher-modules/sd_espeak-ng";
    static constexpr char kModuleConf[] = "/etc/speech-dispatcher/modules/espeak-ng.conf";

    QTemporaryDir m_dir;
    QProcess m_daemon;
};
