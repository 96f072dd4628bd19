/*
 * Keeps a property of one object in step with a property of another, in one direction or both.
 * bind checks both ends, replaces an earlier binding of the same property, and start then observes
 * the changes and copies the observed value across. Later changes arrive in observedValueChanged
 * or boundValueChanged, pass through the matching transform and are written by writeProperty. Each
 * such write is recorded per thread while it runs, which is how the notifications it sets off are
 * told from fresh changes.
 */
#include "platform/VTBinding.h"

#include "platform/VTError.h"
#include "platform/VTValue.h"

#include <QThread>
#include <QtDebug>

#include <algorithm>
#include <vector>

namespace {

// One property of one object, by address and meta-object index, so two properties of the same
// object never count as the same end.
struct PropertyRef
{
    const QObject *object;
    int index;
    bool operator==(const PropertyRef &) const = default;
};

struct Write
{
    PropertyRef from;
    PropertyRef to;
};

// The writes bindings are making on this thread right now, outermost first. A change that
// arrives while its target already takes part in one of them is an echo of that write.
thread_local std::vector<Write> t_writesInProgress;

// True for either end of a running write; isWritten below asks only about the receiving end.
// observedValueChanged needs both answers to tell a corrected value from a plain echo.
bool isInvolved(const PropertyRef &property)
{
    return std::any_of(t_writesInProgress.begin(), t_writesInProgress.end(),
                       [&](const Write &write) { return write.from == property || write.to == property; });
}

bool isWritten(const PropertyRef &property)
{
    return std::any_of(t_writesInProgress.begin(), t_writesInProgress.end(),
                       [&](const Write &write) { return write.to == property; });
}

// Records a write for as long as the scope lives. The destructor drops the newest record,
// whichever it is, so scopes must nest as local variables do; a copy would drop a record belonging
// to an outer write.
class WriteScope
{
public:
    WriteScope(const PropertyRef &from, const PropertyRef &to) { t_writesInProgress.push_back({from, to}); }
    ~WriteScope() { t_writesInProgress.pop_back(); }
    WriteScope(const WriteScope &) = delete;
    WriteScope &operator=(const WriteScope &) = delete;
};


// Returns an invalid property, with the error filled in, when the key can't serve. A side that
// will be observed goes through the stricter observable lookup; a side that is only written needs
// just to exist.
QMetaProperty propertyForKey(const QObject *object, const QString &key, bool mustNotify, bool mustWrite,
                             VTError *error)
{
    QMetaProperty property;
    if (mustNotify) {
        property = VTKeyValueObservation::observableProperty(object, key, error);
        if (!property.isValid())
            return property;
    } else {
        const int index = object->metaObject()->indexOfProperty(key.toLatin1().constData());
        if (index < 0) {
            VTError::assign(error, VTError::withDescription(
                VTKeyValueCodingErrorDomain, VTUnknownKeyError,
                QStringLiteral("%1 has no key \u201c%2\u201d.").arg(QLatin1String(object->metaObject()->className()), key)));
            return property;
        }
        property = object->metaObject()->property(index);
    }
    if (mustWrite && !property.isWritable()) {
        VTError::assign(error, VTError::withDescription(
            VTKeyValueCodingErrorDomain, VTKeyNotWritableError,
            QStringLiteral("The key \u201c%2\u201d of %1 cannot be set.").arg(QLatin1String(object->metaObject()->className()), key)));
        return QMetaProperty();
    }
    return property;
}

VTError bindingError(const QString &description)
{
    return VTError::withDescription(VTKeyValueCodingErrorDomain, VTInvalidBindingError, description);
}

} // namespace

bool VTBinding::bind(QObject *object, const QString &binding, QObject *toObject, const QString &keyPath,
                     const Options &options, VTError *error)
{
    if (!object || !toObject) {
        VTError::assign(error, bindingError(QStringLiteral("Cannot bind \u201c%1\u201d without two objects.").arg(binding)));
        return false;
    }
    // Setters are called directly and the record of running writes is per thread, so a change
    // crossing threads would not be recognised as an echo.
    if (object->thread() != toObject->thread()) {
        VTError::assign(error, bindingError(
            QStringLiteral("Cannot bind \u201c%1\u201d to an object of another thread.").arg(binding)));
        return false;
    }
    const bool twoWay = options.direction == VTBindingOptions::TwoWay;
    // Without a reverse, boundValueChanged would store the transformed value in the observed
    // property as it stands.
    if (twoWay && options.transform && !options.reverseTransform) {
        VTError::assign(error, bindingError(
            QStringLiteral("The two-way binding of \u201c%1\u201d needs a reverse transform.").arg(binding)));
        return false;
    }
    // One-way, the bound side must be writable and the observed side must notify. Two-way, both
    // must do both.
    const QMetaProperty boundProperty = propertyForKey(object, binding, twoWay, true, error);
    if (!boundProperty.isValid())
        return false;
    const QMetaProperty observedProperty = propertyForKey(toObject, keyPath, true, twoWay, error);
    if (!observedProperty.isValid())
        return false;

    // Removed only after every check has passed, so a failed bind leaves the existing binding
    // working.
    unbind(object, binding);
    auto *created = new VTBinding(object, boundProperty, toObject, observedProperty, options);
    created->start();
    return true;
}

void VTBinding::unbind(QObject *object, const QString &binding)
{
    if (!object)
        return;
    // Deleting null does nothing, so unbinding an unbound property is harmless. Deleting the
    // binding also takes it out of the object's children, where find looks.
    delete find(object, binding.toLatin1());
}

bool VTBinding::isBound(const QObject *object, const QString &binding)
{
    return object && find(object, binding.toLatin1());
}

VTBinding *VTBinding::find(const QObject *object, const QByteArray &binding)
{
    // The binding's parent is the bound object, so its direct children serve as the list of
    // bindings and no separate table is kept.
    for (QObject *child : object->children()) {
        auto *candidate = qobject_cast<VTBinding *>(child);
        if (candidate && binding == candidate->m_boundProperty.name())
            return candidate;
    }
    return nullptr;
}

VTBinding::VTBinding(QObject *object, const QMetaProperty &boundProperty, QObject *toObject,
                     const QMetaProperty &observedProperty, const Options &options)
    : QObject(object),
      m_object(object),
      m_boundProperty(boundProperty),
      m_toObject(toObject),
      m_observedProperty(observedProperty),
      m_options(options)
{
}

VTBinding::~VTBinding() = default;

// Must run once, right after construction. The observed side wins at the start: its value is
// copied to the bound side, even in a two-way binding.
void VTBinding::start()
{
    // The bound side ends the binding by owning it; the observed side by this connection.
    connect(m_toObject, &QObject::destroyed, this, [this] { delete this; });

    m_observedObservation = VTKeyValueObservation::observe(
        m_toObject, QString::fromLatin1(m_observedProperty.name()),
        [this](const QVariant &value) { observedValueChanged(value); });
    if (m_options.direction == VTBindingOptions::TwoWay) {
        m_boundObservation = VTKeyValueObservation::observe(
            m_object, QString::fromLatin1(m_boundProperty.name()),
            [this](const QVariant &value) { boundValueChanged(value); });
    }

    const QVariant initial = m_options.transform ? m_options.transform(m_observedProperty.read(m_toObject))
                                                 : m_observedProperty.read(m_toObject);
    // An equal value is not written, which spares the bound object a needless setter call.
    if (VTValue::equal(initial, m_boundProperty.read(m_object)))
        return;
    // In a two-way binding the bound property is already observed here. The record makes
    // boundValueChanged ignore this first write instead of sending it back.
    WriteScope scope({m_toObject, m_observedProperty.propertyIndex()}, {m_object, m_boundProperty.propertyIndex()});
    writeProperty(m_object, m_boundProperty, initial);
}

void VTBinding::observedValueChanged(const QVariant &value)
{
    if (!m_object || !m_toObject)
        return;
    const QVariant shown = m_options.transform ? m_options.transform(value) : value;
    const PropertyRef bound{m_object, m_boundProperty.propertyIndex()};
    // Say the bound side is set to "abc" and the observed setter stores "ABC". The bound side is
    // then the source of the running write, not its target, and the values differ, so "ABC" goes
    // back to it. That second write makes the bound side a target, and further echoes stop here.
    if (isInvolved(bound)) {
        // An echo of the bound side's own change. Let it through once, and only when the
        // observed side stored something else than it was given.
        if (isWritten(bound) || VTValue::equal(shown, m_boundProperty.read(m_object)))
            return;
    }
    // Nothing of this binding is touched after the write: the bound object's setter may unbind.
    QObject *object = m_object;
    const QMetaProperty property = m_boundProperty;
    // The scope copies both ends, and its destructor touches only the thread's record, so it ends
    // properly even if the setter deletes this binding.
    WriteScope scope({m_toObject, m_observedProperty.propertyIndex()}, bound);
    writeProperty(object, property, shown);
}

void VTBinding::boundValueChanged(const QVariant &value)
{
    if (!m_object || !m_toObject)
        return;
    const PropertyRef observed{m_toObject, m_observedProperty.propertyIndex()};
    // The observed side never hears back about a change that came from it or passed through it.
    if (isInvolved(observed))
        return;
    // Only a two-way binding gets here, since start observes the bound side for no other.
    const QVariant stored = m_options.reverseTransform ? m_options.reverseTransform(value) : value;
    QObject *toObject = m_toObject;
    const QMetaProperty property = m_observedProperty;
    // While this record stands, observedValueChanged can compare what the observed side really
    // stored with what the bound side shows.
    WriteScope scope({m_object, m_boundProperty.propertyIndex()}, observed);
    writeProperty(toObject, property, stored);
}

void VTBinding::writeProperty(QObject *object, const QMetaProperty &property, QVariant value)
{
    // The null object stands for "no value"; a property of a concrete type takes its default.
    if (VTValue::isNull(value) && property.metaType() != QMetaType::fromType<QVariant>())
        value = QVariant();
    // A refused value is only logged, so the two sides may differ until a later change. An invalid
    // QVariant has no type name, hence the fallback text.
    if (!property.write(object, value)) {
        qWarning("Could not set %s.%s to a value of type %s", object->metaObject()->className(),
                 property.name(), value.typeName() ? value.typeName() : "(none)");
    }
}
