/*
 * Edits how a picture sits in its cell (rotation, zoom, offset, crop) and answers which of these
 * commands are enabled. The edits are free functions that measure a framing in a given cell, leave
 * the geometry to VTCellLayout and write the result back through setters, so they keep nothing
 * themselves. Two classes do hold state between events: VTZoomChange remembers the framing from
 * its first step until finish(), and VTPinchZoomTracker holds an undo group open from the first
 * magnification until end(). The tracker only computes a zoom; its caller sets it.
 */
#include "browser/VTThumbnailGridCommands.h"

#include "browser/VTGridViewItem.h"
#include "model/VTGeometryFunctions.h"
#include "platform/VTUndoManager.h"

#include <algorithm>
#include <cmath>

namespace {

// A cell the arithmetic can divide by. Without one (an item not laid out yet) a command would
// store offsets that are not numbers.
bool usableCell(QSizeF cell)
{
    // NaN already fails the comparisons; the finite test is there for infinity, which would pass
    // them.
    return std::isfinite(cell.width()) && std::isfinite(cell.height()) && cell.width() > 0 && cell.height() > 0;
}

// Relies on the tags from None to MatchAll being consecutive. MatchAll counts as a preset for
// enabling, although VTApplyCroppingTag ignores it.
bool isThumbnailPresetTag(int tag)
{
    return (tag >= VTCommandThumbAspectNone && tag <= VTCommandThumbAspectMatchAll)
           || tag == VTCommandThumbAspectOriginal;
}

bool isImagePresetTag(int tag)
{
    return (tag >= VTCommandLargeAspectNone && tag <= VTCommandLargeAspect9x16) || tag == VTCommandLargeAspectOriginal;
}

} // namespace

void VTRotateFramingByQuarterTurn(const VTItemFraming &framing, bool clockwise, QSizeF oldCellSize,
                                  const std::function<QSizeF(qint64)> &newCellSize, bool scaleAndTrim)
{
    const qint64 rotation = clockwise ? VTRotateClockwise(framing.rotation())
                                      : VTRotateCounterclockwise(framing.rotation());
    const QSizeF newCell = newCellSize ? newCellSize(rotation) : oldCellSize;
    // With an unusable cell on either side only the rotation is written; offset and crop keep
    // their stored values.
    if (usableCell(oldCellSize) && usableCell(newCell)) {
        const VTCellLayoutProperties before = framing.referenceProperties(oldCellSize, scaleAndTrim);
        const VTCellLayoutProperties after =
            VTCellLayout(before).referencePropertiesBySettingRotationTo(rotation, newCell);
        if (!VTEqualPoints(after.offset, before.offset))
            framing.setReferenceOffset(after.offset);
        if (!VTEqualSizes(after.cropSize, before.cropSize))
            framing.setReferenceCrop(after.cropSize);
    }
    framing.setRotation(rotation);
}

bool VTZoomChange::scale(const VTItemFraming &framing, double value, QSizeF cellSize, bool scaleAndTrim,
                         VTCroppingDragLocks locks)
{
    if (!usableCell(cellSize) || !std::isfinite(value))
        return false;
    // The first step takes the snapshot that all later steps are measured against, until finish()
    // drops it.
    if (!m_inScale) {
        m_inScale = true;
        m_before = framing.properties(cellSize, scaleAndTrim);
        m_cellLayout = VTCellLayout(VTReferencePropertiesFromCellLayoutProperties(m_before));
        m_reducedCropDuringScaling = false;
    }
    // Read again at each step, because the previous step has already moved the offset and perhaps
    // reduced the crop; m_before stays at the start of the change.
    const VTCellLayoutProperties current = framing.properties(cellSize, scaleAndTrim);
    const double minScale = m_cellLayout->minScaleWithCropping(locks.cropSize, locks.cropRatio);
    const double newScale = std::max(minScale, value);

    bool cropAdjusted = false;
    QSizeF crop;
    const QPointF offset = VTCellLayout::adjustOffsetForScaleChangeToNewScale(
        newScale, current, m_before, &cropAdjusted, &crop, m_reducedCropDuringScaling, locks.cropSize,
        locks.cropRatio);
    // A picture that began without a crop has no size to reduce from, so the first crop computed
    // becomes the snapshot's. layoutPropertiesBeforeScaling() reports that crop from then on.
    if (cropAdjusted) {
        if (VTIsZeroSize(m_before.cropSize))
            m_before.cropSize = crop;
        m_reducedCropDuringScaling = true;
        framing.setCrop(crop, cellSize);
    }
    framing.setOffset(offset, cellSize);
    framing.setZoom(newScale);
    // With a smallest zoom of 1.4, a value of 1.0 sets 1.4 and returns true; a value of exactly
    // 1.4 returns false.
    return value < minScale;
}

// Has to run between two zoom changes. Otherwise the next scale() would go on with the old
// snapshot and smallest zoom, even for another framing.
void VTZoomChange::finish()
{
    m_inScale = false;
    m_before = VTCellLayoutProperties();
    m_reducedCropDuringScaling = false;
    m_cellLayout.reset();
}

QSizeF VTCropRatioForTag(int tag, QSizeF paddedImageSize)
{
    switch (tag) {
    case VTCommandThumbAspectSquare:
    case VTCommandLargeAspectSquare:
        return QSizeF(2, 2);
    case VTCommandThumbAspect4x3:
    case VTCommandLargeAspect4x3:
        return QSizeF(4, 3);
    case VTCommandThumbAspect3x4:
    case VTCommandLargeAspect3x4:
        return QSizeF(3, 4);
    case VTCommandThumbAspect6x4:
    case VTCommandLargeAspect6x4:
        return QSizeF(6, 4);
    case VTCommandThumbAspect4x6:
    case VTCommandLargeAspect4x6:
        return QSizeF(4, 6);
    case VTCommandThumbAspect16x9:
    case VTCommandLargeAspect16x9:
        return QSizeF(16, 9);
    case VTCommandThumbAspect9x16:
    case VTCommandLargeAspect9x16:
        return QSizeF(9, 16);
    case VTCommandLargeAspectPaddedImageSize:
        return paddedImageSize;
    default:
        // VTApplyCroppingTag takes the zero size as a request to remove the crop.
        return QSizeF(0, 0);
    }
}

void VTApplyCroppingTag(const VTItemFraming &framing, int tag, QSizeF cellSize, bool scaleAndTrim,
                        QSizeF paddedImageSize)
{
    if (!usableCell(cellSize) || tag == VTCommandThumbAspectMatchAll)
        return;
    const VTCellLayout layout = framing.layout(cellSize, scaleAndTrim);
    if (tag == VTCommandThumbAspectOriginal || tag == VTCommandLargeAspectOriginal) {
        if (!scaleAndTrim)
            framing.update(layout.referencePropertiesBySettingCropSizeToOriginal());
        return;
    }

    // Passed by pointer below, so that fitting the crop can move the offset along with it.
    QPointF offset = framing.referenceOffset();
    QSizeF crop(0, 0);
    const QSizeF ratio = VTCropRatioForTag(tag, paddedImageSize);
    if (ratio.width() > 0 && ratio.height() > 0) {
        crop = layout.referenceCropForAspectRatio(ratio, &offset);
        framing.setReferenceOffset(offset);
    }
    framing.setReferenceCrop(crop);

    // Keep the picture within the limits of its new crop (or of no crop).
    const VTCellLayout padded = framing.layout(cellSize, false);
    // The limits come from a layout read after the crop was written; the one from the start of the
    // function still describes the old crop.
    const QPointF minimum = padded.minOffsetWithCropping(true, true);
    const QPointF maximum = padded.maxOffsetWithCropping(true, true);
    const QPointF current = VTCellLayout::offsetFromReferenceOffset(framing.referenceOffset(), cellSize);
    // With limits -10 and 10, an offset of 14 becomes 10. Crossed limits are tolerated too: with
    // low 3 and high 1, a value of 2 gives 3, where std::clamp would be undefined.
    auto within = [](double value, double low, double high) {
        return low > value ? low : (value > high ? high : value);
    };
    const QPointF clamped(within(current.x(), minimum.x(), maximum.x()),
                          within(current.y(), minimum.y(), maximum.y()));
    if (!VTEqualPoints(clamped, current))
        framing.setReferenceOffset(VTCellLayout::referenceOffsetFromOffset(clamped, cellSize));
}

void VTMatchThumbCropSizes(const QList<VTGridViewItem *> &items, qsizetype sourceIndex, QSizeF cellSize,
                           bool scaleAndTrim, VTUndoManager *undoManager)
{
    if (sourceIndex < 0 || sourceIndex >= items.size() || !items.at(sourceIndex) || !usableCell(cellSize))
        return;
    VTGridViewItem *source = items.at(sourceIndex);
    QSizeF target = source->thumbCropForCellSize(cellSize);
    if (VTIsZeroSize(target))
        target = source->cellLayoutForThumb(cellSize, scaleAndTrim).cropRect().size();
    // A picture framed off its cell's centre (a framing from another program) shows no crop to match.
    if (!(target.width() > 0 && target.height() > 0))
        return;

    // Opened after the last early return, and the loop leaves items only by continue, so each
    // begin meets its end. A return added inside the loop would leave the group open.
    if (undoManager)
        undoManager->beginUndoGrouping();
    for (qsizetype i = 0; i < items.size(); ++i) {
        VTGridViewItem *item = items.at(i);
        if (i == sourceIndex || !item || VTEqualSizes(item->thumbCropForCellSize(cellSize), target))
            continue;
        // Read before the item is written to: zoom, offset and crop are all worked out from this
        // one state.
        const VTCellLayoutProperties properties = item->cellLayoutPropertiesForThumb(cellSize, scaleAndTrim);
        bool scaleAdjusted = false;
        bool offsetAdjusted = false;
        QPointF offset;
        const double scale = VTCellLayout::adjustScaleForCropSizeChangeToNewCropSize(target, properties,
                                                                                    &scaleAdjusted,
                                                                                    &offsetAdjusted, &offset);
        // The flags tell whether the new crop forces a change; an item whose zoom and offset
        // already suit it gets only the crop.
        if (scaleAdjusted)
            item->setThumbZoom(scale);
        if (offsetAdjusted)
            item->setThumbOffset(offset, cellSize);
        item->setThumbCrop(target, cellSize);
    }
    if (undoManager)
        undoManager->endUndoGrouping();
}

// Opens no undo group of its own, unlike VTMatchThumbCropSizes.
void VTResetFraming(const VTItemFraming &framing)
{
    framing.setReferenceCrop(QSizeF(0, 0));
    framing.setReferenceOffset(QPointF(0, 0));
    framing.setZoom(1.0);
    framing.setRotation(0);
}

std::optional<bool> VTThumbnailGridCommandEnabled(int tag, const VTThumbnailGridCommandState &s)
{
    const bool inCropMode = s.inThumbCropping || s.inImageCropping;
    switch (tag) {
    case VTCommandRotateClockwise:
    case VTCommandRotateAnticlockwise:
        return !s.readOnly && (inCropMode || s.validLastIndex);
    case VTCommandCropLargeImage:
        if (s.readOnly || s.inThumbCropping)
            return false;
        // Inside its own crop mode the command stays enabled whatever the theme requires; the
        // conditions on theme and last index apply only to entering from the plain grid.
        return s.inImageCropping
               || (s.themeRequiresImages && s.largeImageCroppingAvailable && s.validLastIndex);
    case VTCommandCropThumbnail:
        if (s.readOnly || s.inImageCropping)
            return false;
        return s.inThumbCropping || (s.themeRequiresThumbnails && s.validLastIndex);
    case VTCommandShowInFileManager:
        return s.hasSelection;
    default:
        break;
    }
    // Presets are off while thumbnails are scaled and trimmed, but the reset stays available then.
    if (tag == VTCommandResetThumbnailSettings || isThumbnailPresetTag(tag)) {
        return !s.readOnly && !s.inImageCropping && (s.hasSelection || s.fromThumbControlStrip || s.inThumbCropping)
               && (tag == VTCommandResetThumbnailSettings || !s.thumbScaleAndTrim)
               && s.themeRequiresThumbnails;
    }
    // While thumbnail and image properties are linked, the image reset is off outside image
    // cropping; the presets do not depend on the link. The padded-size preset also needs a theme
    // that pads.
    if (tag == VTCommandResetImageSettings || isImagePresetTag(tag)) {
        return !s.readOnly && !s.inThumbCropping
               && (s.hasSelection || s.fromLargeImageControlStrip || s.inImageCropping)
               && (tag != VTCommandResetImageSettings || !s.thumbAndImagePropertiesLinked || s.inImageCropping)
               && (tag == VTCommandResetImageSettings || !s.imageScaleAndTrim)
               && (tag != VTCommandLargeAspectPaddedImageSize || s.padImages);
    }
    // Distinct from false, so a caller can tell a foreign tag from a disabled command.
    return std::nullopt;
}

bool VTThumbnailGridEditActionEnabled(VTThumbnailGridEditAction action, const VTThumbnailGridCommandState &s,
                                      bool gridEnables)
{
    const bool inCropMode = s.inThumbCropping || s.inImageCropping;
    // When read-only, the plain grid's answer stands for delete, in the crop modes too.
    if (action == VTThumbnailGridEditAction::Delete)
        return s.readOnly ? gridEnables : (inCropMode || gridEnables);
    return !inCropMode && gridEnables;
}

bool VTPinchZoomTracker::begin(qsizetype itemIndex)
{
    // Comes before the new state is stored, since end() resets both state and index.
    const bool endedUnfinished = end();
    m_state = State::Begun;
    m_itemIndex = itemIndex;
    return endedUnfinished;
}

std::optional<double> VTPinchZoomTracker::magnify(double magnification, double currentZoom, qsizetype itemCount,
                                                  VTUndoManager *undoManager)
{
    // The index is checked against the current count at each step, because items may go while the
    // pinch lasts.
    if (m_state == State::Idle || m_itemIndex < 0 || m_itemIndex >= itemCount || !std::isfinite(magnification))
        return std::nullopt;
    // Opening the group here rather than in begin() means a pinch that never magnifies leaves no
    // empty undo step.
    if (m_state == State::Begun) {
        m_state = State::Magnifying;
        if (undoManager) {
            undoManager->beginUndoGrouping();
            m_openGroup = undoManager;
        }
    }
    // The magnification is added, not multiplied: 4.9 plus 0.3 gives 5.2 and is held at 5.0, and
    // 1.2 minus 0.5 gives 0.7 and is held at 1.0.
    return std::clamp(currentZoom + magnification, MinimumZoom, MaximumZoom);
}

bool VTPinchZoomTracker::end()
{
    // Taken before the reset below. A second end() in a row finds the state idle, returns false
    // and closes no group.
    const bool zoomed = m_state == State::Magnifying && m_itemIndex >= 0;
    // Null when the pinch had no undo manager or the manager has since been destroyed.
    if (m_openGroup)
        m_openGroup->endUndoGrouping();
    m_openGroup = nullptr;
    m_state = State::Idle;
    m_itemIndex = -1;
    return zoomed;
}
