/*
 * Runs a dbus-daemon of its own with a configuration written into m_dir, and takes the bus address
 * from the first line the daemon prints. start() answers false at the first step that fails, and
 * the destructor stops a daemon that is still running.
 */
#include "support/PrivateBus.h"

#include <QFile>
#include <QStandardPaths>

namespace VTTest {

bool PrivateBus::start()
{
    const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    if (daemon.isEmpty() || !m_dir.isValid())
        return false;
    const QString config = m_dir.filePath(QStringLiteral("bus.conf"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // With unix:dir the daemon picks the socket's name itself, so the address is known only from
    // its output.
    file.write(QStringLiteral("<busconfig>\n"
                              "  <type>session</type>\n"
                              "  <listen>unix:dir=%1</listen>\n"
                              "  <auth>EXTERNAL</auth>\n"
                              "  <policy context=\"default\">\n"
                              "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                              "    <allow eavesdrop=\"true\"/>\n"
                              "    <allow own=\"*\"/>\n"
                              "  </policy>\n"
                              "</busconfig>\n")
                   .arg(m_dir.path())
                   .toUtf8());
    file.close();

    // --nofork keeps the daemon as the very process m_daemon started, so terminate() and kill()
    // reach it.
    m_daemon.start(daemon, {QStringLiteral("--config-file=") + config, QStringLiteral("--print-address"),
                            QStringLiteral("--nofork")});
    if (!m_daemon.waitForStarted(5000))
        return false;
    // Output may arrive in pieces, so this waits for a whole line, up to five seconds for each
    // piece.
    while (!m_daemon.canReadLine()) {
        if (!m_daemon.waitForReadyRead(5000))
            return false;
    }
    address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    return !address.isEmpty();
}

PrivateBus::~PrivateBus()
{
    if (m_daemon.state() != QProcess::NotRunning) {
        m_daemon.terminate();
        if (!m_daemon.waitForFinished(5000))
            m_daemon.kill();
        m_daemon.waitForFinished(5000);
    }
}

} // namespace VTTest
