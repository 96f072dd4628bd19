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

// The memory a parsed property list may take (see BinaryLimits): 1 GiB. Every reader of ours
// bounds itself by it, and the document writer refuses to write what it would refuse. Tests and
// benchmarks lower it to reach the bound with a small gallery; set it before any reading starts.
qint64 readingBudget();
void setReadingBudget(qint64 bytes);
inline constexpr qint64 DefaultReadingBudget = qint64(1) << 30;
inline constexpr qint64 SharingRatio = 64;

// What reading a binary property list may cost.
//
// libplist builds its tree with every shared object copied at each place it is used: a file that
// refers to one object many times, or to an array that refers to another many times, is small on
// disk and enormous once parsed (a 23 KB file can hold 4 million nodes). What the tree will take is
// therefore measured from the file before libplist sees it (checkBinaryShape), and bounded twice:
//
// - by the file's own size: what sharing adds beyond the file's own content may be at most
//   `sharingRatio` times the file's size. The file's own content is one node for every reference it
//   holds and every string, data object and member list once. Our writers share only keys and short
//   values (equal strings and data of a keyed archive are one object referred to by UID, which the
//   parser does not copy; a plain property list writes long texts at every use): a gallery's sharing
//   adds about 1.3 times its size, a clipboard of copied photos about 2. A file that shares far more
//   was made to unfold.
// - by one absolute figure, `budget`: the memory the parsed tree may take, estimated as libplist
//   allocates it. This is where memory truly demands a ceiling: a file without any sharing still
//   costs about 100 bytes of tree for every reference of one to four bytes. Opening a gallery holds
//   the file, the tree and the gallery's own objects (about as large again as the tree) at once, so
//   a tree of 1 GiB makes a peak of about 2.5 GB, what a machine of 8 GB can give one document
//   beside the system and a browser. A gallery of 100,000 photos with titles and descriptions takes
//   0.76 GiB; no file larger than the budget is read at all.
struct BinaryLimits {
    int maxDepth = 64;                // nesting of arrays and dictionaries
    qint64 budget = readingBudget();  // bytes of memory the parsed tree may take
    qint64 sharingRatio = SharingRatio; // what sharing may add, in multiples of the file's size
};

// Why a binary property list was refused.
enum class ShapeFault {
    Malformed,  // not a binary property list, or a damaged one
    OverLimits, // well formed, but reading it would cost more than the limits allow
};

// What libplist allocates for one node of its tree, strings and member lists aside.
inline constexpr qint64 ParsedNodeBytes = 96;

// What a binary property list would take once parsed, as checkBinaryShape() measured it.
struct Unfolding {
    qint64 fileBytes = 0;
    qint64 memory = 0;    // bytes the parsed tree takes, shared objects copied at every use, as
                          // libplist allocates them
    qint64 ownMemory = 0; // the same for the file's own content: a node per reference, no text,
                          // data or member list copied
    qint64 sharingAdds() const { return memory - ownMemory; }
    // At most as many nodes as the tree can hold in its memory.
    qint64 nodeBound() const { return memory / ParsedNodeBytes; }
};

// Checks the structure of a binary property list without building it: trailer and offset table
// inside the file, every reference in range, no reference cycle, nesting depth, and what the parsed
// tree would take within `limits`. libplist's parser recurses per nesting level and copies an object
// once per reference, so a small hostile file could otherwise exhaust the stack or memory. Takes
// time in proportion to the file and memory of a few bytes per object. On failure answers false with
// a short reason in `*why` and its kind in `*fault`; `*measured` gets what was measured (complete
// when the check passed).
bool checkBinaryShape(const QByteArray &data, const BinaryLimits &limits, QString *why = nullptr,
                      ShapeFault *fault = nullptr, Unfolding *measured = nullptr);

// Parses binary property-list bytes only after checkBinaryShape() accepts them.
VTPlistPtr fromBinaryChecked(const QByteArray &data, const BinaryLimits &limits, QString *why = nullptr,
                             ShapeFault *fault = nullptr, Unfolding *measured = nullptr);

// A size as the reasons above give it: "23 KB", "412 MB", "1.04 GB" (units of 1024).
QString describeBytes(qint64 bytes);
// The reason a file of `fileBytes` is refused before it is read.
QString fileTooLarge(qint64 fileBytes, qint64 budget);

} // namespace VTPlist
