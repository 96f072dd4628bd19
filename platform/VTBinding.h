#pragma once

#include "platform/VTKeyValueObservation.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <functional>

class VTError;

// How a binding runs: see VTBinding.
struct VTBindingOptions
{
    enum Direction { OneWay, TwoWay };
    using Transform = std::function<QVariant(const QVariant &)>;

    Direction direction = OneWay;
    Transform transform;         // observed value -> bound value
    Transform reverseTransform;  // bound value -> observed value; required for two-way with a transform
};

// Keeps a property of one object (the bound object, usually a view) in step with a key of
// another (the observed object, usually a model object). Keys are Q_PROPERTY names.
//
// - Making the binding gives the bound object the observed object's current value at once
//   (skipped when it already holds an equal value, so binding never runs a setter for nothing).
// - One-way: every change of the observed key is written to the bound property.
// - Two-way: in addition every change of the bound property is written back to the observed key.
// - Echoes are dropped: a write a binding makes never comes back to the property it started
//   from. An edit on either side therefore runs the other side's setter exactly once; model
//   setters that register undo on every call register one step. The one exception goes to the
//   bound side only: when the observed object stores something other than what it was given
//   (a setter that normalises its input), the bound property is set once more to the stored
//   value, so the view shows what the model holds; the model is never set a second time.
// - A pair of objects kept in step both ways needs one two-way binding. Two one-way bindings in
//   opposite directions also stay echo-free, but the second one writes its observed object when
//   it is made if the values differ.
//
// A binding belongs to the bound object: it ends by unbind(), by binding the same key again, or
// when either object is destroyed. Both objects must live in the thread that makes the binding;
// changes are handled synchronously as the NOTIFY signals are emitted.
class VTBinding : public QObject
{
    Q_OBJECT

public:
    using Options = VTBindingOptions;

    // Binds `object`'s key `binding` to `toObject`'s key `keyPath`. Fails, changing nothing, when a
    // key does not exist, cannot be observed or written as the direction needs, or the two-way
    // binding has a transform without its reverse.
    static bool bind(QObject *object, const QString &binding, QObject *toObject, const QString &keyPath,
                     const Options &options = {}, VTError *error = nullptr);
    static void unbind(QObject *object, const QString &binding);
    static bool isBound(const QObject *object, const QString &binding);
    // Sets a property as bindings do: the null object gives a property of a concrete type its
    // default value; a write the property refuses is logged.
    static void writeProperty(QObject *object, const QMetaProperty &property, QVariant value);

    ~VTBinding() override;

private:
    VTBinding(QObject *object, const QMetaProperty &boundProperty, QObject *toObject,
              const QMetaProperty &observedProperty, const Options &options);
    static VTBinding *find(const QObject *object, const QByteArray &binding);

    void start();
    void observedValueChanged(const QVariant &value);
    void boundValueChanged(const QVariant &value);

    QPointer<QObject> m_object;
    QMetaProperty m_boundProperty;
    QPointer<QObject> m_toObject;
    QMetaProperty m_observedProperty;
    Options m_options;
    VTKeyValueObservation m_observedObservation;
    VTKeyValueObservation m_boundObservation;
};
