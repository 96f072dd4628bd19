// Model changes on their way to the theme's live preview (see VTPreviewChangeForwarder).

#include "app/document/VTAppDocument.h"

#include "model/VTDocumentData.h"
#include "model/VTImage.h"
#include "model/VTImageCollection.h"
#include "model/VTUndoableOperationTracker.h"
#include "platform/VTArrayAdditions.h"
#include "themehost/contract/VTPlugInDocument.h"
#include "themehost/export/VTImageInformation.h"
#include "themehost/preview/VTPreviewRequestBuilder.h"
#include "themehost/plugins/VTPlugIn.h"

// Passes change notifications on to the current theme document and answers questions about images,
// their indexes and their export data. The switch for preview updates lives entirely in the
// forwarder, so no second flag has to be kept in step here. The notifying methods look the theme
// document up at each call and drop the change when there is none; nothing is queued here for a
// theme that comes later.
bool VTAppDocument::areVistrelPreviewUpdatesEnabled() const
{
    return m_forwarder->areUpdatesEnabled();
}

void VTAppDocument::disableVistrelPreviewUpdates()
{
    m_forwarder->disableUpdates();
}

void VTAppDocument::enableVistrelPreviewUpdates()
{
    m_forwarder->enableUpdates();
}

bool VTAppDocument::themeRequiresThumbnails() const
{
    const std::shared_ptr<VTPlugIn> theme = currentTheme();
    // Without a current theme the answer is false.
    return theme && theme->requiresThumbnails();
}

bool VTAppDocument::themeChangeInProgress() const
{
    return m_themeChangeTracker->operationInProgress();
}

bool VTAppDocument::isUndoingOrRedoing() const
{
    return m_undoManager->isUndoing() || m_undoManager->isRedoing();
}

std::optional<QVariantMap> VTAppDocument::exportedImageInfo(qsizetype index, bool asThumb) const
{
    // The request builder keeps the gallery's exported-image map from one change to the next.
    return m_requestBuilder->exportedImageInfo(index, asThumb);
}

QVariantList VTAppDocument::exportedImageInfoArray(bool forThumbs) const
{
    const std::shared_ptr<VTDocumentData> data = documentData();
    // Reads the document data directly, where exportedImageInfo goes through the request builder.
    // Without data the list is empty.
    return data ? VTImageInformation::exportedImageInfoArray(*data, forThumbs) : QVariantList();
}

QObject *VTAppDocument::imageAtIndex(qsizetype index) const
{
    const std::shared_ptr<VTDocumentData> data = documentData();
    // The bare pointer shares no ownership, so a caller may use it only while something else keeps
    // the image alive.
    return data && data->imageCollection() ? data->imageCollection()->imageAtIndex(index).get() : nullptr;
}

qsizetype VTAppDocument::indexOfImage(const QObject *image) const
{
    const std::shared_ptr<VTDocumentData> data = documentData();
    // The cast gives null both for a null argument and for an object of another class, so both end
    // in -1 below.
    const auto *vtImage = qobject_cast<const VTImage *>(image);
    if (!data || !data->imageCollection() || !vtImage)
        return -1;
    const qsizetype index = data->imageCollection()->indexOfImage(vtImage);
    // The collection's own marker for a missing image is turned into -1, the value also returned
    // above, so callers have a single value to test for.
    return index == VTNotFound ? -1 : index;
}

void VTAppDocument::imagesAdded(const QVariantList &thumbnails)
{
    if (VTPlugInDocument *theme = themeDocument())
        theme->imagesAdded(thumbnails);
}

void VTAppDocument::imagesRemoved(const QVariantList &thumbnails)
{
    if (VTPlugInDocument *theme = themeDocument())
        theme->imagesRemoved(thumbnails);
}

void VTAppDocument::thumbsDidPropertyChange(const QVariantList &thumbnails)
{
    if (VTPlugInDocument *theme = themeDocument())
        theme->thumbsDidPropertyChange(thumbnails);
}

void VTAppDocument::imagesDidPropertyChange(const QVariantList &images)
{
    if (VTPlugInDocument *theme = themeDocument())
        theme->imagesDidPropertyChange(images);
}

void VTAppDocument::documentDidPropertyChange(const QVariantMap &changes)
{
    if (VTPlugInDocument *theme = themeDocument())
        theme->documentDidPropertyChange(changes);
}
