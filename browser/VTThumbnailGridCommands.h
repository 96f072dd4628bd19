#pragma once

#include "browser/VTCommandTag.h"
#include "browser/VTItemFraming.h"
#include "browser/VTThumbnailCropEditing.h"
#include "model/VTCellLayout.h"

#include <QList>
#include <QPointer>
#include <QSizeF>

#include <functional>
#include <optional>

class VTGridViewItem;
class VTUndoManager;

// The framing commands of the thumbnail grid, apart from the widget: quarter turns, zooming to
// a value, crop presets, matching crop sizes and resets, and which command is enabled when.
// Each writes through the item, so each changed value is one undo registration of its image.


// A quarter turn of one framing. The cell may change shape with the rotation (trimmed cells
// follow the picture), so `newCellSize` answers the cell for the new rotation. Offset and crop
// are written only where the turn changes them, then the rotation.
void VTRotateFramingByQuarterTurn(const VTItemFraming &framing, bool clockwise, QSizeF oldCellSize,
                                  const std::function<QSizeF(qint64 newRotation)> &newCellSize, bool scaleAndTrim);

// A zoom change made of many steps (a slider drag, a pinch): the smallest zoom allowed and the
// crop the steps may have to reduce come from the framing when the change began.
class VTZoomChange
{
public:
    bool inScale() const { return m_inScale; }
    const VTCellLayoutProperties &layoutPropertiesBeforeScaling() const { return m_before; }

    // Sets the zoom to `value`, or to the smallest zoom the framing allows when `value` is
    // smaller, keeping the framing around the cell's centre; true when `value` was raised so.
    bool scale(const VTItemFraming &framing, double value, QSizeF cellSize, bool scaleAndTrim,
               VTCroppingDragLocks locks);
    void finish();

private:
    bool m_inScale = false;
    VTCellLayoutProperties m_before;
    bool m_reducedCropDuringScaling = false;
    std::optional<VTCellLayout> m_cellLayout;
};

// The proportions (width by height) a crop-preset tag asks for; the zero size for none, for 328 and
// for tags that are not presets.
QSizeF VTCropRatioForTag(int tag, QSizeF paddedImageSize);
// Applies a crop preset (not 328) to one framing in a cell of `cellSize`, then keeps the offset
// within the uncropped picture's limits. 351 and 352 bring back the picture's original crop;
// trimmed pictures have none, so there they change nothing.
void VTApplyCroppingTag(const VTItemFraming &framing, int tag, QSizeF cellSize, bool scaleAndTrim,
                        QSizeF paddedImageSize);

// Gives every thumbnail but the one at `sourceIndex` the source's crop size (its visible
// picture when it has no crop), measured in one cell of `cellSize`; items that already have it
// are left alone. One undo step for all of them.
void VTMatchThumbCropSizes(const QList<VTGridViewItem *> &items, qsizetype sourceIndex, QSizeF cellSize,
                           bool scaleAndTrim, VTUndoManager *undoManager);

// No crop, no offset, zoom 1.0, no rotation.
void VTResetFraming(const VTItemFraming &framing);

// What the enabling of the grid's commands depends on.
struct VTThumbnailGridCommandState {
    bool readOnly = false;
    bool inThumbCropping = false;
    bool inImageCropping = false;
    bool validLastIndex = false;
    bool hasSelection = false;
    bool themeRequiresThumbnails = false;
    bool themeRequiresImages = false;
    bool largeImageCroppingAvailable = false;
    bool thumbScaleAndTrim = false;
    bool imageScaleAndTrim = false;
    bool thumbAndImagePropertiesLinked = false;
    bool padImages = false;
    // The command comes from the thumbnail's, or the large image's, control strip.
    bool fromThumbControlStrip = false;
    bool fromLargeImageControlStrip = false;
};

// Whether the command with this tag is enabled; nothing for tags that are not the grid's own.
std::optional<bool> VTThumbnailGridCommandEnabled(int tag, const VTThumbnailGridCommandState &state);

enum class VTThumbnailGridEditAction { Cut, Copy, Paste, Delete };
// The edit actions in the crop modes: cut, copy and paste are off, delete removes the edited
// item and is on unless read-only; `gridEnables` is what the plain grid would answer.
bool VTThumbnailGridEditActionEnabled(VTThumbnailGridEditAction action, const VTThumbnailGridCommandState &state,
                                      bool gridEnables);

// The pinch on a thumbnail: each pinch (begin, magnifications, end) is one undo group, opened
// by its first magnification. A pinch whose end never arrived is ended by the next one, so that
// its group does not swallow every later edit.
class VTPinchZoomTracker
{
public:
    enum class State { Idle, Begun, Magnifying };
    static constexpr double MinimumZoom = 1.0;
    static constexpr double MaximumZoom = 5.0;

    State state() const { return m_state; }
    qsizetype itemIndex() const { return m_itemIndex; }

    // A new pinch over the item at `itemIndex` (-1: none). True when it ended a pinch that was
    // still zooming: the caller then finishes that zoom change.
    bool begin(qsizetype itemIndex);
    // The zoom to set for this step, or nothing (no pinch over an item). Opens the group on
    // `undoManager` at the pinch's first step.
    std::optional<double> magnify(double magnification, double currentZoom, qsizetype itemCount,
                                  VTUndoManager *undoManager);
    // True when the pinch zoomed: the caller finishes the zoom change.
    bool end();

private:
    State m_state = State::Idle;
    qsizetype m_itemIndex = -1;
    QPointer<VTUndoManager> m_openGroup;
};
