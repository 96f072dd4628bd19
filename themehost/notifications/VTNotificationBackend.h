#pragma once

#include <QObject>
#include <QString>

// One notification as the controller hands it to the desktop.
struct VTNotificationRequest
{
    QString identifier;          // the controller's own identifier, unique per post
    QString title;
    QString informativeText;
    bool clickable = false;      // offer the default action (a click on the notification)
    QString replacesIdentifier;  // the earlier notification this one takes the place of, if any
};

// The seam between the notification controller and the desktop's notification service. The
// controller posts on the GUI thread only; `clicked` is emitted on the GUI thread.
class VTNotificationBackend : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~VTNotificationBackend() override = default;

    // Whether a notification service is there to show notifications.
    virtual bool isServerAvailable() = 0;

    // Shows the notification, in place of `replacesIdentifier` when that one is still shown.
    // A notification that cannot be shown (no bus, no service, the service refused it) is
    // reported by notShown, at once or later, never by an error.
    virtual void post(const VTNotificationRequest &request) = 0;

signals:
    // The user clicked the notification with this identifier (its default action).
    void clicked(const QString &identifier);
    // The notification with this identifier could not be shown.
    void notShown(const QString &identifier);
};
