#include "platform/VTPlist.h"

#include "platform/VTPlistBinaryWriter.h"

#include <QString>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <limits>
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

// A libplist tree as the binary writer reads it.
struct LibplistSource {
    using Node = plist_t;

    plist_type type(plist_t node) const { return plist_get_node_type(node); }
    bool boolean(plist_t node) const
    {
        uint8_t value = 0;
        plist_get_bool_val(node, &value);
        return value != 0;
    }
    quint64 integer(plist_t node) const
    {
        uint64_t value = 0;
        plist_get_uint_val(node, &value);
        return value;
    }
    quint64 uid(plist_t node) const
    {
        uint64_t value = 0;
        plist_get_uid_val(node, &value);
        return value;
    }
    double real(plist_t node) const
    {
        double value = 0;
        plist_get_real_val(node, &value);
        return value;
    }
    QByteArrayView string(plist_t node) const
    {
        uint64_t length = 0;
        const char *text = plist_get_string_ptr(node, &length);
        return text ? QByteArrayView(text, qsizetype(length)) : QByteArrayView("", 0);
    }
    QByteArrayView data(plist_t node) const
    {
        uint64_t length = 0;
        const char *bytes = plist_get_data_ptr(node, &length);
        return QByteArrayView(bytes, bytes ? qsizetype(length) : 0);
    }
    template <typename F>
    bool forEachItem(plist_t array, F f) const
    {
        for (plist_t item : arrayItems(array))
            if (!f(item))
                return false;
        return true;
    }
    template <typename F>
    bool forEachEntry(plist_t dict, F f) const
    {
        plist_dict_iter iter = nullptr;
        plist_dict_new_iter(dict, &iter);
        bool ok = true;
        while (ok && iter) {
            char *name = nullptr;
            plist_t value = nullptr;
            plist_dict_next_item(dict, iter, &name, &value);
            if (!name || !value) {
                free(name);
                break;
            }
            ok = f(QByteArrayView(name, qsizetype(std::strlen(name))), value);
            free(name);
        }
        free(iter);
        return ok;
    }
};

} // namespace

// A node of a kind the writer does not know (a date) leaves the work to libplist.
QByteArray toBinary(plist_t node)
{
    const LibplistSource source;
    QByteArray written;
    if (node && VTPlistBinary::Writer<LibplistSource>(source).write(node, &written))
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
    int referenceSize() const { return m_refSize; }
    const uchar *bytes() const { return m_bytes; }

    // One object as the checks and the respelling below need it.
    struct Object {
        enum class Kind { Other, Ascii, Utf16, Data };
        std::vector<quint64> children; // values of arrays and sets, keys and values of dictionaries
        Kind kind = Kind::Other;
        quint64 start = 0;             // where its marker is
        quint64 end = 0;               // just past its last byte
        quint64 payload = 0;           // strings and data: where their bytes begin
        quint64 payloadBytes = 0;      // strings and data: how many bytes they hold
        bool asciiHoldsNul = false;    // an ASCII string with a NUL inside
    };

    // Reads the object at `index`; false when it is malformed.
    bool readObject(quint64 index, Object &object, QString *why) const
    {
        object.children.clear();
        object.kind = Object::Kind::Other;
        object.payloadBytes = 0;
        object.asciiHoldsNul = false;
        const quint64 offset = bigEndian(m_bytes + m_tableOffset + index * m_offsetSize, m_offsetSize);
        if (offset < 8 || offset >= m_tableOffset)
            return fail(why, QStringLiteral("an object offset lies outside the object area"));
        object.start = offset;
        quint64 pos = offset + 1;
        const uchar marker = m_bytes[offset];
        const int type = marker >> 4;
        const int info = marker & 0x0F;
        const auto spans = [&](quint64 length) {
            if (!within(pos, length, why))
                return false;
            object.end = pos + length;
            return true;
        };
        quint64 length = 0;
        switch (type) {
        case 0x0:
            if (info == 0x0 || info == 0x8 || info == 0x9 || info == 0xF)
                return spans(0);
            return fail(why, QStringLiteral("unknown object marker"));
        case 0x1:
        case 0x2:
            if (info > 4)
                return fail(why, QStringLiteral("bad number width"));
            return spans(quint64(1) << info);
        case 0x3:
            return spans(8);
        case 0x8:
            return spans(quint64(info) + 1);
        case 0x4:
        case 0x5:
        case 0x6:
            if (!readLength(info, pos, length, why))
                return false;
            if (type == 0x6 && length > std::numeric_limits<quint64>::max() / 2)
                return fail(why, QStringLiteral("string too long"));
            object.payload = pos;
            object.payloadBytes = type == 0x6 ? length * 2 : length;
            object.kind = type == 0x4 ? Object::Kind::Data : type == 0x5 ? Object::Kind::Ascii : Object::Kind::Utf16;
            if (!spans(object.payloadBytes))
                return false;
            object.asciiHoldsNul = type == 0x5 && length > 0 && std::memchr(m_bytes + pos, 0, length) != nullptr;
            return true;
        case 0xA:
        case 0xC:
        case 0xD: {
            if (!readLength(info, pos, length, why))
                return false;
            const quint64 refs = type == 0xD ? length * 2 : length;
            if ((type == 0xD && length > std::numeric_limits<quint64>::max() / 2)
                || refs > (m_objectsEnd - pos) / m_refSize)
                return fail(why, QStringLiteral("a container runs past the end of the file"));
            object.children.reserve(refs);
            for (quint64 i = 0; i < refs; ++i) {
                const quint64 ref = bigEndian(m_bytes + pos + i * m_refSize, m_refSize);
                if (ref >= m_count)
                    return fail(why, QStringLiteral("an object reference is out of range"));
                object.children.push_back(ref);
            }
            // Dictionary keys come first. libplist aborts the process on a key holding a zero
            // character, and takes a key of any other type for a string.
            for (quint64 i = 0; type == 0xD && i < length; ++i)
                if (!isKeyString(object.children[i], why))
                    return false;
            return spans(refs * quint64(m_refSize));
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

// What libplist 2.2 allocates (glibc's malloc: 8 bytes of header, 16-byte steps, 32 at least):
// every node a list record and a value record (96 bytes), a container with members a list of
// them, and every string, key and data object its bytes (text as UTF-8, with a terminating zero).
constexpr qint64 NodeBytes = ParsedNodeBytes;
constexpr qint64 MemberListBytes = 32;

qint64 allocationBytes(quint64 requested)
{
    return qint64(std::max<quint64>(32, (requested + 8 + 15) & ~quint64(15)));
}

// How many bytes of UTF-8 a big-endian UTF-16 text of `units` becomes.
quint64 utf8Length(const uchar *utf16, quint64 units)
{
    quint64 length = 0;
    for (quint64 k = 0; k < units; ++k) {
        const unsigned unit = (unsigned(utf16[2 * k]) << 8) | utf16[2 * k + 1];
        length += unit < 0x80 ? 1 : unit < 0x800 || (unit >= 0xD800 && unit < 0xE000) ? 2 : 3;
    }
    return length;
}

// What one object itself takes in the parsed tree, its members aside.
qint64 ownAllocation(const BinaryShape::Object &object, const uchar *bytes)
{
    qint64 size = NodeBytes;
    if (!object.children.empty())
        size += MemberListBytes;
    switch (object.kind) {
    case BinaryShape::Object::Kind::Ascii:
        size += allocationBytes(object.payloadBytes + 1);
        break;
    case BinaryShape::Object::Kind::Utf16:
        size += allocationBytes(utf8Length(bytes + object.payload, object.payloadBytes / 2) + 1);
        break;
    case BinaryShape::Object::Kind::Data:
        size += allocationBytes(object.payloadBytes);
        break;
    case BinaryShape::Object::Kind::Other:
        break;
    }
    return size;
}

bool refuse(QString *why, ShapeFault *fault, ShapeFault kind, const QString &reason)
{
    if (why)
        *why = reason;
    if (fault)
        *fault = kind;
    return false;
}

// Sums of unfolded sizes stop growing here: the walk goes on to the end (it is linear in the file
// whatever the file shares), but a figure past this only says the file unfolds into more.
constexpr qint64 Saturated = qint64(1) << 40;

QString memoryFigure(qint64 memory)
{
    return memory >= Saturated ? QStringLiteral("more than %1").arg(describeBytes(Saturated)) : describeBytes(memory);
}

// The checks of checkBinaryShape(); also says whether an ASCII string the parser will read holds a NUL.
bool checkShape(const QByteArray &data, const BinaryLimits &limits, QString *why, ShapeFault *fault,
                Unfolding *measured, bool *asciiHoldsNul)
{
    Unfolding unused;
    Unfolding &unfolding = measured ? *measured : unused;
    unfolding = Unfolding{};
    unfolding.fileBytes = data.size();
    if (fault)
        *fault = ShapeFault::Malformed;
    if (data.size() > limits.budget)
        return refuse(why, fault, ShapeFault::OverLimits, fileTooLarge(data.size(), limits.budget));
    BinaryShape shape(data);
    if (!shape.readTrailer(why))
        return false;
    // Every object of an honest file is a node of the tree at least once: a table longer than the
    // budget has room for is refused before anything is kept per object.
    if (shape.count() > quint64(limits.budget / NodeBytes)) {
        return refuse(why, fault, ShapeFault::OverLimits,
                      QStringLiteral("Reading it would take at least %1 of memory, more than the %2 a file may take.")
                          .arg(describeBytes(qint64(shape.count()) * NodeBytes), describeBytes(limits.budget)));
    }

    // Depth-first walk with each object's unfolded size kept once it is known: a shared object is
    // examined once but counted at every use, as the parser will copy it at every use.
    constexpr qint64 Unvisited = -1, Active = -2;
    std::vector<qint64> memoryOf(shape.count(), Unvisited);
    struct Frame {
        quint64 index;
        BinaryShape::Object object;
        size_t next = 0;
        qint64 memory = 0;
    };
    std::vector<Frame> stack;
    const auto push = [&](quint64 index) {
        Frame frame{index, {}, 0, 0};
        if (!shape.readObject(index, frame.object, why))
            return false;
        if (frame.object.asciiHoldsNul && asciiHoldsNul)
            *asciiHoldsNul = true;
        frame.memory = ownAllocation(frame.object, shape.bytes());
        // The file's own content: a node for each of its references (the root's is counted at the
        // start), and each object's texts, data and member list once.
        unfolding.ownMemory += frame.memory - NodeBytes + qint64(frame.object.children.size()) * NodeBytes;
        memoryOf[index] = Active;
        stack.push_back(std::move(frame));
        if (int(stack.size()) > limits.maxDepth) {
            if (why)
                *why = QStringLiteral("nesting too deep");
            return false;
        }
        return true;
    };
    const auto add = [](Frame &frame, qint64 memory) { frame.memory = std::min(frame.memory + memory, Saturated); };
    unfolding.ownMemory = NodeBytes;
    if (!push(shape.top()))
        return false;
    while (!stack.empty()) {
        Frame &frame = stack.back();
        if (frame.next == frame.object.children.size()) {
            memoryOf[frame.index] = frame.memory;
            const qint64 memory = frame.memory;
            stack.pop_back();
            if (stack.empty())
                unfolding.memory = memory;
            else
                add(stack.back(), memory);
            continue;
        }
        const quint64 child = frame.object.children[frame.next++];
        switch (memoryOf[child]) {
        case Active:
            if (why)
                *why = QStringLiteral("an object contains itself");
            return false;
        case Unvisited:
            if (!push(child))
                return false;
            break;
        default:
            add(frame, memoryOf[child]);
            break;
        }
    }
    // The own content counts a node per reference, so only copies of what the file shares remain.
    if (unfolding.sharingAdds() > limits.sharingRatio * unfolding.fileBytes) {
        return refuse(why, fault, ShapeFault::OverLimits,
                      QStringLiteral("Its %1 would unfold into %2 of memory, and what a file shares may add at "
                                     "most %3 times its size.")
                          .arg(describeBytes(unfolding.fileBytes), memoryFigure(unfolding.memory))
                          .arg(limits.sharingRatio));
    }
    if (unfolding.memory > limits.budget) {
        // How far over, so that it is plain how much of the gallery must go.
        const qint64 over = (unfolding.memory - limits.budget) * 100;
        return refuse(why, fault, ShapeFault::OverLimits,
                      QStringLiteral("Reading it would take %1 of memory, %2% more than the %3 a file may take.")
                          .arg(memoryFigure(unfolding.memory))
                          .arg((over + limits.budget - 1) / limits.budget)
                          .arg(describeBytes(limits.budget)));
    }
    return true;
}

void appendBigEndian(QByteArray &out, quint64 value, int size)
{
    for (int shift = (size - 1) * 8; shift >= 0; shift -= 8)
        out.append(char((value >> shift) & 0xFF));
}

// libplist reads an ASCII string only up to a NUL inside it, but a UTF-16 string whole (and writes
// such a string back as ASCII, as Python's plistlib does): the same list with those strings spelled
// in UTF-16, for libplist to parse. References are indexes, so copying the objects in table order
// with a new offset table keeps them; an object the parser never reaches, which may be damaged, is
// left as a null. Only for a list checkShape() accepted.
QByteArray withNulHoldingStringsInUtf16(const QByteArray &data)
{
    BinaryShape shape(data);
    shape.readTrailer(nullptr);
    QByteArray out("bplist00", 8);
    out.reserve(data.size() * 2);
    std::vector<quint64> offsets;
    offsets.reserve(shape.count());
    BinaryShape::Object object;
    for (quint64 index = 0; index < shape.count(); ++index) {
        offsets.push_back(quint64(out.size()));
        if (!shape.readObject(index, object, nullptr)) {
            out.append('\0');
        } else if (object.asciiHoldsNul) {
            const quint64 length = object.payloadBytes;
            if (length < 15) {
                out.append(char(0x60 | length));
            } else {
                out.append(char(0x6F));
                out.append(char(0x13));
                appendBigEndian(out, length, 8);
            }
            for (quint64 k = 0; k < length; ++k) {
                out.append('\0');
                out.append(char(shape.bytes()[object.payload + k]));
            }
        } else {
            out.append(reinterpret_cast<const char *>(shape.bytes() + object.start),
                       qsizetype(object.end - object.start));
        }
    }
    const quint64 tableOffset = quint64(out.size());
    for (quint64 offset : offsets)
        appendBigEndian(out, offset, 8);
    out.append(6, '\0');
    out.append(char(8));
    out.append(char(shape.referenceSize()));
    appendBigEndian(out, shape.count(), 8);
    appendBigEndian(out, shape.top(), 8);
    appendBigEndian(out, tableOffset, 8);
    return out;
}

} // namespace

bool checkBinaryShape(const QByteArray &data, const BinaryLimits &limits, QString *why, ShapeFault *fault,
                      Unfolding *measured)
{
    return checkShape(data, limits, why, fault, measured, nullptr);
}

VTPlistPtr fromBinaryChecked(const QByteArray &data, const BinaryLimits &limits, QString *why, ShapeFault *fault,
                             Unfolding *measured)
{
    bool asciiHoldsNul = false;
    if (!checkShape(data, limits, why, fault, measured, &asciiHoldsNul))
        return {};
    const QByteArray parsed = asciiHoldsNul ? withNulHoldingStringsInUtf16(data) : data;
    plist_t root = nullptr;
    if (parsed.size() <= qsizetype(std::numeric_limits<uint32_t>::max()))
        plist_from_bin(parsed.constData(), uint32_t(parsed.size()), &root);
    if (!root && why)
        *why = QStringLiteral("the property list could not be parsed");
    return VTPlistPtr(root);
}

namespace {
std::atomic<qint64> budget{DefaultReadingBudget};
} // namespace

qint64 readingBudget()
{
    return budget.load(std::memory_order_relaxed);
}

void setReadingBudget(qint64 bytes)
{
    budget.store(bytes, std::memory_order_relaxed);
}

QString fileTooLarge(qint64 fileBytes, qint64 budget)
{
    return QStringLiteral("The file is %1, more than the %2 a file may take.")
        .arg(describeBytes(fileBytes), describeBytes(budget));
}

QString describeBytes(qint64 bytes)
{
    constexpr qint64 KB = 1024, MB = KB * 1024, GB = MB * 1024, TB = GB * 1024;
    // Two decimals at most, and none that are zero: "1 GB", "1.04 GB", "2.5 MB".
    const auto inUnit = [](qint64 value, qint64 unit, const char *name) {
        QString number = QString::number(double(value) / double(unit), 'f', 2);
        while (number.endsWith(QLatin1Char('0')))
            number.chop(1);
        if (number.endsWith(QLatin1Char('.')))
            number.chop(1);
        return number + QLatin1Char(' ') + QLatin1String(name);
    };
    if (bytes >= TB)
        return inUnit(bytes, TB, "TB");
    if (bytes >= GB)
        return inUnit(bytes, GB, "GB");
    if (bytes >= 10 * MB)
        return QStringLiteral("%1 MB").arg((bytes + MB / 2) / MB);
    if (bytes >= MB)
        return inUnit(bytes, MB, "MB");
    if (bytes >= KB)
        return QStringLiteral("%1 KB").arg((bytes + KB / 2) / KB);
    return QStringLiteral("%1 bytes").arg(bytes);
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
