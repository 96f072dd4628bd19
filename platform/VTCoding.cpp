/*
 * Keeps one process-wide table from class name to class chain and factory, behind a read-write
 * lock so that lookups can run side by side.
 */
#include "platform/VTCoding.h"

#include <QHash>
#include <QReadWriteLock>

VTCoding::~VTCoding() = default;

namespace {

struct Registry {
    QReadWriteLock lock;
    QHash<QString, VTCodingRegistry::Entry> entries;
};

Registry &registry()
{
    static Registry instance;
    return instance;
}

} // namespace

void VTCodingRegistry::registerClass(const QStringList &classHierarchy, Factory factory)
{
    if (classHierarchy.isEmpty() || !factory)
        return;
    Registry &r = registry();
    QWriteLocker locker(&r.lock);
    // Keyed by the most derived class; registering that name again replaces the earlier entry.
    r.entries.insert(classHierarchy.first(), Entry{classHierarchy, std::move(factory)});
}

void VTCodingRegistry::unregisterClass(const QString &className)
{
    Registry &r = registry();
    QWriteLocker locker(&r.lock);
    r.entries.remove(className);
}

bool VTCodingRegistry::lookup(const QString &className, Entry *entry)
{
    Registry &r = registry();
    QReadLocker locker(&r.lock);
    auto it = r.entries.constFind(className);
    if (it == r.entries.cend())
        return false;
    // Copied out under the lock, so the caller can run the factory after the entry is removed. A
    // null entry pointer just asks whether the class is known.
    if (entry)
        *entry = it.value();
    return true;
}
