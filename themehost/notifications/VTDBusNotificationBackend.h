#pragma once

#include "themehost/notifications/VTNotificationBackend.h"

#include <QDBusConnection>
#include <QHash>
#include <QSet>

// Desktop notifications through the freedesktop notification service on a D-Bus session bus.
// Without a bus or a service nothing is shown and nothing fails; each such post is reported by
// notShown.
class VTDBusNotificationBackend : public VTNotificationBackend
{
    Q_OBJECT

public:
    // The session bus, or the bus at `busAddress` when one is given.
    explicit VTDBusNotificationBackend(const QString &busAddress = QString());
    ~VTDBusNotificationBackend() override;

    bool isServerAvailable() override;
    void post(const VTNotificationRequest &request) override;

private slots:
    void onActionInvoked(uint serverId, const QString &actionKey);
    void onNotificationClosed(uint serverId, uint reason);

private:
    void send(const VTNotificationRequest &request, uint replacesId);
    void delivered(const QString &identifier, uint serverId);

    QString m_privateConnectionName; // set when connected to a bus of our own
    QDBusConnection m_connection;
    QHash<QString, uint> m_serverIds;  // identifier -> id the service gave, while it is shown
    QSet<QString> m_pending;           // posted, no id yet
    // A replacement of a notification whose id has not arrived yet, sent once the id is known so
    // that it still replaces in place: replaced identifier -> replacement.
    QHash<QString, VTNotificationRequest> m_waiting;
    // Whether the service reads the body as markup; then text such as a path with "&" or "<"
    // has to be escaped to arrive as written.
    bool m_bodyMarkup = false;
};
