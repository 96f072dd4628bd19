/*
 * Reads a keyed archive back into values and objects, checking its structure along the way. The
 * constructor parses the data, checks the header and leaves a frame for the top-level keys. Decode
 * calls look up a key in the innermost frame and either read a scalar or follow a UID through
 * decodeUid, which applies the class list, detects cycles and calls decodeInstance. Registered
 * classes are built by factories that call back into the same decode methods with a frame of their
 * own. The first failure is kept in m_error; lookups then find nothing, so callers check hasFailed
 * afterwards.
 */
#include "platform/VTKeyedUnarchiver.h"

#include "platform/VTGeometryStrings.h"
#include "platform/VTPlist.h"
#include "platform/VTValue.h"
#include "platform/VTWorkerThreads.h"

#include <QUrl>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <limits>

// An object being read: lookups go to the dictionary of the innermost frame, and the counter gives
// that object's next unkeyed item.
struct VTKeyedUnarchiver::Frame {
    plist_t dict = nullptr;
    int nextGenericKey = 0;
    // Set for the "$top" frame alone, where genericObject may fall back to the key "root".
    bool top = false;
};

// What a value is made of: its class and, for collections, its members' classes, and how many
// values it holds once shared members are counted at every place they appear.
// The classes an object and everything below it use, and how many values they unfold into. One
// is kept per object read; the classes are a handful, so a short list (not a hash, whose least
// allocation is far larger) keeps a large document's reading memory down.
struct VTKeyedUnarchiver::Usage {
    // The class the object itself was admitted under; addUsage leaves it out of `memberClasses`.
    QString ownClass;
    QStringList memberClasses; // of collections: their members' classes other than their own
    // Counts the value itself plus its members: a list holding the same string twice counts 3,
    // although the string is in the file once.
    qint64 values = 0;

    // Stops at the first class for which `f` returns false, so a caller that reports a failure
    // from `f` reports one class.
    template <typename F>
    bool allClasses(F f) const
    {
        if (!f(ownClass))
            return false;
        for (const QString &name : memberClasses)
            if (!f(name))
                return false;
        return true;
    }
};

// What is known of a class named in the archive, worked out once per class UID by classOfObject
// and shared by the objects that refer to it.
struct VTKeyedUnarchiver::ClassRecord {
    QString name;
    QStringList hierarchy; // most derived first
    // Tells decodeInstance that it may read the object as a plain list or map instead of calling a
    // factory.
    bool builtIn = false;
    // True when the registry knows the class, in which case `factory` is set; it stays false for
    // built-in classes.
    bool registered = false;
    VTCodingRegistry::Factory factory;
};

// The state of one dictionary object from the table. It is added unfinished before its contents
// are read, so meeting it again in that state means that the object contains itself.
struct VTKeyedUnarchiver::Entry {
    bool finished = false;
    QVariant value;
    Usage usage;
};

namespace {

const QString NSObjectClass = QStringLiteral("NSObject");
const QString NSNullClass = QStringLiteral("NSNull");
const QString NSStringClass = QStringLiteral("NSString");
const QString NSNumberClass = QStringLiteral("NSNumber");
const QString NSDataClass = QStringLiteral("NSData");

// The platform value classes this reader understands, most derived first.
const QHash<QString, QStringList> &builtInClasses()
{
    // Built on first use and kept. Because a mutable class lists its immutable parent, a caller
    // that allows NSArray also admits NSMutableArray.
    static const QHash<QString, QStringList> classes = {
        {QStringLiteral("NSArray"), {QStringLiteral("NSArray"), NSObjectClass}},
        {QStringLiteral("NSMutableArray"), {QStringLiteral("NSMutableArray"), QStringLiteral("NSArray"), NSObjectClass}},
        {QStringLiteral("NSDictionary"), {QStringLiteral("NSDictionary"), NSObjectClass}},
        {QStringLiteral("NSMutableDictionary"),
         {QStringLiteral("NSMutableDictionary"), QStringLiteral("NSDictionary"), NSObjectClass}},
        {NSStringClass, {NSStringClass, NSObjectClass}},
        {QStringLiteral("NSMutableString"), {QStringLiteral("NSMutableString"), NSStringClass, NSObjectClass}},
        {NSDataClass, {NSDataClass, NSObjectClass}},
        {QStringLiteral("NSMutableData"), {QStringLiteral("NSMutableData"), NSDataClass, NSObjectClass}},
        {NSNumberClass, {NSNumberClass, QStringLiteral("NSValue"), NSObjectClass}},
        {QStringLiteral("NSValue"), {QStringLiteral("NSValue"), NSObjectClass}},
        {QStringLiteral("NSURL"), {QStringLiteral("NSURL"), NSObjectClass}},
        {NSNullClass, {NSNullClass, NSObjectClass}},
    };
    return classes;
}

// By pointer and length: the copying getter asserts (aborts) on a string with a NUL inside.
QString stringOf(plist_t node)
{
    uint64_t length = 0;
    // The pointer belongs to the tree; fromUtf8 makes a copy, so the string stays valid after the
    // tree is freed.
    const char *text = plist_get_string_ptr(node, &length);
    if (!text || length > uint64_t(std::numeric_limits<qsizetype>::max()))
        return QString();
    return QString::fromUtf8(text, qsizetype(length));
}

// Integers are stored as 64-bit patterns; the format's negatives come back as large unsigned.
qint64 integerOf(plist_t node)
{
    // 18446744073709551615 converts back to -1. The initial 0 is the answer when the getter sets
    // nothing.
    uint64_t value = 0;
    plist_get_uint_val(node, &value);
    return qint64(value);
}

double realOf(plist_t node)
{
    double value = 0;
    plist_get_real_val(node, &value);
    return value;
}

bool boolOf(plist_t node)
{
    uint8_t value = 0;
    plist_get_bool_val(node, &value);
    return value != 0;
}

quint64 uidOf(plist_t node)
{
    uint64_t value = 0;
    plist_get_uid_val(node, &value);
    return value;
}

// Ready-made class lists for members whose type is fixed. They have to stand below the names they
// copy, since globals in one file are initialised from top to bottom.
const QStringList NSStringClasses{NSStringClass};
const QStringList NSDataClasses{NSDataClass};
const QStringList NSURLClasses{QStringLiteral("NSURL")};

// Dictionary lookups take UTF-8 keys; ours are ASCII and short, so they are spelled out on the
// stack instead of converted into a new allocation each time.
template <typename F>
auto withUtf8Key(const QString &key, F f)
{
    // Keys of up to 127 characters fit with their terminator. The pointer passed to `f` is good
    // for the duration of that call, so `f` must not keep it.
    char buffer[128];
    const qsizetype size = key.size();
    if (size < qsizetype(sizeof buffer)) {
        const QChar *units = key.constData();
        qsizetype i = 0;
        // Stops at a non-ASCII character or an embedded NUL; `i` then falls short of `size` and
        // the converting path below takes over.
        for (; i < size && units[i].unicode() < 0x80 && units[i].unicode() != 0; ++i)
            buffer[i] = char(units[i].unicode());
        if (i == size) {
            buffer[size] = '\0';
            return f(buffer);
        }
    }
    return f(key.toUtf8().constData());
}

VTError corruptError(const QString &reason)
{
    QVariantMap info{
        {VTError::LocalizedDescriptionKey,
         QStringLiteral("The data couldn\u2019t be read because it isn\u2019t in the correct format.")},
        {VTError::LocalizedFailureReasonKey, reason},
    };
    return VTError(VTCocoaErrorDomain, VTCoderReadCorruptError, info);
}

} // namespace

VTKeyedUnarchiver::VTKeyedUnarchiver(const QByteArray &data) : VTKeyedUnarchiver(data, Limits{})
{
}

namespace {

VTPlist::BinaryLimits plistLimits(const VTKeyedUnarchiver::Limits &limits)
{
    // Turns the reader's own limits into those of the property-list check, so both constructor and
    // tooLargeToRead judge the data by the same measure.
    VTPlist::BinaryLimits plist;
    // An archive is flat: the root, the object table, an object, a member list.
    plist.maxDepth = 16;
    plist.budget = limits.budget;
    return plist;
}

// The reason is the property list's measure ("Reading it would take 1.3 GB of memory or more, ...").
VTError tooLargeError(const QString &reason)
{
    QVariantMap info{
        {VTError::LocalizedDescriptionKey, QStringLiteral("The archive is too large to read.")},
        {VTError::LocalizedFailureReasonKey, reason},
    };
    return VTError(VTCocoaErrorDomain, VTFileReadTooLargeError, info);
}

} // namespace

VTError VTKeyedUnarchiver::tooLargeToRead(const QByteArray &data)
{
    return tooLargeToRead(data, Limits{});
}

VTError VTKeyedUnarchiver::tooLargeToRead(const QByteArray &data, const Limits &limits)
{
    QString why;
    VTPlist::ShapeFault fault = VTPlist::ShapeFault::Malformed;
    // An error comes back solely for data over the limits. Malformed data gives a null error just
    // as acceptable data does, so a null answer does not mean that the archive can be read; the
    // constructor reports the other faults.
    if (VTPlist::checkBinaryShape(data, plistLimits(limits), &why, &fault) || fault != VTPlist::ShapeFault::OverLimits)
        return VTError();
    return tooLargeError(why);
}

VTKeyedUnarchiver::VTKeyedUnarchiver(const QByteArray &data, const Limits &limits) : m_limits(limits)
{
    QString why;
    VTPlist::ShapeFault fault = VTPlist::ShapeFault::Malformed;
    VTPlist::Unfolding unfolding;
    // `root` owns the tree until it is released at the end of the constructor, so the early
    // returns below free it by themselves.
    VTPlistPtr root = VTPlist::fromBinaryChecked(data, plistLimits(m_limits), &why, &fault, &unfolding);
    if (!root) {
        // Being too large gets an error code of its own, so a caller can tell it from a damaged
        // file.
        if (fault == VTPlist::ShapeFault::OverLimits)
            failWithError(tooLargeError(why));
        else
            failWithReason(QStringLiteral("Not a keyed archive: %1.").arg(why));
        return;
    }
    // Writing unfolds every shared collection again, so a gallery is not taken in that could not
    // be saved within the same budget.
    m_maxValues = std::min(VTPlist::SharingRatio * unfolding.nodeBound(), m_limits.budget / VTPlist::ParsedNodeBytes);
    plist_t dict = static_cast<plist_t>(root.get());
    if (plist_get_node_type(dict) != PLIST_DICT) {
        failWithReason(QStringLiteral("Not a keyed archive: the property list is not a dictionary."));
        return;
    }
    plist_t archiver = plist_dict_get_item(dict, "$archiver");
    plist_t version = plist_dict_get_item(dict, "$version");
    plist_t top = plist_dict_get_item(dict, "$top");
    plist_t objects = plist_dict_get_item(dict, "$objects");
    // Each part is tested for presence before its type, and for its type before its content,
    // because the getters need a node of the right kind. Of "$version" the type is checked and not
    // the number.
    if (!archiver || plist_get_node_type(archiver) != PLIST_STRING || stringOf(archiver) != QLatin1String("NSKeyedArchiver")
        || !version || plist_get_node_type(version) != PLIST_UINT || !top || plist_get_node_type(top) != PLIST_DICT
        || !objects || plist_get_node_type(objects) != PLIST_ARRAY) {
        failWithReason(QStringLiteral("Not a keyed archive: the archive header is missing or damaged."));
        return;
    }
    m_objectCount = plist_array_get_size(objects);
    // Even an archive of nothing holds the "$null" marker at index 0, so an empty table is an
    // error.
    if (m_objectCount == 0) {
        failWithReason(QStringLiteral("The archive's object table is empty."));
        return;
    }
    // Direct pointers to the table's nodes, so that a UID becomes a plain index. The tree keeps
    // ownership of them.
    m_objects = VTPlist::arrayItems(objects);
    // UIDs are checked against m_objectCount before they index m_objects, so the two sizes have to
    // agree.
    if (m_objects.size() != m_objectCount) {
        m_objects.clear();
        failWithReason(QStringLiteral("Not a keyed archive: the archive header is missing or damaged."));
        return;
    }
    // One slot per object: 0 means not yet read, and any other number is the object's position in
    // m_entries plus 1.
    m_entryOf.assign(m_objectCount, 0);
    // Ownership passes to this object once the checks have succeeded. After a failure above,
    // m_root stays null and the destructor has nothing to free.
    m_root = VTPlist::release(root);
    m_frames.push_back(Frame{top, 0, true});
}

VTKeyedUnarchiver::~VTKeyedUnarchiver()
{
    if (!m_root)
        return;
    // Copied to a local because the worker may run after this object has gone; the lambda must not
    // capture `this`.
    plist_t root = static_cast<plist_t>(m_root);
    // A gallery's tree is hundreds of thousands of small allocations, and freeing them one by one
    // held up the window that had just read it: the tree is plain C data that nothing else refers
    // to, so a worker frees it. A small archive (a clipboard's, a theme's settings) is freed at
    // once, and so is any when no thread can be had.
    if (m_objectCount < 10'000 || !VTWorkerThreads::start([root] { plist_free(root); }))
        plist_free(root);
}

void VTKeyedUnarchiver::failWithError(const VTError &error)
{
    // The first error wins, as later ones tend to follow from it. A null error is replaced by a
    // general one, so that a failure is recorded even when the reporter gave no details.
    if (m_error.isNull())
        m_error = error.isNull() ? corruptError(QStringLiteral("An object refused its data.")) : error;
}

void VTKeyedUnarchiver::failWithReason(const QString &reason)
{
    failWithError(corruptError(reason));
}

void *VTKeyedUnarchiver::lookup(const QString &key) const
{
    // After a failure keys count as absent, so an object that goes on decoding gets zeros and
    // empty values until it returns.
    if (hasFailed() || m_frames.empty())
        return nullptr;
    plist_t dict = static_cast<plist_t>(m_frames.back().dict);
    // The node belongs to the tree and is handed out as void*, so callers must not free it.
    return withUtf8Key(key, [dict](const char *utf8) { return static_cast<void *>(plist_dict_get_item(dict, utf8)); });
}

QList<QByteArray> VTKeyedUnarchiver::dataOfObjectsOfClass(const QString &className, const QString &key) const
{
    // Works on the raw table: no object is built, no class list applies, and the frames and
    // entries used by decoding stay untouched.
    QList<QByteArray> found;
    if (hasFailed())
        return found;
    // Whether each class record met names `className`, by its place in the object table.
    QHash<quint64, bool> isWanted;
    // The class name is compared once per class record and then remembered by UID. The match is
    // exact, so objects of derived classes are not found.
    const auto wanted = [&](quint64 classUid) {
        auto known = isWanted.constFind(classUid);
        if (known != isWanted.cend())
            return known.value();
        // UID 0 is the "$null" marker and cannot be a class record; larger numbers are checked
        // against the table before use.
        plist_t record = classUid > 0 && classUid < m_objectCount ? static_cast<plist_t>(m_objects[classUid]) : nullptr;
        plist_t name = record && plist_get_node_type(record) == PLIST_DICT ? plist_dict_get_item(record, "$classname")
                                                                            : nullptr;
        const bool matches = name && plist_get_node_type(name) == PLIST_STRING && stringOf(name) == className;
        isWanted.insert(classUid, matches);
        return matches;
    };
    withUtf8Key(key, [&](const char *utf8Key) {
        for (void *object : m_objects) {
            plist_t dict = static_cast<plist_t>(object);
            if (plist_get_node_type(dict) != PLIST_DICT)
                continue;
            plist_t classRef = plist_dict_get_item(dict, "$class");
            if (!classRef || plist_get_node_type(classRef) != PLIST_UID || !wanted(uidOf(classRef)))
                continue;
            plist_t ref = plist_dict_get_item(dict, utf8Key);
            // A missing key, or a value stored in place, becomes UID 0 and is skipped, as are
            // references to anything but data.
            const quint64 uid = ref && plist_get_node_type(ref) == PLIST_UID ? uidOf(ref) : 0;
            plist_t value = uid > 0 && uid < m_objectCount ? static_cast<plist_t>(m_objects[uid]) : nullptr;
            uint64_t length = 0;
            const char *bytes = value && plist_get_node_type(value) == PLIST_DATA ? plist_get_data_ptr(value, &length)
                                                                                 : nullptr;
            // QByteArray copies the bytes, so the result does not depend on the tree.
            if (bytes)
                found.append(QByteArray(bytes, qsizetype(length)));
        }
        return 0;
    });
    return found;
}

bool VTKeyedUnarchiver::containsValueForKey(const QString &key) const
{
    // A key that holds nil counts as present, because its UID 0 is still a node in the dictionary.
    return lookup(key) != nullptr;
}

// A scalar stored inline, or (leniently) one hop through a reference into the object table.
void *VTKeyedUnarchiver::scalarNode(const QString &key)
{
    plist_t node = static_cast<plist_t>(lookup(key));
    // Just one hop is made. A table entry that is itself a UID comes back as such, and the typed
    // readers answer their default for it.
    if (node && plist_get_node_type(node) == PLIST_UID) {
        const quint64 uid = uidOf(node);
        // Nil and out-of-range references read as a missing scalar and do not fail the archive,
        // unlike in decodeUid.
        if (uid == 0 || uid >= m_objectCount)
            return nullptr;
        node = static_cast<plist_t>(m_objects[uid]);
    }
    return node;
}

bool VTKeyedUnarchiver::decodeBool(const QString &key)
{
    plist_t node = static_cast<plist_t>(scalarNode(key));
    if (!node)
        return false;
    // Numbers count as true when not zero, so 2 and 0.5 both give true. A string or another type
    // gives false without a failure.
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN:
        return boolOf(node);
    case PLIST_UINT:
        return integerOf(node) != 0;
    case PLIST_REAL:
        return realOf(node) != 0;
    default:
        return false;
    }
}

qint64 VTKeyedUnarchiver::decodeInt64(const QString &key)
{
    plist_t node = static_cast<plist_t>(scalarNode(key));
    if (!node)
        return 0;
    switch (plist_get_node_type(node)) {
    case PLIST_UINT:
        return integerOf(node);
    case PLIST_BOOLEAN:
        return boolOf(node) ? 1 : 0;
    case PLIST_REAL: {
        const double value = realOf(node);
        // Out of range (or NaN) has no integer value; clamp instead of undefined behaviour.
        if (std::isnan(value))
            return 0;
        // As a double this constant rounds up to 9223372036854775808, one more than the largest
        // qint64, so equality has to be caught too: converting that value would be undefined.
        if (value >= 9223372036854775807.0)
            return std::numeric_limits<qint64>::max();
        // This bound is exact as a double and is itself the smallest qint64.
        if (value <= -9223372036854775808.0)
            return std::numeric_limits<qint64>::min();
        // The fraction is cut off toward zero: 2.9 gives 2 and -2.9 gives -2.
        return qint64(value);
    }
    default:
        return 0;
    }
}

qint32 VTKeyedUnarchiver::decodeInt32(const QString &key)
{
    const qint64 value = decodeInt64(key);
    // Clamped instead of cut to the low 32 bits: 3000000000 gives 2147483647, where a plain
    // conversion would give a negative number.
    return qint32(std::clamp<qint64>(value, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()));
}

double VTKeyedUnarchiver::decodeDouble(const QString &key)
{
    plist_t node = static_cast<plist_t>(scalarNode(key));
    if (!node)
        return 0;
    switch (plist_get_node_type(node)) {
    case PLIST_REAL:
        return realOf(node);
    case PLIST_UINT:
        // Goes through the signed form, so a stored -1 gives -1.0 and not about 1.8e19. Above 2^53
        // the result is rounded to the nearest double.
        return double(integerOf(node));
    case PLIST_BOOLEAN:
        return boolOf(node) ? 1 : 0;
    default:
        return 0;
    }
}

float VTKeyedUnarchiver::decodeFloat(const QString &key)
{
    // A float that was widened to a double for storage comes back unchanged, since the widening
    // was exact.
    return float(decodeDouble(key));
}

QPointF VTKeyedUnarchiver::decodePoint(const QString &key)
{
    plist_t node = static_cast<plist_t>(scalarNode(key));
    // The archiver stores geometry as text in the object table, so scalarNode's hop through the
    // UID is the usual path here. Any other type gives the default point.
    return node && plist_get_node_type(node) == PLIST_STRING ? VTPointFromString(stringOf(node)) : QPointF();
}

QSizeF VTKeyedUnarchiver::decodeSize(const QString &key)
{
    plist_t node = static_cast<plist_t>(scalarNode(key));
    // The default QSizeF is -1 by -1, not 0 by 0, so a missing size comes back as an invalid one.
    return node && plist_get_node_type(node) == PLIST_STRING ? VTSizeFromString(stringOf(node)) : QSizeF();
}

QRectF VTKeyedUnarchiver::decodeRect(const QString &key)
{
    plist_t node = static_cast<plist_t>(scalarNode(key));
    return node && plist_get_node_type(node) == PLIST_STRING ? VTRectFromString(stringOf(node)) : QRectF();
}

const QStringList &VTKeyedUnarchiver::valueClasses()
{
    // The classes that plain values are made of. NSObject is left out on purpose of scope: naming
    // it would admit each class whose hierarchy ends there.
    static const QStringList classes = {NSStringClass, NSNumberClass, NSDataClass,
                                        QStringLiteral("NSArray"), QStringLiteral("NSDictionary"),
                                        QStringLiteral("NSURL"), QStringLiteral("NSValue"), NSNullClass};
    return classes;
}

QVariant VTKeyedUnarchiver::decodeObjectOfClasses(const QString &key, const QStringList &classes)
{
    void *node = lookup(key);
    // A missing key gives no value and no failure; an object of a class outside the list fails the
    // whole archive.
    if (!node)
        return {};
    return decodeReference(node, classes);
}

QVariant VTKeyedUnarchiver::decodeObjectForKey(const QString &key)
{
    return decodeObjectOfClasses(key, valueClasses());
}

QVariant VTKeyedUnarchiver::genericObject(const QStringList &classes, bool acceptRootKey)
{
    if (hasFailed() || m_frames.empty())
        return {};
    // This reference is good until decodeReference runs: a factory called from there pushes
    // frames, and m_frames may move its elements.
    Frame &frame = m_frames.back();
    // The counter advances even when the key is missing. Successive calls in one frame ask for
    // "$0", "$1" and so on, in the order the archiver numbered them.
    const QString key = QStringLiteral("$%1").arg(frame.nextGenericKey++);
    void *node = lookup(key);
    // Archives made by archivedDataWithRootObject have "root" and no "$0". The fallback is limited
    // to the top frame, so a nested object's own "root" key is not mistaken for it.
    if (!node && acceptRootKey && frame.top)
        node = lookup(QStringLiteral("root"));
    if (!node)
        return {};
    return decodeReference(node, classes);
}

QVariant VTKeyedUnarchiver::decodeObject(const QStringList &classes)
{
    return genericObject(classes, false);
}

QVariant VTKeyedUnarchiver::decodeRootObject(const QStringList &classes)
{
    return genericObject(classes, true);
}

QVariant VTKeyedUnarchiver::decodeReference(void *uidNode, const QStringList &allowed)
{
    plist_t node = static_cast<plist_t>(uidNode);
    // The archiver writes objects as UIDs, so any other node under an object key is treated as
    // damage.
    if (plist_get_node_type(node) != PLIST_UID) {
        failWithReason(QStringLiteral("An object is stored in place instead of by reference."));
        return {};
    }
    // With nullptr for usage, what is read here is not added to a surrounding collection's count:
    // an object that a factory reads through keys starts a count of its own.
    const QVariant value = decodeUid(uidOf(node), allowed, nullptr);
    return hasFailed() ? QVariant() : value;
}

QStringList VTKeyedUnarchiver::hierarchyOf(const QString &className) const
{
    const auto &builtIn = builtInClasses();
    // The built-in table is asked first, so registering a class under one of its names does not
    // change that class's hierarchy.
    auto it = builtIn.constFind(className);
    if (it != builtIn.cend())
        return it.value();
    // Asked for every object read: the registry's answer is kept rather than looked up under its lock.
    auto known = m_hierarchies.constFind(className);
    if (known != m_hierarchies.cend())
        return known.value();
    // A class the registry does not know gets a hierarchy of just itself, so it is admitted when
    // the caller lists exactly that name. This const method writes the cache, so concurrent calls
    // on one unarchiver need outside locking.
    VTCodingRegistry::Entry entry;
    const QStringList hierarchy = VTCodingRegistry::lookup(className, &entry) ? entry.classHierarchy
                                                                              : QStringList{className};
    m_hierarchies.insert(className, hierarchy);
    return hierarchy;
}

bool VTKeyedUnarchiver::admitted(const QString &className, const QStringList &allowed) const
{
    // NSNull passes whatever the list says, because collections use it for "no value". Code that
    // needs a certain type therefore checks the result again.
    if (className == NSNullClass)
        return true;
    // One matching ancestor is enough: NSMutableArray is admitted when the list holds NSArray.
    for (const QString &name : hierarchyOf(className))
        if (allowed.contains(name))
            return true;
    return false;
}

const VTKeyedUnarchiver::ClassRecord *VTKeyedUnarchiver::classOfObject(void *dict)
{
    plist_t classRef = plist_dict_get_item(static_cast<plist_t>(dict), "$class");
    if (!classRef || plist_get_node_type(classRef) != PLIST_UID) {
        failWithReason(QStringLiteral("An object has no class."));
        return nullptr;
    }
    const quint64 uid = uidOf(classRef);
    // Objects of one class share a record, so the name is read and looked up for the first of
    // them. Failures are not stored, as they end the decoding anyway.
    if (auto known = m_classes.constFind(uid); known != m_classes.cend())
        return known->get();
    plist_t classDict = uid > 0 && uid < m_objectCount
                            ? static_cast<plist_t>(m_objects[uid])
                            : nullptr;
    plist_t name = classDict && plist_get_node_type(classDict) == PLIST_DICT
                       ? plist_dict_get_item(classDict, "$classname")
                       : nullptr;
    if (!name || plist_get_node_type(name) != PLIST_STRING) {
        failWithReason(QStringLiteral("An object's class record is missing or damaged."));
        return nullptr;
    }
    auto record = std::make_shared<ClassRecord>();
    record->name = stringOf(name);
    // The hierarchy comes from this program's own tables. The "$classes" list in the file is not
    // consulted, so an archive cannot claim a parent class to get past admitted().
    record->hierarchy = hierarchyOf(record->name);
    record->builtIn = builtInClasses().contains(record->name);
    VTCodingRegistry::Entry entry;
    // The factory is fetched along with the name, so later objects of the class need no further
    // registry lookup.
    if (!record->builtIn && VTCodingRegistry::lookup(record->name, &entry)) {
        record->registered = true;
        record->factory = std::move(entry.factory);
    }
    // Held by a shared pointer: a record stays where it is while others are added.
    return m_classes.insert(uid, std::move(record)).value().get();
}

// A collection that holds the same member many times is read once, but whoever walks or writes
// it again meets every copy. Each value of a collection is a reference of the file's own, unless
// the file shares the collection: it may unfold into the parsed tree's nodes times the ratio the
// property list's sharing is held to.
bool VTKeyedUnarchiver::addUsage(Usage *into, const Usage &part)
{
    // Merges class names without repeats. The lambda returns true throughout so that the walk
    // covers the whole list.
    part.allClasses([into](const QString &name) {
        if (name != into->ownClass && !into->memberClasses.contains(name))
            into->memberClasses.append(name);
        return true;
    });
    // With a list of 10 strings worth 11 values, an outer list holding it 10 times comes to 1 +
    // 110 = 111, although the inner one is read once.
    into->values += part.values;
    if (into->values > m_maxValues) {
        failWithReason(QStringLiteral("The archive's collections unfold into too many values."));
        return false;
    }
    return true;
}

QVariant VTKeyedUnarchiver::decodeUid(quint64 uid, const QStringList &allowed, Usage *used)
{
    // Nil is accepted under any class list and adds nothing to the usage.
    if (hasFailed() || uid == 0)
        return {};
    if (uid >= m_objectCount) {
        failWithReason(QStringLiteral("An object reference is out of range."));
        return {};
    }
    if (const quint32 place = m_entryOf[uid]; place != 0) {
        // The pointer holds because nothing in this branch adds to m_entries.
        const Entry *known = &m_entries[place - 1];
        // Unfinished means that its decodeInstance is still on the call stack, so following the
        // reference would not end.
        if (!known->finished) {
            failWithReason(QStringLiteral("An object contains itself."));
            return {};
        }
        // A shared object was admitted once, perhaps under another list; check it again here.
        const bool allAdmitted = known->usage.allClasses([&](const QString &name) {
            if (admitted(name, allowed))
                return true;
            failWithReason(QStringLiteral("The archive holds an object of class %1 where it is not accepted.").arg(name));
            return false;
        });
        if (!allAdmitted)
            return {};
        // The shared value is handed out again without being read, but its full count is charged
        // once more to the collection that refers to it.
        if (used && !addUsage(used, known->usage))
            return {};
        return known->value;
    }

    plist_t node = static_cast<plist_t>(m_objects[uid]);
    QString className;
    const ClassRecord *record = nullptr;
    QVariant value;
    // Plain property-list types map to a built-in class name, so that they pass through the same
    // admission test as dictionary objects. `record` stays null for them.
    switch (plist_get_node_type(node)) {
    case PLIST_STRING: {
        className = NSStringClass;
        value = stringOf(node);
        break;
    }
    case PLIST_UINT:
        className = NSNumberClass;
        value = QVariant::fromValue(integerOf(node));
        break;
    // Reals come back as double whether they were stored with 4 or 8 bytes; decodeFloat is the
    // call that narrows them.
    case PLIST_REAL:
        className = NSNumberClass;
        value = QVariant::fromValue(realOf(node));
        break;
    case PLIST_BOOLEAN:
        className = NSNumberClass;
        value = QVariant::fromValue(boolOf(node));
        break;
    case PLIST_DATA: {
        className = NSDataClass;
        uint64_t length = 0;
        const char *bytes = plist_get_data_ptr(node, &length);
        // A null pointer gives an empty array, whatever length was reported.
        value = QByteArray(bytes, bytes ? qsizetype(length) : 0);
        break;
    }
    case PLIST_DICT:
        record = classOfObject(node);
        if (!record)
            return {};
        className = record->name;
        break;
    default:
        failWithReason(QStringLiteral("The archive's object table holds a value of an unexpected type."));
        return {};
    }

    // The class is tested before the object is made, so the factory of a class that is not
    // accepted does not run.
    if (!admitted(className, allowed)) {
        failWithReason(QStringLiteral("The archive holds an object of class %1 where it is not accepted.").arg(className));
        return {};
    }
    // The value counts itself as 1; decodeInstance adds the members of a collection.
    Usage usage{className, {}, 1};
    // A plain value is made again at each use: keeping it costs more than reading it twice, and
    // it holds nothing that could contain itself.
    if (record) {
        // Nested objects recurse through decodeInstance and back into this method, so the limit
        // bounds the use of the call stack. An object at depth 0 is still read when maxDepth is 1;
        // its child is not.
        if (m_depth >= m_limits.maxDepth) {
            failWithReason(QStringLiteral("The archive's objects are nested too deeply."));
            return {};
        }
        m_entries.push_back(Entry{});
        // The size after adding is the position plus 1, which keeps 0 free for "not read". It is
        // kept as a number because reading the contents adds entries and may move the vector.
        const size_t place = m_entries.size();
        m_entryOf[uid] = quint32(place);
        ++m_depth;
        // The entry is in place and unfinished during this call, which is what the cycle test
        // above relies on.
        value = decodeInstance(node, *record, allowed, &usage);
        --m_depth;
        // The entry stays unfinished after a failure; that does no harm, as decodeUid returns at
        // its first test from then on.
        if (hasFailed())
            return {};
        // From here on, further references to this UID get the stored value, and its recorded
        // classes are tested against their own lists.
        m_entries[place - 1] = Entry{true, value, usage};
    }
    // Charged to the collection once the value is complete, so the count includes what lies below
    // it.
    if (used && !addUsage(used, usage))
        return {};
    return value;
}

namespace {

// The UIDs of an array stored under `key` of `dict`; false when present but malformed.
bool uidList(plist_t dict, const char *key, std::vector<quint64> &out)
{
    out.clear();
    plist_t array = plist_dict_get_item(dict, key);
    // A missing key counts as an empty list, so a collection without members may leave it out.
    if (!array)
        return true;
    if (plist_get_node_type(array) != PLIST_ARRAY)
        return false;
    const std::vector<plist_t> items = VTPlist::arrayItems(array);
    out.reserve(qsizetype(items.size()));
    for (plist_t item : items) {
        // Members have to be references; one value stored in place makes the whole list malformed.
        if (plist_get_node_type(item) != PLIST_UID)
            return false;
        out.push_back(uidOf(item));
    }
    return true;
}

} // namespace

QVariant VTKeyedUnarchiver::decodeInstance(void *dictNode, const ClassRecord &record, const QStringList &allowed,
                                           Usage *used)
{
    plist_t dict = static_cast<plist_t>(dictNode);
    const QString &className = record.name;
    // Tests the class or any ancestor, so that the mutable variants share the branches of their
    // parents.
    auto is = [&](const char *name) { return record.hierarchy.contains(QLatin1String(name)); };

    if (className == NSNullClass)
        return VTValue::null();

    // The built-in test keeps a registered class that descends from NSArray out of this branch;
    // such a class is read by its factory further down.
    if (is("NSArray") && record.builtIn) {
        std::vector<quint64> members;
        if (!uidList(dict, "NS.objects", members)) {
            failWithReason(QStringLiteral("An array's member list is damaged."));
            return {};
        }
        QVariantList list;
        list.reserve(qsizetype(members.size()));
        for (quint64 member : members) {
            // A collection cannot hold nil; a nil member can only come from a damaged writer.
            const QVariant item = decodeUid(member, allowed, used);
            // Checked per member because an invalid value alone could also be nil; without it a
            // failed member would be stored as null.
            if (hasFailed())
                return {};
            list.append(VTValue::orNull(item));
        }
        return list;
    }

    if (is("NSDictionary") && record.builtIn) {
        std::vector<quint64> keys, objects;
        // Keys and values are matched by position, so lists of different length cannot be paired.
        if (!uidList(dict, "NS.keys", keys) || !uidList(dict, "NS.objects", objects) || keys.size() != objects.size()) {
            failWithReason(QStringLiteral("A dictionary's keys and values are damaged."));
            return {};
        }
        QVariantMap map;
        for (size_t i = 0; i < keys.size(); ++i) {
            // Keys are not charged to the usage, and they are held to strings whatever the caller
            // allows.
            const QVariant key = decodeUid(keys[i], NSStringClasses, nullptr);
            if (hasFailed())
                return {};
            // Catches what the class list lets through: nil, which is an invalid value, and
            // NSNull, which is admitted everywhere.
            if (key.metaType().id() != QMetaType::QString) {
                failWithReason(QStringLiteral("A dictionary has a key that is not a string."));
                return {};
            }
            const QVariant item = decodeUid(objects[i], allowed, used);
            if (hasFailed())
                return {};
            // When a key occurs twice, the later value replaces the earlier one.
            map.insert(key.toString(), VTValue::orNull(item));
        }
        return map;
    }

    // Reads a string member by reference. A missing key succeeds and leaves `out` as it was, nil
    // gives an empty string, and any other type fails; the caller words the error.
    auto stringMember = [&](const char *key, QString *out) {
        plist_t ref = plist_dict_get_item(dict, key);
        if (!ref)
            return true;
        if (plist_get_node_type(ref) != PLIST_UID)
            return false;
        const QVariant text = decodeUid(uidOf(ref), NSStringClasses, nullptr);
        if (hasFailed() || (text.isValid() && text.metaType().id() != QMetaType::QString))
            return false;
        *out = text.toString();
        return true;
    };

    if (is("NSString")) {
        QString text;
        plist_t inlineText = plist_dict_get_item(dict, "NS.string");
        // The text may sit directly in the record or be referred to by UID; stringMember accepts
        // just the second form, so the first is handled here.
        if (inlineText && plist_get_node_type(inlineText) == PLIST_STRING)
            return stringOf(inlineText);
        if (!stringMember("NS.string", &text)) {
            failWithReason(QStringLiteral("A string object is damaged."));
            return {};
        }
        return text;
    }

    if (is("NSData")) {
        plist_t bytes = plist_dict_get_item(dict, "NS.data");
        // As with strings, the bytes may be in place or referred to; both forms give a QByteArray.
        if (bytes && plist_get_node_type(bytes) == PLIST_DATA) {
            uint64_t length = 0;
            const char *raw = plist_get_data_ptr(bytes, &length);
            return QByteArray(raw, raw ? qsizetype(length) : 0);
        }
        if (bytes && plist_get_node_type(bytes) == PLIST_UID) {
            const QVariant result = decodeUid(uidOf(bytes), NSDataClasses, nullptr);
            // A nil reference is read as empty data. The type is tested because NSNull gets past
            // the class list.
            if (!hasFailed() && (!result.isValid() || result.metaType().id() == QMetaType::QByteArray))
                return result.isValid() ? result : QVariant(QByteArray());
        }
        failWithReason(QStringLiteral("A data object is damaged."));
        return {};
    }

    if (className == QLatin1String("NSURL")) {
        plist_t base = plist_dict_get_item(dict, "NS.base");
        if (base && plist_get_node_type(base) == PLIST_UID) {
            // The base is checked but not used: it names the folder on the machine that wrote
            // the file. Readers rebuild relative URLs against their own folder.
            decodeUid(uidOf(base), NSURLClasses, nullptr);
        } else if (base) {
            failWithReason(QStringLiteral("A URL's base is damaged."));
            return {};
        }
        QString relative;
        // hasFailed covers a failure while the base was being checked. Its error was recorded
        // first, so the more general one given here does not replace it.
        if (hasFailed() || !stringMember("NS.relative", &relative)) {
            failWithReason(QStringLiteral("A URL object is damaged."));
            return {};
        }
        // Text that does not parse as a strict URL gives no value and does not fail the archive,
        // so one bad link leaves the rest readable.
        const QUrl url(relative, QUrl::StrictMode);
        return url.isValid() ? QVariant(url) : QVariant();
    }

    if (className == QLatin1String("NSValue")) {
        plist_t special = plist_dict_get_item(dict, "NS.special");
        // The numbers match those written by the archiver's valueObject calls: 1 for a point, 2
        // for a size and 3 for a rectangle. A missing or mistyped field becomes 0 and ends in the
        // default case.
        const qint64 kind = special && plist_get_node_type(special) == PLIST_UINT ? integerOf(special) : 0;
        QString text;
        switch (kind) {
        case 1:
            if (stringMember("NS.pointval", &text))
                return QVariant(VTPointFromString(text));
            // Leaving the switch means that the text member was of the wrong type, and leads to
            // the failure below it.
            break;
        case 2:
            if (stringMember("NS.sizeval", &text))
                return QVariant(VTSizeFromString(text));
            break;
        case 3:
            if (stringMember("NS.rectval", &text))
                return QVariant(VTRectFromString(text));
            break;
        default:
            return {}; // a boxed value of a kind this program never stores
        }
        failWithReason(QStringLiteral("A boxed value is damaged."));
        return {};
    }

    // Numbers are plain property-list values in the table and are handled in decodeUid, so a
    // dictionary that claims this class is refused.
    if (className == NSNumberClass) {
        failWithReason(QStringLiteral("A number is stored as an object record."));
        return {};
    }

    // Reached when the caller's list names a class that the registry does not know: admission
    // passes by name, but there is no factory to build it.
    if (!record.registered) {
        failWithReason(QStringLiteral("The archive holds an object of the unknown class %1.").arg(className));
        return {};
    }
    // Makes this object's dictionary the one that lookups read while the factory runs, with
    // unkeyed items counted from $0 again. The class list is not passed on: the factory names what
    // it accepts for its own members.
    m_frames.push_back(Frame{dict, 0, false});
    VTCodingPtr object;
    // An exception becomes an ordinary failure of the archive, so the frame below is still popped
    // and callers have one way to learn of errors.
    try {
        object = record.factory(*this);
    } catch (const std::exception &e) {
        failWithReason(QStringLiteral("An object of class %1 could not be read: %2").arg(className, QString::fromUtf8(e.what())));
    }
    m_frames.pop_back();
    // The factory may return an object although one of its reads failed; such a half-filled object
    // is dropped here.
    if (hasFailed())
        return {};
    return VTCodingValue::fromObject(object);
}

QVariant VTKeyedUnarchiver::unarchivedObjectOfClasses(const QStringList &classes, const QByteArray &data, VTError *error)
{
    VTKeyedUnarchiver unarchiver(data);
    // Accepts an archive whose root is under "$0" as well as one that uses "root".
    const QVariant value = unarchiver.decodeRootObject(classes);
    // Nil as the root also gives an empty value, so failure is judged by hasFailed and not by the
    // result. A bad header shows up here too, because the constructor records its error instead of
    // throwing.
    if (unarchiver.hasFailed()) {
        VTError::assign(error, unarchiver.error());
        return {};
    }
    return value;
}
