#pragma once

#include <QObject>
#include <QString>

// What an object implements to hear about the notifications posted about it (the document): a
// click on one, after which it shows the exported or archived folder, and one that could not be
// shown, which it then tells the user itself. The implementing class is a QObject that lists this
// interface with Q_INTERFACES, so that the controller can hold it through a guarded pointer and
// never calls an object that has gone away.
class VTNotificationClickHandler
{
public:
    virtual ~VTNotificationClickHandler() = default;

    // Called on the GUI thread with the clicked notification's title.
    virtual void notificationClicked(const QString &title) = 0;
    // Called on the GUI thread when a notification that must be seen (a failure, images left
    // out) could not be shown, with its title and what it would have said.
    virtual void notificationNotShown(const QString &title, const QString &text)
    {
        Q_UNUSED(title);
        Q_UNUSED(text);
    }
};

#define VTNotificationClickHandler_iid "org.vistrel.VTNotificationClickHandler"
Q_DECLARE_INTERFACE(VTNotificationClickHandler, VTNotificationClickHandler_iid)
