#pragma once

#include <QMetaProperty>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

class QObject;
class VTError;
class VTPropertyWatcher;

// Errors about keys: the object has no property of that name, the property cannot be observed
// or written as asked, or a binding between two keys cannot be made as asked.
inline const QString VTKeyValueCodingErrorDomain = QStringLiteral("VTKeyValueCodingErrorDomain");
enum VTKeyValueCodingErrorCode : qint64 {
    VTUnknownKeyError = 1,
    VTKeyNotObservableError = 2,
    VTKeyNotWritableError = 3,
    VTInvalidBindingError = 4,
};

// Observation of one key of a QObject: a Q_PROPERTY whose NOTIFY signal announces its changes.
// The callback runs synchronously in the thread that emits the signal and receives the value
// read after the change. The observation ends when this object goes, or by stop(); it also ends
// by itself when the observed object is destroyed.
class VTKeyValueObservation
{
public:
    using Callback = std::function<void(const QVariant &newValue)>;
    enum class Delivery {
        Changes,            // only later changes
        InitialAndChanges,  // the current value at once, then every change
    };

    VTKeyValueObservation();
    ~VTKeyValueObservation();
    VTKeyValueObservation(VTKeyValueObservation &&other) noexcept;
    VTKeyValueObservation &operator=(VTKeyValueObservation &&other) noexcept;
    VTKeyValueObservation(const VTKeyValueObservation &) = delete;
    VTKeyValueObservation &operator=(const VTKeyValueObservation &) = delete;

    // An inactive observation and a filled `error` when `key` is not an observable property.
    static VTKeyValueObservation observe(QObject *object, const QString &key, Callback callback,
                                         Delivery delivery = Delivery::Changes, VTError *error = nullptr);

    // The property named `key`, when it exists and has a NOTIFY signal.
    static QMetaProperty observableProperty(const QObject *object, const QString &key, VTError *error = nullptr);

    void stop();
    bool isActive() const;

private:
    std::unique_ptr<VTPropertyWatcher> m_watcher;
};
