// Theme changes: the theme's scaling questions, the theme swap as one undo step, and the re-fit
// that keeps the same part of every picture in view when its cells change shape or scaling.

#include "app/document/VTAppDocument.h"

#include "model/VTCellLayout.h"
#include "model/VTDocumentData.h"
#include "model/VTImage.h"
#include "model/VTImageCollection.h"
#include "model/VTImageGeometricPropertiesTransfer.h"
#include "model/VTUndoableOperationTracker.h"
#include "platform/VTLocalizedString.h"
#include "platform/VTNotificationCenter.h"
#include "themehost/contract/VTPlugInDocument.h"
#include "themehost/plugins/VTPlugIn.h"

#include <QLoggingCategory>

#include <cmath>
#include <functional>
#include <utility>

namespace {

// The cell of a theme that does not need that kind of image: any square will do.
const QSizeF VTUnusedKindAspectRatio(500, 500);

// The cell sizes the re-fit lays out in: the aspect ratios scaled up so that rounding inside the
// layout stays small against them.
constexpr double VTRefitCellScale = 100.0;

// Rejects zero, negative, infinite and not-a-number sides. The 0 by 0 answer of the aspect ratio
// methods, given when the theme does not use that scaling, fails here too.
bool isUsableCellSize(const QSizeF &size)
{
    return std::isfinite(size.width()) && std::isfinite(size.height()) && size.width() > 0 && size.height() > 0;
}

// What the theme-change steps compare before and after the swap.
struct ThemeGeometryState {
    // The defaults describe a document without a theme: nothing linked, nothing required, no
    // shapes.
    bool linked = false;
    bool requiresThumbnails = false;
    qint32 thumbnailScaling = 0;
    // Filled even when the kind is not required; found images then have the 500 by 500 cell.
    VTAppDocument::AspectRatioArray thumbnailAspectRatios;
    bool requiresImages = false;
    qint32 imageScaling = 0;
    VTAppDocument::AspectRatioArray imageAspectRatios;
};

// One entry per image: no cell for a missing file, else the trim answer, the padded cell, or
// any square for a kind the theme does not need.
VTAppDocument::AspectRatioArray aspectRatioArray(const std::shared_ptr<VTImageCollection> &collection, bool trim,
                                                 const std::function<QSizeF(const VTImage &)> &trimRatio, bool pad,
                                                 QSizeF padRatio)
{
    VTAppDocument::AspectRatioArray ratios;
    if (!collection)
        return ratios;
    ratios.reserve(qsizetype(collection->imageCount()));
    // The found images are collected first so that their sizes can be requested in one call
    // instead of one by one in the loop below.
    QList<std::shared_ptr<VTImage>> found;
    for (const std::shared_ptr<VTImage> &image : collection->images()) {
        if (image->fileStatus() == VTImageFileStatusFound)
            found.append(image);
    }
    VTImage::ensureSourceSizes(found);
    for (const std::shared_ptr<VTImage> &image : collection->images()) {
        if (image->fileStatus() != VTImageFileStatusFound) {
            // A missing file gets an empty entry instead of being skipped, because the re-fit
            // matches entries to images by index. Three images with the second one missing give
            // shape, empty, shape.
            ratios.append(std::nullopt);
            continue;
        }
        // The trim callbacks read the image's source size, so it has to be there before they are
        // called.
        image->ensureSourceSize();
        // Trim is tested before pad. Its shape can differ from image to image, while the padded
        // cell is the same for the whole gallery.
        if (trim)
            ratios.append(trimRatio(*image));
        else if (pad)
            ratios.append(padRatio);
        else
            ratios.append(VTUnusedKindAspectRatio);
    }
    return ratios;
}

} // namespace

// Theme questions

bool VTAppDocument::themeHasScaleAndPadThumbnails() const
{
    // Whether thumbnails are needed is the plug-in's answer, how they are scaled is the theme
    // document's. If either object is missing the result is false.
    const std::shared_ptr<VTPlugIn> theme = currentTheme();
    VTPlugInDocument *document = themeDocument();
    return theme && document && theme->requiresThumbnails()
           && document->thumbnailScaling() == VTScalingModeScaleAndPad;
}

bool VTAppDocument::themeHasScaleAndTrimThumbnails() const
{
    const std::shared_ptr<VTPlugIn> theme = currentTheme();
    VTPlugInDocument *document = themeDocument();
    return theme && document && theme->requiresThumbnails()
           && document->thumbnailScaling() == VTScalingModeScaleAndTrim;
}

bool VTAppDocument::themeHasScaleAndPadImages() const
{
    const std::shared_ptr<VTPlugIn> theme = currentTheme();
    VTPlugInDocument *document = themeDocument();
    return theme && document && theme->requiresImages() && document->imageScaling() == VTScalingModeScaleAndPad;
}

bool VTAppDocument::themeHasScaleAndTrimImages() const
{
    const std::shared_ptr<VTPlugIn> theme = currentTheme();
    VTPlugInDocument *document = themeDocument();
    return theme && document && theme->requiresImages() && document->imageScaling() == VTScalingModeScaleAndTrim;
}

QSizeF VTAppDocument::scaleAndPadThumbnailAspectRatio() const
{
    // A true answer implies that a current theme exists, so it is used without another check. 0 by
    // 0 means that the theme has no padded thumbnail cell.
    return themeHasScaleAndPadThumbnails() ? currentTheme()->thumbnailSize() : QSizeF(0, 0);
}

QSizeF VTAppDocument::scaleAndPadImageAspectRatio() const
{
    return themeHasScaleAndPadImages() ? currentTheme()->imageSize() : QSizeF(0, 0);
}

QSizeF VTAppDocument::thumbnailTrimAspectRatioForThumbnailWithSourceSize(const QSizeF &sourceSize,
                                                                         qint64 rotation) const
{
    // This check also guarantees the theme document that the next line uses.
    if (!themeHasScaleAndTrimThumbnails())
        return QSizeF(0, 0);
    return themeDocument()->thumbnailTrimAspectRatioForThumbnailWithSourceSize(sourceSize, rotation);
}

QSizeF VTAppDocument::imageTrimAspectRatioForImageWithSourceSize(const QSizeF &sourceSize, qint64 rotation) const
{
    if (!themeHasScaleAndTrimImages())
        return QSizeF(0, 0);
    return themeDocument()->imageTrimAspectRatioForImageWithSourceSize(sourceSize, rotation);
}

VTAppDocument::AspectRatioArray VTAppDocument::thumbnailAspectRatioArrayForCurrentTheme()
{
    const std::shared_ptr<VTDocumentData> data = documentData();
    return aspectRatioArray(data ? data->imageCollection() : nullptr, themeHasScaleAndTrimThumbnails(),
                            [this](const VTImage &image) {
                                // Thumbnails ask with the thumbnail rotation, the large images
                                // below with their own, since the two framings of one picture can
                                // be turned differently.
                                return thumbnailTrimAspectRatioForThumbnailWithSourceSize(image.sourceSize(),
                                                                                          image.thumbRotation());
                            },
                            themeHasScaleAndPadThumbnails(), scaleAndPadThumbnailAspectRatio());
}

VTAppDocument::AspectRatioArray VTAppDocument::imageAspectRatioArrayForCurrentTheme()
{
    const std::shared_ptr<VTDocumentData> data = documentData();
    return aspectRatioArray(data ? data->imageCollection() : nullptr, themeHasScaleAndTrimImages(),
                            [this](const VTImage &image) {
                                return imageTrimAspectRatioForImageWithSourceSize(image.sourceSize(),
                                                                                  image.largeRotation());
                            },
                            themeHasScaleAndPadImages(), scaleAndPadImageAspectRatio());
}

// Theme change

void VTAppDocument::userChangedThemeToThemeWithId(const QString &themeId)
{
    const std::shared_ptr<VTDocumentData> data = documentData();
    // The current theme's id is turned away here too, so choosing it again leaves no step in the
    // undo history. The test for data must come first, as the later ones read from it.
    if (!data || readOnly() || themeId.isEmpty() || themeId == data->themeId() || !themeForIdentifier(themeId))
        return;

    // Reads whatever theme is current at the time of the call, so the same code serves for the
    // state before and after the swap.
    const auto captureState = [this] {
        ThemeGeometryState state;
        const std::shared_ptr<VTPlugIn> theme = currentTheme();
        VTPlugInDocument *document = themeDocument();
        state.linked = document && document->thumbAndImagePropertiesLinked();
        state.requiresThumbnails = theme && theme->requiresThumbnails();
        // A kind that is not required reports scaling 0, and the theme document is not asked for
        // one.
        state.thumbnailScaling = state.requiresThumbnails && document ? document->thumbnailScaling() : 0;
        state.thumbnailAspectRatios = thumbnailAspectRatioArrayForCurrentTheme();
        state.requiresImages = theme && theme->requiresImages();
        state.imageScaling = state.requiresImages && document ? document->imageScaling() : 0;
        state.imageAspectRatios = imageAspectRatioArrayForCurrentTheme();
        return state;
    };

    // The operation is opened before the theme id is set and closed after the step has been named,
    // so that the swap and all re-fitted framings are undone together.
    m_themeChangeTracker->beginOperation();
    // Must be taken before the id changes: afterwards the old theme can no longer be asked for its
    // cells.
    const ThemeGeometryState before = captureState();
    data->setThemeId(themeId);
    const ThemeGeometryState after = captureState();

    if (before.linked != after.linked) {
        // The new link state has to be set first, because the sync returns at once while the
        // framings are not linked. On a change to an unlinked theme the sync therefore does
        // nothing.
        setThumbAndImagePropertiesLinked(after.linked);
        syncThumbAndLargePropertiesForAllImages();
    }
    // One of the two themes needing thumbnails is enough. If the old one did not, its cells were
    // 500 by 500 squares, and the framing is carried over from those to the new theme's cells.
    if (before.requiresThumbnails || after.requiresThumbnails) {
        updateSettingsWithChangeFromScaling(before.thumbnailScaling, before.thumbnailAspectRatios,
                                            after.thumbnailScaling, after.thumbnailAspectRatios, true);
    }
    // A linked theme's large framings follow the thumbnail setters above.
    if ((before.requiresImages || after.requiresImages) && !after.linked) {
        updateSettingsWithChangeFromScaling(before.imageScaling, before.imageAspectRatios, after.imageScaling,
                                            after.imageAspectRatios, false);
    }
    // The re-fit's geometry setters name the step after themselves; the user changed the theme.
    m_undoManager->setActionName(
        VTLocalizedString(QStringLiteral("document.changeThemeActionName"), QStringLiteral("Change Theme")));
    m_themeChangeTracker->endOperation();
}

// Adapts the stored framings to new cells. Each array holds one entry per image in collection
// order, taken before and after the change; for a change inside the same scaling mode, both
// scalings are equal. forThumbnails selects which of the two framings is read and written.
void VTAppDocument::updateSettingsWithChangeFromScaling(qint32 oldScaling, const AspectRatioArray &oldAspectRatios,
                                                        qint32 newScaling, const AspectRatioArray &newAspectRatios,
                                                        bool forThumbnails)
{
    const std::shared_ptr<VTDocumentData> data = documentData();
    if (!data || !data->imageCollection())
        return;
    const std::shared_ptr<VTImageCollection> collection = data->imageCollection();
    const qsizetype count = qsizetype(collection->imageCount());
    // Arrays taken before images were added or removed no longer say which cell is whose.
    if (oldAspectRatios.size() != count || newAspectRatios.size() != count) {
        qWarning("Framings not re-fitted: the cell shapes were taken for %lld images, the gallery has %lld",
                 qlonglong(oldAspectRatios.size() != count ? oldAspectRatios.size() : newAspectRatios.size()),
                 qlonglong(count));
        return;
    }
    // The re-fit is part of the change that gave the cells their new shape (a ratio, a scaling, a
    // theme): the framing setters below name steps after themselves, the step keeps the user's name.
    const QString stepName = m_undoManager->openStepActionName();
    const VTImageGeometryGroup group = forThumbnails ? VTImageGeometryGroupThumb : VTImageGeometryGroupLarge;
    // The layout distinguishes only between trim and not trim; padding counts as not trim.
    const bool oldTrim = oldScaling == VTScalingModeScaleAndTrim;
    const bool newTrim = newScaling == VTScalingModeScaleAndTrim;

    for (qsizetype i = 0; i < count; ++i) {
        const std::shared_ptr<VTImage> image = collection->imageAtIndex(i);
        image->ensureSourceSize();
        // The file status is looked at again here, because it may have changed since the snapshots
        // were taken.
        if (image->fileStatus() != VTImageFileStatusFound)
            continue;
        const std::optional<QSizeF> oldRatio = oldAspectRatios.at(i);
        const std::optional<QSizeF> newRatio = newAspectRatios.at(i);
        // The file came back between the two snapshots, or a theme answered no shape: the image
        // keeps its framing rather than getting one computed from nothing.
        if (!oldRatio || !newRatio)
            continue;
        // Both sides grow by the same factor, so the shape is unchanged: 1.5 by 1 becomes 150 by
        // 100, and the 500 by 500 square becomes 50000 by 50000.
        const QSizeF oldCellSize = *oldRatio * VTRefitCellScale;
        const QSizeF newCellSize = *newRatio * VTRefitCellScale;
        // A theme that answers 0 by 0 for a cell is stopped here, as is an image whose source size
        // could not be determined.
        if (!isUsableCellSize(oldCellSize) || !isUsableCellSize(newCellSize) || !isUsableCellSize(image->sourceSize()))
            continue;

        // The old layout shows what was in view in the old cell. The new one puts the same, still
        // unchanged framing into the new cell. Both must be computed before the update at the end
        // of the loop, which overwrites the framing they read.
        const VTCellLayoutProperties oldProperties =
            VTImageGeometricPropertiesTransfer::cellLayoutPropertiesFromImageGeometricProperties(
                *image, group, oldCellSize, image->sourceSize(), oldTrim);
        const VTCellLayoutProperties newProperties =
            VTImageGeometricPropertiesTransfer::cellLayoutPropertiesFromImageGeometricProperties(
                *image, group, newCellSize, image->sourceSize(), newTrim);

        // The new layout supplies the frame of reference and the old one the view to be kept; the
        // result is the framing that is stored.
        const VTCellLayoutProperties refitted =
            VTCellLayout::referencePropertiesRefittedToNewReferenceProperties(newProperties, oldProperties);
        // A degenerate layout would store not-a-number framings: keep the old one instead.
        if (!VTIsFiniteCellLayoutProperties(refitted))
            continue;
        VTImageGeometricPropertiesTransfer::updateImageGeometricProperties(*image, refitted, group);
    }
    // Restores the name that was open on entry. An empty one means that there was none to keep,
    // and the setters' own name stays.
    if (!stepName.isEmpty())
        m_undoManager->setActionName(stepName);
}

// Linked framings

void VTAppDocument::syncThumbAndLargePropertiesForImage(VTImage &image)
{
    // Does nothing unless the framings are linked and the image has both a found file and a URL.
    if (!thumbAndImagePropertiesLinked() || image.fileStatus() != VTImageFileStatusFound || image.fileURL().isEmpty())
        return;
    // The document's link type chooses the direction of the copy, 0 or 1. With another value the
    // two framings are left as they are.
    if (m_initialThumbAndImagePropertyLinkType == 0)
        image.syncThumbAndImagePropertiesInDirection(0);
    else if (m_initialThumbAndImagePropertyLinkType == 1)
        image.syncThumbAndImagePropertiesInDirection(1);
}

void VTAppDocument::syncThumbAndLargePropertiesForAllImages()
{
    const std::shared_ptr<VTDocumentData> data = documentData();
    if (!thumbAndImagePropertiesLinked() || !data || !data->imageCollection())
        return;
    // The checks for file status and URL are made per image in the called method, so one missing
    // file does not stop the others.
    for (const std::shared_ptr<VTImage> &image : data->imageCollection()->images())
        syncThumbAndLargePropertiesForImage(*image);
}

// Notifications from the theme document

bool VTAppDocument::isFromCurrentThemeDocument(const VTNotification &notification) const
{
    VTPlugInDocument *theme = themeDocument();
    // Compares the sender with the theme document in use now. A late notification from a theme
    // that has since been replaced is ignored.
    return theme && notification.object() == VTNotificationSender(theme);
}

void VTAppDocument::thumbnailScaleAndTrimCalculationWillChange(const VTNotification &notification)
{
    if (!isFromCurrentThemeDocument(notification))
        return;
    // An undo or redo replays the framings itself.
    if (!isUndoingOrRedoing() && themeHasScaleAndTrimThumbnails())
        m_thumbnailTrimAspectRatioCache = thumbnailAspectRatioArrayForCurrentTheme();
    // Passed on with this document as sender, so observers need not know the theme document. It is
    // posted during undo and redo as well, when no shapes are recorded.
    VTNotificationCenter::defaultCenter().post(VTScaleAndTrimCalculatorWillChangeThumbnailCalculationNotification,
                                               VTNotificationSender(this));
}

void VTAppDocument::thumbnailScaleAndTrimCalculationDidChange(const VTNotification &notification)
{
    if (!isFromCurrentThemeDocument(notification))
        return;
    if (!isUndoingOrRedoing() && themeHasScaleAndTrimThumbnails()) {
        // Taking the shapes empties the cache. A did-change without its will-change finds nothing
        // and re-fits nothing, and old shapes cannot be used a second time.
        const std::optional<AspectRatioArray> cached = std::exchange(m_thumbnailTrimAspectRatioCache, std::nullopt);
        if (cached) {
            // The mode is trim on both sides, because only the calculation of the cells has
            // changed. The new shapes are asked for now, after the change.
            updateSettingsWithChangeFromScaling(VTScalingModeScaleAndTrim, *cached, VTScalingModeScaleAndTrim,
                                                thumbnailAspectRatioArrayForCurrentTheme(), true);
        }
    }
    VTNotificationCenter::defaultCenter().post(VTScaleAndTrimCalculatorDidChangeThumbnailCalculationNotification,
                                               VTNotificationSender(this));
}

void VTAppDocument::imageScaleAndTrimCalculationWillChange(const VTNotification &notification)
{
    if (!isFromCurrentThemeDocument(notification))
        return;
    // While the framings are linked, the large ones follow the thumbnails, so no shapes are
    // recorded for them here.
    if (!isUndoingOrRedoing() && themeHasScaleAndTrimImages() && !thumbAndImagePropertiesLinked())
        m_imageTrimAspectRatioCache = imageAspectRatioArrayForCurrentTheme();
    VTNotificationCenter::defaultCenter().post(VTScaleAndTrimCalculatorWillChangeImageCalculationNotification,
                                               VTNotificationSender(this));
}

void VTAppDocument::imageScaleAndTrimCalculationDidChange(const VTNotification &notification)
{
    if (!isFromCurrentThemeDocument(notification))
        return;
    // Has the same conditions as the will-handler, so the re-fit runs for the cases in which that
    // one recorded shapes.
    if (!isUndoingOrRedoing() && themeHasScaleAndTrimImages() && !thumbAndImagePropertiesLinked()) {
        const std::optional<AspectRatioArray> cached = std::exchange(m_imageTrimAspectRatioCache, std::nullopt);
        if (cached) {
            updateSettingsWithChangeFromScaling(VTScalingModeScaleAndTrim, *cached, VTScalingModeScaleAndTrim,
                                                imageAspectRatioArrayForCurrentTheme(), false);
        }
    }
    VTNotificationCenter::defaultCenter().post(VTScaleAndTrimCalculatorDidChangeImageCalculationNotification,
                                               VTNotificationSender(this));
}

void VTAppDocument::thumbnailScalingWillChange(const VTNotification &notification)
{
    // No theme changes its thumbnail scaling; one that does keeps its framings as they are.
    if (isFromCurrentThemeDocument(notification))
        qWarning("The theme changed its thumbnail scaling; thumbnail framings are not re-fitted for that");
}

void VTAppDocument::thumbnailScalingDidChange(const VTNotification &notification)
{
    // Both phases share the handler, so one change of scaling is logged twice.
    thumbnailScalingWillChange(notification);
}

void VTAppDocument::imageScalingWillChange(const VTNotification &notification)
{
    // Unlike the trim handlers, this one posts nothing further, so it can leave early during undo
    // and redo.
    if (!isFromCurrentThemeDocument(notification) || isUndoingOrRedoing())
        return;
    // The scaling is kept together with the shapes, because here the mode itself changes and the
    // re-fit needs the old one to lay out the old cells. The check above guarantees that the theme
    // document exists.
    m_imageScalingCacheFromScalingWillChange = themeDocument()->imageScaling();
    m_imageAspectRatioCacheFromScalingWillChange = imageAspectRatioArrayForCurrentTheme();
}

void VTAppDocument::imageScalingDidChange(const VTNotification &notification)
{
    if (!isFromCurrentThemeDocument(notification))
        return;
    // The cache is emptied before the undo check below, so shapes left from an earlier will-change
    // do not survive an undo or redo.
    const std::optional<AspectRatioArray> cached =
        std::exchange(m_imageAspectRatioCacheFromScalingWillChange, std::nullopt);
    // Linked or not, the large framings are re-fitted to the new cells (a linked theme's
    // thumbnails follow them as their twins). During undo and redo the replayed steps bring the
    // framings back; re-fitting then as well would change them twice.
    if (!cached || isUndoingOrRedoing())
        return;
    // Old scaling and shapes come from the cache, the new ones from the theme as it is now. On a
    // change from padded to trimmed, each image goes from the common padded cell to a trim cell of
    // its own.
    updateSettingsWithChangeFromScaling(m_imageScalingCacheFromScalingWillChange, *cached,
                                        themeDocument()->imageScaling(), imageAspectRatioArrayForCurrentTheme(), false);
}
