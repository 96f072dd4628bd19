#pragma once

#include <QObject>
#include <QString>

// What an object implements to hear about a click on a notification it asked for (the document,
// which then shows the exported or archived folder). The implementing class is a QObject that
// lists this interface with Q_INTERFACES, so that the controller can hold it through a guarded
// pointer and never calls an object that has gone away.
class VTNotificationClickHandler
{
public:
    virtual ~VTNotificationClickHandler() = default;

    // Called on the GUI thread with the clicked notification's title.
    virtual void notificationClicked(const QString &title) = 0;
};

#define VTNotificationClickHandler_iid "org.vistrel.VTNotificationClickHandler"
Q_DECLARE_INTERFACE(VTNotificationClickHandler, VTNotificationClickHandler_iid)
