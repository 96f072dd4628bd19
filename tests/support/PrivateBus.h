#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace VTTest {

// A D-Bus daemon of the test's own, with no services but the ones the test registers. start()
// is false where no dbus-daemon is installed; the daemon ends with the object.
class PrivateBus
{
public:
    PrivateBus() = default;
    ~PrivateBus();
    PrivateBus(const PrivateBus &) = delete;
    PrivateBus &operator=(const PrivateBus &) = delete;

    bool start();

    QString address;

private:
    QTemporaryDir m_dir;
    QProcess m_daemon;
};

} // namespace VTTest
