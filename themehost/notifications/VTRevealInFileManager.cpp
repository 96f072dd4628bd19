/*
 * Turns a request to show files or folders into one asynchronous D-Bus call and falls back to
 * QDesktopServices when that call cannot be made or comes back as an error. The public functions
 * differ only in the method name and the fallback they hand to callFileManager, which picks the
 * bus, sends the URIs and waits for the reply through a watcher. The default bus address is read
 * at each call, so setting it affects later calls only.
 */
#include "themehost/notifications/VTRevealInFileManager.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDesktopServices>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QUuid>

#include <functional>

Q_LOGGING_CATEGORY(lcReveal, "vistrel.reveal")

namespace {

// Answers a reference to one string, so that the setter writes the very value callFileManager
// reads.
QString &defaultBusAddress()
{
    static QString address;
    return address;
}

void openFolders(const QList<QUrl> &folders)
{
    for (const QUrl &folder : folders) {
        if (!QDesktopServices::openUrl(folder))
            qCDebug(lcReveal) << "Could not open" << folder;
    }
}

// Reduces files to their distinct folders in order of first appearance: /a/x.png, /a/y.png and
// /b/z.png give /a and /b, so no folder is opened twice.
QList<QUrl> parentFolders(const QList<QUrl> &urls)
{
    QList<QUrl> folders;
    for (const QUrl &url : urls) {
        const QUrl folder = QUrl::fromLocalFile(QFileInfo(url.toLocalFile()).absolutePath());
        if (!folders.contains(folder))
            folders.append(folder);
    }
    return folders;
}

// The one client of the file manager's interface: calls `method` with the URIs and, when no file
// manager answers, runs `fallback`.
void callFileManager(const QString &method, const QList<QUrl> &urls, const QString &busAddress,
                     const std::function<void()> &fallback)
{
    if (urls.isEmpty())
        return;
    const QString address = busAddress.isEmpty() ? defaultBusAddress() : busAddress;
    // Qt keeps connections by name, so a private bus gets a fresh name for each call; with a
    // shared name, one call finishing would close the connection of another. The session bus is
    // shared by the process, and its empty name tells done to leave it open.
    const QString connectionName =
        address.isEmpty() ? QString() : QStringLiteral("vistrel-reveal-") + QUuid::createUuid().toString();
    QDBusConnection connection =
        address.isEmpty() ? QDBusConnection::sessionBus() : QDBusConnection::connectToBus(address, connectionName);
    const auto done = [connectionName] {
        if (!connectionName.isEmpty())
            QDBusConnection::disconnectFromBus(connectionName);
    };
    if (!connection.isConnected()) {
        done();
        fallback();
        return;
    }

    QStringList uris;
    for (const QUrl &url : urls)
        uris.append(url.toString(QUrl::FullyEncoded));
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), method);
    call << uris << QString();

    // Asynchronous, so that a file manager that is slow to start does not stall the window.
    auto *watcher = new QDBusPendingCallWatcher(connection.asyncCall(call), QCoreApplication::instance());
    // The lambda holds copies of fallback and done because callFileManager has returned by the
    // time the reply arrives.
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [fallback, done](QDBusPendingCallWatcher *finished) {
                         // Deleted later, since the watcher is still emitting its signal here. The
                         // reply is taken out before done closes a private connection.
                         finished->deleteLater();
                         const QDBusPendingReply<> reply = *finished;
                         done();
                         if (reply.isError()) {
                             qCDebug(lcReveal) << "No file manager answered:" << reply.error().message();
                             fallback();
                         }
                     });
}

} // namespace

void VTRevealInFileManager(const QUrl &url, const QString &busAddress)
{
    callFileManager(QStringLiteral("ShowItems"), {url}, busAddress, [url] { openFolders({url}); });
}

void VTRevealInFileManager(const QList<QUrl> &urls, const QString &busAddress)
{
    callFileManager(QStringLiteral("ShowItems"), urls, busAddress, [urls] { openFolders(parentFolders(urls)); });
}

void VTOpenFoldersInFileManager(const QList<QUrl> &folders, const QString &busAddress)
{
    callFileManager(QStringLiteral("ShowFolders"), folders, busAddress, [folders] { openFolders(folders); });
}

void VTSetFileManagerBusAddress(const QString &busAddress)
{
    defaultBusAddress() = busAddress;
}
