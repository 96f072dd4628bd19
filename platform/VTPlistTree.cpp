/*
 * Builds a property-list tree in flat tables and writes it out through the shared binary writer.
 * Nodes are numbers: an index into the records, or a small UID carried in the number itself. Text
 * and data lie end to end in one byte buffer, and a container's members form a linked list through
 * one shared member table. The add functions create nodes, which append() and setItem() then link
 * into containers, and toBinary() walks the result through an adapter that copies no text.
 */
#include "platform/VTPlistTree.h"

#include "platform/VTPlistBinaryWriter.h"

#include <QStringEncoder>

#include <algorithm>
#include <cstring>

// The tree as the binary writer reads it.
struct VTPlistTreeSource {
    using Node = VTPlistTree::Node;
    using Kind = VTPlistTree::Kind;
    const VTPlistTree &tree;

    const VTPlistTree::Record &record(Node node) const { return tree.m_records[node]; }
    QByteArrayView bytes(Node node) const
    {
        const VTPlistTree::Record &r = record(node);
        // Records hold offsets, not pointers, because the buffer may move as it grows. The view is
        // good only while the tree is unchanged.
        return QByteArrayView(tree.m_bytes.constData() + r.value, r.length);
    }

    plist_type type(Node node) const
    {
        // Must come before record(): an inline UID is not an index into the records.
        if (node & VTPlistTree::InlineUid)
            return PLIST_UID;
        switch (record(node).kind) {
        case Kind::String:
            return PLIST_STRING;
        case Kind::Data:
            return PLIST_DATA;
        case Kind::Integer:
            return PLIST_UINT;
        case Kind::Uid:
            return PLIST_UID;
        case Kind::Real:
            return PLIST_REAL;
        case Kind::Bool:
            return PLIST_BOOLEAN;
        case Kind::Array:
            return PLIST_ARRAY;
        case Kind::Dict:
            return PLIST_DICT;
        }
        // An unknown kind ends here, and the writer then fails.
        return PLIST_NONE;
    }
    bool boolean(Node node) const { return record(node).value != 0; }
    quint64 integer(Node node) const { return record(node).value; }
    quint64 uid(Node node) const
    {
        return node & VTPlistTree::InlineUid ? quint64(node & ~VTPlistTree::InlineUid) : record(node).value;
    }
    double real(Node node) const
    {
        double value = 0;
        // Copies the bits, so -0 and NaN come back exactly as addReal() got them.
        std::memcpy(&value, &record(node).value, sizeof value);
        return value;
    }
    QByteArrayView string(Node node) const { return bytes(node); }
    QByteArrayView data(Node node) const { return bytes(node); }
    template <typename F>
    bool forEachItem(Node array, F f) const
    {
        for (quint32 at = VTPlistTree::firstMember(record(array)); at != VTPlistTree::NoMember;
             at = tree.m_members[at].next)
            if (!f(tree.m_members[at].node))
                return false;
        return true;
    }
    template <typename F>
    bool forEachEntry(Node dict, F f) const
    {
        for (quint32 at = VTPlistTree::firstMember(record(dict)); at != VTPlistTree::NoMember;
             at = tree.m_members[at].next) {
            const VTPlistTree::Member &member = tree.m_members[at];
            if (!f(QByteArrayView(tree.m_keys[member.key]), member.node))
                return false;
        }
        return true;
    }
};

VTPlistTree::Node VTPlistTree::add(Record record)
{
    m_records.push_back(record);
    // Being an index, the node survives reallocation of the records. It must stay below InlineUid,
    // or type() would take it for a UID.
    return Node(m_records.size() - 1);
}

char *VTPlistTree::grow(qsizetype extra)
{
    const qsizetype size = m_bytes.size();
    // At least doubles the capacity, so many small appends cost linear time overall: size 90,
    // capacity 100 and 20 more bytes reserve 200, not 110.
    if (m_bytes.capacity() < size + extra)
        m_bytes.reserve(std::max(size + extra, 2 * m_bytes.capacity()));
    m_bytes.resize(size + extra);
    return m_bytes.data() + size;
}

quint64 VTPlistTree::appendText(QStringView text)
{
    const quint64 first = quint64(m_bytes.size());
    QStringEncoder encoder(QStringEncoder::Utf8);
    // requiredSpace() is an upper bound; the resize below cuts off what the encoder did not use.
    grow(encoder.requiredSpace(text.size()));
    char *end = encoder.appendToBuffer(m_bytes.data() + first, text);
    m_bytes.resize(end - m_bytes.constData());
    return first;
}

VTPlistTree::Node VTPlistTree::addString(QStringView text)
{
    const quint64 first = appendText(text);
    return add({first, quint32(quint64(m_bytes.size()) - first), Kind::String});
}

VTPlistTree::Node VTPlistTree::addData(QByteArrayView bytes)
{
    const quint64 first = quint64(m_bytes.size());
    // An empty view may hold a null pointer, which memcpy must not get even for zero bytes.
    if (!bytes.isEmpty())
        std::memcpy(grow(bytes.size()), bytes.data(), size_t(bytes.size()));
    return add({first, quint32(bytes.size()), Kind::Data});
}

VTPlistTree::Node VTPlistTree::addInteger(quint64 bits)
{
    return add({bits, 0, Kind::Integer});
}

VTPlistTree::Node VTPlistTree::addUid(quint64 uid)
{
    // UID 5 becomes InlineUid | 5 and takes no record; uid() masks the flag off again.
    if (uid < InlineUid)
        return Node(InlineUid | uid);
    return add({uid, 0, Kind::Uid});
}

VTPlistTree::Node VTPlistTree::addReal(double value)
{
    quint64 bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return add({bits, 0, Kind::Real});
}

VTPlistTree::Node VTPlistTree::addBool(bool value)
{
    return add({value ? 1u : 0u, 0, Kind::Bool});
}

VTPlistTree::Node VTPlistTree::addArray()
{
    // All bits set makes both halves, first and last member, read as NoMember: an empty list.
    return add({~quint64(0), 0, Kind::Array});
}

VTPlistTree::Node VTPlistTree::addDict()
{
    return add({~quint64(0), 0, Kind::Dict});
}

VTPlistTree::Key VTPlistTree::key(QStringView text)
{
    QByteArray utf8 = text.toUtf8();
    // A key ends at its first NUL, so texts that differ only after one give the same key.
    if (const qsizetype nul = utf8.indexOf('\0'); nul >= 0)
        utf8.truncate(nul);
    if (const auto it = m_keyIndex.constFind(utf8); it != m_keyIndex.cend())
        return it.value();
    const Key made = Key(m_keys.size());
    m_keys.push_back(utf8);
    m_keyIndex.insert(utf8, made);
    return made;
}

quint32 VTPlistTree::addMember(Node container, Member member)
{
    m_members.push_back(member);
    const quint32 at = quint32(m_members.size() - 1);
    Record &record = m_records[container];
    if (lastMember(record) == NoMember)
        record.value = at;
    else
        m_members[lastMember(record)].next = at;
    // The low half keeps the first member, the high half the last, so appending needs no walk.
    // Members 7 then 9 give (7 << 32) | 7, then member 7 links to 9 and the value becomes (9 <<
    // 32) | 7.
    record.value = (quint64(at) << 32) | firstMember(record);
    ++record.length;
    return at;
}

void VTPlistTree::append(Node array, Node item)
{
    // The key 0 is a filler that forEachItem() does not read.
    addMember(array, {0, item, NoMember});
}

void VTPlistTree::setItem(Node dict, Key key, Node value)
{
    // Setting a key again replaces the value in its old position, keeping keys unique. The scan
    // takes time in proportion to the entries already there.
    for (quint32 at = firstMember(m_records[dict]); at != NoMember; at = m_members[at].next) {
        if (m_members[at].key == key) {
            m_members[at].node = value;
            return;
        }
    }
    addMember(dict, {key, value, NoMember});
}

QByteArray VTPlistTree::toBinary(Node root, qsizetype longestShared) const
{
    const VTPlistTreeSource source{*this};
    QByteArray bytes;
    // An inline UID is a valid root without a record, so only other roots are checked against the
    // table.
    if ((!(root & InlineUid) && root >= m_records.size())
        || !VTPlistBinary::Writer<VTPlistTreeSource>(source, longestShared).write(root, &bytes))
        return {};
    return bytes;
}
