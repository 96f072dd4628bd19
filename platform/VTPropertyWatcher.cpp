/*
 * Ties a property's NOTIFY signal to a slot that reads the new value and hands it to the stored
 * callback, with a QPointer guarding reads once the object is gone.
 */
#include "platform/VTPropertyWatcher.h"

VTPropertyWatcher::VTPropertyWatcher(QObject *object, const QMetaProperty &property, Callback callback)
    : m_object(object), m_property(property), m_callback(std::move(callback))
{
    // Looked up by its text, so renaming the slot must change this string too.
    const int slotIndex = staticMetaObject.indexOfSlot("propertyChanged()");
    QObject::connect(object, property.notifySignal(), this, staticMetaObject.method(slotIndex),
                     Qt::DirectConnection);
}

QVariant VTPropertyWatcher::currentValue() const
{
    return m_object ? m_property.read(m_object) : QVariant();
}

void VTPropertyWatcher::propertyChanged()
{
    if (!m_object)
        return;
    // A copy, because the callback may end this observation and so destroy the watcher.
    const Callback callback = m_callback;
    callback(m_property.read(m_object));
}
