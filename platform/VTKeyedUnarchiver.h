#pragma once

// Reads keyed archives (see VTKeyedArchiver.h for the format) from untrusted bytes.
//
// Safety: what reading may cost and the nesting of objects are bounded (Limits): an archive over
// them fails with VTFileReadTooLargeError, before it is parsed. Every object read names the classes
// the caller accepts; every reference is range-checked; an object that contains itself is refused. A value of the wrong type for a scalar read gives 0; a
// structural fault (bad reference, wrong container type, refused class, cycle) fails the whole
// unarchiver: from then on every read gives nothing and error() says why, so no partially read
// object reaches the caller. Objects that find their own data unusable call failWithError().

#include "platform/VTCoding.h"
#include "platform/VTError.h"
#include "platform/VTPerArchive.h"
#include "platform/VTPlist.h"

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QSet>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <vector>

class VTThemeCatalog;

class VTKeyedUnarchiver
{
public:
    // What an archive may cost to read: the property list's own bounds (VTPlist::BinaryLimits: the
    // reading budget, which also bounds the file's size, and what sharing may add in proportion to
    // the file), and how deeply its objects may nest.
    struct Limits {
        qint64 budget = VTPlist::readingBudget();
        int maxDepth = 48; // objects inside objects
    };

    explicit VTKeyedUnarchiver(const QByteArray &data);
    VTKeyedUnarchiver(const QByteArray &data, const Limits &limits);
    ~VTKeyedUnarchiver();
    VTKeyedUnarchiver(const VTKeyedUnarchiver &) = delete;
    VTKeyedUnarchiver &operator=(const VTKeyedUnarchiver &) = delete;

    // The document being read; bookmarks need its file URL.
    void setDocument(QObject *document) { m_document = document; }
    QObject *document() const { return m_document; }
    // The themes a document being read finds its theme among; null: the default catalogue.
    // Only carried here, for the document data to ask; the unarchiver never uses it.
    void setThemeCatalog(const VTThemeCatalog *catalog) { m_themeCatalog = catalog; }
    const VTThemeCatalog *themeCatalog() const { return m_themeCatalog; }
    // What many objects of one archive work out once, such as where their files are relative to
    // the document's folder: made by `make` on first use and kept until the unarchiver goes.
    template <typename T, typename Make>
    T &perArchive(Make make)
    {
        return m_perArchive.value<T>(make);
    }

    // The data values that objects of class `className` hold under `key`, for every such object
    // of the archive, read or not, in no particular order, with nothing decoded: for work best
    // done for all of them at once before they are read, such as looking for many files side by
    // side. What is not plain data there is left out, as is anything damaged: reading the object
    // itself reports it.
    QList<QByteArray> dataOfObjectsOfClass(const QString &className, const QString &key) const;

    // False once the data was refused or a read failed; error() then says why.
    bool hasFailed() const { return !m_error.isNull(); }
    const VTError &error() const { return m_error; }
    // Fails the whole decode (first error wins). For objects whose stored data is unusable.
    void failWithError(const VTError &error);
    void failWithReason(const QString &reason);

    bool containsValueForKey(const QString &key) const;

    bool decodeBool(const QString &key);
    qint32 decodeInt32(const QString &key);
    qint64 decodeInt64(const QString &key);
    qint64 decodeInteger(const QString &key) { return decodeInt64(key); }
    float decodeFloat(const QString &key);
    double decodeDouble(const QString &key);
    QPointF decodePoint(const QString &key);
    QSizeF decodeSize(const QString &key);
    QRectF decodeRect(const QString &key);

    // The object under `key` when its class, and inside collections the class of every member,
    // is one of `classes` or derives from one (an entry "NSArray" admits "NSMutableArray").
    // No value when the key is absent or holds nil. A class outside the list fails the decode.
    QVariant decodeObjectOfClasses(const QString &key, const QStringList &classes);
    QVariant decodeObjectOfClass(const QString &key, const QString &className)
    {
        return decodeObjectOfClasses(key, {className});
    }
    // Admits the plain value classes only (strings, numbers, data, arrays, dictionaries, URLs,
    // boxed geometry, the null object).
    QVariant decodeObjectForKey(const QString &key);

    // Unkeyed reading: the next generic key "$0", "$1", ... of the object being read.
    QVariant decodeObject(const QStringList &classes);
    // The root object: the first unkeyed object of the top level, or the one under "root"
    // (the form of archivedDataWithRootObject).
    QVariant decodeRootObject(const QStringList &classes);

    // The classes that decodeObjectForKey admits.
    static const QStringList &valueClasses();

    // Why these bytes would be refused for what reading them costs (VTFileReadTooLargeError), or a
    // null error when they are within the limits. Only the costs are checked: for writers, which
    // must not write what would not be read back.
    static VTError tooLargeToRead(const QByteArray &data);
    static VTError tooLargeToRead(const QByteArray &data, const Limits &limits);

    // Reads an archive made by VTKeyedArchiver::archivedDataWithRootObject (or an unkeyed
    // root). No value and `*error` filled on any failure.
    static QVariant unarchivedObjectOfClasses(const QStringList &classes, const QByteArray &data,
                                              VTError *error = nullptr);

private:
    struct Frame;
    struct Entry;
    struct Usage;

    void *lookup(const QString &key) const;
    void *scalarNode(const QString &key);
    struct ClassRecord;

    QVariant decodeReference(void *uidNode, const QStringList &allowed);
    bool addUsage(Usage *into, const Usage &part);
    QVariant decodeUid(quint64 uid, const QStringList &allowed, Usage *used);
    QVariant decodeInstance(void *dict, const ClassRecord &record, const QStringList &allowed, Usage *used);
    const ClassRecord *classOfObject(void *dict);
    QStringList hierarchyOf(const QString &className) const;
    bool admitted(const QString &className, const QStringList &allowed) const;
    QVariant genericObject(const QStringList &classes, bool acceptRootKey);

    QPointer<QObject> m_document;
    const VTThemeCatalog *m_themeCatalog = nullptr;
    VTPerArchive m_perArchive;
    Limits m_limits;
    VTError m_error;
    void *m_root = nullptr;     // owned plist
    // The "$objects" array's items, in order: the library finds an item of an array it parsed by
    // walking the list, which made reading a large document quadratic.
    std::vector<void *> m_objects;
    quint64 m_objectCount = 0;
    qint64 m_maxValues = 0; // what collections may unfold into (addUsage)
    // The objects (not plain values) read so far, or being read, and for each object of the table
    // 1 + its place there (0: not read). Two flat arrays: one table entry for each of a gallery's
    // tens of thousands of objects made the reading allocate, and then free, that many times more.
    std::vector<Entry> m_entries;
    std::vector<quint32> m_entryOf;
    // The class records of the archive, by their place in the object table: a gallery's
    // thousands of objects name a handful of classes.
    QHash<quint64, std::shared_ptr<ClassRecord>> m_classes;
    mutable QHash<QString, QStringList> m_hierarchies; // of the registered classes met so far
    std::vector<Frame> m_frames;
    int m_depth = 0;
};
