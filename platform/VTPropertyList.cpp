/*
 * Converts property lists to QVariants and back. Reading runs from a file to its bytes, to a
 * libplist node, and through a recursive walk that builds maps, lists and scalars. Writing fills a
 * VTPlistTree by a matching walk and serialises it, and the node form is had by parsing those
 * bytes again. Both directions are all or nothing: one value that cannot be converted, or one
 * nested past the shared depth limit, fails the whole call.
 */
#include "platform/VTPropertyList.h"

#include "platform/VTPlist.h"
#include "platform/VTPlistTree.h"

#include <QDateTime>
#include <QFile>
#include <QVariantList>
#include <QVariantMap>

#include <cstdlib>
#include <limits>

namespace {

// Deep enough for any real Info.plist or string table; shallow enough that a hostile file cannot
// exhaust the stack through the recursion below.
constexpr int MaximumDepth = 256;

// Property-list dates count seconds from the start of 2001, UTC.
const QDateTime &referenceDate()
{
    // Built on first use and shared by later calls.
    static const QDateTime date(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    return date;
}

VTError corruptError(const QString &reason)
{
    return VTError::withDescription(VTCocoaErrorDomain, VTFileReadCorruptFileError, reason);
}

// Sets `out` only on success. On failure `failure` holds the reason and the containers built so
// far are dropped, so callers never see a partial value.
bool convert(plist_t node, int depth, QVariant &out, QString &failure)
{
    // The root is depth 0, so a value at depth 256 is still read and one at 257 is refused.
    if (depth > MaximumDepth) {
        failure = QStringLiteral("The property list is nested too deeply.");
        return false;
    }
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
        uint8_t value = 0;
        plist_get_bool_val(node, &value);
        out = QVariant::fromValue(value != 0);
        return true;
    }
    case PLIST_UINT: {
        // libplist keeps every integer in 64 bits and hands negative values back in two's
        // complement; reading them as signed restores them.
        uint64_t value = 0;
        plist_get_uint_val(node, &value);
        // The stored pattern 0xFFFFFFFFFFFFFFFF comes out as -1.
        out = QVariant::fromValue(qint64(value));
        return true;
    }
    case PLIST_REAL: {
        double value = 0;
        plist_get_real_val(node, &value);
        out = QVariant::fromValue(value);
        return true;
    }
    case PLIST_STRING:
    case PLIST_KEY: {
        uint64_t length = 0;
        const char *bytes = plist_get_string_ptr(node, &length);
        // The length is passed on, so text after an embedded NUL is kept.
        out = QVariant::fromValue(bytes ? QString::fromUtf8(bytes, qsizetype(length)) : QString(""));
        return true;
    }
    case PLIST_DATA: {
        uint64_t length = 0;
        const char *bytes = plist_get_data_ptr(node, &length);
        out = QVariant::fromValue(bytes ? QByteArray(bytes, qsizetype(length)) : QByteArray(""));
        return true;
    }
    case PLIST_DATE: {
        int32_t seconds = 0;
        int32_t microseconds = 0;
        plist_get_date_val(node, &seconds, &microseconds);
        // Seconds are widened to 64 bits before the multiplication, which would overflow 32 bits
        // after about 25 days. Microseconds are cut to milliseconds: 1 s and 500999 µs add 1500
        // ms.
        out = QVariant::fromValue(referenceDate().addMSecs(qint64(seconds) * 1000 + microseconds / 1000));
        return true;
    }
    case PLIST_ARRAY: {
        QVariantList list;
        const std::vector<plist_t> items = VTPlist::arrayItems(node);
        list.reserve(qsizetype(items.size()));
        // Inside the loop `node` is the item and hides the array of the same name.
        for (plist_t node : items) {
            QVariant item;
            if (!convert(node, depth + 1, item, failure))
                return false;
            list.append(item);
        }
        out = list;
        return true;
    }
    case PLIST_DICT: {
        QVariantMap map;
        plist_dict_iter it = nullptr;
        plist_dict_new_iter(node, &it);
        // Failure is recorded here rather than returned at once, so that the current key and the
        // iterator are freed on every way out of the loop.
        bool ok = true;
        while (ok) {
            char *key = nullptr;
            plist_t value = nullptr;
            // The key is a copy to be freed here, while the value still belongs to the dictionary.
            // A null key marks the end.
            plist_dict_next_item(node, it, &key, &value);
            if (!key)
                break;
            QVariant item;
            // A failed conversion has already set its reason, so `failure` is still empty below
            // only when the value itself was null.
            ok = value && convert(value, depth + 1, item, failure);
            if (ok)
                map.insert(QString::fromUtf8(key), item);
            else if (failure.isEmpty())
                failure = QStringLiteral("A dictionary entry has no value.");
            std::free(key);
        }
        std::free(it);
        if (!ok)
            return false;
        out = map;
        return true;
    }
    case PLIST_UID:
        failure = QStringLiteral("The property list holds an archive reference, which is not a plain value.");
        return false;
    case PLIST_NONE:
    default:
        failure = QStringLiteral("The property list holds a value of an unknown type.");
        return false;
    }
}

// A value into the tree its binary form is written from. libplist's own constructors cannot make a
// string with a NUL inside (they take C strings); this tree keeps it whole.
bool addToTree(VTPlistTree &tree, const QVariant &value, int depth, VTPlistTree::Node &node)
{
    // On failure the nodes already added stay in the tree, so the caller has to discard it, as
    // toBinaryData() does.
    if (depth > MaximumDepth)
        return false;
    switch (value.typeId()) {
    case QMetaType::QVariantMap: {
        const QVariantMap map = value.toMap();
        // The container is added before its members. `node` is a number and not a pointer, so it
        // stays good while the recursion adds more nodes.
        node = tree.addDict();
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            VTPlistTree::Node item = 0;
            if (!addToTree(tree, it.value(), depth + 1, item))
                return false;
            // QVariantMap is walked in key order, so equal maps add their entries in the same
            // order.
            tree.setItem(node, tree.key(it.key()), item);
        }
        return true;
    }
    case QMetaType::QVariantList: {
        node = tree.addArray();
        for (const QVariant &element : value.toList()) {
            VTPlistTree::Node item = 0;
            if (!addToTree(tree, element, depth + 1, item))
                return false;
            tree.append(node, item);
        }
        return true;
    }
    case QMetaType::QString:
        node = tree.addString(value.toString());
        return true;
    case QMetaType::QByteArray:
        node = tree.addData(value.toByteArray());
        return true;
    case QMetaType::Bool:
        node = tree.addBool(value.toBool());
        return true;
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
        // Widening as signed keeps the sign: an int of -1 becomes 0xFFFFFFFFFFFFFFFF, which the
        // tree writes as a negative number.
        node = tree.addInteger(quint64(value.toLongLong()));
        return true;
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
        // Widening as unsigned keeps 4294967295 from turning into -1.
        node = tree.addInteger(quint64(value.toULongLong()));
        return true;
    case QMetaType::Double:
    case QMetaType::Float:
        node = tree.addReal(value.toDouble());
        return true;
    // QDateTime ends here too: a list read with a date in it cannot be written back.
    default:
        return false;
    }
}

} // namespace

namespace VTPropertyList {

// Costs a full write and a full parse; a caller that needs only the bytes does better with
// toBinaryData().
VTPlistPtr toNode(const QVariant &value)
{
    const QByteArray bytes = toBinaryData(value);
    // Empty bytes mark a value that could not be converted, and become a null node.
    if (bytes.isEmpty())
        return {};
    // Read back as every reader of ours reads, so that a string holding a NUL stays whole.
    return VTPlist::fromBinaryChecked(bytes, VTPlist::BinaryLimits{});
}

QByteArray toBinaryData(const QVariant &value)
{
    VTPlistTree tree;
    VTPlistTree::Node root = 0;
    return addToTree(tree, value, 0, root) ? tree.toBinary(root, LongestSharedText) : QByteArray();
}

// Only reads `node`, which stays the caller's to free.
QVariant fromNode(plist_t node, VTError *error)
{
    QVariant result;
    QString failure;
    // fromData() passes its parse result on unchecked, so bytes that did not parse are reported
    // here.
    if (!node) {
        VTError::assign(error, corruptError(QStringLiteral("The data is not a property list.")));
        return {};
    }
    if (!convert(node, 0, result, failure)) {
        VTError::assign(error, corruptError(failure));
        return {};
    }
    return result;
}

QVariant fromData(const QByteArray &data, VTError *error)
{
    // `root` owns the nodes until the return. The result holds copies of their texts and data, so
    // it outlives them.
    VTPlistPtr root = VTPlist::fromData(data);
    return fromNode(static_cast<plist_t>(root.get()), error);
}

QVariant fromFile(const QString &path, VTError *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // Tells a missing file from one that is there but cannot be opened.
        const qint64 code = file.exists() ? VTFileReadUnknownError : VTFileNoSuchFileError;
        VTError failure(VTCocoaErrorDomain, code,
                        {{VTError::LocalizedDescriptionKey,
                          QStringLiteral("The file \u201C%1\u201D could not be read: %2.").arg(path, file.errorString())},
                         {VTError::FilePathKey, path}});
        VTError::assign(error, failure);
        return {};
    }
    // Kept apart from the caller's error, so that its description can be wrapped in a message
    // naming the file.
    VTError parseError;
    QVariant result = fromData(file.readAll(), &parseError);
    // Every successful conversion gives a valid QVariant, an empty dictionary included, so an
    // invalid one always means failure.
    if (!result.isValid()) {
        VTError failure(VTCocoaErrorDomain, VTFileReadCorruptFileError,
                        {{VTError::LocalizedDescriptionKey,
                          QStringLiteral("The file \u201C%1\u201D is not a valid property list: %2")
                              .arg(path, parseError.localizedDescription())},
                         {VTError::FilePathKey, path}});
        VTError::assign(error, failure);
    }
    return result;
}

} // namespace VTPropertyList
