/*
 * Works out how modifier keys, picture drags and crop-handle drags change the offset and crop of a
 * grid item's framing. The free functions hold the key rules and the arithmetic, and
 * VTCroppingDrag applies them step by step to the live framing. A drag goes from a begin method
 * through its step method to end(), with undo registration and preview updates off in between.
 * Steps work in cell units, while the values kept for undo are in reference units. The document is
 * held by plain pointer, so it must stay valid until the drag has ended or the object is
 * destroyed.
 */
#include "browser/VTThumbnailCropEditing.h"

#include "browser/VTGridViewItem.h"
#include "browser/VTItemViewDocument.h"
#include "model/VTGeometryFunctions.h"
#include "model/VTOrientation.h"
#include "platform/VTUndoManager.h"

#include <algorithm>
#include <cmath>

namespace {

// Crop editing names the keys of the desktop it was designed on; here Command is Ctrl and
// Option is Alt.
struct ModifierBinding {
    VTCropModifier modifier;
    Qt::KeyboardModifier key;
};
constexpr ModifierBinding kModifierBindings[] = {
    {VTCropModifier::Shift, Qt::ShiftModifier},
    {VTCropModifier::Option, Qt::AltModifier},
    {VTCropModifier::Command, Qt::ControlModifier},
};

// A crop that ends within half a point of the largest one is the largest one: the picture on
// screen may be a few pixels off its file's proportions.
constexpr double kLargestCropTolerance = 0.5;

double clampedToLimits(double value, double minimum, double maximum)
{
    // The order of the two calls decides what happens when the limits cross: with minimum 5 and
    // maximum 3, a value of 4 is raised to 5 and then cut to 3. std::clamp has no defined result
    // for such limits.
    return std::min(maximum, std::max(minimum, value));
}

bool isCorner(qint64 handle)
{
    return handle == VTCellLayoutHitTestTopLeftHandle || handle == VTCellLayoutHitTestTopRightHandle
           || handle == VTCellLayoutHitTestBottomRightHandle || handle == VTCellLayoutHitTestBottomLeftHandle;
}

bool isTopOrBottom(qint64 handle)
{
    return handle == VTCellLayoutHitTestTopHandle || handle == VTCellLayoutHitTestBottomHandle;
}

bool isLeftOrRight(qint64 handle)
{
    return handle == VTCellLayoutHitTestLeftHandle || handle == VTCellLayoutHitTestRightHandle;
}

bool usableSize(QSizeF size)
{
    // Not-a-number and infinite sides are refused along with zero and negative ones, because the
    // caller divides by the width and the resulting ratio.
    return std::isfinite(size.width()) && std::isfinite(size.height()) && size.width() > 0 && size.height() > 0;
}

} // namespace

Qt::KeyboardModifier VTKeyboardModifierForCropModifier(VTCropModifier modifier)
{
    for (const ModifierBinding &binding : kModifierBindings) {
        if (binding.modifier == modifier)
            return binding.key;
    }
    // The table covers all three modifiers, so this is reached only by a value outside the
    // enumeration.
    return Qt::NoModifier;
}

bool VTCropModifierIsDown(Qt::KeyboardModifiers modifiers, VTCropModifier modifier)
{
    return modifiers.testFlag(VTKeyboardModifierForCropModifier(modifier));
}

VTCroppingDragLocks VTCroppingDragLocksForModifiers(Qt::KeyboardModifiers modifiers, bool inCropMode,
                                                    bool inHandleCroppingDrag)
{
    VTCroppingDragLocks locks;
    if (!inCropMode)
        return locks;
    const bool shift = VTCropModifierIsDown(modifiers, VTCropModifier::Shift);
    const bool option = VTCropModifierIsDown(modifiers, VTCropModifier::Option);
    const bool command = VTCropModifierIsDown(modifiers, VTCropModifier::Command);
    // With all three keys down the first branch wins, so the two locks are never set together.
    if (shift && option)
        locks.cropRatio = true;
    else if (command && shift && !inHandleCroppingDrag)
        locks.cropSize = true;
    return locks;
}

bool VTShouldFlipControlsForModifiers(Qt::KeyboardModifiers modifiers)
{
    return VTCropModifierIsDown(modifiers, VTCropModifier::Option)
           && !VTCropModifierIsDown(modifiers, VTCropModifier::Shift);
}

QPointF VTOffsetForCroppingDrag(QPointF originalOffset, QPointF windowDelta, const VTCellLayout &layout,
                                VTCroppingDragLocks locks)
{
    // The delta is the whole movement since the drag began, not since the last step, so clamping
    // leaves nothing behind. From offset 10 with a maximum of 25, a delta of 30 gives 25, and
    // moving back to a delta of 5 gives 15.
    const QPointF candidate = originalOffset + windowDelta;
    const QPointF minimum = layout.minOffsetWithCropping(locks.cropSize, locks.cropRatio);
    const QPointF maximum = layout.maxOffsetWithCropping(locks.cropSize, locks.cropRatio);
    return QPointF(clampedToLimits(candidate.x(), minimum.x(), maximum.x()),
                   clampedToLimits(candidate.y(), minimum.y(), maximum.y()));
}

std::optional<QSizeF> VTCropSizeForHandleDrag(QPointF distanceFromCentre, qint64 handle, QSizeF currentCrop,
                                              QSizeF originalCrop, const VTCellLayout &layout,
                                              bool lockedCropRatio)
{
    // The crop is centred, so the distance to the pointer is half a side: a handle 40 to the left
    // or right of the centre gives a width of 80. The sign is dropped, which makes opposite
    // handles behave alike.
    const double a = 2 * std::abs(distanceFromCentre.x());
    const double b = 2 * std::abs(distanceFromCentre.y());

    if (!lockedCropRatio) {
        // With no crop chosen, the drag starts from the rectangle now visible. An edge handle then
        // changes one side and keeps the other as it is on screen.
        QSizeF crop = VTIsZeroSize(currentCrop) ? layout.activeContentRect().size() : currentCrop;
        if (isCorner(handle))
            crop = QSizeF(a, b);
        else if (isTopOrBottom(handle))
            crop.setHeight(b);
        else if (isLeftOrRight(handle))
            crop.setWidth(a);
        const QSizeF minimum = layout.minActiveContentSize();
        const QSizeF maximum = layout.maxActiveContentSize();
        return QSizeF(std::min(maximum.width(), std::max(minimum.width(), crop.width())),
                      std::min(maximum.height(), std::max(minimum.height(), crop.height())));
    }

    // The proportions come from the crop at the start of the drag, not from the current one, so
    // they cannot drift from step to step.
    const QSizeF original = VTIsZeroSize(originalCrop) ? layout.maxActiveContentSizeAtCurrentOffset() : originalCrop;
    // Where the picture misses the cell's centre there is no proportion to keep; dividing by it
    // would store a crop that is not a number.
    if (!usableSize(original))
        return std::nullopt;
    // Height over width: 0.5 for a crop of 200 by 100. Below, a width is multiplied by it and a
    // height divided by it.
    const double r = double(float(original.height() / original.width()));

    // The minimum is stretched to the locked proportions by lengthening one side. From a minimum
    // of 20 by 20, a portrait crop with r = 2 gets 20 by 40, and a landscape one with r = 0.5 gets
    // 40 by 20.
    QSizeF minimum = layout.minActiveContentSize();
    if (QLSHasPortraitOrientation(original) || QLSHasNoOrientation(original))
        minimum.setHeight(minimum.width() * r);
    else
        minimum.setWidth(minimum.height() / r);

    // The largest size with the locked proportions that fits the layout's maximum.
    const QSizeF fitted = QLSAspectFitRectInRect(QLSRectPlacementCentered,
                                                 QRectF(QPointF(0, 0), layout.maxActiveContentSize()),
                                                 QRectF(QPointF(0, 0), original))
                              .size();

    // An edge handle sets its own side and the ratio gives the other. A corner takes the larger of
    // the two possible crops. With r = 0.5 and the pointer 60 across and 20 up, a is 120 and 30
    // exceeds 20, so the crop is 120 by 60; at 40 up it is 160 by 80, from b = 80.
    QSizeF candidate;
    if (isTopOrBottom(handle))
        candidate = QSizeF(b / r, b);
    else if (isLeftOrRight(handle))
        candidate = QSizeF(a, a * r);
    else if (a * r * 0.5 > std::abs(distanceFromCentre.y()))
        candidate = QSizeF(a, a * r);
    else
        candidate = QSizeF(b / r, b);

    // One side out of range replaces the whole size, because limiting the sides separately would
    // break the proportions.
    if (candidate.width() < minimum.width() || candidate.height() < minimum.height())
        return minimum;
    if (candidate.width() > fitted.width() || candidate.height() > fitted.height())
        return fitted;
    return candidate;
}

// Only undo and preview are restored here. The framing keeps the values of the last step, since
// putting them back is the work of end().
VTCroppingDrag::~VTCroppingDrag()
{
    // A drag must never leave the document with its history or its preview switched off.
    if (m_switchedOff)
        switchOn();
}

// The flag pairs each switch-off with a single switch-on, so a repeated call changes nothing. It
// is set even without a document.
void VTCroppingDrag::switchOff()
{
    if (m_switchedOff)
        return;
    m_switchedOff = true;
    if (!m_document)
        return;
    m_document->setPreviewUpdatesEnabled(false);
    if (VTUndoManager *undo = m_document->undoManager())
        undo->disableUndoRegistration();
}

void VTCroppingDrag::switchOn()
{
    if (!m_switchedOff)
        return;
    m_switchedOff = false;
    if (!m_document)
        return;
    m_document->setPreviewUpdatesEnabled(true);
    if (VTUndoManager *undo = m_document->undoManager())
        undo->enableUndoRegistration();
}

bool VTCroppingDrag::beginHandleDrag(const VTItemFraming &framing, QSizeF cellSize, bool scaleAndTrim, qint64 handle,
                                     VTCroppingDragLocks locks)
{
    // Under the size lock a handle drag would only register a step that changes nothing, or
    // turn the largest crop into none; so it does not start.
    if (active() || !VTCellLayout::isCropHandleHitTestType(handle) || locks.cropSize || !framing.item())
        return false;
    // The framing is recorded before the first step changes it. end() needs these reference values
    // to put it back.
    remember(framing, cellSize, scaleAndTrim);
    switchOff();
    m_inHandleCroppingDrag = true;
    m_handleCroppingDragType = handle;
    m_layoutPropertiesBeforeHandleCroppingDrag = framing.properties(cellSize, scaleAndTrim);
    // In cell units, unlike the remembered reference crop, because the steps take the locked
    // proportions from it.
    m_originalCropSize = framing.cropForCellSize(cellSize);
    m_changedOffsetDuringHandleCroppingDrag = false;
    return true;
}

bool VTCroppingDrag::beginOffsetDrag(const VTItemFraming &framing, QSizeF cellSize, bool scaleAndTrim,
                                     QSizeF pictureSize, QPointF windowLocation)
{
    if (active() || !framing.item())
        return false;
    remember(framing, cellSize, scaleAndTrim);
    // This layout gives the offset limits for the whole drag and is not rebuilt as the steps
    // change the framing. Its properties are copied before the layout may be replaced below, so
    // they describe the framing's own state at the start.
    m_cellLayout = framing.layout(cellSize, scaleAndTrim);
    m_layoutPropertiesBeforeCroppingDrag = m_cellLayout->layoutProperties();
    m_reducedCropDuringCroppingDrag = false;
    // Without a chosen crop the limits come from the picture as it is shown.
    if (VTIsZeroSize(m_referenceCropBefore))
        m_cellLayout = VTCellLayout(framing.referencePropertiesForPicture(cellSize, scaleAndTrim, pictureSize));
    switchOff();
    m_inCroppingDrag = true;
    m_firstWindowLocation = windowLocation;
    m_originalOffset = framing.offsetForCellSize(cellSize);
    return true;
}

// Both kinds of drag record the same starting state. The item is held by a guarded pointer, which
// turns null if the item is deleted during the drag; the steps and end() test it before they use
// the framing.
void VTCroppingDrag::remember(const VTItemFraming &framing, QSizeF cellSize, bool scaleAndTrim)
{
    m_item = framing.item();
    m_framing = framing;
    m_cellSize = cellSize;
    m_scaleAndTrim = scaleAndTrim;
    m_referenceOffsetBefore = framing.referenceOffset();
    m_referenceCropBefore = framing.referenceCrop();
}

void VTCroppingDrag::offsetStep(QPointF windowLocation, QSizeF cellSize, QSizeF pictureSize,
                                VTCroppingDragLocks locks)
{
    if (!m_inCroppingDrag || !m_item || !m_cellLayout)
        return;
    const VTItemFraming &framing = *m_framing;
    const QPointF offset =
        VTOffsetForCroppingDrag(m_originalOffset, windowLocation - m_firstWindowLocation, *m_cellLayout, locks);
    const VTCellLayoutProperties properties = framing.propertiesForPicture(cellSize, m_scaleAndTrim, pictureSize);
    // A new offset may call for a different crop. Once that has happened the flag stays set until
    // the drag ends: it is passed to the later calls and tells end() that the crop needs restoring
    // too.
    bool adjusted = false;
    const QSizeF crop = VTCellLayout::adjustCropSizeForOffsetChangeToNewOffset(
        offset, properties, m_layoutPropertiesBeforeCroppingDrag, m_reducedCropDuringCroppingDrag, &adjusted,
        locks.cropSize, locks.cropRatio);
    if (adjusted) {
        m_reducedCropDuringCroppingDrag = true;
        framing.setCrop(crop, cellSize);
    }
    framing.setOffset(offset, cellSize);
}

void VTCroppingDrag::handleStep(QPointF distanceFromCentre, QSizeF cellSize, QSizeF pictureSize,
                                VTCroppingDragLocks locks)
{
    // The size lock is tested again at each step, since the keys can change after the drag has
    // begun.
    if (!m_inHandleCroppingDrag || !m_item || locks.cropSize)
        return;
    const VTItemFraming &framing = *m_framing;
    // Built afresh from the current framing at each step, unlike the layout of a picture drag,
    // which is fixed at the start.
    const VTCellLayout layout = framing.layout(cellSize, m_scaleAndTrim);
    const std::optional<QSizeF> crop =
        VTCropSizeForHandleDrag(distanceFromCentre, m_handleCroppingDragType, framing.cropForCellSize(cellSize),
                                m_originalCropSize, layout, locks.cropRatio);
    if (!crop)
        return;
    const VTCellLayoutProperties properties = framing.propertiesForPicture(cellSize, m_scaleAndTrim, pictureSize);
    // The mirror of the picture drag: here the crop leads and the offset may have to follow. The
    // flag again stays set for the rest of the drag.
    bool adjusted = false;
    const QPointF offset = VTCellLayout::adjustOffsetForCropSizeChangeToNewCropSize(
        *crop, properties, m_layoutPropertiesBeforeHandleCroppingDrag, m_changedOffsetDuringHandleCroppingDrag,
        &adjusted);
    if (adjusted) {
        m_changedOffsetDuringHandleCroppingDrag = true;
        framing.setOffset(offset, cellSize);
    }
    framing.setCrop(*crop, cellSize);
}

void VTCroppingDrag::end(QSizeF pictureSize)
{
    if (!active())
        return;
    if (!m_item) {
        switchOn();
        clear();
        return;
    }
    // Final and earlier values move in the item's own (reference) units, so that undo returns
    // to exactly the framing before the drag.
    const VTItemFraming &framing = *m_framing;
    // Read before anything is put back, because the framing itself holds the only copy of the
    // final values.
    const QPointF finalOffset = framing.referenceOffset();
    const QSizeF finalCrop = framing.referenceCrop();

    if (m_inCroppingDrag) {
        // The old values go back while registration is still off, and the final ones are set after
        // it is on, so what gets registered is the change from old to final. The crop is touched
        // only if a step adjusted it, so a plain move concerns the offset alone.
        framing.setReferenceOffset(m_referenceOffsetBefore);
        if (m_reducedCropDuringCroppingDrag)
            framing.setReferenceCrop(m_referenceCropBefore);
        switchOn();
        if (m_reducedCropDuringCroppingDrag)
            framing.setReferenceCrop(finalCrop);
        framing.setReferenceOffset(finalOffset);
    } else {
        // A handle drag restores and sets the crop in every case, but the offset only if a step
        // moved it.
        framing.setReferenceCrop(m_referenceCropBefore);
        if (m_changedOffsetDuringHandleCroppingDrag)
            framing.setReferenceOffset(m_referenceOffsetBefore);
        switchOn();
        if (m_changedOffsetDuringHandleCroppingDrag)
            framing.setReferenceOffset(finalOffset);

        // The largest crop is worked out with the crop from before the drag and with the offset
        // already at its final value.
        VTCellLayoutProperties reference = framing.referencePropertiesForPicture(m_cellSize, m_scaleAndTrim,
                                                                                 pictureSize);
        reference.cropSize = m_referenceCropBefore;
        const QSizeF largest = VTCellLayout(reference).maxActiveContentSize();
        // The final crop is converted to the size of the cell in which the drag began, for the
        // comparison with the largest one.
        const QSizeF crop = VTCellLayout::cropSizeFromReferenceCropSize(finalCrop, m_cellSize);
        // Both sides must be within the tolerance. Against a largest crop of 200 by 150, a crop of
        // 199.6 by 150.3 is stored as zero, meaning none chosen, while 199.4 by 150 is kept as it
        // is.
        const bool isLargest = std::abs(largest.width() - crop.width()) <= kLargestCropTolerance
                               && std::abs(largest.height() - crop.height()) <= kLargestCropTolerance;
        framing.setReferenceCrop(isLargest ? QSizeF(0, 0) : finalCrop);
    }
    clear();
}

// Resets the state of both kinds of drag, but neither the document nor the switched-off flag, so
// switchOn() has to be called separately. The working layout goes too: a caller that wants
// cellLayout() must read it before end().
void VTCroppingDrag::clear()
{
    m_item = nullptr;
    m_framing.reset();
    m_cellSize = QSizeF();
    m_scaleAndTrim = false;
    m_inCroppingDrag = false;
    m_firstWindowLocation = QPointF();
    m_originalOffset = QPointF();
    m_cellLayout.reset();
    m_layoutPropertiesBeforeCroppingDrag = VTCellLayoutProperties();
    m_referenceOffsetBefore = QPointF();
    m_referenceCropBefore = QSizeF(0, 0);
    m_reducedCropDuringCroppingDrag = false;
    m_inHandleCroppingDrag = false;
    m_handleCroppingDragType = 0;
    m_originalCropSize = QSizeF(0, 0);
    m_layoutPropertiesBeforeHandleCroppingDrag = VTCellLayoutProperties();
    m_changedOffsetDuringHandleCroppingDrag = false;
}
