#pragma once

#include "browser/VTItemFraming.h"
#include "model/VTCellLayout.h"

#include <QPointF>
#include <QPointer>
#include <QSizeF>

#include <optional>

class VTGridViewItem;
class VTItemViewDocument;

// In-place crop editing of the thumbnail grid, apart from the widget: which modifier keys lock
// what, the arithmetic of picture and crop-handle drags, and the drag itself as one undoable
// change.

// The modifier keys crop editing reads, and the keyboard modifier each one is on this platform.
enum class VTCropModifier { Shift, Option, Command };
Qt::KeyboardModifier VTKeyboardModifierForCropModifier(VTCropModifier modifier);
bool VTCropModifierIsDown(Qt::KeyboardModifiers modifiers, VTCropModifier modifier);

struct VTCroppingDragLocks {
    bool cropSize = false;        // the crop keeps its size; handles cannot be dragged
    bool cropRatio = false; // the crop keeps its proportions
    bool operator==(const VTCroppingDragLocks &) const = default;
};

// Shift+Option locks the proportions (Command may be down too); otherwise Command+Shift locks
// the size, but not while a handle is being dragged. Outside the crop modes nothing is locked.
VTCroppingDragLocks VTCroppingDragLocksForModifiers(Qt::KeyboardModifiers modifiers, bool inCropMode,
                                                    bool inHandleCroppingDrag);
// Option without Shift shows the strip's alternative (mirrored) controls.
bool VTShouldFlipControlsForModifiers(Qt::KeyboardModifiers modifiers);

// The offset (cell units) after the pointer moved by `windowDelta` (window coordinates, y up)
// from where the drag started, kept within the layout's limits; the maximum wins when the
// limits cross.
QPointF VTOffsetForCroppingDrag(QPointF originalOffset, QPointF windowDelta, const VTCellLayout &layout,
                                VTCroppingDragLocks locks);

// The crop size (cell units) for a handle dragged to `distanceFromCentre` (cell units, y up):
// the crop stays centred, so it grows on both sides. `currentCrop` is the item's crop for the
// cell (zero: none chosen), `originalCrop` the crop when the drag began. Nothing when the
// proportions to keep cannot be known (the picture misses the cell's centre and there is no
// crop): the crop is then left as it is.
std::optional<QSizeF> VTCropSizeForHandleDrag(QPointF distanceFromCentre, qint64 handle, QSizeF currentCrop,
                                              QSizeF originalCrop, const VTCellLayout &layout,
                                              bool lockedCropRatio);

// A drag of the picture (its offset) or of a crop handle on one framing. While it runs, the
// document's undo registration and preview updates are off, so the intermediate framings
// register nothing and reach the preview only once; end() puts the framing back as it was,
// switches both on and sets the final values, which makes the whole drag one undo step.
class VTCroppingDrag
{
public:
    // The document may be null (nothing to switch off then).
    explicit VTCroppingDrag(VTItemViewDocument *document = nullptr) : m_document(document) {}
    ~VTCroppingDrag();
    VTCroppingDrag(const VTCroppingDrag &) = delete;
    VTCroppingDrag &operator=(const VTCroppingDrag &) = delete;

    void setDocument(VTItemViewDocument *document) { m_document = document; }

    bool inCroppingDrag() const { return m_inCroppingDrag; }
    bool inHandleCroppingDrag() const { return m_inHandleCroppingDrag; }
    bool active() const { return m_inCroppingDrag || m_inHandleCroppingDrag; }
    qint64 handleCroppingDragType() const { return m_handleCroppingDragType; }
    // The working layout of a picture drag (for the cursor at its end).
    const std::optional<VTCellLayout> &cellLayout() const { return m_cellLayout; }

    // A handle drag starts on a handle while nothing else runs and the size is not locked.
    bool beginHandleDrag(const VTItemFraming &framing, QSizeF cellSize, bool scaleAndTrim, qint64 handle,
                         VTCroppingDragLocks locks);
    // A picture drag starts on the picture (hit 1 or 2) while nothing else runs.
    // `pictureSize`: the size of the picture on screen.
    bool beginOffsetDrag(const VTItemFraming &framing, QSizeF cellSize, bool scaleAndTrim, QSizeF pictureSize,
                         QPointF windowLocation);

    void offsetStep(QPointF windowLocation, QSizeF cellSize, QSizeF pictureSize, VTCroppingDragLocks locks);
    // `distanceFromCentre` as for VTCropSizeForHandleDrag. Skipped under the size lock.
    void handleStep(QPointF distanceFromCentre, QSizeF cellSize, QSizeF pictureSize, VTCroppingDragLocks locks);

    // Ends whichever drag runs as a mouse-up does; does nothing when none runs. A drag whose
    // item went away only switches undo and preview back on.
    void end(QSizeF pictureSize);

private:
    void remember(const VTItemFraming &framing, QSizeF cellSize, bool scaleAndTrim);
    void switchOff();
    void switchOn();
    void clear();

    VTItemViewDocument *m_document;
    QPointer<VTGridViewItem> m_item;
    std::optional<VTItemFraming> m_framing;
    QSizeF m_cellSize;
    bool m_scaleAndTrim = false;
    bool m_switchedOff = false;
    QPointF m_referenceOffsetBefore;
    QSizeF m_referenceCropBefore;

    // Picture drag.
    bool m_inCroppingDrag = false;
    QPointF m_firstWindowLocation;
    QPointF m_originalOffset;
    std::optional<VTCellLayout> m_cellLayout;
    VTCellLayoutProperties m_layoutPropertiesBeforeCroppingDrag;
    bool m_reducedCropDuringCroppingDrag = false;

    // Handle drag.
    bool m_inHandleCroppingDrag = false;
    qint64 m_handleCroppingDragType = 0;
    QSizeF m_originalCropSize;
    VTCellLayoutProperties m_layoutPropertiesBeforeHandleCroppingDrag;
    bool m_changedOffsetDuringHandleCroppingDrag = false;
};
