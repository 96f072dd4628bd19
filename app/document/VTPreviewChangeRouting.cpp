/*
 * Plain lookups without state beyond constant tables: a change type, and for batches whether the
 * theme requires thumbnails, gives a route that the caller acts on. A type no table knows gives an
 * empty route, so it does not reach the theme.
 */
#include "app/document/VTPreviewChangeRouting.h"

#include "model/VTPropertyChange.h"

#include <QHash>

VTPreviewChangeRoute VTPreviewRouteForImageChange(const QString &changeType, bool themeRequiresThumbnails)
{
    // The values are bits, so Both (3) is Thumb (1) and Image (2) together and each can be tested
    // with a mask.
    enum Batches { Thumb = 1, Image = 2, Both = 3 };
    static const QHash<QString, int> batches{
        {VTImagePropertyChangeTypeThumbZoom, Thumb},    {VTImagePropertyChangeTypeThumbOffset, Thumb},
        {VTImagePropertyChangeTypeThumbRotation, Thumb}, {VTImagePropertyChangeTypeThumbCrop, Thumb},
        {VTImagePropertyChangeTypeLargeZoom, Image},    {VTImagePropertyChangeTypeLargeOffset, Image},
        {VTImagePropertyChangeTypeLargeRotation, Image}, {VTImagePropertyChangeTypeLargeCrop, Image},
        {VTImagePropertyChangeTypeFileBookmark, Both},  {VTImagePropertyChangeTypeTitle, Both},
        {VTImagePropertyChangeTypeDescription, Both},   {VTImagePropertyChangeTypeLinkURL, Both},
    };
    VTPreviewChangeRoute route;
    if (changeType == VTImagePropertyChangeTypeFileStatus) {
        route.fileStatus = true;
        return route;
    }
    const int batch = batches.value(changeType, 0);
    // A title change has batch 3: with a theme that needs no thumbnails, 3 & 1 is set but
    // thumbBatch stays false, while 3 & 2 still sets imageBatch.
    route.thumbBatch = (batch & Thumb) && themeRequiresThumbnails;
    route.imageBatch = batch & Image;
    return route;
}

VTPreviewChangeRoute VTPreviewRouteForDocumentChange(const QString &changeType, bool themeRequiresThumbnails)
{
    VTPreviewChangeRoute route;
    if (changeType == VTDocumentPropertyChangeTypeThumbScale) {
        // For a theme without thumbnails this leaves both batches off, so the change does not
        // reach it even though everyImage is set.
        route.thumbBatch = themeRequiresThumbnails;
        route.everyImage = true;
    } else if (changeType == VTDocumentPropertyChangeTypeOptimiseOption
               || changeType == VTDocumentPropertyChangeTypeImagePassthrough) {
        route.imageBatch = true;
        route.everyImage = true;
    } else {
        route.documentInfoKey = VTDocumentInfoKeyForChangeType(changeType);
    }
    return route;
}

QString VTDocumentInfoKeyForChangeType(const QString &changeType)
{
    static const QHash<QString, QString> keys{
        {VTDocumentPropertyChangeTypeHtmlOutputId, VTDocumentInfoHtmlOutputIdKey},
        {VTDocumentPropertyChangeTypeOpenLinksInNewWindow, VTDocumentInfoOpenLinksInNewWindowKey},
    };
    // An unlisted type gives an empty string, which the route reads as no document information to
    // send.
    return keys.value(changeType);
}

VTFileStatusTransition VTFileStatusTransitionFrom(qint64 oldStatus, qint64 newStatus)
{
    // Status 0 stands for a file that is there and 1 for one that is missing; an unchanged status
    // or any other value is no transition.
    if (oldStatus == 1 && newStatus == 0)
        return VTFileStatusTransition::Added;
    if (oldStatus == 0 && newStatus == 1)
        return VTFileStatusTransition::Removed;
    return VTFileStatusTransition::None;
}

bool VTThemeSupportsImagePassthroughs(qint32 imageScaling, bool themePadsImages)
{
    return imageScaling == 0 && !themePadsImages;
}
