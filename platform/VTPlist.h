#pragma once

// A thin owning wrapper over libplist's C API. libplist nodes are plain pointers with manual
// ownership rules (a node added to a container belongs to the container); this keeps every
// free in one place.

#include <QByteArray>
#include <QString>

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
// The same, by libplist's own writer (whose time grows with the square of a large list's size).
QByteArray toBinaryWithLibplist(plist_t node);
QByteArray toXML(plist_t node);

// Takes ownership of `node` away from `ptr` so it can be handed to a container.
inline plist_t release(VTPlistPtr &ptr) { return static_cast<plist_t>(ptr.release()); }

// Bounds for binary property lists read from untrusted files.
struct BinaryLimits {
    int maxDepth = 64;                 // nesting of arrays and dictionaries
    qint64 maxNodes = 2'000'000;       // nodes of the parsed tree, shared objects counted per use
};

// Checks the structure of a binary property list without building it: trailer and offset
// table inside the file, every reference in range, no reference cycle, and nesting depth and
// expanded node count within `limits`. libplist's parser recurses per nesting level and
// copies an object once per reference, so a small hostile file could otherwise exhaust the
// stack or memory. On failure answers false with a short reason in `*why`.
bool checkBinaryShape(const QByteArray &data, const BinaryLimits &limits, QString *why = nullptr);

// Parses binary property-list bytes only after checkBinaryShape() accepts them.
VTPlistPtr fromBinaryChecked(const QByteArray &data, const BinaryLimits &limits, QString *why = nullptr);

} // namespace VTPlist
