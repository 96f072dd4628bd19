#pragma once

// A property list built in memory to be written once, in the binary format. Every node sits in
// one table and every text in one buffer, so building a large list (a gallery's archive: a few
// hundred thousand nodes) takes a handful of allocations, where a libplist tree takes several
// per node. It refers to nothing outside itself: once built it can be handed to another thread
// and written there.
//
// Texts are kept whole, a NUL inside them included, and written as libplist and Python's plistlib
// write them. Dictionary keys stop at a NUL: ours never hold one, and readers refuse such keys.

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QStringView>

#include <vector>

class VTPlistTree
{
public:
    using Node = quint32;
    using Key = quint32;

    Node addString(QStringView text);
    Node addData(QByteArrayView bytes);
    // Integers are 64-bit patterns, as libplist keeps them: a negative number is written signed.
    Node addInteger(quint64 bits);
    Node addUid(quint64 uid);
    Node addReal(double value);
    Node addBool(bool value);
    Node addArray();
    Node addDict();

    // A dictionary key, made once for every use of it.
    Key key(QStringView text);
    void append(Node array, Node item);
    // Sets `key` of the dictionary to `value`; an earlier value of that key is replaced in its place.
    void setItem(Node dict, Key key, Node value);

    // The binary property list with `root` at its top. Equal texts and data are stored once, as
    // libplist stores them, unless longer than `longestShared` bytes (see VTPlistBinary::Writer).
    QByteArray toBinary(Node root, qsizetype longestShared = -1) const;

private:
    friend struct VTPlistTreeSource;

    enum class Kind : quint8 { String, Data, Integer, Uid, Real, Bool, Array, Dict };
    // Scalars: their bits in `value`. Texts and data: where they start in m_bytes and `length`.
    // Containers: their first member in the low half of `value`, their last in the high half,
    // and how many in `length`.
    struct Record {
        quint64 value = 0;
        quint32 length = 0;
        Kind kind = Kind::String;
    };
    struct Member {
        Key key = 0; // dictionaries only
        Node node = 0;
        quint32 next = NoMember;
    };
    static constexpr quint32 NoMember = 0xFFFFFFFFu;
    // References are most of an archive's values: one below 2^31 is kept in its node itself.
    static constexpr Node InlineUid = 0x80000000u;
    static quint32 firstMember(const Record &record) { return quint32(record.value); }
    static quint32 lastMember(const Record &record) { return quint32(record.value >> 32); }

    Node add(Record record);
    quint32 addMember(Node container, Member member);
    quint64 appendText(QStringView text);
    // Room for `extra` more bytes at the end of m_bytes (growing geometrically); where it starts.
    char *grow(qsizetype extra);

    std::vector<Record> m_records;
    std::vector<Member> m_members;
    QByteArray m_bytes;
    std::vector<QByteArray> m_keys;
    QHash<QByteArray, Key> m_keyIndex;
};
