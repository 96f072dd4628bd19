#pragma once

// A thin owning wrapper over libplist's C API. libplist nodes are plain pointers with manual
// ownership rules (a node added to a container belongs to the container); this keeps every
// free in one place.

#include <QByteArray>

#include <plist/plist.h>

#include <memory>

struct VTPlistDeleter {
    void operator()(void *node) const
    {
        if (node)
            plist_free(static_cast<plist_t>(node));
    }
};

// Owns a root node (and with it, every node below it).
using VTPlistPtr = std::unique_ptr<void, VTPlistDeleter>;

namespace VTPlist {

// Parses binary or XML property-list bytes; null on any parse failure.
VTPlistPtr fromData(const QByteArray &data);

// Serialises to the binary format ("bplist00...") or XML; empty on failure.
QByteArray toBinary(plist_t node);
QByteArray toXML(plist_t node);

// Takes ownership of `node` away from `ptr` so it can be handed to a container.
inline plist_t release(VTPlistPtr &ptr) { return static_cast<plist_t>(ptr.release()); }

} // namespace VTPlist
