#pragma once

// Writes the platform's binary keyed-archive format: a binary property list with
// "$archiver" = "NSKeyedArchiver", "$version" = 100000, "$top" (the top-level keys) and
// "$objects" (every object once, index 0 the "$null" marker; objects refer to each other by
// UID). Values keyed with encodeInt32/encodeFloat/... sit inline in the object being written;
// objects are stored in "$objects" and referenced.
//
// QVariant values map to the platform's value classes: QString -> string, integers/float/
// double/bool -> numbers (a float is written as a 32-bit real), QByteArray -> data,
// QVariantList/QStringList -> NSArray, QVariantMap -> NSDictionary, QUrl -> NSURL,
// QPointF/QSizeF/QRectF -> NSValue, the null object -> NSNull, no value -> nil,
// VTCodingPtr -> the object's own class.

#include "platform/VTCoding.h"
#include "platform/VTPerArchive.h"
#include "platform/VTPlistTree.h"

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVariant>

#include <array>
#include <cstring>
#include <memory>
#include <vector>

// A finished archive not yet turned into bytes. It holds no reference to the objects it was
// made from, so it can be moved to another thread and written there.
class VTEncodedArchive
{
public:
    QByteArray bytes() const { return m_empty ? QByteArray() : m_tree.toBinary(m_root); }

private:
    friend class VTKeyedArchiver;
    VTPlistTree m_tree;
    VTPlistTree::Node m_root = 0;
    bool m_empty = true;
};

class VTKeyedArchiver
{
public:
    VTKeyedArchiver();
    ~VTKeyedArchiver();
    VTKeyedArchiver(const VTKeyedArchiver &) = delete;
    VTKeyedArchiver &operator=(const VTKeyedArchiver &) = delete;

    // The document being written; objects reach it while they encode (bookmarks need its
    // save location).
    void setDocument(QObject *document) { m_document = document; }
    QObject *document() const { return m_document; }

    void encodeObject(const QVariant &object, const QString &key);
    void encodeObject(const VTCodingPtr &object, const QString &key);
    // Without a key: stored under the next generic key "$0", "$1", ... of the object being
    // written, and read back in the same order.
    void encodeObject(const QVariant &object);
    // The counterpart of decodeObject() at the top level: the document root is written this way.
    void encodeRootObject(const QVariant &object) { encodeObject(object); }

    void encodeBool(bool value, const QString &key);
    void encodeInt32(qint32 value, const QString &key);
    void encodeInt64(qint64 value, const QString &key);
    void encodeInteger(qint64 value, const QString &key) { encodeInt64(value, key); }
    void encodeFloat(float value, const QString &key);
    void encodeDouble(double value, const QString &key);
    void encodePoint(const QPointF &point, const QString &key);
    void encodeSize(const QSizeF &size, const QString &key);
    void encodeRect(const QRectF &rect, const QString &key);

    // Ends encoding and answers the archive; later calls answer the same bytes.
    QByteArray finishEncoding();
    // Ends encoding and hands the archive over before it is turned into bytes, which is most of
    // the work of a large one; the archiver answers no bytes afterwards.
    VTEncodedArchive finishEncodingUnwritten();

    // What many objects of one archive work out once, such as where their files are relative to
    // the folder being written to: made by `make` on first use and kept until the archiver goes.
    template <typename T, typename Make>
    T &perArchive(Make make)
    {
        return m_perArchive.value<T>(make);
    }

    // One object under the top-level key "root", the form used for small standalone archives
    // (pasteboard entries, stored values).
    static QByteArray archivedDataWithRootObject(const QVariant &object);

private:
    using Node = VTPlistTree::Node;
    // An object being written: its dictionary and the counter of its generic keys.
    struct Frame {
        Node dict = 0;
        int nextGenericKey = 0;
    };

    // A point, size or rectangle by its kind and the exact bits of its numbers.
    struct GeometryKey {
        char kind = 0;
        std::array<qreal, 4> numbers{};
        bool operator==(const GeometryKey &other) const
        {
            return kind == other.kind && std::memcmp(numbers.data(), other.numbers.data(), sizeof numbers) == 0;
        }
        friend size_t qHash(const GeometryKey &key, size_t seed = 0)
        {
            return qHashBits(key.numbers.data(), sizeof key.numbers, qHash(key.kind, seed));
        }
    };

    void setInline(const QString &key, Node node);
    template <typename Format>
    quint64 geometryReference(const GeometryKey &value, Format format);
    VTPlistTree::Key keyFor(const QString &key);
    VTPlistTree::Key genericKey(int number);
    quint64 objectReference(const QVariant &value);
    quint64 codingObjectReference(const VTCodingPtr &object);
    quint64 stringReference(const QString &string);
    quint64 classReference(const QStringList &hierarchy);
    quint64 appendObject(Node node);
    quint64 valueObject(const QString &className, int special, const QString &valueKey, const QString &text);

    QPointer<QObject> m_document;
    VTPlistTree m_tree;
    std::vector<Node> m_objects; // the "$objects" table in order
    std::vector<Frame> m_frames; // the objects being written, innermost last; the first is "$top"
    QHash<QString, VTPlistTree::Key> m_keys;
    std::vector<VTPlistTree::Key> m_genericKeys; // "$0", "$1", ...
    // Equal strings and equal data are stored once and referred to from every use: a reader then
    // builds each once, where a value the property list shares is copied at every use.
    QHash<QString, quint64> m_strings;
    QHash<QByteArray, quint64> m_datas;
    QHash<QString, quint64> m_classes;
    QHash<GeometryKey, quint64> m_geometry;
    // Objects are shared by identity. Each written object is kept alive until the archive is
    // done, so a temporary made for one call cannot free its address for another object that
    // would then be taken for it.
    QHash<const VTCoding *, quint64> m_codingObjects;
    std::vector<VTCodingPtr> m_writtenObjects;
    VTPerArchive m_perArchive;
    QByteArray m_result;
    bool m_finished = false;
};
