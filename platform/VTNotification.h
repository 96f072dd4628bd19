#pragma once

#include "platform/VTNotificationSender.h"

#include <QString>
#include <QVariantMap>

// One posted notification: a name, the object that posted it and a dictionary of details.
class VTNotification
{
public:
    VTNotification() = default;
    VTNotification(QString name, VTNotificationSender object = {}, QVariantMap userInfo = {})
        : m_name(std::move(name)), m_object(object), m_userInfo(std::move(userInfo))
    {
    }

    const QString &name() const { return m_name; }
    VTNotificationSender object() const { return m_object; }
    const QVariantMap &userInfo() const { return m_userInfo; }

private:
    QString m_name;
    VTNotificationSender m_object;
    QVariantMap m_userInfo;
};
