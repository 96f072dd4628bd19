#pragma once

#include <QMetaProperty>
#include <QObject>
#include <QPointer>
#include <QVariant>

#include <functional>

// Receives one property's NOTIFY signal and hands the value read after the change to a callback.
// The connection is direct, so the callback runs in the emitting thread, before the emit returns.
class VTPropertyWatcher : public QObject
{
    Q_OBJECT

public:
    using Callback = std::function<void(const QVariant &newValue)>;

    // `property` must belong to `object` and have a NOTIFY signal.
    VTPropertyWatcher(QObject *object, const QMetaProperty &property, Callback callback);

    bool isWatching() const { return !m_object.isNull(); }
    QVariant currentValue() const;

private slots:
    void propertyChanged();

private:
    QPointer<QObject> m_object;
    QMetaProperty m_property;
    Callback m_callback;
};
