#pragma once

// A thin owning wrapper over libplist's C API. libplist nodes are plain pointers with manual
// ownership rules (a node added to a container belongs to the container); this keeps every
// free in one place.

#include <QByteArray>
#include <QString>

#include <plist/plist.h>

#include <memory>
#include <vector>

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

// Parses binary or XML property-list bytes; null on any parse failure. Binary bytes are
// parsed only once checkBinaryShape() accepts them under the default limits.
VTPlistPtr fromData(const QByteArray &data);

// Serialises to the binary format ("bplist00...") or XML; empty on failure.
QByteArray toBinary(plist_t node);
// The same, by libplist's own writer (whose time grows with the square of a large list's size).
QByteArray toBinaryWithLibplist(plist_t node);
QByteArray toXML(plist_t node);

// The items of an array node, in order, in one pass. libplist finds an array item by index by
// walking the array from its start, so indexing each item of a large array (the object table
// of a gallery with thousands of images) costs time quadratic in its length.
std::vector<plist_t> arrayItems(plist_t array);

// Takes ownership of `node` away from `ptr` so it can be handed to a container.
inline plist_t release(VTPlistPtr &ptr) { return static_cast<plist_t>(ptr.release()); }

// Bounds for binary property lists read from untrusted files. libplist builds its tree from the
// file with every shared object copied at each place it is used, so what parsing costs is the
// file unfolded: these bound that, not the file's size.
struct BinaryLimits {
    int maxDepth = 64;                 // nesting of arrays and dictionaries
    qint64 maxNodes = 2'000'000;       // nodes of the parsed tree, shared objects counted per use
    // Bytes of string and data objects in the parsed tree, shared objects counted per use: a
    // file holding one large data object and many references to it is small on disk and
    // enormous once parsed.
    qint64 maxTextAndDataBytes = 128ll * 1024 * 1024;
};

// Why a binary property list was refused.
enum class ShapeFault {
    Malformed,  // not a binary property list, or a damaged one
    OverLimits, // well formed, but it would unfold past the limits
};

// Checks the structure of a binary property list without building it: trailer and offset
// table inside the file, every reference in range, no reference cycle, and nesting depth,
// unfolded node count and unfolded text and data within `limits`. libplist's parser recurses
// per nesting level and copies an object once per reference, so a small hostile file could
// otherwise exhaust the stack or memory. On failure answers false with a short reason in
// `*why` and its kind in `*fault`.
bool checkBinaryShape(const QByteArray &data, const BinaryLimits &limits, QString *why = nullptr,
                      ShapeFault *fault = nullptr);

// Parses binary property-list bytes only after checkBinaryShape() accepts them.
VTPlistPtr fromBinaryChecked(const QByteArray &data, const BinaryLimits &limits, QString *why = nullptr,
                             ShapeFault *fault = nullptr);

} // namespace VTPlist
