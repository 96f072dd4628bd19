#pragma once

// The real command-line exporter (vistrel-bench-export) run as a process of its own, for tests
// that limit what a process may have (memory, threads) or kill it part-way.

#include <QFile>
#include <QProcess>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>

namespace VTAppTest {

inline const QString CommandLineExporter = QStringLiteral(VISTREL_BUILD_DIR "/bin/vistrel-bench-export");

struct ExporterRun
{
    bool finished = false;
    int exitCode = -1; // -1 when it did not end normally
    QString output;    // standard output and errors
};

// A fontconfig configuration for one run: the system's, with a cache folder of the run's own
// listed first, where fontconfig writes whatever caches it makes. A process short of memory reads
// fonts partly or not at all, and fontconfig, run as root, would otherwise store that as the
// machine's own cache of the font folder: every program started after it, other test runs
// included, would then find no fonts there. Readable by the other user some runs take.
class PrivateFontCache
{
public:
    PrivateFontCache()
    {
        const QFileDevice::Permissions readable = QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                  | QFileDevice::ExeOwner | QFileDevice::ReadOther
                                                  | QFileDevice::ExeOther;
        QFile::setPermissions(m_dir.path(), readable);
        const QString system = qEnvironmentVariableIsSet("FONTCONFIG_FILE") ? qEnvironmentVariable("FONTCONFIG_FILE")
                                                                             : QStringLiteral("/etc/fonts/fonts.conf");
        QFile config(configPath());
        if (config.open(QIODevice::WriteOnly))
            config.write(QStringLiteral("<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
                                        "<fontconfig>\n  <cachedir>%1</cachedir>\n"
                                        "  <include ignore_missing=\"yes\">%2</include>\n</fontconfig>\n")
                             .arg(m_dir.path(), system)
                             .toUtf8());
        config.close();
        QFile::setPermissions(configPath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
    }
    QString configPath() const { return m_dir.filePath(QStringLiteral("fonts.conf")); }

private:
    QTemporaryDir m_dir;
};

// Runs the exporter with `arguments`, offscreen, with `environment` added to this process's;
// `inChild` runs in the child before the exporter starts (limits, another user). Killed after
// `timeoutMs`, and then not `finished`. Its font caches stay its own (PrivateFontCache).
inline ExporterRun runCommandLineExporter(const QStringList &arguments, std::function<void()> inChild = {},
                                          const QList<std::pair<QString, QString>> &environment = {},
                                          int timeoutMs = 60000)
{
    QProcess exporter;
    const PrivateFontCache fonts;
    QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
    variables.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    variables.insert(QStringLiteral("FONTCONFIG_FILE"), fonts.configPath());
    for (const auto &[name, value] : environment) {
        if (value.isNull())
            variables.remove(name);
        else
            variables.insert(name, value);
    }
    if (inChild)
        exporter.setChildProcessModifier(std::move(inChild));
    exporter.setProcessEnvironment(variables);
    exporter.setProcessChannelMode(QProcess::MergedChannels);
    exporter.start(CommandLineExporter, arguments);
    ExporterRun run;
    run.finished = exporter.waitForFinished(timeoutMs);
    if (!run.finished) {
        exporter.kill();
        exporter.waitForFinished();
    }
    run.exitCode = exporter.exitStatus() == QProcess::NormalExit ? exporter.exitCode() : -1;
    run.output = QString::fromUtf8(exporter.readAll());
    return run;
}

} // namespace VTAppTest
