#pragma once

// The binary property-list writer shared by libplist trees (VTPlist::toBinary) and the
// application's own trees (VTPlistTree). Internal to the platform layer.
//
// It writes libplist's layout (objects depth first from the root, a dictionary's keys before its
// values, equal keys and equal scalars stored once, containers never shared), so files stay byte
// for byte what libplist would write. A writer may be told to share no text or data longer than a
// given length: a reader copies a shared value at every use, so a long text shared by many entries
// makes a small file that unfolds far beyond its size, which readers refuse (VTPlist::BinaryLimits). libplist finds equal values in a table of fixed size,
// which made saving a large document grow with the square of its size; here they are found in
// hashes that grow, and a container's members go to one shared table instead of a list each.
//
// A Source gives the tree to write:
//   using Node = ...;
//   plist_type type(Node) const;          anything but the kinds below fails the write
//   bool boolean(Node) const; quint64 integer(Node) const; quint64 uid(Node) const;
//   double real(Node) const;
//   QByteArrayView string(Node) const;    UTF-8, valid until the write ends
//   QByteArrayView data(Node) const;      valid until the write ends
//   bool forEachItem(Node array, F f) const;   f(Node) -> bool, false stops
//   bool forEachEntry(Node dict, F f) const;   f(QByteArrayView key, Node value) -> bool; the key
//                                              is valid during the call only

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>

#include <plist/plist.h>

#include <cstring>
#include <type_traits>
#include <vector>

namespace VTPlistBinary {

template <typename Source>
class Writer
{
public:
    using Node = typename Source::Node;

    // `longestShared`: texts and data of more bytes (UTF-8 for texts) are written at every use;
    // negative: any length is shared, as libplist shares it.
    explicit Writer(const Source &source, qsizetype longestShared = -1)
        : m_source(source), m_longestShared(longestShared)
    {
    }

    bool write(Node root, QByteArray *out)
    {
        quint64 rootIndex = 0;
        if (!visit(root, rootIndex))
            return false;
        const quint64 count = m_objects.size();
        const int refSize = referenceBytes(count);
        QByteArray &data = *out;
        data.clear();
        data.reserve(qsizetype(count * 8 + 64));
        data.append("bplist00", 8);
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
        appendBigEndian(data, rootIndex, 8);
        appendBigEndian(data, tableOffset, 8);
        return true;
    }

private:
    // One object of the file. Keys: `first` indexes m_keyTexts. Containers: their members are
    // m_children[first, first + count) (a dictionary's keys, then its values).
    struct Object {
        Node node{};
        plist_type type = PLIST_NONE;
        quint64 first = 0;
        quint64 count = 0;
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
        char bytes[8];
        for (int i = 0; i < size; ++i)
            bytes[i] = char((value >> ((size - 1 - i) * 8)) & 0xFF);
        data.append(bytes, size);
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

    static void appendString(QByteArray &data, QByteArrayView utf8)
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

    // The index of a value equal to one stored before, else a new index for `object`.
    template <typename Key>
    quint64 indexFor(QHash<Key, quint64> &seen, const Key &value, const Object &object)
    {
        if constexpr (std::is_same_v<Key, QByteArrayView>) {
            if (m_longestShared >= 0 && value.size() > m_longestShared) {
                m_objects.push_back(object);
                return m_objects.size() - 1;
            }
        }
        const auto it = seen.constFind(value);
        if (it != seen.cend())
            return it.value();
        const quint64 index = m_objects.size();
        seen.insert(value, index);
        m_objects.push_back(object);
        return index;
    }

    bool visitKey(QByteArrayView key, quint64 &at)
    {
        const QByteArray lookup = QByteArray::fromRawData(key.data(), key.size());
        if (const auto it = m_keys.constFind(lookup); it != m_keys.cend()) {
            at = it.value();
            return true;
        }
        at = m_objects.size();
        const QByteArray text(key.data(), key.size()); // one copy, shared by the table and the hash
        m_keys.insert(text, at);
        m_objects.push_back({Node{}, PLIST_KEY, quint64(m_keyTexts.size()), 0});
        m_keyTexts.push_back(text);
        return true;
    }

    // Adds the node (and what it holds) in libplist's order; its index in `at`.
    bool visit(Node node, quint64 &at)
    {
        Object object;
        object.node = node;
        object.type = m_source.type(node);
        switch (object.type) {
        case PLIST_BOOLEAN:
            at = indexFor(m_booleans, quint64(m_source.boolean(node) ? 1 : 0), object);
            return true;
        case PLIST_UINT:
            at = indexFor(m_integers, m_source.integer(node), object);
            return true;
        case PLIST_UID:
            at = indexFor(m_uids, m_source.uid(node), object);
            return true;
        case PLIST_REAL: {
            // Equal as stored: -0 is not 0, and a NaN equals the same NaN.
            const double value = m_source.real(node);
            quint64 bits = 0;
            std::memcpy(&bits, &value, sizeof bits);
            at = indexFor(m_reals, bits, object);
            return true;
        }
        case PLIST_STRING:
            at = indexFor(m_strings, m_source.string(node), object);
            return true;
        case PLIST_DATA:
            at = indexFor(m_datas, m_source.data(node), object);
            return true;
        case PLIST_ARRAY: {
            at = m_objects.size();
            m_objects.push_back(object);
            const size_t mark = m_pending.size();
            const bool ok = m_source.forEachItem(node, [this](Node item) {
                quint64 child = 0;
                const bool visited = visit(item, child);
                m_pending.push_back(child);
                return visited;
            });
            takeMembers(at, mark, false);
            return ok;
        }
        case PLIST_DICT: {
            at = m_objects.size();
            m_objects.push_back(object);
            const size_t mark = m_pending.size();
            const bool ok = m_source.forEachEntry(node, [this](QByteArrayView key, Node value) {
                quint64 keyIndex = 0, valueIndex = 0;
                const bool visited = visitKey(key, keyIndex) && visit(value, valueIndex);
                m_pending.push_back(keyIndex);
                m_pending.push_back(valueIndex);
                return visited;
            });
            takeMembers(at, mark, true);
            return ok;
        }
        default:
            return false;
        }
    }

    // Moves the members gathered since `mark` (key and value pairs for a dictionary) into the
    // shared table, as the file lists them.
    void takeMembers(quint64 container, size_t mark, bool pairs)
    {
        Object &object = m_objects[container];
        object.first = m_children.size();
        object.count = m_pending.size() - mark;
        if (pairs) {
            for (size_t i = mark; i < m_pending.size(); i += 2)
                m_children.push_back(m_pending[i]);
            for (size_t i = mark + 1; i < m_pending.size(); i += 2)
                m_children.push_back(m_pending[i]);
        } else {
            m_children.insert(m_children.end(), m_pending.begin() + qsizetype(mark), m_pending.end());
        }
        m_pending.resize(mark);
    }

    void writeObject(QByteArray &data, const Object &object, int refSize) const
    {
        const Node node = object.node;
        switch (object.type) {
        case PLIST_KEY:
            appendString(data, m_keyTexts[object.first]);
            break;
        case PLIST_BOOLEAN:
            data.append(char(m_source.boolean(node) ? 0x09 : 0x08));
            break;
        case PLIST_UINT:
            appendInt(data, m_source.integer(node));
            break;
        case PLIST_UID: {
            const quint64 value = m_source.uid(node);
            const int size = neededBytes(value);
            data.append(char(0x80 | (size - 1)));
            appendBigEndian(data, value, size);
            break;
        }
        case PLIST_REAL: {
            const double value = m_source.real(node);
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
        case PLIST_STRING:
            appendString(data, m_source.string(node));
            break;
        case PLIST_DATA: {
            const QByteArrayView bytes = m_source.data(node);
            appendMarker(data, 0x40, quint64(bytes.size()));
            data.append(bytes);
            break;
        }
        case PLIST_ARRAY:
        case PLIST_DICT: {
            appendMarker(data, object.type == PLIST_DICT ? 0xD0 : 0xA0,
                         object.type == PLIST_DICT ? object.count / 2 : object.count);
            for (quint64 i = object.first; i < object.first + object.count; ++i)
                appendBigEndian(data, m_children[i], refSize);
            break;
        }
        default:
            break;
        }
    }

    const Source &m_source;
    const qsizetype m_longestShared;
    std::vector<Object> m_objects;
    std::vector<quint64> m_children; // every container's members, container after container
    std::vector<quint64> m_pending;  // members of the containers being visited
    std::vector<QByteArray> m_keyTexts;
    QHash<QByteArray, quint64> m_keys;
    QHash<QByteArrayView, quint64> m_strings, m_datas; // views into the source's own storage
    QHash<quint64, quint64> m_booleans, m_integers, m_uids, m_reals; // by value; reals by their bits
};

} // namespace VTPlistBinary
