/*
 * Walks a gallery's collection once and sorts its images into exported and left out, keeping a
 * pair of index tables that translate between the two numberings. The free helpers hold the rule
 * for one image, and both the constructor and the single-image question go through them, so a map
 * and a one-off answer agree. The constructor also stores the collection's address, its generation
 * and the file type rule, which isCurrentFor compares later.
 */
#include "themehost/export/VTExportedImageMap.h"

#include "model/VTDocumentData.h"
#include "model/VTFileUtilities.h"
#include "model/VTImage.h"
#include "model/VTImageCollection.h"
#include "platform/VTArrayAdditions.h"
#include "themehost/plugins/VTPlugInManager.h"

namespace {

bool passesThroughBrowserTypesOnly(const VTDocumentData &documentData)
{
    // Tested first, so a document that does not pass files through is answered without looking up
    // its theme.
    if (!documentData.imagePassthrough())
        return false;
    const auto theme = VTPlugIn::themeOf(documentData);
    return theme && theme->requiresImages();
}

bool isExportable(VTImage &image, bool browserTypesOnly)
{
    // A missing image is turned away before its file type is asked for.
    return !VTExportedImageMap::isMissing(image)
           && (!browserTypesOnly || QLSFileConformsToTypes(QLSBrowserImageTypes(), image.cachedFileURL().toLocalFile()));
}

} // namespace

bool VTExportedImageMap::isMissing(VTImage &image)
{
    return image.fileStatus() != VTImageFileStatusFound || image.cachedFileURL().isEmpty();
}

VTExportedImageMap::VTExportedImageMap(const VTDocumentData &documentData)
{
    const auto collection = documentData.imageCollection();
    if (!collection)
        return;
    // Kept for comparison and not dereferenced here, as the map does not keep the collection
    // alive.
    m_collection = collection.get();
    m_imageListGeneration = collection->imageListGeneration();
    m_browserTypesOnly = passesThroughBrowserTypesOnly(documentData);
    const auto &all = collection->images();
    m_exportedIndexes.reserve(all.size());
    for (qsizetype i = 0; i < all.size(); ++i) {
        if (all[i] && isExportable(*all[i], m_browserTypesOnly)) {
            // The list's size before the append is the place this image is about to take. With A,
            // a missing B and C, the tables become 0, VTNotFound, 1 here and 0, 2 for the
            // collection indexes.
            m_exportedIndexes.append(m_images.size());
            m_collectionIndexes.append(i);
            m_images.append(all[i]);
        } else {
            m_exportedIndexes.append(VTNotFound);
        }
    }
}

bool VTExportedImageMap::isCurrentFor(const VTDocumentData &documentData) const
{
    const auto collection = documentData.imageCollection();
    // Generations are never shared between collections, so a collection made where an old one
    // stood is not taken for it.
    return collection.get() == m_collection
           && (!collection || collection->imageListGeneration() == m_imageListGeneration)
           && passesThroughBrowserTypesOnly(documentData) == m_browserTypesOnly;
}

bool VTExportedImageMap::isExportableImage(VTImage &image, const VTDocumentData &documentData)
{
    return isExportable(image, passesThroughBrowserTypesOnly(documentData));
}

qsizetype VTExportedImageMap::collectionIndexOfExportedIndex(qsizetype exportedIndex) const
{
    return exportedIndex >= 0 && exportedIndex < m_collectionIndexes.size() ? m_collectionIndexes[exportedIndex]
                                                                             : VTNotFound;
}

qsizetype VTExportedImageMap::exportedIndexOfCollectionIndex(qsizetype collectionIndex) const
{
    return collectionIndex >= 0 && collectionIndex < m_exportedIndexes.size() ? m_exportedIndexes[collectionIndex]
                                                                              : VTNotFound;
}
