/*
 * Keeps an image collection and the view's item list in step, so that the item at an index stands
 * for the image at the same index. A change reported by one side is repeated on the other, item
 * and image properties are linked or unlinked as needed, and the theme is then told. Items and
 * images must both be in place before linking, and unlinking must come before removal, because
 * both steps find their objects by index.
 */
#include "model/VTItemArrayController.h"

#include "model/VTDocument.h"
#include "model/VTDocumentData.h"
#include "model/VTImage.h"
#include "model/VTImageCollection.h"
#include "model/VTItemImageLink.h"
#include "model/VTItemList.h"
#include "model/VTSecurityBookmark.h"
#include "platform/VTError.h"
#include "themehost/contract/VTBridgeDocument.h"
#include "themehost/contract/VTPlugInDocument.h"


// The controller must be owned by a shared_ptr: the two setters below call shared_from_this(),
// which throws std::bad_weak_ptr on an object without such an owner.
std::shared_ptr<VTItemArrayController> VTItemArrayController::create()
{
    return std::shared_ptr<VTItemArrayController>(new VTItemArrayController());
}

VTItemArrayController::~VTItemArrayController() = default;

// Pairs an item's property name with the image's. The names differ in two pairs: itemDescription
// goes with imageDescription, and bookmark with fileBookmark.
const QList<VTItemArrayController::BoundKey> &VTItemArrayController::boundKeys()
{
    static const QList<BoundKey> keys{
        {"title", "title"},
        {"itemDescription", "imageDescription"},
        {"linkURL", "linkURL"},
        {"thumbZoom", "thumbZoom"},
        {"thumbOffset", "thumbOffset"},
        {"thumbRotation", "thumbRotation"},
        {"thumbCrop", "thumbCrop"},
        {"largeZoom", "largeZoom"},
        {"largeOffset", "largeOffset"},
        {"largeRotation", "largeRotation"},
        {"largeCrop", "largeCrop"},
        {"sourceSize", "sourceSize"},
        {"bookmark", "fileBookmark"},
        {"filePath", "filePath"},
        {"fileStatus", "fileStatus"},
    };
    return keys;
}

void VTItemArrayController::setImageCollection(std::shared_ptr<VTImageCollection> collection,
                                               ThemeDocumentSource themeDocument)
{
    if (m_imageCollection) {
        m_imageCollection->setController(nullptr);
        if (m_viewContents) {
            // Runs while m_imageCollection is still the old collection, whose count gives the
            // indexes, and before the items go, since the links are reached through them.
            removeBindingsAndObservation(allImageIndexes());
            m_viewContents->removeAllItems();
        }
    }
    m_imageCollection = std::move(collection);
    // Replaced before the list is filled, because filling ends by calling the theme that this
    // source returns.
    m_themeDocument = std::move(themeDocument);
    if (m_imageCollection) {
        m_imageCollection->setController(shared_from_this());
        if (m_viewContents)
            fillViewContentsFromCollection();
    }
}

void VTItemArrayController::setViewContents(std::shared_ptr<VTItemList> viewContents)
{
    // Only the old list is torn down: its items lose their bindings and go. The collection keeps
    // every image, and nothing is registered for undo.
    if (m_viewContents) {
        m_viewContents->setArrayController(nullptr);
        // m_viewContents must still be the old list here, as the items to unlink are looked up in
        // it.
        if (m_imageCollection)
            removeBindingsAndObservation(allImageIndexes());
        m_viewContents->removeAllItems();
    }
    m_viewContents = std::move(viewContents);
    if (m_viewContents) {
        m_viewContents->setArrayController(shared_from_this());
        // Emptied so that the items inserted next start at index 0 and line up with the images.
        m_viewContents->removeAllItems();
        if (m_imageCollection)
            fillViewContentsFromCollection();
    }
}

// A builder set here takes the place of the default array in thumbnailInfoArray(); an empty
// function brings the default back.
void VTItemArrayController::setThumbnailInfoArrayBuilder(ThumbnailInfoArrayBuilder builder)
{
    m_thumbnailInfoArrayBuilder = std::move(builder);
}

// Needs both the list and the collection, which its two callers check, and expects the list to be
// empty.
void VTItemArrayController::fillViewContentsFromCollection()
{
    VTFileReferences references;
    for (const std::shared_ptr<VTImage> &image : m_imageCollection->images())
        references.append(image->fileBookmark());
    m_viewContents->insertItems(references, 0, false);
    prepareBindingsAndObservation(allImageIndexes(), false);
    // The theme gets an empty list at this point, unlike the later notices, which carry the
    // thumbnail information.
    if (VTPlugInDocument *theme = themeDocument())
        theme->imageArrayInited({});
}

// View-side changes.

void VTItemArrayController::viewDidAdd(const VTFileReferences &references, qsizetype index,
                                       const QList<QVariantMap> &properties)
{
    // Turns a start and a count into indexes: two references added at 3 become indexes 3 and 4.
    viewDidAdd(references, VTIndexSet::range(index, references.size()), properties);
}

void VTItemArrayController::viewDidAdd(const VTFileReferences &references, const VTIndexSet &indexes,
                                       const QList<QVariantMap> &properties)
{
    // Without a collection nothing is linked and the theme hears nothing.
    if (!m_imageCollection)
        return;
    // The images have to exist before the next line, which skips an index that has no image.
    m_imageCollection->insertFileAliases(references, indexes, properties, false);
    prepareBindingsAndObservation(indexes, true);
    notifyThemeOfAddedImages();
}

void VTItemArrayController::viewWillRemove(const VTIndexSet &indexes)
{
    // Unlinked while the indexes still name the items that are leaving. The theme is told later,
    // in viewDidRemove.
    removeBindingsAndObservation(indexes);
    if (m_imageCollection)
        m_imageCollection->removeImages(indexes, false);
}

// The indexes are not needed, since the theme receives the whole array and not the difference.
void VTItemArrayController::viewDidRemove(const VTIndexSet &)
{
    notifyThemeOfRemovedImages();
}

void VTItemArrayController::viewDidMove(const VTIndexSet &indexes, qsizetype toIndex)
{
    // Links join an item object to an image object, not two indexes, so no move handler here
    // relinks anything.
    if (m_imageCollection)
        m_imageCollection->moveImages(indexes, toIndex, false);
    notifyThemeOfMovedImages();
}

void VTItemArrayController::viewDidMove(qsizetype startIndex, const VTIndexSet &toIndexes)
{
    if (m_imageCollection)
        m_imageCollection->moveImages(startIndex, toIndexes, false);
    notifyThemeOfMovedImages();
}

// Collection-side changes.

void VTItemArrayController::imageCollectionDidAdd(const VTFileReferences &references, qsizetype index)
{
    imageCollectionDidAdd(references, VTIndexSet::range(index, references.size()));
}

void VTItemArrayController::imageCollectionDidAdd(const VTFileReferences &references, const VTIndexSet &indexes)
{
    // One look at the disk per photo for the items and the theme's information (an undone
    // Delete of thousands).
    const VTSecurityBookmark::LookupScope lookups;
    if (m_viewContents) {
        // Items are inserted first because linking looks them up by index; selecting them comes
        // last.
        m_viewContents->insertItems(references, indexes, false, true, false, false);
        prepareBindingsAndObservation(indexes, false);
        m_viewContents->addItemsToSelection(indexes, false);
    }
    notifyThemeOfAddedImages();
}

void VTItemArrayController::imageCollectionWillRemove(const VTIndexSet &indexes)
{
    // Has to precede removeItems: with items A, B and C, once index 1 is removed that index names
    // C, which would lose its links in place of B.
    removeBindingsAndObservation(indexes);
    if (m_viewContents)
        m_viewContents->removeItems(indexes, false);
}

void VTItemArrayController::imageCollectionDidRemove(const VTIndexSet &)
{
    notifyThemeOfRemovedImages();
}

void VTItemArrayController::imageCollectionDidMove(const VTIndexSet &indexes, qsizetype toIndex)
{
    if (m_viewContents)
        m_viewContents->moveItems(indexes, toIndex, false);
    notifyThemeOfMovedImages();
}

void VTItemArrayController::imageCollectionDidMove(qsizetype startIndex, const VTIndexSet &toIndexes)
{
    if (m_viewContents)
        m_viewContents->moveItems(startIndex, toIndexes, false);
    notifyThemeOfMovedImages();
}

// Bindings.

void VTItemArrayController::prepareBindingsAndObservation(const VTIndexSet &indexes, bool)
{
    // A link needs both ends, so with either side absent there is nothing to do; the setter that
    // supplies the second side fills the list and links it.
    if (!m_viewContents || !m_imageCollection)
        return;
    // The bound keys as links: both ways, except the source size, which only the image
    // measures, so the item only follows it.
    static const QList<VTItemImageLink::Key> linkKeys = [] {
        // Built on the first call only and then shared by all controllers, as the pairs never
        // change.
        QList<VTItemImageLink::Key> keys;
        // The third value is false for sourceSize alone; the bookmark pair, for example, becomes
        // bookmark, fileBookmark, true.
        for (const BoundKey &key : boundKeys())
            keys.append({key.itemKey, key.imageKey, qstrcmp(key.imageKey, "sourceSize") != 0});
        return keys;
    }();
    for (qsizetype index : indexes) {
        QObject *item = m_viewContents->itemAtIndex(index);
        const std::shared_ptr<VTImage> image = m_imageCollection->imageAtIndex(index);
        if (item && image)
            VTItemImageLink::link(item, image.get(), linkKeys);
    }
}

void VTItemArrayController::removeBindingsAndObservation(const VTIndexSet &indexes)
{
    // Only the list is required, as unlinking works through the items and never asks the
    // collection.
    if (!m_viewContents)
        return;
    // The links belong to the items; the images hold none of their own.
    for (qsizetype index : indexes)
        VTItemImageLink::unlink(m_viewContents->itemAtIndex(index));
}

// The theme.

void VTItemArrayController::notifyThemeOfAddedImages()
{
    if (VTPlugInDocument *theme = themeDocument())
        theme->imagesAdded(thumbnailInfoArray());
}

void VTItemArrayController::notifyThemeOfRemovedImages()
{
    if (VTPlugInDocument *theme = themeDocument())
        theme->imagesRemoved(thumbnailInfoArray());
}

void VTItemArrayController::notifyThemeOfMovedImages()
{
    if (VTPlugInDocument *theme = themeDocument())
        theme->imagesMoved(thumbnailInfoArray());
}

VTIndexSet VTItemArrayController::allImageIndexes() const
{
    // Counted from the collection, not the list, so the result fits the items only while both have
    // the same length.
    return m_imageCollection ? VTIndexSet::range(0, qsizetype(m_imageCollection->imageCount())) : VTIndexSet();
}

VTPlugInDocument *VTItemArrayController::themeDocument() const
{
    // Asked afresh for every notice and not stored, so a changed theme is picked up; the result
    // may be null, which callers test.
    return m_themeDocument ? m_themeDocument() : nullptr;
}

QVariantList VTItemArrayController::thumbnailInfoArray() const
{
    if (m_thumbnailInfoArrayBuilder)
        return m_thumbnailInfoArrayBuilder();
    // The whole gallery at thumbnail size, from the document data that holds this collection
    // (none while a revert has swapped in other data and not yet given it to the controller).
    VTDocument *document = m_imageCollection ? m_imageCollection->document() : nullptr;
    const std::shared_ptr<VTDocumentData> data = document ? document->documentData() : nullptr;
    // The test is for the same collection object, not equal contents. On a mismatch the theme is
    // still notified, with an empty list.
    if (!data || data->imageCollection() != m_imageCollection)
        return {};
    // The same array the theme reads through its bridge.
    VTBridgeDocument view;
    view.setDocument(document);
    view.setDocumentData(data);
    return view.imageArrayForThumbs(true);
}
