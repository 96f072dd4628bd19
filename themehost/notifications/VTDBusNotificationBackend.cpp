/*
 * Sends notifications with asynchronous calls and follows each identifier until the service
 * answers. A sent identifier stays in m_pending until its reply arrives, and on success moves to
 * m_serverIds, through which click and close signals are mapped back to identifiers. A replacement
 * for a notification still pending is held in m_waiting and sent from delivered. isServerAvailable
 * also finds out whether the body is read as markup, so it has to run before post for the text to
 * be escaped accordingly.
 */
#include "themehost/notifications/VTDBusNotificationBackend.h"

#include <QDBusConnectionInterface>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusReply>
#include <QLoggingCategory>
#include <QUuid>

Q_LOGGING_CATEGORY(lcNotifications, "vistrel.notifications")

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
const QString kApplicationName = QStringLiteral("Vistrel");
const QString kDefaultAction = QStringLiteral("default");
const QString kDefaultActionLabel = QStringLiteral("Open");

QDBusConnection connectTo(const QString &busAddress, const QString &connectionName)
{
    if (busAddress.isEmpty())
        return QDBusConnection::sessionBus();
    return QDBusConnection::connectToBus(busAddress, connectionName);
}

} // namespace

// The name has to be ready first, since the connection is opened under it; the order of the
// members in the class ensures this. The UUID gives each backend its own connection, so that
// closing one leaves the others open.
VTDBusNotificationBackend::VTDBusNotificationBackend(const QString &busAddress)
    : m_privateConnectionName(busAddress.isEmpty()
                                  ? QString()
                                  : QStringLiteral("vistrel-notifications-") + QUuid::createUuid().toString())
    , m_connection(connectTo(busAddress, m_privateConnectionName))
{
    if (!m_connection.isConnected()) {
        qCDebug(lcNotifications) << "No D-Bus session bus; notifications are not shown:"
                                 << m_connection.lastError().message();
        return;
    }
    // The slots are named by text, so a signature that does not match the declaration or the
    // signal's arguments shows only at run time.
    m_connection.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                         SLOT(onActionInvoked(uint, QString)));
    m_connection.connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), this,
                         SLOT(onNotificationClosed(uint, uint)));
}

VTDBusNotificationBackend::~VTDBusNotificationBackend()
{
    if (!m_privateConnectionName.isEmpty())
        QDBusConnection::disconnectFromBus(m_privateConnectionName);
}

bool VTDBusNotificationBackend::isServerAvailable()
{
    if (!m_connection.isConnected())
        return false;
    QDBusConnectionInterface *bus = m_connection.interface();
    if (!bus)
        return false;
    // A service that is running, or one the bus starts on the first call.
    const QDBusReply<bool> registered = bus->isServiceRegistered(kService);
    bool available = registered.isValid() && registered.value();
    if (!available) {
        const QDBusReply<QStringList> activatable = bus->activatableServiceNames();
        available = activatable.isValid() && activatable.value().contains(kService);
    }
    if (!available) {
        qCDebug(lcNotifications) << "No notification service on the session bus";
        return false;
    }
    const QDBusMessage question =
        QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("GetCapabilities"));
    // Waits up to one second. Without a usable answer the service still counts as available and
    // the body is sent unescaped.
    const QDBusReply<QStringList> capabilities = m_connection.call(question, QDBus::Block, 1000);
    m_bodyMarkup = capabilities.isValid() && capabilities.value().contains(QStringLiteral("body-markup"));
    return true;
}

void VTDBusNotificationBackend::post(const VTNotificationRequest &request)
{
    if (!m_connection.isConnected()) {
        emit notShown(request.identifier);
        return;
    }
    // The replaced id is not known yet. The new identifier is marked pending too, so that chains
    // work: with B replacing A and C replacing B, a reply of 7 for A sends B in place of 7, and
    // the reply for B then sends C.
    if (m_pending.contains(request.replacesIdentifier)) {
        m_pending.insert(request.identifier);
        m_waiting.insert(request.replacesIdentifier, request);
        return;
    }
    // An unknown or empty identifier gives 0, which asks for a new notification. Taking the entry
    // out also matters because the replacement normally comes back with the same id, and a click
    // must then find the new identifier.
    send(request, m_serverIds.take(request.replacesIdentifier));
}

void VTDBusNotificationBackend::send(const VTNotificationRequest &request, uint replacesId)
{
    const QStringList actions = request.clickable ? QStringList{kDefaultAction, kDefaultActionLabel} : QStringList();
    // The hint has to travel as a byte; a plain int would be sent as a different D-Bus type.
    const QVariantMap hints{{QStringLiteral("urgency"), QVariant::fromValue(uchar(1))}};

    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
    const QString body = m_bodyMarkup ? request.informativeText.toHtmlEscaped() : request.informativeText;
    call << kApplicationName << replacesId << QString() << request.title << body << actions << hints
         << qint32(-1);

    m_pending.insert(request.identifier);
    auto *watcher = new QDBusPendingCallWatcher(m_connection.asyncCall(call), this);
    // The identifier is copied because the request may be gone when the reply comes. The watcher
    // is a child of the backend, so no reply is handled once the backend is destroyed.
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, identifier = request.identifier](QDBusPendingCallWatcher *finished) {
                finished->deleteLater();
                const QDBusPendingReply<uint> reply = *finished;
                if (reply.isError())
                    qCDebug(lcNotifications) << "Notification not shown:" << reply.error().message();
                delivered(identifier, reply.isError() ? 0 : reply.value());
            });
}

void VTDBusNotificationBackend::delivered(const QString &identifier, uint serverId)
{
    m_pending.remove(identifier);
    // If the earlier notification failed, serverId is 0 and its replacement goes out as a new one.
    if (m_waiting.contains(identifier)) {
        // Replaced while under way: the replacement goes out now, in this one's place.
        send(m_waiting.take(identifier), serverId);
        return;
    }
    if (serverId != 0)
        m_serverIds.insert(identifier, serverId);
    else
        emit notShown(identifier);
}

void VTDBusNotificationBackend::onActionInvoked(uint serverId, const QString &actionKey)
{
    // Only a click on the notification itself counts; other actions and dismissals call nothing.
    if (actionKey != kDefaultAction)
        return;
    // The service's signals can concern notifications of other applications; an id that is not in
    // the table gives an empty identifier and is ignored.
    const QString identifier = m_serverIds.key(serverId);
    if (!identifier.isEmpty())
        emit clicked(identifier);
}

void VTDBusNotificationBackend::onNotificationClosed(uint serverId, uint /*reason*/)
{
    // The service forgets a closed notification; its id must not be offered for replacement again.
    const QString identifier = m_serverIds.key(serverId);
    if (!identifier.isEmpty())
        m_serverIds.remove(identifier);
}
