#pragma once

// The real command-line exporter (vistrel-bench-export) run as a process of its own, for tests
// that limit what a process may have (memory, threads) or kill it part-way.

#include <QProcess>
#include <QString>
#include <QStringList>

#include <functional>

namespace VTAppTest {

inline const QString CommandLineExporter = QStringLiteral(VISTREL_BUILD_DIR "/bin/vistrel-bench-export");

struct ExporterRun
{
    bool finished = false;
    int exitCode = -1; // -1 when it did not end normally
    QString output;    // standard output and errors
};

// Runs the exporter with `arguments`, offscreen, with `environment` added to this process's;
// `inChild` runs in the child before the exporter starts (limits, another user). Killed after
// `timeoutMs`, and then not `finished`.
inline ExporterRun runCommandLineExporter(const QStringList &arguments, std::function<void()> inChild = {},
                                          const QList<std::pair<QString, QString>> &environment = {},
                                          int timeoutMs = 60000)
{
    QProcess exporter;
    QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
    variables.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    for (const auto &[name, value] : environment) {
        if (value.isNull())
            variables.remove(name);
        else
            variables.insert(name, value);
    }
    exporter.setProcessEnvironment(variables);
    if (inChild)
        exporter.setChildProcessModifier(std::move(inChild));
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
