/*
 * Mirrors property values between an item and an image through Qt's meta-object system. The first
 * link for a pair of classes and a key list resolves the names into a table of properties and
 * notify signals. From then on a signal index is looked up as a key number, and that one property
 * is copied across. While a copy runs, the link holds its key and direction, so the signal set off
 * by the write is recognised as an echo. Handler calls and direct connections end in the same two
 * functions.
 */
#include "model/VTItemImageLink.h"

#include "platform/VTBinding.h"
#include "platform/VTValue.h"

#include <QHash>
#include <QMetaProperty>
#include <QMutex>
#include <QtDebug>

#include <map>
#include <tuple>

// Shared by links and not changed once tableFor has filled it. A key's number is its place in
// `bound`, so a key left out moves the later ones down: with the second of three keys unusable,
// the third is number 1.
struct VTItemImageLink::Table {
    struct Bound {
        QMetaProperty itemProperty;
        QMetaProperty imageProperty;
        bool twoWay;
    };
    QList<Bound> bound;
    // Both hashes go from notify signal index to key number. Each key needs a signal of its own on
    // a side, since insert replaces an earlier entry with the same index.
    QHash<int, int> keyForItemSignal;
    QHash<int, int> keyForImageSignal;
    QList<QMetaMethod> itemSignals;
    QList<QMetaMethod> imageSignals;
};

namespace {

QMetaProperty propertyNamed(const QMetaObject *metaObject, const char *name)
{
    const int index = metaObject->indexOfProperty(name);
    return index < 0 ? QMetaProperty() : metaObject->property(index);
}


} // namespace

const VTItemImageLink::Table *VTItemImageLink::tableFor(const QMetaObject *item, const QMetaObject *image,
                                                         const QList<Key> &keys)
{
    // One table per pair of classes and key list, made once and kept for the process.
    static QMutex mutex;
    static std::map<std::tuple<const QMetaObject *, const QMetaObject *, const void *>, Table *> tables;
    QMutexLocker locker(&mutex);
    // The key list is told apart by its address, not its contents, so it must stay alive and
    // unchanged as long as links are made.
    Table *&table = tables[{item, image, &keys}];
    if (table)
        return table;
    table = new Table;
    for (const Key &key : keys) {
        const QMetaProperty itemProperty = propertyNamed(item, key.itemKey);
        const QMetaProperty imageProperty = propertyNamed(image, key.imageKey);
        // The item must be writable and the image must notify. Only a two-way key also needs the
        // reverse.
        const bool usable = itemProperty.isValid() && itemProperty.isWritable() && imageProperty.isValid()
            && imageProperty.hasNotifySignal() && (!key.twoWay || (itemProperty.hasNotifySignal()
                                                                   && imageProperty.isWritable()));
        if (!usable) {
            qWarning() << "Cannot link item key" << key.itemKey << "to image key" << key.imageKey;
            continue;
        }
        const int index = table->bound.size();
        table->bound.append({itemProperty, imageProperty, key.twoWay});
        table->keyForImageSignal.insert(imageProperty.notifySignalIndex(), index);
        table->imageSignals.append(imageProperty.notifySignal());
        if (key.twoWay) {
            table->keyForItemSignal.insert(itemProperty.notifySignalIndex(), index);
            table->itemSignals.append(itemProperty.notifySignal());
        }
    }
    return table;
}

VTItemImageLink *VTItemImageLink::link(QObject *item, QObject *image, const QList<Key> &keys)
{
    if (!item || !image)
        return nullptr;
    // The old link goes first: unlinking later would clear the change handler the new link had
    // just set on the item.
    unlink(item);
    // The constructor connects before any value is copied, so item signals from the first copies
    // already meet the echo test in itemSignalled.
    auto *created = new VTItemImageLink(item, image, tableFor(item->metaObject(), image->metaObject(), keys));
    // The item takes the image's values first; equal ones are not written.
    for (int key = 0; key < created->m_table->bound.size(); ++key) {
        const Table::Bound &bound = created->m_table->bound.at(key);
        if (!VTValue::equal(bound.imageProperty.read(image), bound.itemProperty.read(item)))
            created->copy(key, false);
    }
    return created;
}

void VTItemImageLink::unlink(QObject *item)
{
    if (VTItemImageLink *link = find(item)) {
        link->releaseItem();
        delete link;
    }
}

void VTItemImageLink::releaseItem()
{
    // Only while the item lives: a link that goes with its item leaves the item alone.
    if (m_linkable)
        m_linkable->setLinkChangeHandler({});
    m_linkable = nullptr;
}

VTItemImageLink *VTItemImageLink::find(const QObject *item)
{
    return item ? item->findChild<VTItemImageLink *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

VTItemImageLink::VTItemImageLink(QObject *item, QObject *image, const Table *table)
    : QObject(item)
    , m_item(item)
    , m_image(image)
    , m_table(table)
{
    // By index: the signatures were checked once, when the table was made.
    static const int itemSlot = staticMetaObject.indexOfSlot("itemChanged()");
    static const int imageSlot = staticMetaObject.indexOfSlot("imageChanged()");
    // Objects without the linkable interfaces get one connection per notify signal instead, and
    // the slots recover the signal index from the sender.
    m_linkableImage = dynamic_cast<VTLinkableImage *>(image);
    if (m_linkableImage) {
        m_linkableImage->addLinkChangeHandler(this, [this](int signalIndex) { imageSignalled(signalIndex); });
    } else {
        for (const QMetaMethod &signal : table->imageSignals)
            QMetaObject::connect(image, signal.methodIndex(), this, imageSlot, Qt::DirectConnection);
    }
    m_linkable = dynamic_cast<VTLinkableItem *>(item);
    if (m_linkable) {
        m_linkable->setLinkChangeHandler([this](int signalIndex) { itemSignalled(signalIndex); });
    } else {
        for (const QMetaMethod &signal : table->itemSignals)
            QMetaObject::connect(item, signal.methodIndex(), this, itemSlot, Qt::DirectConnection);
    }
    // The image's end ends the link; the item's end ends it as its child.
    connect(image, &QObject::destroyed, this, [this] {
        // deleteLater waits for the event loop. Until then the link is still the item's child but
        // has no image, which copy and imageSignalled check for.
        releaseItem();
        m_image = nullptr;
        m_linkableImage = nullptr;
        deleteLater();
    });
}

// Does not touch m_linkable: when the item is destroyed, its children are deleted in ~QObject,
// after the item's derived parts are gone.
VTItemImageLink::~VTItemImageLink()
{
    if (m_linkableImage && m_image)
        m_linkableImage->removeLinkChangeHandler(this);
}

void VTItemImageLink::copy(int key, bool toImage)
{
    const Table::Bound &bound = m_table->bound.at(key);
    QObject *image = m_image;
    if (!image)
        return;
    // Saved and put back rather than reset to -1, because a write can set off a change of another
    // key and with it a nested copy.
    const int savedKey = m_writingKey;
    const bool savedToImage = m_writingToImage;
    m_writingKey = key;
    m_writingToImage = toImage;
    if (toImage)
        VTBinding::writeProperty(image, bound.imageProperty, bound.itemProperty.read(m_item));
    else
        VTBinding::writeProperty(m_item, bound.itemProperty, bound.imageProperty.read(image));
    m_writingKey = savedKey;
    m_writingToImage = savedToImage;
}

void VTItemImageLink::itemChanged()
{
    itemSignalled(senderSignalIndex());
}

void VTItemImageLink::itemSignalled(int signalIndex)
{
    // One-way keys have no entry here, so they give -1 and the item's change stays with the item.
    const int key = m_table->keyForItemSignal.value(signalIndex, -1);
    // A change the link is writing, in either direction, never goes back.
    if (key < 0 || key == m_writingKey)
        return;
    copy(key, true);
}

void VTItemImageLink::imageChanged()
{
    imageSignalled(senderSignalIndex());
}

void VTItemImageLink::imageSignalled(int signalIndex)
{
    const int key = m_table->keyForImageSignal.value(signalIndex, -1);
    if (key < 0 || !m_image)
        return;
    if (key == m_writingKey) {
        // The echo of the item's own change: back once, and only when the image stored
        // something else than it was given.
        const Table::Bound &bound = m_table->bound.at(key);
        // With -90 written to the image and kept as 270, the values differ and the copy below
        // gives the item 270. That nested copy runs with m_writingToImage false, so a further
        // image signal for this key ends here.
        if (!m_writingToImage || VTValue::equal(bound.imageProperty.read(m_image), bound.itemProperty.read(m_item)))
            return;
    }
    copy(key, false);
}
