#pragma once

#include "support/PrivateBus.h"
#include "themehost/notifications/VTRevealInFileManager.h"

#include <QDBusConnection>
#include <QDesktopServices>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>

#include <memory>

namespace VTTest {

// The desktop's file manager as its D-Bus interface offers it, reduced to what the application
// calls. A test registers it on a private bus as org.freedesktop.FileManager1.
class FakeFileManager : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

public:
    QList<QStringList> shown;   // one entry per ShowItems call
    QList<QStringList> folders; // one entry per ShowFolders call

public slots:
    void ShowItems(const QStringList &uris, const QString & /*startupId*/) { shown.append(uris); }
    void ShowFolders(const QStringList &uris, const QString & /*startupId*/) { folders.append(uris); }
};

// A FakeFileManager on a bus of the test's own, where the application's calls find it while this
// lives (VTSetFileManagerBusAddress).
class FileManagerOnPrivateBus
{
public:
    explicit FileManagerOnPrivateBus(const QString &connectionName) : m_connectionName(connectionName) {}
    ~FileManagerOnPrivateBus()
    {
        VTSetFileManagerBusAddress(QString());
        m_services.reset();
        QDBusConnection::disconnectFromBus(m_connectionName);
    }
    FileManagerOnPrivateBus(const FileManagerOnPrivateBus &) = delete;
    FileManagerOnPrivateBus &operator=(const FileManagerOnPrivateBus &) = delete;

    // False where no dbus-daemon is installed.
    bool startBus() { return m_bus.start(); }
    // Registers the file manager on the started bus and points the application at it.
    bool registerFileManager()
    {
        m_services = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(m_bus.address, m_connectionName));
        if (!m_services->isConnected()
            || !m_services->registerObject(QStringLiteral("/org/freedesktop/FileManager1"), &fileManager,
                                           QDBusConnection::ExportAllSlots)
            || !m_services->registerService(QStringLiteral("org.freedesktop.FileManager1")))
            return false;
        VTSetFileManagerBusAddress(m_bus.address);
        return true;
    }

    FakeFileManager fileManager;

private:
    QString m_connectionName;
    PrivateBus m_bus;
    std::unique_ptr<QDBusConnection> m_services;
};

// Catches what would be opened with the desktop's default handler for URLs of `schemes` (file
// URLs unless told), for one scope.
class OpenedUrls : public QObject
{
    Q_OBJECT

public:
    explicit OpenedUrls(QStringList schemes = {QStringLiteral("file")}) : m_schemes(std::move(schemes))
    {
        for (const QString &scheme : std::as_const(m_schemes))
            QDesktopServices::setUrlHandler(scheme, this, "open");
    }
    ~OpenedUrls() override
    {
        for (const QString &scheme : std::as_const(m_schemes))
            QDesktopServices::unsetUrlHandler(scheme);
    }
    QList<QUrl> urls;

public slots:
    void open(const QUrl &url) { urls.append(url); }

private:
    QStringList m_schemes;
};

} // namespace VTTest
