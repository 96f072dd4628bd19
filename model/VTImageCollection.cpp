/*
 * Keeps an ordered list of images and makes its insertions, removals and moves undoable. Such an
 * edit checks its indexes before touching anything, changes the list, registers the opposite edit
 * with the document's undo manager, and tells the controller if asked to. The opposite edit is one
 * of these same methods, so running it registers its own inverse in turn. Each change of the list
 * must be followed by imagesDidChange(), which discards the cached sender lookup and renews the
 * generation number. Change notifications from listed images are posted again under the
 * collection's name with the image's index added.
 */
#include "model/VTImageCollection.h"

#include "model/VTDocument.h"
#include "model/VTImage.h"
#include "model/VTImageInfoKeys.h"
#include "model/VTPropertyChange.h"
#include "platform/VTArrayAdditions.h"
#include "platform/VTException.h"
#include "platform/VTKeyedArchiver.h"
#include "platform/VTKeyedUnarchiver.h"
#include "platform/VTLocalizedString.h"
#include "platform/VTNotificationCenter.h"
#include "platform/VTUndoManager.h"
#include "platform/VTValue.h"

#include <atomic>

namespace {

const QString InsertImagesActionKey = QStringLiteral("imageCollection.insertImagesActionName");
const QString InsertImagesActionDefault = QStringLiteral("Insert Images");
const QString RemoveImagesActionKey = QStringLiteral("imageCollection.removeImagesActionName");
const QString RemoveImagesActionDefault = QStringLiteral("Remove Images");
const QString MoveImagesActionKey = QStringLiteral("imageCollection.moveImagesActionName");
const QString MoveImagesActionDefault = QStringLiteral("Move Images");

[[noreturn]] void rejectIndexes(const QString &operation, const VTIndexSet &indexes, qsizetype count)
{
    throw VTException(VTInvalidArgumentException, QStringLiteral("%1: indexes %2 do not fit a collection of %3 images")
                                                      .arg(operation, indexes.toString())
                                                      .arg(count));
}

// Inserting one by one from the lowest index needs each index to be at most the count reached
// by then.
void checkInsertion(const QString &operation, const VTIndexSet &indexes, qsizetype itemCount, qsizetype count)
{
    if (indexes.count() != itemCount)
        throw VTException(VTInvalidArgumentException, QStringLiteral("%1: %2 indexes for %3 images")
                                                          .arg(operation)
                                                          .arg(indexes.count())
                                                          .arg(itemCount));
    qsizetype k = 0;
    for (qsizetype index : indexes) {
        // With 3 images, {3, 4} passes: 3 is at most 3, and 4 is at most 4 once the first is in.
        // {1, 5} fails, as 5 is above 4. The count given to the error is the one before the
        // insertion.
        if (index < 0 || index > count + k)
            rejectIndexes(operation, indexes, count);
        ++k;
    }
}

void checkExisting(const QString &operation, const VTIndexSet &indexes, qsizetype count)
{
    // The set runs in ascending order, so checking its two ends covers what lies between. An empty
    // set passes.
    if (!indexes.isEmpty() && (indexes.firstIndex() < 0 || indexes.lastIndex() >= count))
        rejectIndexes(operation, indexes, count);
}

// Typed reads of a dictionary a drop supplies: a value of another type counts as absent.
QString stringValue(const QVariantMap &map, const QString &key)
{
    const QVariant value = map.value(key);
    // toString() would convert other types as well, so the exact type is compared first: the
    // number 5 reads as an empty string, not as "5".
    return value.metaType() == QMetaType::fromType<QString>() ? value.toString() : QString();
}

std::shared_ptr<VTImage> imageFromProperties(std::shared_ptr<VTSecurityBookmark> bookmark, const QVariantMap &map)
{
    const VTFraming thumb = VTFraming::fromImageInfo(map, true);
    const VTFraming large = VTFraming::fromImageInfo(map, false);
    return VTImage::create(std::move(bookmark), QString(), stringValue(map, VTImageInfoTitleKey),
                           stringValue(map, VTImageInfoDescriptionKey), stringValue(map, VTImageInfoLinkURLKey), thumb,
                           large);
}

// One counter serves all collections of the process, so no two calls return the same number: an
// unchanged generation means the same collection in the same state, and two collections cannot be
// mistaken for each other. The first value is 1.
quint64 nextImageListGeneration()
{
    static std::atomic<quint64> last{0};
    return ++last;
}

// Initialising this constant runs the lambda, which registers createWithCoder() for unarchiving.
// The value itself is not read, hence the attribute.
[[maybe_unused]] const bool registered = [] {
    VTCodingRegistry::registerClass({QStringLiteral("VTImageCollection"), QStringLiteral("NSObject")},
                                    [](VTKeyedUnarchiver &coder) -> VTCodingPtr {
                                        return VTImageCollection::createWithCoder(coder);
                                    });
    return true;
}();

} // namespace

VTImageCollection::VTImageCollection() : m_imageListGeneration(nextImageListGeneration())
{
    announceCounts();
    // The callback receives changes of images outside this collection too and sorts them out by
    // looking up the sender. It captures a bare `this`, so the registration held in m_imageChanges
    // must not outlast the collection.
    m_imageChanges = VTNotificationCenter::defaultCenter().addObserver(
        VTPrivateImagePropertyChangedNotification, {},
        [this](const VTNotification &notification) { imageInCollectionPropertyChanged(notification); });
}

VTImageCollection::~VTImageCollection() = default;

std::shared_ptr<VTImageCollection> VTImageCollection::create()
{
    return std::shared_ptr<VTImageCollection>(new VTImageCollection());
}

void VTImageCollection::encodeWithCoder(VTKeyedArchiver &coder) const
{
    QVariantList images;
    images.reserve(m_images.size());
    for (const std::shared_ptr<VTImage> &image : m_images)
        images.append(VTCodingValue::fromObject(image));
    // Only the images are archived. The document, the controller and the posting flag have to be
    // set again on a decoded collection.
    coder.encodeObject(images, ImagesKey);
}

std::shared_ptr<VTImageCollection> VTImageCollection::createWithCoder(VTKeyedUnarchiver &coder)
{
    const QVariantList decoded =
        coder.decodeObjectOfClasses(ImagesKey, {QStringLiteral("NSArray"), QStringLiteral("VTImage")}).toList();
    if (coder.hasFailed())
        return nullptr;
    std::shared_ptr<VTImageCollection> collection = create();
    for (const QVariant &value : decoded) {
        // An image that refused its data reads as nil; the gallery keeps the others.
        if (std::shared_ptr<VTImage> image = VTCodingValue::objectAs<VTImage>(value))
            collection->m_images.append(std::move(image));
    }
    collection->imagesDidChange();
    collection->announceCounts();
    return collection;
}

std::shared_ptr<VTImageCollection> VTImageCollection::copy() const
{
    std::shared_ptr<VTImageCollection> collection = create();
    // The images are copied as well, so editing one in the copy leaves the original's alone. The
    // document and the controller are not carried over.
    collection->setImages(m_images);
    return collection;
}

void VTImageCollection::setImages(const Images &images)
{
    Images copies;
    copies.reserve(images.size());
    for (const std::shared_ptr<VTImage> &image : images) {
        // The new list is completed before it replaces m_images, so passing the collection's own
        // list works. Elements must not be null. No undo is registered and the controller is not
        // told.
        std::shared_ptr<VTImage> copy = image->copy();
        adopt(*copy);
        copies.append(std::move(copy));
    }
    m_images = std::move(copies);
    imagesDidChange();
    announceCounts();
}

std::shared_ptr<VTImage> VTImageCollection::imageAtIndex(qsizetype index) const
{
    return index >= 0 && index < m_images.size() ? m_images.at(index) : nullptr;
}

qsizetype VTImageCollection::indexOfImage(const VTImage *image) const
{
    return image ? indexOfSender(VTNotificationSender(image).identity()) : VTNotFound;
}

qsizetype VTImageCollection::indexOfSender(const void *identity) const
{
    // The lookup is rebuilt on the first question after a change, so a burst of notifications
    // costs one pass over the list and then a hash lookup each. For the list A, B, A the inserts
    // are A at 2, B at 1, then A at 0, which replaces the 2.
    if (!m_indexBySenderValid) {
        m_indexBySender.clear();
        m_indexBySender.reserve(m_images.size());
        // From the end, so that an image listed twice answers with its first place, as a scan would.
        for (qsizetype i = m_images.size() - 1; i >= 0; --i)
            m_indexBySender.insert(VTNotificationSender(m_images.at(i).get()).identity(), i);
        m_indexBySenderValid = true;
    }
    return m_indexBySender.value(identity, VTNotFound);
}

void VTImageCollection::imagesDidChange()
{
    // Has to run before anyone is told of the change: a lookup made with the old table would
    // answer with places the images no longer have.
    m_indexBySenderValid = false;
    m_imageListGeneration = nextImageListGeneration();
}

qsizetype VTImageCollection::missingImageCount() const
{
    return std::count_if(m_images.begin(), m_images.end(), [](const std::shared_ptr<VTImage> &image) {
        return image->fileStatus() == VTImageFileStatusMissing;
    });
}

void VTImageCollection::updateTitleForItem(qsizetype index, const QString &title)
{
    if (std::shared_ptr<VTImage> image = imageAtIndex(index))
        image->setTitle(title);
}

// Document and posting

void VTImageCollection::setDocument(VTDocument *document)
{
    m_document = document;
    for (const std::shared_ptr<VTImage> &image : m_images)
        image->setDocument(document);
}

VTUndoManager *VTImageCollection::undoManager() const
{
    return m_document ? m_document->undoManager() : nullptr;
}

void VTImageCollection::setShouldPostNotifications(bool shouldPost)
{
    // File changes made while quiet went unseen.
    if (shouldPost && !m_shouldPostNotifications)
        m_imageListGeneration = nextImageListGeneration();
    m_shouldPostNotifications = shouldPost;
    for (const std::shared_ptr<VTImage> &image : m_images)
        image->setShouldPostNotifications(shouldPost);
}

void VTImageCollection::adopt(VTImage &image)
{
    // A collection that is quiet keeps its new images quiet too.
    image.setShouldPostNotifications(m_shouldPostNotifications);
    // The posting flag is set before this, so changes caused by attaching the document already
    // follow the collection's setting.
    image.setDocument(m_document.data());
}

void VTImageCollection::registerUndo(std::function<void()> inverse, const QString &actionNameKey,
                                     const QString &actionNameDefault)
{
    VTUndoManager *undo = undoManager();
    if (!undo)
        return;
    // The inverses capture a bare `this`, so the undo manager is given a share in the collection's
    // ownership along with them. The pointer built here shares that ownership while pointing at
    // the QObject base. A collection not owned by a shared_ptr has none to share and is passed as
    // a plain pointer.
    if (std::shared_ptr<VTImageCollection> self = weak_from_this().lock())
        undo->registerUndo(std::shared_ptr<QObject>(self, self.get()), std::move(inverse));
    else
        undo->registerUndo(this, std::move(inverse));
    undo->setActionName(VTLocalizedString(actionNameKey, actionNameDefault));
}

void VTImageCollection::announceCounts()
{
    // Both signals go out without comparing old and new values, so a move, which keeps the count,
    // emits them too.
    emit hasImagesChanged();
    emit imageCountChanged();
}

// Inserting

void VTImageCollection::insertFileAliases(const VTFileReferences &references, qsizetype index, bool notify)
{
    insertFileAliases(references, VTIndexSet::range(index, references.size()), {}, notify);
}

void VTImageCollection::insertFileAliases(const VTFileReferences &references, qsizetype index,
                                          const QList<QVariantMap> &properties, bool notify)
{
    insertFileAliases(references, VTIndexSet::range(index, references.size()), properties, notify);
}

void VTImageCollection::insertFileAliases(const VTFileReferences &references, const VTIndexSet &indexes, bool notify)
{
    insertFileAliases(references, indexes, {}, notify);
}

void VTImageCollection::insertFileAliases(const VTFileReferences &references, const VTIndexSet &indexes,
                                          const QList<QVariantMap> &properties, bool notify)
{
    const QString operation = QStringLiteral("insertFileAliases");
    // Both checks come before the undo registration, so a rejected call leaves neither a changed
    // list nor an undo step behind.
    checkInsertion(operation, indexes, references.size(), m_images.size());
    if (!properties.isEmpty() && properties.size() != references.size())
        throw VTException(VTInvalidArgumentException,
                          QStringLiteral("%1: %2 property dictionaries for %3 references")
                              .arg(operation)
                              .arg(properties.size())
                              .arg(references.size()));

    // The indexes are places in the finished list, so the same set serves to remove the images
    // again. X and Y inserted into A, B, C at {1, 3} give A, X, B, Y, C, and removing {1, 3}
    // restores A, B, C.
    registerUndo([this, indexes] { removeImages(indexes, true); }, InsertImagesActionKey, InsertImagesActionDefault);

    Images images;
    images.reserve(references.size());
    for (qsizetype k = 0; k < references.size(); ++k) {
        const std::shared_ptr<VTSecurityBookmark> &reference = references.at(k);
        images.append(properties.isEmpty() ? VTImage::create(reference)
                                           : imageFromProperties(reference, properties.at(k)));
    }
    place(images, indexes);

    // `notify` governs only the controller; the counts are announced in either case.
    if (notify && m_controller)
        m_controller->imageCollectionDidAdd(references, indexes);
    announceCounts();
}

void VTImageCollection::insertImages(const Images &images, const VTIndexSet &indexes, bool notify)
{
    checkInsertion(QStringLiteral("insertImages"), indexes, images.size(), m_images.size());

    registerUndo([this, indexes] { removeImages(indexes, true); }, InsertImagesActionKey, InsertImagesActionDefault);

    // The images are placed themselves, not as copies, so undoing a removal brings back the same
    // objects.
    place(images, indexes);
    VTFileReferences references;
    if (notify) {
        for (const std::shared_ptr<VTImage> &image : images)
            references.append(image->fileBookmark());
    }

    if (notify && m_controller)
        m_controller->imageCollectionDidAdd(references, indexes);
    announceCounts();
}

void VTImageCollection::place(const Images &images, const VTIndexSet &indexes)
{
    // Every image is adopted before any is placed: adopting may change a linked framing, and
    // those changes then find the list as it was, not half filled.
    for (const std::shared_ptr<VTImage> &image : images)
        adopt(*image);
    qsizetype k = 0;
    for (qsizetype index : indexes)
        m_images.insert(index, images.at(k++));
    imagesDidChange();
}

// Removing

void VTImageCollection::removeImages(const VTIndexSet &indexes, bool notify)
{
    checkExisting(QStringLiteral("removeImages"), indexes, m_images.size());

    Images removed;
    removed.reserve(indexes.count());
    for (qsizetype index : indexes) {
        removed.append(m_images.at(index));
        removed.last()->setDocument(nullptr);
    }

    // The inverse holds the removed images, which keeps them alive for as long as the undo step
    // exists.
    registerUndo([this, removed, indexes] { insertImages(removed, indexes, true); }, RemoveImagesActionKey,
                 RemoveImagesActionDefault);

    // Sent while the images are still in the list, so the controller can look them up by these
    // indexes.
    if (notify && m_controller)
        m_controller->imageCollectionWillRemove(indexes);
    // Goes from the highest index down because a removal shifts what follows it. Taking {1, 3}
    // from A, B, C, D removes D, then B; starting at 1 would leave no index 3.
    for (auto it = indexes.toList().crbegin(); it != indexes.toList().crend(); ++it)
        m_images.removeAt(*it);
    imagesDidChange();
    if (notify && m_controller)
        m_controller->imageCollectionDidRemove(indexes);
    announceCounts();
}

void VTImageCollection::removeAllImages(bool notify)
{
    removeImages(VTIndexSet::range(0, m_images.size()), notify);
}

// Moving

void VTImageCollection::moveImages(const VTIndexSet &indexes, qsizetype toIndex, bool notify)
{
    checkExisting(QStringLiteral("moveImages"), indexes, m_images.size());
    if (toIndex < 0 || toIndex > m_images.size())
        rejectIndexes(QStringLiteral("moveImages to %1").arg(toIndex), indexes, m_images.size());

    // Taking out the images in front of the destination shifts it down by as many.
    Images moving;
    // `toIndex` counts places before the move, with the list's size meaning the end. Moving {0, 2}
    // of A, B, C, D, E to 4 lowers the destination to 2; B, D, E remain, and C then A inserted at
    // 2 give B, D, A, C, E, so the pair stands in front of E, as asked.
    qsizetype destination = toIndex;
    for (auto it = indexes.toList().crbegin(); it != indexes.toList().crend(); ++it) {
        moving.append(m_images.at(*it));
        if (*it < destination)
            --destination;
    }
    for (auto it = indexes.toList().crbegin(); it != indexes.toList().crend(); ++it)
        m_images.removeAt(*it);
    // Collected from the highest index down, so each insertion in front keeps the original order.
    for (const std::shared_ptr<VTImage> &image : moving)
        m_images.insert(destination, image);
    imagesDidChange();

    // The moved images now form one run starting at `destination`, so the inverse is the overload
    // that spreads a run over given indexes.
    registerUndo([this, destination, indexes] { moveImages(destination, indexes, true); }, MoveImagesActionKey,
                 MoveImagesActionDefault);

    // The controller gets the destination as the caller gave it, not the lowered one.
    if (notify && m_controller)
        m_controller->imageCollectionDidMove(indexes, toIndex);
    announceCounts();
}

void VTImageCollection::moveImages(qsizetype startIndex, const VTIndexSet &toIndexes, bool notify)
{
    const qsizetype count = toIndexes.count();
    if (startIndex < 0 || startIndex + count > m_images.size())
        rejectIndexes(QStringLiteral("moveImages from %1").arg(startIndex), toIndexes, m_images.size());
    // Checking against the full size is enough although the run is taken out first. Distinct
    // ascending indexes below the size leave room for those after them: with 5 images and a run of
    // 2, {3, 4} inserts at 3 into 3 images, then at 4 into 4.
    checkExisting(QStringLiteral("moveImages"), toIndexes, m_images.size());

    const Images moving = m_images.mid(startIndex, count);
    m_images.remove(startIndex, count);

    // The destination of the inverse move: where the image that followed the run ends up.
    qsizetype destination = startIndex;
    // Taking the run of 2 at index 2 out of B, D, A, C, E leaves B, D, E with E at 2. Inserting A
    // at 0 pushes E to 3, and C at 2 pushes it to 4. The list is A, B, C, D, E again, and 4 is the
    // `toIndex` that repeats the first move.
    qsizetype k = 0;
    for (qsizetype index : toIndexes) {
        // An insertion at the destination itself also pushes the following image on, hence the
        // equality.
        if (index <= destination)
            ++destination;
        m_images.insert(index, moving.at(k++));
    }
    imagesDidChange();

    registerUndo([this, toIndexes, destination] { moveImages(toIndexes, destination, true); }, MoveImagesActionKey,
                 MoveImagesActionDefault);

    if (notify && m_controller)
        m_controller->imageCollectionDidMove(startIndex, toIndexes);
    announceCounts();
}

// Re-posting image changes

void VTImageCollection::imageInCollectionPropertyChanged(const VTNotification &notification)
{
    if (!m_shouldPostNotifications)
        return;
    const qsizetype index = indexOfSender(notification.object().identity());
    // Images of other collections end here, and so do removed ones that only an undo step still
    // holds.
    if (index == VTNotFound)
        return;
    QVariantMap userInfo = notification.userInfo();
    const QString changeType = userInfo.value(VTPropertyChangeTypeKey).toString();
    // A change of file status or bookmark renews the generation although the list itself is the
    // same; a new title does not. This happens before the posting, so observers already read the
    // new number.
    if (changeType == VTImagePropertyChangeTypeFileStatus || changeType == VTImagePropertyChangeTypeFileBookmark)
        m_imageListGeneration = nextImageListGeneration();
    // An image listed twice is reported with its first place only.
    userInfo.insert(VTPropertyChangeImageIndexKey, QVariant::fromValue(quint64(index)));
    VTNotificationCenter::defaultCenter().post(VTImagePropertyChangedNotification, this, userInfo);
}
