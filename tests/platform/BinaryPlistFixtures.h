#pragma once

// Binary property lists written byte by byte, for files libplist itself would never write: shared
// arrays, references anywhere, objects of any length. References and offsets take four bytes.

#include <QByteArray>

#include <initializer_list>
#include <vector>

namespace VTTest {

// The objects in table order, the one at `top` the root.
inline QByteArray rawBinaryPlist(const std::vector<QByteArray> &objects, quint64 top = 0)
{
    QByteArray out("bplist00");
    std::vector<quint64> offsets;
    for (const QByteArray &object : objects) {
        offsets.push_back(quint64(out.size()));
        out += object;
    }
    const quint64 tableOffset = quint64(out.size());
    for (quint64 offset : offsets)
        for (int shift = 24; shift >= 0; shift -= 8)
            out += char((offset >> shift) & 0xFF);
    QByteArray trailer(32, '\0');
    trailer[6] = 4; // offset size
    trailer[7] = 4; // reference size
    auto put64 = [&](int at, quint64 value) {
        for (int i = 0; i < 8; ++i)
            trailer[at + i] = char((value >> (56 - 8 * i)) & 0xFF);
    };
    put64(8, objects.size());
    put64(16, top);
    put64(24, tableOffset);
    return out + trailer;
}

// An array object of the given references.
inline QByteArray arrayOf(const std::vector<quint32> &refs)
{
    QByteArray object;
    if (refs.size() < 15) {
        object += char(0xA0 | refs.size());
    } else {
        object += QByteArray("\xAF\x12", 2);
        for (int shift = 24; shift >= 0; shift -= 8)
            object += char((refs.size() >> shift) & 0xFF);
    }
    for (quint32 ref : refs)
        for (int shift = 24; shift >= 0; shift -= 8)
            object += char((ref >> shift) & 0xFF);
    return object;
}

inline QByteArray arrayOf(std::initializer_list<quint32> refs)
{
    return arrayOf(std::vector<quint32>(refs));
}

// An array of `count` references to one object.
inline QByteArray arrayRepeating(quint32 ref, size_t count)
{
    return arrayOf(std::vector<quint32>(count, ref));
}

// An ASCII string or data object of `bytes`.
inline QByteArray payloadObject(char kind, const QByteArray &bytes)
{
    QByteArray object;
    if (bytes.size() < 15) {
        object += char(kind | bytes.size());
    } else {
        object += char(kind | 0x0F);
        object += '\x12';
        for (int shift = 24; shift >= 0; shift -= 8)
            object += char((bytes.size() >> shift) & 0xFF);
    }
    return object + bytes;
}

inline QByteArray asciiObject(const QByteArray &text)
{
    return payloadObject(char(0x50), text);
}

inline QByteArray dataObject(const QByteArray &bytes)
{
    return payloadObject(char(0x40), bytes);
}

} // namespace VTTest
