#include "platform/VTPlist.h"

#include <QHash>
#include <QString>

#include <cstdlib>
#include <cstring>
#include <limits>
#include <type_traits>
#include <vector>

namespace VTPlist {

VTPlistPtr fromData(const QByteArray &data)
{
    if (data.isEmpty() || data.size() > qsizetype(std::numeric_limits<uint32_t>::max()))
        return {};
    // Binary lists are checked first: their structure can crash or exhaust the parser.
    if (plist_is_binary(data.constData(), uint32_t(data.size())))
        return fromBinaryChecked(data, BinaryLimits());
    plist_t root = nullptr;
    plist_from_xml(data.constData(), uint32_t(data.size()), &root);
    return VTPlistPtr(root);
}

namespace {

// Writes the binary format in the same layout libplist's writer uses (objects depth first from
// the root, a dictionary's keys before its values, equal keys and equal scalars stored once,
// containers never shared), so files stay byte for byte what they were. libplist finds equal
// values in a table of fixed size, which made saving a large document grow with the square of
// its size; here they are found in hashes that grow. A node of a type this writer does not know
// (a date) leaves the work to libplist.
class BinaryWriter
{
public:
    bool write(plist_t root, QByteArray *out)
    {
        if (!visit(root))
            return false;
        const quint64 count = m_objects.size();
        const int refSize = referenceBytes(count);
        QByteArray &data = *out;
        data = QByteArrayLiteral("bplist00");
        std::vector<quint64> offsets;
        offsets.reserve(count);
        for (const Object &object : m_objects) {
            offsets.push_back(quint64(data.size()));
            writeObject(data, object, refSize);
        }
        const quint64 tableOffset = quint64(data.size());
        const int offsetSize = referenceBytes(tableOffset);
        for (quint64 offset : offsets)
            appendBigEndian(data, offset, offsetSize);
        data.append(6, '\0');
        data.append(char(offsetSize));
        data.append(char(refSize));
        appendBigEndian(data, count, 8);
        appendBigEndian(data, 0, 8);
        appendBigEndian(data, tableOffset, 8);
        return true;
    }

private:
    struct Object {
        plist_t node = nullptr;
        plist_type type = PLIST_NONE;
        QByteArray key;                // a dictionary key's text
        std::vector<quint64> children; // arrays: members; dictionaries: keys, then values
    };

    static int neededBytes(quint64 value)
    {
        if (value < (quint64(1) << 8))
            return 1;
        if (value < (quint64(1) << 16))
            return 2;
        if (value < (quint64(1) << 32))
            return 4;
        return 8;
    }

    static void appendBigEndian(QByteArray &data, quint64 value, int size)
    {
        for (int shift = (size - 1) * 8; shift >= 0; shift -= 8)
            data.append(char((value >> shift) & 0xFF));
    }

    // References and offsets take as many bytes as they need, 3 included.
    static int referenceBytes(quint64 value)
    {
        int size = 1;
        while (size < 8 && (value >> (8 * size)) != 0)
            ++size;
        return size;
    }

    static int log2Size(int size) { return size == 1 ? 0 : size == 2 ? 1 : size == 4 ? 2 : 3; }

    static void appendInt(QByteArray &data, quint64 value)
    {
        const int size = neededBytes(value);
        data.append(char(0x10 | log2Size(size)));
        appendBigEndian(data, value, size);
    }

    static void appendMarker(QByteArray &data, quint8 kind, quint64 length)
    {
        if (length < 15) {
            data.append(char(kind | quint8(length)));
        } else {
            data.append(char(kind | 0x0F));
            appendInt(data, length);
        }
    }

    // The index of a scalar equal to one stored before, else a new index. `value` may be raw
    // data that only lives for the call: a new entry keeps its own copy.
    template <typename Key>
    quint64 indexFor(QHash<Key, quint64> &seen, const Key &value, const Object &object)
    {
        auto it = seen.constFind(value);
        if (it != seen.cend())
            return it.value();
        const quint64 index = m_objects.size();
        if constexpr (std::is_same_v<Key, QByteArray>)
            seen.insert(QByteArray(value.constData(), value.size()), index);
        else
            seen.insert(value, index);
        m_objects.push_back(object);
        return index;
    }

    // Adds the node (and what it holds) in libplist's order; its index in *index.
    bool visit(plist_t node, quint64 *index = nullptr, const char *key = nullptr)
    {
        quint64 ignored = 0;
        quint64 &at = index ? *index : ignored;
        Object object;
        object.node = node;
        if (key) {
            const QByteArray name = QByteArray::fromRawData(key, qsizetype(std::strlen(key)));
            auto it = m_keys.constFind(name);
            if (it != m_keys.cend()) {
                at = it.value();
                return true;
            }
            object.type = PLIST_KEY;
            object.key = QByteArray(key);
            at = indexFor(m_keys, object.key, object);
            return true;
        }
        object.type = plist_get_node_type(node);
        switch (object.type) {
        case PLIST_BOOLEAN: {
            uint8_t value = 0;
            plist_get_bool_val(node, &value);
            at = indexFor(m_booleans, quint64(value != 0), object);
            return true;
        }
        case PLIST_UINT: {
            uint64_t value = 0;
            plist_get_uint_val(node, &value);
            at = indexFor(m_integers, quint64(value), object);
            return true;
        }
        case PLIST_UID: {
            uint64_t value = 0;
            plist_get_uid_val(node, &value);
            at = indexFor(m_uids, quint64(value), object);
            return true;
        }
        case PLIST_REAL: {
            double value = 0;
            plist_get_real_val(node, &value);
            // Equal as stored: -0 is not 0, and a NaN equals the same NaN.
            quint64 bits = 0;
            std::memcpy(&bits, &value, sizeof bits);
            at = indexFor(m_reals, bits, object);
            return true;
        }
        case PLIST_STRING: {
            uint64_t length = 0;
            const char *text = plist_get_string_ptr(node, &length);
            at = indexFor(m_strings, QByteArray::fromRawData(text ? text : "", text ? qsizetype(length) : 0), object);
            return true;
        }
        case PLIST_DATA: {
            uint64_t length = 0;
            const char *bytes = plist_get_data_ptr(node, &length);
            at = indexFor(m_datas, QByteArray::fromRawData(bytes, qsizetype(length)), object);
            return true;
        }
        case PLIST_ARRAY: {
            at = m_objects.size();
            m_objects.push_back(object);
            std::vector<quint64> children;
            bool ok = true;
            for (plist_t item : arrayItems(node)) {
                quint64 child = 0;
                ok = visit(item, &child);
                children.push_back(child);
                if (!ok)
                    break;
            }
            m_objects[at].children = std::move(children);
            return ok;
        }
        case PLIST_DICT: {
            at = m_objects.size();
            m_objects.push_back(object);
            std::vector<quint64> keys, values;
            plist_dict_iter iter = nullptr;
            plist_dict_new_iter(node, &iter);
            bool ok = true;
            while (ok && iter) {
                char *name = nullptr;
                plist_t value = nullptr;
                plist_dict_next_item(node, iter, &name, &value);
                if (!name || !value) {
                    free(name);
                    break;
                }
                quint64 keyIndex = 0, valueIndex = 0;
                ok = visit(nullptr, &keyIndex, name) && visit(value, &valueIndex);
                free(name);
                keys.push_back(keyIndex);
                values.push_back(valueIndex);
            }
            free(iter);
            keys.insert(keys.end(), values.begin(), values.end());
            m_objects[at].children = std::move(keys);
            return ok;
        }
        default:
            return false;
        }
    }

    static void appendString(QByteArray &data, const QByteArray &utf8)
    {
        bool ascii = true;
        for (char c : utf8)
            ascii = ascii && quint8(c) < 0x80;
        if (ascii) {
            appendMarker(data, 0x50, quint64(utf8.size()));
            data.append(utf8);
            return;
        }
        const QString text = QString::fromUtf8(utf8);
        appendMarker(data, 0x60, quint64(text.size()));
        for (QChar c : text) {
            data.append(char(c.unicode() >> 8));
            data.append(char(c.unicode() & 0xFF));
        }
    }

    void writeObject(QByteArray &data, const Object &object, int refSize) const
    {
        plist_t node = object.node;
        switch (object.type) {
        case PLIST_KEY:
            appendString(data, object.key);
            break;
        case PLIST_BOOLEAN: {
            uint8_t value = 0;
            plist_get_bool_val(node, &value);
            data.append(char(value ? 0x09 : 0x08));
            break;
        }
        case PLIST_UINT: {
            uint64_t value = 0;
            plist_get_uint_val(node, &value);
            appendInt(data, value);
            break;
        }
        case PLIST_UID: {
            uint64_t value = 0;
            plist_get_uid_val(node, &value);
            const int size = neededBytes(value);
            data.append(char(0x80 | (size - 1)));
            appendBigEndian(data, value, size);
            break;
        }
        case PLIST_REAL: {
            double value = 0;
            plist_get_real_val(node, &value);
            const float single = float(value);
            if (double(single) == value) {
                quint32 bits = 0;
                std::memcpy(&bits, &single, sizeof bits);
                data.append(char(0x22));
                appendBigEndian(data, bits, 4);
            } else {
                quint64 bits = 0;
                std::memcpy(&bits, &value, sizeof bits);
                data.append(char(0x23));
                appendBigEndian(data, bits, 8);
            }
            break;
        }
        case PLIST_STRING: {
            uint64_t length = 0;
            const char *text = plist_get_string_ptr(node, &length);
            appendString(data, QByteArray(text ? text : ""));
            break;
        }
        case PLIST_DATA: {
            uint64_t length = 0;
            const char *bytes = plist_get_data_ptr(node, &length);
            appendMarker(data, 0x40, length);
            data.append(bytes, qsizetype(length));
            break;
        }
        case PLIST_ARRAY:
        case PLIST_DICT: {
            const size_t count = object.type == PLIST_DICT ? object.children.size() / 2 : object.children.size();
            appendMarker(data, object.type == PLIST_DICT ? 0xD0 : 0xA0, count);
            for (quint64 child : object.children)
                appendBigEndian(data, child, refSize);
            break;
        }
        default:
            break;
        }
    }

    std::vector<Object> m_objects;
    QHash<QByteArray, quint64> m_keys, m_strings, m_datas;
    QHash<quint64, quint64> m_booleans, m_integers, m_uids, m_reals; // by value; reals by their bits
};

} // namespace

QByteArray toBinary(plist_t node)
{
    QByteArray written;
    if (node && BinaryWriter().write(node, &written))
        return written;
    return toBinaryWithLibplist(node);
}

QByteArray toBinaryWithLibplist(plist_t node)
{
    char *bytes = nullptr;
    uint32_t length = 0;
    plist_to_bin(node, &bytes, &length);
    QByteArray result(bytes, bytes ? qsizetype(length) : 0);
    if (bytes)
        plist_to_bin_free(bytes);
    return result;
}

QByteArray toXML(plist_t node)
{
    char *bytes = nullptr;
    uint32_t length = 0;
    plist_to_xml(node, &bytes, &length);
    QByteArray result(bytes, bytes ? qsizetype(length) : 0);
    if (bytes)
        plist_to_xml_free(bytes);
    return result;
}

namespace {

// Reads the binary layout: an 8-byte header, objects, an offset table and a 32-byte trailer.
class BinaryShape
{
public:
    explicit BinaryShape(const QByteArray &data)
        : m_bytes(reinterpret_cast<const uchar *>(data.constData())), m_size(quint64(data.size()))
    {
    }

    bool readTrailer(QString *why)
    {
        if (m_size < 8 + 32 || std::memcmp(m_bytes, "bplist0", 7) != 0)
            return fail(why, QStringLiteral("not a binary property list"));
        const uchar *trailer = m_bytes + m_size - 32;
        m_offsetSize = trailer[6];
        m_refSize = trailer[7];
        const quint64 count = bigEndian(trailer + 8, 8);
        m_top = bigEndian(trailer + 16, 8);
        m_tableOffset = bigEndian(trailer + 24, 8);
        if (m_offsetSize < 1 || m_offsetSize > 8 || m_refSize < 1 || m_refSize > 8)
            return fail(why, QStringLiteral("bad integer sizes in the trailer"));
        m_objectsEnd = m_size - 32;
        if (count == 0 || count > m_objectsEnd || m_top >= count || m_tableOffset < 8
            || m_tableOffset > m_objectsEnd || count > (m_objectsEnd - m_tableOffset) / m_offsetSize)
            return fail(why, QStringLiteral("the offset table lies outside the file"));
        m_count = count;
        return true;
    }

    quint64 count() const { return m_count; }
    quint64 top() const { return m_top; }

    // The object's children (values of arrays and sets, keys and values of dictionaries);
    // false when the object is malformed.
    bool children(quint64 index, std::vector<quint64> &out, QString *why) const
    {
        out.clear();
        const quint64 offset = bigEndian(m_bytes + m_tableOffset + index * m_offsetSize, m_offsetSize);
        if (offset < 8 || offset >= m_tableOffset)
            return fail(why, QStringLiteral("an object offset lies outside the object area"));
        quint64 pos = offset + 1;
        const uchar marker = m_bytes[offset];
        const int type = marker >> 4;
        const int info = marker & 0x0F;
        quint64 length = 0;
        switch (type) {
        case 0x0:
            if (info == 0x0 || info == 0x8 || info == 0x9 || info == 0xF)
                return true;
            return fail(why, QStringLiteral("unknown object marker"));
        case 0x1:
        case 0x2:
            if (info > 4)
                return fail(why, QStringLiteral("bad number width"));
            return within(pos, quint64(1) << info, why);
        case 0x3:
            return within(pos, 8, why);
        case 0x8:
            return within(pos, quint64(info) + 1, why);
        case 0x4:
        case 0x5:
        case 0x6:
            if (!readLength(info, pos, length, why))
                return false;
            if (type == 0x6 && length > std::numeric_limits<quint64>::max() / 2)
                return fail(why, QStringLiteral("string too long"));
            return within(pos, type == 0x6 ? length * 2 : length, why);
        case 0xA:
        case 0xC:
        case 0xD: {
            if (!readLength(info, pos, length, why))
                return false;
            const quint64 refs = type == 0xD ? length * 2 : length;
            if ((type == 0xD && length > std::numeric_limits<quint64>::max() / 2)
                || refs > (m_objectsEnd - pos) / m_refSize)
                return fail(why, QStringLiteral("a container runs past the end of the file"));
            out.reserve(refs);
            for (quint64 i = 0; i < refs; ++i) {
                const quint64 ref = bigEndian(m_bytes + pos + i * m_refSize, m_refSize);
                if (ref >= m_count)
                    return fail(why, QStringLiteral("an object reference is out of range"));
                out.push_back(ref);
            }
            // Dictionary keys come first. libplist aborts the process on a key holding a zero
            // character, and takes a key of any other type for a string.
            for (quint64 i = 0; type == 0xD && i < length; ++i)
                if (!isKeyString(out[i], why))
                    return false;
            return true;
        }
        default:
            return fail(why, QStringLiteral("unknown object marker"));
        }
    }

private:
    // An ASCII or UTF-16 string without a zero character.
    bool isKeyString(quint64 index, QString *why) const
    {
        const quint64 offset = bigEndian(m_bytes + m_tableOffset + index * m_offsetSize, m_offsetSize);
        if (offset < 8 || offset >= m_tableOffset)
            return fail(why, QStringLiteral("an object offset lies outside the object area"));
        const int type = m_bytes[offset] >> 4;
        quint64 pos = offset + 1;
        quint64 length = 0;
        if ((type != 0x5 && type != 0x6) || !readLength(m_bytes[offset] & 0x0F, pos, length, why))
            return fail(why, QStringLiteral("a dictionary key is not a string"));
        const int unit = type == 0x6 ? 2 : 1;
        if (length > std::numeric_limits<quint64>::max() / 2 || !within(pos, length * unit, why))
            return false;
        for (quint64 k = 0; k < length; ++k) {
            if (bigEndian(m_bytes + pos + k * unit, unit) == 0)
                return fail(why, QStringLiteral("a dictionary key holds a zero character"));
        }
        return true;
    }

    static quint64 bigEndian(const uchar *p, int size)
    {
        quint64 value = 0;
        for (int i = 0; i < size; ++i)
            value = (value << 8) | p[i];
        return value;
    }

    static bool fail(QString *why, const QString &reason)
    {
        if (why)
            *why = reason;
        return false;
    }

    bool within(quint64 pos, quint64 length, QString *why) const
    {
        if (pos > m_objectsEnd || length > m_objectsEnd - pos)
            return fail(why, QStringLiteral("an object runs past the end of the file"));
        return true;
    }

    // Lengths below 15 sit in the marker; larger ones follow as an integer object.
    bool readLength(int info, quint64 &pos, quint64 &length, QString *why) const
    {
        if (info != 0x0F) {
            length = quint64(info);
            return true;
        }
        if (!within(pos, 1, why))
            return false;
        const uchar marker = m_bytes[pos];
        if ((marker >> 4) != 0x1 || (marker & 0x0F) > 3)
            return fail(why, QStringLiteral("bad length"));
        const int width = 1 << (marker & 0x0F);
        if (!within(pos + 1, quint64(width), why))
            return false;
        length = bigEndian(m_bytes + pos + 1, width);
        pos += 1 + quint64(width);
        return true;
    }

    const uchar *m_bytes;
    quint64 m_size;
    quint64 m_objectsEnd = 0;
    quint64 m_count = 0;
    quint64 m_top = 0;
    quint64 m_tableOffset = 0;
    int m_offsetSize = 0;
    int m_refSize = 0;
};

} // namespace

bool checkBinaryShape(const QByteArray &data, const BinaryLimits &limits, QString *why)
{
    BinaryShape shape(data);
    if (!shape.readTrailer(why))
        return false;

    // Depth-first walk with memoised subtree sizes: a shared object is examined once but
    // counted at every use, as the parser will copy it at every use.
    enum State : uchar { Unvisited, Active, Done };
    std::vector<State> state(shape.count(), Unvisited);
    std::vector<qint64> nodes(shape.count(), 0);
    struct Frame {
        quint64 index;
        std::vector<quint64> children;
        size_t next = 0;
        qint64 nodes = 1;
    };
    std::vector<Frame> stack;
    auto push = [&](quint64 index) {
        Frame frame{index, {}, 0, 1};
        if (!shape.children(index, frame.children, why))
            return false;
        state[index] = Active;
        stack.push_back(std::move(frame));
        if (int(stack.size()) > limits.maxDepth) {
            if (why)
                *why = QStringLiteral("nesting too deep");
            return false;
        }
        return true;
    };
    if (!push(shape.top()))
        return false;
    while (!stack.empty()) {
        Frame &frame = stack.back();
        if (frame.next == frame.children.size()) {
            state[frame.index] = Done;
            nodes[frame.index] = frame.nodes;
            const qint64 finished = frame.nodes;
            stack.pop_back();
            if (!stack.empty()) {
                stack.back().nodes += finished;
                if (stack.back().nodes > limits.maxNodes) {
                    if (why)
                        *why = QStringLiteral("too many objects");
                    return false;
                }
            }
            continue;
        }
        const quint64 child = frame.children[frame.next++];
        switch (state[child]) {
        case Active:
            if (why)
                *why = QStringLiteral("an object contains itself");
            return false;
        case Done:
            frame.nodes += nodes[child];
            if (frame.nodes > limits.maxNodes) {
                if (why)
                    *why = QStringLiteral("too many objects");
                return false;
            }
            break;
        case Unvisited:
            if (!push(child))
                return false;
            break;
        }
    }
    return true;
}

VTPlistPtr fromBinaryChecked(const QByteArray &data, const BinaryLimits &limits, QString *why)
{
    if (data.size() > qsizetype(std::numeric_limits<uint32_t>::max())) {
        if (why)
            *why = QStringLiteral("file too large");
        return {};
    }
    if (!checkBinaryShape(data, limits, why))
        return {};
    plist_t root = nullptr;
    plist_from_bin(data.constData(), uint32_t(data.size()), &root);
    if (!root && why)
        *why = QStringLiteral("the property list could not be parsed");
    return VTPlistPtr(root);
}

std::vector<plist_t> arrayItems(plist_t array)
{
    std::vector<plist_t> items;
    if (!array || plist_get_node_type(array) != PLIST_ARRAY)
        return items;
    items.reserve(plist_array_get_size(array));
    plist_array_iter iter = nullptr;
    plist_array_new_iter(array, &iter);
    for (plist_t item = nullptr;;) {
        plist_array_next_item(array, iter, &item);
        if (!item)
            break;
        items.push_back(item);
    }
    std::free(iter);
    return items;
}

} // namespace VTPlist
