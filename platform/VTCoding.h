#pragma once

// Objects that go into keyed archives. A coding object names its class as the archive names
// it, lists its class chain (written once per class as the archive's class record) and writes
// its values into a VTKeyedArchiver. Reading goes through VTCodingRegistry: the archive's
// class name selects a factory, the counterpart of an initialiser from a coder.

#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>

class VTKeyedArchiver;
class VTKeyedUnarchiver;

class VTCoding
{
public:
    virtual ~VTCoding();

    virtual QString className() const = 0;
    // The class and its superclasses, most derived first, ending in "NSObject".
    virtual QStringList classHierarchy() const { return {className(), QStringLiteral("NSObject")}; }
    virtual void encodeWithCoder(VTKeyedArchiver &coder) const = 0;
};

using VTCodingPtr = std::shared_ptr<VTCoding>;
Q_DECLARE_METATYPE(VTCodingPtr)

namespace VTCodingValue {

// Coding objects travel inside QVariants (lists, maps, decoded values) as VTCodingPtr.
inline QVariant fromObject(const VTCodingPtr &object)
{
    return object ? QVariant::fromValue(object) : QVariant();
}

inline bool holdsObject(const QVariant &value) { return value.metaType() == QMetaType::fromType<VTCodingPtr>(); }

inline VTCodingPtr object(const QVariant &value)
{
    return holdsObject(value) ? value.value<VTCodingPtr>() : VTCodingPtr();
}

// The object as its concrete class, or null when the value holds something else.
template <typename T>
std::shared_ptr<T> objectAs(const QVariant &value)
{
    return std::dynamic_pointer_cast<T>(object(value));
}

} // namespace VTCodingValue

// Class name -> how to read an object of that class. Themes register their classes when they
// load, so the table is shared and locked; reading may run on a job thread.
class VTCodingRegistry
{
public:
    // Answers the new object, or null to refuse (the decode then yields no value; a caller that
    // must fail the whole archive calls VTKeyedUnarchiver::failWithError instead).
    using Factory = std::function<VTCodingPtr(VTKeyedUnarchiver &coder)>;

    struct Entry {
        QStringList classHierarchy; // most derived first
        Factory factory;
    };

    // `classHierarchy` decides which allow-lists admit the class: an allow-list entry naming
    // any class of the chain admits it.
    static void registerClass(const QStringList &classHierarchy, Factory factory);
    static void unregisterClass(const QString &className);
    static bool lookup(const QString &className, Entry *entry);
};
