/*
 * Watches a QObject property through a watcher object that the observation owns. observe first
 * asks observableProperty whether the key exists and has a notify signal, then creates the watcher
 * and may deliver the current value; a failed check leaves the observation without a watcher.
 * Destroying or stopping the observation releases the watcher.
 */
#include "platform/VTKeyValueObservation.h"

#include "platform/VTError.h"
#include "platform/VTPropertyWatcher.h"

#include <QObject>

// These are defaulted here, where VTPropertyWatcher is complete: the header merely
// forward-declares it, and unique_ptr needs the full type to delete it.
VTKeyValueObservation::VTKeyValueObservation() = default;
VTKeyValueObservation::~VTKeyValueObservation() = default;
VTKeyValueObservation::VTKeyValueObservation(VTKeyValueObservation &&other) noexcept = default;
VTKeyValueObservation &VTKeyValueObservation::operator=(VTKeyValueObservation &&other) noexcept = default;

QMetaProperty VTKeyValueObservation::observableProperty(const QObject *object, const QString &key, VTError *error)
{
    if (!object) {
        VTError::assign(error, VTError::withDescription(VTKeyValueCodingErrorDomain, VTUnknownKeyError,
                                                        QStringLiteral("Cannot observe \u201c%1\u201d of no object.").arg(key)));
        return QMetaProperty();
    }
    const QMetaObject *metaObject = object->metaObject();
    const int index = metaObject->indexOfProperty(key.toLatin1().constData());
    if (index < 0) {
        VTError::assign(error, VTError::withDescription(
            VTKeyValueCodingErrorDomain, VTUnknownKeyError,
            QStringLiteral("%1 has no key \u201c%2\u201d.").arg(QLatin1String(metaObject->className()), key)));
        return QMetaProperty();
    }
    const QMetaProperty property = metaObject->property(index);
    if (!property.hasNotifySignal()) {
        VTError::assign(error, VTError::withDescription(
            VTKeyValueCodingErrorDomain, VTKeyNotObservableError,
            QStringLiteral("The key \u201c%2\u201d of %1 announces no changes.").arg(QLatin1String(metaObject->className()), key)));
        return QMetaProperty();
    }
    return property;
}

VTKeyValueObservation VTKeyValueObservation::observe(QObject *object, const QString &key, Callback callback,
                                                     Delivery delivery, VTError *error)
{
    VTKeyValueObservation observation;
    const QMetaProperty property = observableProperty(object, key, error);
    // An empty callback also yields an inactive observation, but fills in no error, as
    // observableProperty reports on the key alone.
    if (!property.isValid() || !callback)
        return observation;
    // The watcher comes before the initial call; in the other order a change made inside that
    // callback would go unobserved. The initial call happens before the caller has the returned
    // observation.
    observation.m_watcher = std::make_unique<VTPropertyWatcher>(object, property, callback);
    if (delivery == Delivery::InitialAndChanges)
        callback(property.read(object));
    return observation;
}

void VTKeyValueObservation::stop()
{
    m_watcher.reset();
}

bool VTKeyValueObservation::isActive() const
{
    // Having a watcher is not enough, as it may have stopped watching by itself.
    return m_watcher && m_watcher->isWatching();
}
