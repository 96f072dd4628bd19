#include "themehost/notifications/VTRevealInFileManager.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDesktopServices>
#include <QLoggingCategory>
#include <QUuid>

Q_LOGGING_CATEGORY(lcReveal, "vistrel.reveal")

namespace {

void openFolder(const QUrl &url)
{
    if (!QDesktopServices::openUrl(url))
        qCDebug(lcReveal) << "Could not open" << url;
}

} // namespace

void VTRevealInFileManager(const QUrl &url, const QString &busAddress)
{
    const QString connectionName = busAddress.isEmpty()
                                       ? QString()
                                       : QStringLiteral("vistrel-reveal-") + QUuid::createUuid().toString();
    QDBusConnection connection = busAddress.isEmpty() ? QDBusConnection::sessionBus()
                                                      : QDBusConnection::connectToBus(busAddress, connectionName);
    const auto done = [connectionName] {
        if (!connectionName.isEmpty())
            QDBusConnection::disconnectFromBus(connectionName);
    };
    if (!connection.isConnected()) {
        done();
        openFolder(url);
        return;
    }

    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << QStringList{url.toString(QUrl::FullyEncoded)} << QString();

    // Asynchronous, so that a file manager that is slow to start does not stall the window.
    auto *watcher = new QDBusPendingCallWatcher(connection.asyncCall(call), QCoreApplication::instance());
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [url, done](QDBusPendingCallWatcher *finished) {
                         finished->deleteLater();
                         const QDBusPendingReply<> reply = *finished;
                         done();
                         if (reply.isError()) {
                             qCDebug(lcReveal) << "No file manager answered:" << reply.error().message();
                             openFolder(url);
                         }
                     });
}
