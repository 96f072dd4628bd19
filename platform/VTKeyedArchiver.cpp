#include "platform/VTKeyedArchiver.h"

#include "platform/VTGeometryStrings.h"
#include "platform/VTPlist.h"
#include "platform/VTValue.h"

#include <QDebug>
#include <QUrl>

// An object being written: its dictionary and the counter of its generic keys.
struct VTKeyedArchiver::Frame {
    plist_t dict = nullptr;
    int nextGenericKey = 0;
};

namespace {

const QString NSArrayClass = QStringLiteral("NSArray");
const QString NSDictionaryClass = QStringLiteral("NSDictionary");
const QString NSObjectClass = QStringLiteral("NSObject");

QByteArray utf8(const QString &text)
{
    return text.toUtf8();
}

} // namespace

VTKeyedArchiver::VTKeyedArchiver()
{
    m_objects.push_back(plist_new_string("$null"));
    m_frames.push_back(new Frame{plist_new_dict(), 0});
}

VTKeyedArchiver::~VTKeyedArchiver()
{
    if (!m_finished) {
        for (void *node : m_objects)
            plist_free(static_cast<plist_t>(node));
        if (!m_frames.empty())
            plist_free(m_frames.front()->dict);
    }
    for (Frame *frame : m_frames)
        delete frame;
}

void VTKeyedArchiver::setInline(const QString &key, void *node)
{
    if (m_finished || m_frames.empty()) {
        plist_free(static_cast<plist_t>(node));
        return;
    }
    plist_dict_set_item(m_frames.back()->dict, utf8(key).constData(), static_cast<plist_t>(node));
}

void VTKeyedArchiver::encodeObject(const QVariant &object, const QString &key)
{
    if (m_finished)
        return;
    const quint64 uid = objectReference(object);
    setInline(key, plist_new_uid(uid));
}

void VTKeyedArchiver::encodeObject(const VTCodingPtr &object, const QString &key)
{
    encodeObject(VTCodingValue::fromObject(object), key);
}

void VTKeyedArchiver::encodeObject(const QVariant &object)
{
    if (m_finished)
        return;
    const QString key = QStringLiteral("$%1").arg(m_frames.back()->nextGenericKey++);
    encodeObject(object, key);
}

void VTKeyedArchiver::encodeBool(bool value, const QString &key)
{
    setInline(key, plist_new_bool(value));
}

void VTKeyedArchiver::encodeInt32(qint32 value, const QString &key)
{
    encodeInt64(value, key);
}

void VTKeyedArchiver::encodeInt64(qint64 value, const QString &key)
{
    // libplist keeps integers as 64-bit patterns; a negative value is written as a signed 8-byte
    // integer, which is how the format stores negatives.
    setInline(key, plist_new_uint(quint64(value)));
}

void VTKeyedArchiver::encodeFloat(float value, const QString &key)
{
    // Every float is exact as a double, so the writer stores it as a 4-byte real.
    setInline(key, plist_new_real(double(value)));
}

void VTKeyedArchiver::encodeDouble(double value, const QString &key)
{
    setInline(key, plist_new_real(value));
}

void VTKeyedArchiver::encodePoint(const QPointF &point, const QString &key)
{
    if (!m_finished)
        setInline(key, plist_new_uid(stringReference(VTStringFromPoint(point))));
}

void VTKeyedArchiver::encodeSize(const QSizeF &size, const QString &key)
{
    if (!m_finished)
        setInline(key, plist_new_uid(stringReference(VTStringFromSize(size))));
}

void VTKeyedArchiver::encodeRect(const QRectF &rect, const QString &key)
{
    if (!m_finished)
        setInline(key, plist_new_uid(stringReference(VTStringFromRect(rect))));
}

quint64 VTKeyedArchiver::appendObject(void *node)
{
    m_objects.push_back(node);
    return quint64(m_objects.size() - 1);
}

quint64 VTKeyedArchiver::stringReference(const QString &string)
{
    auto it = m_strings.constFind(string);
    if (it != m_strings.cend())
        return it.value();
    const quint64 uid = appendObject(plist_new_string(utf8(string).constData()));
    m_strings.insert(string, uid);
    return uid;
}

quint64 VTKeyedArchiver::classReference(const QStringList &hierarchy)
{
    auto it = m_classes.constFind(hierarchy.first());
    if (it != m_classes.cend())
        return it.value();
    plist_t classes = plist_new_array();
    for (const QString &name : hierarchy)
        plist_array_append_item(classes, plist_new_string(utf8(name).constData()));
    plist_t dict = plist_new_dict();
    plist_dict_set_item(dict, "$classes", classes);
    plist_dict_set_item(dict, "$classname", plist_new_string(utf8(hierarchy.first()).constData()));
    const quint64 uid = appendObject(dict);
    m_classes.insert(hierarchy.first(), uid);
    return uid;
}

quint64 VTKeyedArchiver::valueObject(const QString &className, int special, const QString &valueKey,
                                     const QString &text)
{
    plist_t dict = plist_new_dict();
    const quint64 uid = appendObject(dict);
    if (special)
        plist_dict_set_item(dict, "NS.special", plist_new_uint(quint64(special)));
    if (!valueKey.isEmpty())
        plist_dict_set_item(dict, utf8(valueKey).constData(), plist_new_uid(stringReference(text)));
    plist_dict_set_item(dict, "$class", plist_new_uid(classReference({className, NSObjectClass})));
    return uid;
}

quint64 VTKeyedArchiver::codingObjectReference(const VTCodingPtr &object)
{
    auto it = m_codingObjects.constFind(object.get());
    if (it != m_codingObjects.cend())
        return it.value(); // shared, or refers back to an object still being written
    plist_t dict = plist_new_dict();
    const quint64 uid = appendObject(dict);
    m_codingObjects.insert(object.get(), uid);
    m_writtenObjects.push_back(object);
    m_frames.push_back(new Frame{dict, 0});
    object->encodeWithCoder(*this);
    delete m_frames.back();
    m_frames.pop_back();
    QStringList hierarchy = object->classHierarchy();
    if (hierarchy.isEmpty() || hierarchy.first() != object->className())
        hierarchy.prepend(object->className());
    plist_dict_set_item(dict, "$class", plist_new_uid(classReference(hierarchy)));
    return uid;
}

quint64 VTKeyedArchiver::objectReference(const QVariant &value)
{
    if (VTCodingValue::holdsObject(value)) {
        const VTCodingPtr object = VTCodingValue::object(value);
        return object ? codingObjectReference(object) : 0;
    }
    if (value.metaType() == QMetaType::fromType<QUrl>()) {
        const QUrl url = value.toUrl();
        if (url.isEmpty())
            return 0;
        plist_t dict = plist_new_dict();
        const quint64 uid = appendObject(dict);
        plist_dict_set_item(dict, "NS.base", plist_new_uid(0));
        plist_dict_set_item(dict, "NS.relative",
                            plist_new_uid(stringReference(url.toString(QUrl::FullyEncoded))));
        plist_dict_set_item(dict, "$class", plist_new_uid(classReference({QStringLiteral("NSURL"), NSObjectClass})));
        return uid;
    }

    switch (VTValue::kindOf(value)) {
    case VTValue::Kind::NoValue:
        return 0;
    case VTValue::Kind::Null:
        return valueObject(QStringLiteral("NSNull"), 0, {}, {});
    case VTValue::Kind::Bool:
        return appendObject(plist_new_bool(value.toBool()));
    case VTValue::Kind::Integer:
        if (value.metaType().id() == QMetaType::ULongLong || value.metaType().id() == QMetaType::ULong)
            return appendObject(plist_new_uint(value.toULongLong()));
        return appendObject(plist_new_uint(quint64(value.toLongLong())));
    case VTValue::Kind::Float:
        return appendObject(plist_new_real(double(value.toFloat())));
    case VTValue::Kind::Double:
        return appendObject(plist_new_real(value.toDouble()));
    case VTValue::Kind::String:
        return stringReference(value.toString());
    case VTValue::Kind::Data: {
        const QByteArray bytes = value.toByteArray();
        return appendObject(plist_new_data(bytes.constData(), quint64(bytes.size())));
    }
    case VTValue::Kind::Point:
        return valueObject(QStringLiteral("NSValue"), 1, QStringLiteral("NS.pointval"), VTStringFromPoint(value.toPointF()));
    case VTValue::Kind::Size:
        return valueObject(QStringLiteral("NSValue"), 2, QStringLiteral("NS.sizeval"), VTStringFromSize(value.toSizeF()));
    case VTValue::Kind::Rect:
        return valueObject(QStringLiteral("NSValue"), 3, QStringLiteral("NS.rectval"), VTStringFromRect(value.toRectF()));
    case VTValue::Kind::List: {
        plist_t dict = plist_new_dict();
        const quint64 uid = appendObject(dict);
        plist_t objects = plist_new_array();
        plist_dict_set_item(dict, "NS.objects", objects);
        // A collection cannot hold nil; "no value" inside one is stored as the null object.
        for (const QVariant &item : value.toList())
            plist_array_append_item(objects, plist_new_uid(objectReference(VTValue::orNull(item))));
        plist_dict_set_item(dict, "$class", plist_new_uid(classReference({NSArrayClass, NSObjectClass})));
        return uid;
    }
    case VTValue::Kind::Map: {
        plist_t dict = plist_new_dict();
        const quint64 uid = appendObject(dict);
        plist_t keys = plist_new_array();
        plist_t objects = plist_new_array();
        plist_dict_set_item(dict, "NS.keys", keys);
        plist_dict_set_item(dict, "NS.objects", objects);
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            plist_array_append_item(keys, plist_new_uid(stringReference(it.key())));
            plist_array_append_item(objects, plist_new_uid(objectReference(VTValue::orNull(it.value()))));
        }
        plist_dict_set_item(dict, "$class", plist_new_uid(classReference({NSDictionaryClass, NSObjectClass})));
        return uid;
    }
    case VTValue::Kind::Other:
        break;
    }
    qWarning("VTKeyedArchiver: a %s cannot be archived; written as nil", value.typeName());
    return 0;
}

QByteArray VTKeyedArchiver::finishEncoding()
{
    if (m_finished)
        return m_result;
    m_finished = true;
    plist_t objects = plist_new_array();
    for (void *node : m_objects)
        plist_array_append_item(objects, static_cast<plist_t>(node));
    m_objects.clear();
    plist_t root = plist_new_dict();
    plist_dict_set_item(root, "$version", plist_new_uint(100000));
    plist_dict_set_item(root, "$archiver", plist_new_string("NSKeyedArchiver"));
    plist_dict_set_item(root, "$top", m_frames.front()->dict);
    plist_dict_set_item(root, "$objects", objects);
    VTPlistPtr owner(root);
    m_result = VTPlist::toBinary(root);
    return m_result;
}

QByteArray VTKeyedArchiver::archivedDataWithRootObject(const QVariant &object)
{
    VTKeyedArchiver archiver;
    archiver.encodeObject(object, QStringLiteral("root"));
    return archiver.finishEncoding();
}
