/*
 * Turns a graph of values and objects into a keyed archive held as a property-list tree. Encode
 * calls write into the dictionary of the innermost frame: numbers and booleans go in directly,
 * while other values are appended to m_objects and stored as their position there, the UID. A
 * coding object gets a frame of its own while it encodes itself, so its calls come back in through
 * the same methods. Finishing assembles the root around the table and moves the tree out, after
 * which encode calls add nothing to the archive.
 */
#include "platform/VTKeyedArchiver.h"

#include "platform/VTGeometryStrings.h"
#include "platform/VTValue.h"

#include <QDebug>
#include <QUrl>

namespace {

const QString NSArrayClass = QStringLiteral("NSArray");
const QString NSDictionaryClass = QStringLiteral("NSDictionary");
const QString NSObjectClass = QStringLiteral("NSObject");

} // namespace

VTKeyedArchiver::VTKeyedArchiver()
{
    // This marker takes position 0, which is why the methods below return 0 as the UID of nil.
    m_objects.push_back(m_tree.addString(u"$null"));
    // The bottom frame collects the top-level keys and stays in place until the end:
    // finishEncodingUnwritten takes its dictionary as "$top".
    m_frames.push_back({m_tree.addDict(), 0});
}

VTKeyedArchiver::~VTKeyedArchiver() = default;

VTPlistTree::Key VTKeyedArchiver::keyFor(const QString &key)
{
    // Key names repeat from object to object, so the tree's key is made once per distinct name and
    // reused.
    auto it = m_keys.constFind(key);
    if (it == m_keys.cend())
        it = m_keys.insert(key, m_tree.key(key));
    return it.value();
}

VTPlistTree::Key VTKeyedArchiver::genericKey(int number)
{
    // Fills the list up to the number asked for: with an empty list, 2 creates $0, $1 and $2,
    // which keeps position and name in step.
    while (int(m_genericKeys.size()) <= number)
        m_genericKeys.push_back(m_tree.key(QStringLiteral("$%1").arg(qulonglong(m_genericKeys.size()))));
    return m_genericKeys[size_t(number)];
}

void VTKeyedArchiver::setInline(const QString &key, Node node)
{
    // After finishing, the call is dropped: m_tree is then a new tree, to which the frame's
    // dictionary and the cached keys do not belong.
    if (!m_finished)
        m_tree.setItem(m_frames.back().dict, keyFor(key), node);
}

void VTKeyedArchiver::encodeObject(const QVariant &object, const QString &key)
{
    if (m_finished)
        return;
    // The object is written before its key is set. Nested objects push and pop frames of their own
    // meanwhile, so setInline finds this frame innermost again.
    const quint64 uid = objectReference(object);
    setInline(key, m_tree.addUid(uid));
}

void VTKeyedArchiver::encodeObject(const VTCodingPtr &object, const QString &key)
{
    encodeObject(VTCodingValue::fromObject(object), key);
}

void VTKeyedArchiver::encodeObject(const QVariant &object)
{
    if (m_finished)
        return;
    // The number is taken first and copied out: nested encoding can grow m_frames, which would
    // leave a reference to the frame dangling. Nil uses up a number too, stored as UID 0, so a
    // reader that counts along stays in step.
    const int number = m_frames.back().nextGenericKey++;
    const quint64 uid = objectReference(object);
    m_tree.setItem(m_frames.back().dict, genericKey(number), m_tree.addUid(uid));
}

void VTKeyedArchiver::encodeBool(bool value, const QString &key)
{
    setInline(key, m_tree.addBool(value));
}

void VTKeyedArchiver::encodeInt32(qint32 value, const QString &key)
{
    // Widening keeps the sign, so -1 gets the same 64-bit pattern from either method.
    encodeInt64(value, key);
}

void VTKeyedArchiver::encodeInt64(qint64 value, const QString &key)
{
    // libplist keeps integers as 64-bit patterns; a negative value is written as a signed 8-byte
    // integer, which is how the format stores negatives.
    setInline(key, m_tree.addInteger(quint64(value)));
}

void VTKeyedArchiver::encodeFloat(float value, const QString &key)
{
    // Every float is exact as a double, so the writer stores it as a 4-byte real.
    setInline(key, m_tree.addReal(double(value)));
}

void VTKeyedArchiver::encodeDouble(double value, const QString &key)
{
    setInline(key, m_tree.addReal(value));
}

// Geometry keys compare by bits, so 0.0 and -0.0 are separate entries although they are equal as
// numbers.
template <typename Format>
quint64 VTKeyedArchiver::geometryReference(const GeometryKey &value, Format format)
{
    // The same few values recur across a gallery: each is written out as text once.
    auto it = m_geometry.constFind(value);
    // `format` runs on a miss alone. Its text then goes through stringReference, so it shares a
    // UID with an equal ordinary string.
    if (it == m_geometry.cend())
        it = m_geometry.insert(value, stringReference(format()));
    return it.value();
}

void VTKeyedArchiver::encodePoint(const QPointF &point, const QString &key)
{
    // The kind letter keeps a point (3, 4) apart from a size of 3 by 4, since both fill the same
    // first two numbers. The finished check has to come here, before geometryReference can add a
    // string to the table.
    if (!m_finished)
        setInline(key, m_tree.addUid(geometryReference({'p', {point.x(), point.y(), 0, 0}},
                                                       [&] { return VTStringFromPoint(point); })));
}

void VTKeyedArchiver::encodeSize(const QSizeF &size, const QString &key)
{
    if (!m_finished)
        setInline(key, m_tree.addUid(geometryReference({'s', {size.width(), size.height(), 0, 0}},
                                                       [&] { return VTStringFromSize(size); })));
}

void VTKeyedArchiver::encodeRect(const QRectF &rect, const QString &key)
{
    if (!m_finished)
        setInline(key, m_tree.addUid(geometryReference({'r', {rect.x(), rect.y(), rect.width(), rect.height()}},
                                                       [&] { return VTStringFromRect(rect); })));
}

quint64 VTKeyedArchiver::appendObject(Node node)
{
    // The position is the UID that other objects store, so entries must not be removed or
    // reordered while encoding. The first object after the marker gets 1.
    m_objects.push_back(node);
    return quint64(m_objects.size() - 1);
}

quint64 VTKeyedArchiver::stringReference(const QString &string)
{
    auto it = m_strings.constFind(string);
    if (it != m_strings.cend())
        return it.value();
    const quint64 uid = appendObject(m_tree.addString(string));
    m_strings.insert(string, uid);
    return uid;
}

quint64 VTKeyedArchiver::classReference(const QStringList &hierarchy)
{
    // Records are shared by the most derived name alone, so the hierarchy given on first use
    // stands for later ones.
    auto it = m_classes.constFind(hierarchy.first());
    if (it != m_classes.cend())
        return it.value();
    const Node classes = m_tree.addArray();
    // Class names sit in the record as plain strings, not as UIDs into the table.
    for (const QString &name : hierarchy)
        m_tree.append(classes, m_tree.addString(name));
    const Node dict = m_tree.addDict();
    m_tree.setItem(dict, keyFor(QStringLiteral("$classes")), classes);
    m_tree.setItem(dict, keyFor(QStringLiteral("$classname")), m_tree.addString(hierarchy.first()));
    const quint64 uid = appendObject(dict);
    m_classes.insert(hierarchy.first(), uid);
    return uid;
}

quint64 VTKeyedArchiver::valueObject(const QString &className, int special, const QString &valueKey,
                                     const QString &text)
{
    const Node dict = m_tree.addDict();
    const quint64 uid = appendObject(dict);
    // A `special` of 0 and an empty `valueKey` mean "leave this out". A point becomes NS.special
    // 1, NS.pointval and a class; NSNull gets the class alone.
    if (special)
        m_tree.setItem(dict, keyFor(QStringLiteral("NS.special")), m_tree.addInteger(quint64(special)));
    if (!valueKey.isEmpty())
        m_tree.setItem(dict, keyFor(valueKey), m_tree.addUid(stringReference(text)));
    m_tree.setItem(dict, keyFor(QStringLiteral("$class")), m_tree.addUid(classReference({className, NSObjectClass})));
    return uid;
}

quint64 VTKeyedArchiver::codingObjectReference(const VTCodingPtr &object)
{
    auto it = m_codingObjects.constFind(object.get());
    if (it != m_codingObjects.cend())
        return it.value(); // shared, or refers back to an object still being written
    const Node dict = m_tree.addDict();
    const quint64 uid = appendObject(dict);
    // The UID is recorded before the object encodes itself, so a reference back to it finds the
    // entry and ends there. Otherwise two objects that refer to each other would recurse without
    // end.
    m_codingObjects.insert(object.get(), uid);
    m_writtenObjects.push_back(object);
    // While this frame is innermost, the calls made by encodeWithCoder land in this object's
    // dictionary, with generic keys starting again at $0.
    m_frames.push_back({dict, 0});
    object->encodeWithCoder(*this);
    m_frames.pop_back();
    QStringList hierarchy = object->classHierarchy();
    // classReference uses the first name as both cache key and $classname, so the object's own
    // class must lead: {Base, NSObject} for a Derived becomes {Derived, Base, NSObject}.
    if (hierarchy.isEmpty() || hierarchy.first() != object->className())
        hierarchy.prepend(object->className());
    m_tree.setItem(dict, keyFor(QStringLiteral("$class")), m_tree.addUid(classReference(hierarchy)));
    return uid;
}

quint64 VTKeyedArchiver::objectReference(const QVariant &value)
{
    // A variant that holds a null object pointer is written as nil.
    if (VTCodingValue::holdsObject(value)) {
        const VTCodingPtr object = VTCodingValue::object(value);
        return object ? codingObjectReference(object) : 0;
    }
    // URLs are handled ahead of the switch, which has no case for them. An empty one becomes nil.
    if (value.metaType() == QMetaType::fromType<QUrl>()) {
        const QUrl url = value.toUrl();
        if (url.isEmpty())
            return 0;
        const Node dict = m_tree.addDict();
        const quint64 uid = appendObject(dict);
        // The base is written as nil, and the whole URL goes into NS.relative.
        m_tree.setItem(dict, keyFor(QStringLiteral("NS.base")), m_tree.addUid(0));
        m_tree.setItem(dict, keyFor(QStringLiteral("NS.relative")),
                       m_tree.addUid(stringReference(url.toString(QUrl::FullyEncoded))));
        m_tree.setItem(dict, keyFor(QStringLiteral("$class")),
                       m_tree.addUid(classReference({QStringLiteral("NSURL"), NSObjectClass})));
        return uid;
    }

    switch (VTValue::kindOf(value)) {
    case VTValue::Kind::NoValue:
        return 0;
    case VTValue::Kind::Null:
        return valueObject(QStringLiteral("NSNull"), 0, {}, {});
    case VTValue::Kind::Bool:
        return appendObject(m_tree.addBool(value.toBool()));
    case VTValue::Kind::Integer:
        // Unsigned types skip the signed conversion; the others hand over their two's complement
        // pattern, so -1 is passed on as 18446744073709551615.
        if (value.metaType().id() == QMetaType::ULongLong || value.metaType().id() == QMetaType::ULong)
            return appendObject(m_tree.addInteger(value.toULongLong()));
        return appendObject(m_tree.addInteger(quint64(value.toLongLong())));
    case VTValue::Kind::Float:
        return appendObject(m_tree.addReal(double(value.toFloat())));
    case VTValue::Kind::Double:
        return appendObject(m_tree.addReal(value.toDouble()));
    case VTValue::Kind::String:
        return stringReference(value.toString());
    case VTValue::Kind::Data: {
        const QByteArray bytes = value.toByteArray();
        // Equal bytes share one entry, as strings do. Lists and maps have no such cache and are
        // written out at each use.
        auto it = m_datas.constFind(bytes);
        if (it == m_datas.cend())
            it = m_datas.insert(bytes, appendObject(m_tree.addData(bytes)));
        return it.value();
    }
    case VTValue::Kind::Point:
        return valueObject(QStringLiteral("NSValue"), 1, QStringLiteral("NS.pointval"), VTStringFromPoint(value.toPointF()));
    case VTValue::Kind::Size:
        return valueObject(QStringLiteral("NSValue"), 2, QStringLiteral("NS.sizeval"), VTStringFromSize(value.toSizeF()));
    case VTValue::Kind::Rect:
        return valueObject(QStringLiteral("NSValue"), 3, QStringLiteral("NS.rectval"), VTStringFromRect(value.toRectF()));
    case VTValue::Kind::List: {
        const Node dict = m_tree.addDict();
        // The list takes its UID before its members: for ["a"] in a new archive the list is 1, the
        // string 2 and the class record 3.
        const quint64 uid = appendObject(dict);
        const Node objects = m_tree.addArray();
        m_tree.setItem(dict, keyFor(QStringLiteral("NS.objects")), objects);
        // A collection cannot hold nil; "no value" inside one is stored as the null object.
        for (const QVariant &item : value.toList())
            m_tree.append(objects, m_tree.addUid(objectReference(VTValue::orNull(item))));
        m_tree.setItem(dict, keyFor(QStringLiteral("$class")), m_tree.addUid(classReference({NSArrayClass, NSObjectClass})));
        return uid;
    }
    case VTValue::Kind::Map: {
        const Node dict = m_tree.addDict();
        const quint64 uid = appendObject(dict);
        const Node keys = m_tree.addArray();
        const Node objects = m_tree.addArray();
        m_tree.setItem(dict, keyFor(QStringLiteral("NS.keys")), keys);
        m_tree.setItem(dict, keyFor(QStringLiteral("NS.objects")), objects);
        const QVariantMap map = value.toMap();
        // Keys and values are paired by position in two arrays, so both must be appended in the
        // same pass. QVariantMap iterates in key order, which makes the output order repeatable.
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            m_tree.append(keys, m_tree.addUid(stringReference(it.key())));
            m_tree.append(objects, m_tree.addUid(objectReference(VTValue::orNull(it.value()))));
        }
        m_tree.setItem(dict, keyFor(QStringLiteral("$class")),
                       m_tree.addUid(classReference({NSDictionaryClass, NSObjectClass})));
        return uid;
    }
    case VTValue::Kind::Other:
        break;
    }
    // A kind with no archive form costs just this one reference; the rest of the archive is still
    // written.
    qWarning("VTKeyedArchiver: a %s cannot be archived; written as nil", value.typeName());
    return 0;
}

QByteArray VTKeyedArchiver::finishEncoding()
{
    // The bytes are kept from the first call. Once finishEncodingUnwritten has been called
    // directly, the tree has gone and m_result stays empty.
    if (!m_finished)
        m_result = finishEncodingUnwritten().bytes();
    return m_result;
}

VTEncodedArchive VTKeyedArchiver::finishEncodingUnwritten()
{
    VTEncodedArchive archive;
    // A second call gives an archive still marked empty, whose bytes() is an empty array.
    if (m_finished)
        return archive;
    m_finished = true;
    const Node objects = m_tree.addArray();
    for (Node node : m_objects)
        m_tree.append(objects, node);
    const Node root = m_tree.addDict();
    m_tree.setItem(root, m_tree.key(u"$version"), m_tree.addInteger(100000));
    m_tree.setItem(root, m_tree.key(u"$archiver"), m_tree.addString(u"NSKeyedArchiver"));
    m_tree.setItem(root, m_tree.key(u"$top"), m_frames.front().dict);
    m_tree.setItem(root, m_tree.key(u"$objects"), objects);
    // `root` is a handle into the tree, so the two travel together. The handles in m_objects
    // belong to the moved tree and are dropped; the new tree takes the nodes that later scalar
    // encode calls make before setInline discards them.
    archive.m_tree = std::move(m_tree);
    archive.m_root = root;
    archive.m_empty = false;
    m_tree = VTPlistTree();
    m_objects.clear();
    return archive;
}

QByteArray VTKeyedArchiver::archivedDataWithRootObject(const QVariant &object)
{
    VTKeyedArchiver archiver;
    // Stored under "root" instead of "$0"; decodeRootObject on the reading side falls back to that
    // key.
    archiver.encodeObject(object, QStringLiteral("root"));
    return archiver.finishEncoding();
}
