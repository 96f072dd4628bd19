// The editing commands of the thumbnail grid: the crop modes, quarter turns, zoom, crop presets,
// matching crop sizes and resets, from the strips, the keys, the pinch and the menus; the menus'
// enabling; the metadata popover.

#include "browser/VTThumbnailViewGridView.h"

#include "browser/VTGridViewItem.h"
#include "browser/VTGridViewLayoutItem.h"
#include "browser/VTItemMetadataView.h"
#include "browser/VTItemViewContents.h"
#include "browser/VTItemViewDocument.h"
#include "browser/VTLargeImageCroppingDrawView.h"
#include "browser/VTMetadataPopover.h"
#include "browser/VTSliderCell.h"
#include "platform/VTIndexSet.h"
#include "themehost/contract/VTScaleAndTrimCalculator.h"

#include <QAction>
#include <QCursor>
#include <QGuiApplication>
#include <QMenu>

namespace {

// These two tags find the document's actions whose submenus hold the crop presets;
// itemCroppingMenuForThumbnails picks one of them.
constexpr int ThumbnailAspectMenuTag = VTCommandThumbnailAspectMenu;
constexpr int LargeImageAspectMenuTag = VTCommandLargeImageAspectMenu;

} // namespace

// ---- Crop modes

void VTThumbnailViewGridView::exitCrop()
{
    // toggleCropMode switches one mode off before the other goes on, so ending one is enough.
    if (m_inThumbCropping)
        setInThumbCropping(false);
    else if (m_inImageCropping)
        setInImageCropping(false);
    // A mode can end without the pointer moving, for instance when the items change, so the
    // position is read from the cursor and mapped into the grid instead of waiting for a mouse
    // event.
    presentControlViewForPoint(mapFromGlobal(QCursor::pos()));
    update();
}

// Makes the item the one under edit: selected alone, or the last selected of the selection.
static void makeCurrent(VTItemViewContents *contents, qsizetype index)
{
    // The crop code edits whatever is last selected, so that is what has to be right afterwards.
    // An item that is already last needs neither call.
    if (!contents->itemIsSelected(index))
        contents->addItemToSelection(index, false);
    else if (contents->lastSelectedItemIndex() != index)
        contents->setLastSelectedItemIndex(index);
}

void VTThumbnailViewGridView::cropThumbWithIndex(qsizetype index)
{
    toggleCropMode(index, true);
}

void VTThumbnailViewGridView::cropImageWithIndex(qsizetype index)
{
    // Large-image cropping can be unavailable, so this has a guard that cropThumbWithIndex goes
    // without. When it is unavailable the selection stays as it was too.
    if (largeImageCroppingAvailable())
        toggleCropMode(index, false);
}

// Enters the given mode, or leaves it if it is already on, whichever item it was on. With
// thumbnail cropping on for item 2, a call for item 5 ends the mode and makes item 5 the last
// selected.
void VTThumbnailViewGridView::toggleCropMode(qsizetype index, bool thumbnail)
{
    VTGridViewItem *item = itemViewContents()->itemAtIndex(index);
    if (!item || readOnly())
        return;
    // An item without an image URL has no picture to crop: its strip is redisplayed, and neither
    // the mode nor the selection changes.
    if (item->imageURL().isEmpty()) {
        redisplayControlViewAtIndex(index);
        return;
    }
    const auto setMode = [this](bool thumb, bool on) { thumb ? setInThumbCropping(on) : setInImageCropping(on); };
    if (!(thumbnail ? m_inThumbCropping : m_inImageCropping)) {
        // The two crop modes never run together.
        if (thumbnail ? m_inImageCropping : m_inThumbCropping)
            setMode(!thumbnail, false);
        setMode(thumbnail, true);
        presentControlViewForItemIndex(index);
    } else {
        setMode(thumbnail, false);
    }
    // This follows the mode change on purpose. If the last selected index moves while a mode is
    // on, lastSelectedItemChanged ends running edits, drops the large crop picture and redisplays
    // the strip; with the mode just switched off it returns at once.
    makeCurrent(itemViewContents(), index);
    update();
}

void VTThumbnailViewGridView::cropThumb()
{
    // Works on the last selected item alone, even with several selected, because one item is under
    // edit at a time.
    cropThumbWithIndex(itemViewContents()->lastSelectedItemIndex());
}

void VTThumbnailViewGridView::showHideLargeImage()
{
    // This is the same toggle, so the command both opens and closes large-image cropping.
    cropImageWithIndex(itemViewContents()->lastSelectedItemIndex());
}

// ---- Quarter turns

void VTThumbnailViewGridView::rotateThumbWithIndex(qsizetype index, bool clockwise)
{
    VTGridViewItem *item = itemViewContents()->itemAtIndex(index);
    if (!item)
        return;
    if (item->imageURL().isEmpty()) {
        redisplayControlViewAtIndex(index);
        return;
    }
    // The index is checked against the layout list's own length. Without a layout item the old and
    // the new cell are both given as 0 by 0.
    VTGridViewLayoutItem *layoutItem = index < layoutItems().size() ? layoutItems().at(index) : nullptr;
    const QSizeF oldCell = layoutItem ? layoutItem->internalLayoutRect().size() : QSizeF(0, 0);
    VTRotateFramingByQuarterTurn(
        VTItemFraming::thumb(item), clockwise, oldCell,
        [&](qint64 rotation) {
            // Measured for the rotation asked about; the layout item's own rectangle belongs to
            // the old rotation until it is invalidated below.
            return layoutItem ? internalLayoutRectForLayoutItem(layoutItem, rotation).size() : QSizeF(0, 0);
        },
        themeThumbScaling() == VTScalingModeScaleAndTrim);
    // The turn may have changed the cell's shape, so the rectangle has to be worked out again
    // before the grid is drawn.
    if (layoutItem)
        invalidateInternalLayoutRectForLayoutItem(layoutItem);
    update();
}

// Works from the theme's sizes and not from a grid cell, so there is no layout rectangle to
// invalidate after the turn.
void VTThumbnailViewGridView::rotateImageWithIndex(qsizetype index, bool clockwise)
{
    VTGridViewItem *item = itemViewContents()->itemAtIndex(index);
    if (!item)
        return;
    if (item->imageURL().isEmpty()) {
        redisplayControlViewAtIndex(index);
        return;
    }
    const bool trim = themeImageScaling() == VTScalingModeScaleAndTrim;
    VTScaleAndTrimCalculator *calculator = scaleAndTrimCalculator();
    // A trimmed large image takes the theme's shape for its rotation; a padded one the theme's size.
    const auto cellFor = [&](qint64 rotation) {
        // Without a calculator even a trimmed image falls back to the theme's size, which is the
        // same for every rotation.
        if (trim && calculator)
            return calculator->imageTrimAspectRatioForImageWithSourceSize(item->nonZeroSourceSize(), rotation);
        return themeImageSize();
    };
    // The old cell is worked out as an argument, so largeRotation is read before the helper turns
    // the framing; cellFor itself is handed on for the rotation that follows.
    VTRotateFramingByQuarterTurn(VTItemFraming::large(item), clockwise, cellFor(item->largeRotation()), cellFor,
                                 trim);
    update();
    if (m_largeImageCroppingDrawView)
        m_largeImageCroppingDrawView->update();
}

// Gives the items that turns, presets and resets apply to. With items 1, 3 and 4 selected and 4
// the last, the result is 4 alone in a crop mode and all three otherwise.
QList<qsizetype> VTThumbnailViewGridView::targetItemIndexes() const
{
    if (m_inThumbCropping || m_inImageCropping) {
        const qsizetype last = itemViewContents()->lastSelectedItemIndex();
        // The last index may name no item, for instance when nothing is selected. The list is then
        // empty and the callers' loops do nothing.
        return last >= 0 && last < itemViewContents()->itemCount() ? QList<qsizetype>{last} : QList<qsizetype>();
    }
    return itemViewContents()->selectedItemIndexes();
}

void VTThumbnailViewGridView::rotateClockwise()
{
    // Outside large-image cropping it is the thumbnail that turns, also when no crop mode is on.
    for (qsizetype index : targetItemIndexes())
        m_inImageCropping ? rotateImageWithIndex(index, true) : rotateThumbWithIndex(index, true);
}

void VTThumbnailViewGridView::rotateAnticlockwise()
{
    for (qsizetype index : targetItemIndexes())
        m_inImageCropping ? rotateImageWithIndex(index, false) : rotateThumbWithIndex(index, false);
}

// ---- Zoom

VTGridViewItem *VTThumbnailViewGridView::itemToZoom(qsizetype index)
{
    // The locks follow the keys held while the slider or the pinch moves.
    modifiersChanged(QGuiApplication::keyboardModifiers());
    VTGridViewItem *item = itemViewContents()->itemAtIndex(index);
    // The URL is checked only before a zoom has begun. Once inScale() is true, further slider or
    // pinch steps go on without the check, so a running change is not cut off halfway.
    if (item && !m_zoomChange.inScale() && item->imageURL().isEmpty()) {
        redisplayControlViewAtIndex(index);
        return nullptr;
    }
    return item;
}

// One step of a zoom, called again and again while the value moves. m_zoomChange holds the steps
// together until thumbScaleFinishedChanging ends them.
void VTThumbnailViewGridView::scaleThumbAtIndex(qsizetype index, double value)
{
    VTGridViewItem *item = itemToZoom(index);
    if (!item)
        return;
    VTGridViewLayoutItem *layoutItem = index < layoutItems().size() ? layoutItems().at(index) : nullptr;
    const QSizeF cell = layoutItem ? layoutItem->internalLayoutRect().size() : QSizeF(0, 0);
    // The locks are passed as itemToZoom has just refreshed them from the keyboard, so a modifier
    // pressed in the middle of a zoom counts from the next step.
    const bool raised = m_zoomChange.scale(VTItemFraming::thumb(item), value, cell,
                                           themeThumbScaling() == VTScalingModeScaleAndTrim,
                                           {m_croppingDragLockCropSize, m_croppingDragLockCropAspectRatio});
    // The slider shows the zoom that was taken.
    if (raised && m_thumbControlView && m_thumbControlView->itemIndex() == index)
        m_thumbControlView->refreshControls();
    update();
}

void VTThumbnailViewGridView::scaleImageAtIndex(qsizetype index, double value)
{
    VTGridViewItem *item = itemToZoom(index);
    if (!item)
        return;
    // The large picture is measured against the cell it is cropped in, not against a cell of the
    // grid.
    const bool raised = m_zoomChange.scale(VTItemFraming::large(item), value, largeCropCellRect().size(),
                                           themeImageScaling() == VTScalingModeScaleAndTrim,
                                           {m_croppingDragLockCropSize, m_croppingDragLockCropAspectRatio});
    // imagePropertyChanged leaves the strips alone while a zoom runs, so a raised value has to be
    // brought to the slider from this place.
    if (raised && m_inImageCropping)
        largeImageControlViewForItemIndex(index)->refreshControls();
    update();
    if (m_largeImageCroppingDrawView)
        m_largeImageCroppingDrawView->update();
}

// endPinch calls this with a null cell, so the argument must not be relied on.
void VTThumbnailViewGridView::thumbScaleFinishedChanging(VTSliderCell *)
{
    m_zoomChange.finish();
}

// Ends the same m_zoomChange as the thumbnail's handler, since both pictures share one running
// zoom. The cell may be null here too.
void VTThumbnailViewGridView::imageScaleFinishedChanging(VTSliderCell *)
{
    m_zoomChange.finish();
}

// ---- Crop presets, matching, resets

void VTThumbnailViewGridView::setCroppingTag(int tag, qsizetype index, bool forThumbnail)
{
    // Matching is no shape of its own: it passes this item's crop size on to the others. It is
    // therefore dealt with before the item is looked up, and forThumbnail plays no part in it.
    if (tag == VTCommandThumbAspectMatchAll) {
        matchThumbCropSizesToIndex(index);
        return;
    }
    VTGridViewItem *item = itemViewContents()->itemAtIndex(index);
    if (!item)
        return;
    if (forThumbnail) {
        // A thumbnail preset is fitted to the item's present grid cell, or to 0 by 0 when the item
        // has no layout entry.
        VTGridViewLayoutItem *layoutItem = index < layoutItems().size() ? layoutItems().at(index) : nullptr;
        const QSizeF cell = layoutItem ? layoutItem->internalLayoutRect().size() : QSizeF(0, 0);
        VTApplyCroppingTag(VTItemFraming::thumb(item), tag, cell, themeThumbScaling() == VTScalingModeScaleAndTrim,
                           {});
    } else {
        // 341 takes the shape the theme document pads its large images to.
        VTApplyCroppingTag(VTItemFraming::large(item), tag, themeImageSize(),
                           themeImageScaling() == VTScalingModeScaleAndTrim,
                           document() ? document()->paddedImageSize() : QSizeF(0, 0));
    }
    update();
    if (m_largeImageCroppingDrawView)
        m_largeImageCroppingDrawView->update();
}

void VTThumbnailViewGridView::setThumbnailCropping(int tag)
{
    for (qsizetype index : targetItemIndexes())
        setCroppingTag(tag, index, true);
    update();
}

void VTThumbnailViewGridView::setImageCropping(int tag)
{
    // setCroppingTag repaints the grid and the large picture after each item, so nothing is left
    // to do after the loop.
    for (qsizetype index : targetItemIndexes())
        setCroppingTag(tag, index, false);
}

void VTThumbnailViewGridView::matchThumbCropSizesToIndex(qsizetype index)
{
    // The source's cell size comes from its layout item, so the index is checked against the
    // layout and not the contents. applyThumbCropSizeToOthers hands on the last selected index
    // unchecked; a negative one ends here.
    if (index < 0 || index >= layoutItems().size())
        return;
    const VTGridViewLayoutItem *source = layoutItems().at(index);
    // All content items are passed, selected or not. Without a document the undo manager is null.
    VTMatchThumbCropSizes(itemViewContents()->contentItems(), index, source->internalLayoutRect().size(),
                          themeThumbScaling() == VTScalingModeScaleAndTrim,
                          document() ? document()->undoManager() : nullptr);
    update();
}

void VTThumbnailViewGridView::applyThumbCropSizeToOthers()
{
    matchThumbCropSizesToIndex(itemViewContents()->lastSelectedItemIndex());
}

void VTThumbnailViewGridView::resetThumbnailSettings()
{
    for (qsizetype index : targetItemIndexes()) {
        if (VTGridViewItem *item = itemViewContents()->itemAtIndex(index))
            VTResetFraming(VTItemFraming::thumb(item));
        // Reset framing may call for another cell shape, just as a quarter turn does, so the
        // layout rectangle is dropped as well.
        if (index < layoutItems().size())
            invalidateInternalLayoutRectForLayoutItem(layoutItems().at(index));
    }
    update();
}

void VTThumbnailViewGridView::resetImageSettings()
{
    for (qsizetype index : targetItemIndexes()) {
        // The large image has no cell in the grid, so unlike the thumbnail reset this leaves the
        // layout alone.
        if (VTGridViewItem *item = itemViewContents()->itemAtIndex(index))
            VTResetFraming(VTItemFraming::large(item));
    }
    update();
    if (m_largeImageCroppingDrawView)
        m_largeImageCroppingDrawView->update();
}

void VTThumbnailViewGridView::deleteItems()
{
    if (readOnly())
        return;
    // In a crop mode only the item under edit is removed, even if others are selected. When the
    // contents report the change, selectionOrItemsChanged leaves the mode.
    if (m_inThumbCropping || m_inImageCropping) {
        const qsizetype last = itemViewContents()->lastSelectedItemIndex();
        if (last >= 0 && last < itemViewContents()->itemCount())
            itemViewContents()->removeItems(VTIndexSet{last});
        return;
    }
    deleteSelectedItems();
}

void VTThumbnailViewGridView::showSelectedItemsInFileManager()
{
    // In a crop mode the item under edit is the one meant, whatever else is selected.
    if (m_inThumbCropping || m_inImageCropping) {
        // With no last selected item nothing is shown, and the base class with its whole selection
        // is not asked either.
        if (VTGridViewItem *item = itemViewContents()->lastSelectedItem())
            showItemsInFileManager({item});
        return;
    }
    VTGridView::showSelectedItemsInFileManager();
}

// ---- Menu commands

VTThumbnailGridCommandState VTThumbnailViewGridView::commandState(bool fromThumbStrip, bool fromLargeStrip) const
{
    // Gathers what the enabling rules look at into one value, so that menu commands and edit
    // commands are judged by the same state. It is built afresh on every call and goes stale as
    // soon as the selection or mode changes.
    VTThumbnailGridCommandState s;
    const qsizetype last = itemViewContents()->lastSelectedItemIndex();
    s.readOnly = readOnly();
    s.inThumbCropping = m_inThumbCropping;
    s.inImageCropping = m_inImageCropping;
    // The index must name an existing item: with three items, 0 to 2 pass while -1 and 3 do not.
    s.validLastIndex = last >= 0 && last < itemViewContents()->itemCount();
    s.hasSelection = itemViewContents()->hasSelection();
    s.themeRequiresThumbnails = themeRequiresThumbnails();
    s.themeRequiresImages = largeImageCroppingAvailable();
    s.largeImageCroppingAvailable = largeImageCroppingAvailable();
    s.thumbScaleAndTrim = themeThumbScaling() == VTScalingModeScaleAndTrim;
    s.imageScaleAndTrim = themeImageScaling() == VTScalingModeScaleAndTrim;
    // Without a document the two sets of properties count as not linked.
    s.thumbAndImagePropertiesLinked = document() && document()->thumbAndImagePropertiesLinked();
    s.padImages = padImages();
    s.fromThumbControlStrip = fromThumbStrip;
    s.fromLargeImageControlStrip = fromLargeStrip;
    return s;
}

// The answer can be yes, no or no value at all. performMenuCommand refuses a command without a
// value, whereas the contextual menu then leaves the action's enabling as it was.
std::optional<bool> VTThumbnailViewGridView::validateMenuCommand(int tag, bool fromThumbStrip, bool fromLargeStrip)
{
    return VTThumbnailGridCommandEnabled(tag, commandState(fromThumbStrip, fromLargeStrip));
}

bool VTThumbnailViewGridView::performMenuCommand(int tag)
{
    // Enabling is checked again at the moment of acting, so a caller need not have validated
    // first. False means that nothing was done.
    const std::optional<bool> enabled = validateMenuCommand(tag);
    if (!enabled || !*enabled)
        return false;
    switch (tag) {
    case VTCommandRotateClockwise:
        rotateClockwise();
        break;
    case VTCommandRotateAnticlockwise:
        rotateAnticlockwise();
        break;
    case VTCommandCropLargeImage:
        showHideLargeImage();
        break;
    case VTCommandCropThumbnail:
        cropThumb();
        break;
    case VTCommandResetThumbnailSettings:
        resetThumbnailSettings();
        break;
    case VTCommandResetImageSettings:
        resetImageSettings();
        break;
    case VTCommandShowInFileManager:
        showSelectedItemsInFileManager();
        break;
    // What remains are the crop presets. The thumbnail's run from VTCommandThumbAspectNone to
    // VTCommandThumbAspectMatchAll, with VTCommandThumbAspectOriginal tested separately; any other
    // enabled tag is taken for a large-image preset. A new command therefore needs a case of its
    // own above.
    default:
        if ((tag >= VTCommandThumbAspectNone && tag <= VTCommandThumbAspectMatchAll)
            || tag == VTCommandThumbAspectOriginal)
            setThumbnailCropping(tag);
        else
            setImageCropping(tag);
        break;
    }
    // True says that the command was enabled and passed on, not that something changed: with no
    // target items a rotation also ends here.
    return true;
}

bool VTThumbnailViewGridView::validateEditCommand(VTEditCommand command) const
{
    // The plain grid's answer is one input to the crop rules, not yet the result.
    const bool gridEnables = VTGridView::validateEditCommand(command);
    // Edit commands come from neither strip, so both origins are false.
    const VTThumbnailGridCommandState state = commandState(false, false);
    switch (command) {
    case VTEditCommand::Cut:
        return VTThumbnailGridEditActionEnabled(VTThumbnailGridEditAction::Cut, state, gridEnables);
    case VTEditCommand::Copy:
        return VTThumbnailGridEditActionEnabled(VTThumbnailGridEditAction::Copy, state, gridEnables);
    case VTEditCommand::Paste:
        return VTThumbnailGridEditActionEnabled(VTThumbnailGridEditAction::Paste, state, gridEnables);
    case VTEditCommand::Delete:
        return VTThumbnailGridEditActionEnabled(VTThumbnailGridEditAction::Delete, state, gridEnables);
    // Select All has no crop rule, so the plain grid's answer stands.
    case VTEditCommand::SelectAll:
        return gridEnables;
    }
    return gridEnables;
}

bool VTThumbnailViewGridView::performEditCommand(VTEditCommand command)
{
    // Delete in a crop mode is the one command that differs: it removes the item under edit
    // instead of the selection. Delete outside the modes goes to the base class with the rest.
    if (command == VTEditCommand::Delete && (m_inThumbCropping || m_inImageCropping)) {
        if (!validateEditCommand(command))
            return false;
        deleteItems();
        return true;
    }
    return VTGridView::performEditCommand(command);
}

QMenu *VTThumbnailViewGridView::itemCroppingMenuForThumbnails(bool forThumbnails) const
{
    // The menu belongs to the document's action and is shared, so callers must not delete it. The
    // result is null without a document, without an action for the tag, or when the action has no
    // submenu.
    QAction *item = document() ? document()->actionForTag(forThumbnails ? ThumbnailAspectMenuTag : LargeImageAspectMenuTag)
                               : nullptr;
    return item ? item->menu() : nullptr;
}

bool VTThumbnailViewGridView::shouldFlipControlsWithModifiers(Qt::KeyboardModifiers modifiers) const
{
    return VTShouldFlipControlsForModifiers(modifiers);
}

// ---- Metadata popover

namespace {

// The popover's buttons act through the grid.
class PopoverDelegate : public QObject, public VTItemMetadataViewDelegate
{
public:
    // The parent is the popover, so the delegate is deleted along with it.
    PopoverDelegate(VTThumbnailViewGridView *grid, QObject *parent) : QObject(parent), m_grid(grid) {}
    void relocateItemImage(VTGridViewItem *item) override
    {
        // The index is looked up when the button is pressed, because items may have moved since
        // the popover opened.
        if (m_grid)
            m_grid->relocateImageAtIndex(m_grid->itemViewContents()->indexOfItem(item));
    }
    void showItemInFileManager(VTGridViewItem *item) override
    {
        if (m_grid && item)
            m_grid->showItemsInFileManager({item});
    }

private:
    // When the grid is destroyed the popover goes by deleteLater, so it and this delegate can
    // outlive the grid for a moment. The guarded pointer is null by then.
    QPointer<VTThumbnailViewGridView> m_grid;
};

} // namespace

void VTThumbnailViewGridView::showHideMetadataPopoverPositionedAtSender(QWidget *sender, qsizetype index)
{
    // The button works as a toggle: an open popover is closed, whichever item it shows, and no new
    // one opens in the same call.
    if (m_popover) {
        hideMetadataPopover();
        return;
    }
    VTGridViewItem *item = itemViewContents()->itemAtIndex(index);
    if (!item || !sender || !sender->window())
        return;
    // A child of the window rather than a window of its own, so that it can be placed on every
    // desktop; it closes as a popover does, by a press elsewhere.
    auto *popover = new VTMetadataPopover(item, readOnly(), sender, this);
    popover->metadataView()->setDelegate(new PopoverDelegate(this, popover));
    // A popover may report its closing after another has taken its place; the comparison keeps it
    // from clearing the pointer to the newer one.
    connect(popover, &VTMetadataPopover::closed, this, [this, popover] {
        if (m_popover == popover)
            m_popover = nullptr;
    });
    // As a child of the window the popover would stay behind when the grid is destroyed, so its
    // deletion is tied to the grid.
    connect(this, &QObject::destroyed, popover, &QObject::deleteLater);
    // Set before the scrolling and placing below, since both read m_popover.
    m_popover = popover;
    const VTGridViewLayoutItem *cell = layoutItemForItem(item);
    const bool onThumbStrip = m_thumbControlView && m_thumbControlView->isAncestorOf(sender);
    // The button is remembered relative to its photo's cell, so it can be found again after a new
    // layout. A button at (130, 260) in a cell at (100, 200) is kept as (30, 60); if the cell
    // moves to (100, 500), the button is taken to be at (130, 560). A button elsewhere leaves a
    // null rectangle, and followPhotoWithMetadataPopover then does nothing.
    m_popoverAnchorInCell = cell && onThumbStrip ? QRect(sender->mapTo(this, QPoint(0, 0)), sender->size())
                                                       .translated(-cell->externalLayoutRect().topLeft().toPoint())
                                                 : QRect();
    // A strip may show for a photo scrolled just out of sight above it: the photo comes back.
    if (cell && !cell->externalLayoutRect().intersects(documentVisibleRect()))
        scrollToItem(index);
    followPhotoWithMetadataPopover();
}

bool VTThumbnailViewGridView::metadataPopoverHasTheKeys() const
{
    // The window's focus widget is remembered while another window is active, so text being typed
    // still counts then. isAncestorOf is false for the popover itself: a widget inside it must
    // have the focus.
    const QWidget *focus = m_popover ? window()->focusWidget() : nullptr;
    return focus && m_popover->isAncestorOf(focus);
}

void VTThumbnailViewGridView::followPhotoWithMetadataPopover(bool cellsLaidOutAgain)
{
    // While files are dragged over the grid its cells make way for them for a moment; the popover
    // waits where it is, out of the drop's way, until the drag has ended.
    if (!m_popover || m_popoverAnchorInCell.isNull() || inDrag())
        return;
    VTGridViewItem *item = m_popover->item();
    const VTGridViewLayoutItem *cell = layoutItemForItem(item);
    // A photo on its way out closes its popover itself (closeMetadataPopoverForRemovalOf).
    if (!cell || !cell->includeInLayout())
        return;
    const QRectF photo = cell->externalLayoutRect();
    if (!photo.intersects(documentVisibleRect())) {
        // A photo is brought back only if a new layout moved it away while its popover was being
        // typed into. One that was simply scrolled out of sight loses its popover.
        if (cellsLaidOutAgain && metadataPopoverHasTheKeys()) {
            // Scrolling comes back here with the photo in sight.
            scrollToItem(itemViewContents()->indexOfItem(item));
            // scrollToItem may return without scrolling, in large-image cropping for example, and
            // the popover may have closed meanwhile, so both are tested again.
            if (m_popover && photo.intersects(documentVisibleRect()))
                return;
        }
        hideMetadataPopover();
        return;
    }
    const QRect button = m_popoverAnchorInCell.translated(photo.topLeft().toPoint());
    const QRect photoAndButton = button.united(photo.toAlignedRect());
    // Centred on the button, below the photo and its strip or, where the part of the grid in sight
    // ends, above them rather than over them; both edges kept within that part, so that the
    // popover does not hang off the window beside a photo scrolled half away.
    const QRect shown = documentVisibleRect().toAlignedRect();
    // The top is clamped first and then limits the bottom, which so cannot end up above it. With
    // shown from 100 to 500, a photo and button from 40 to 300 give 100 to 300, and from 450 to
    // 700 they give 450 to 500.
    const int top = std::clamp(photoAndButton.top(), shown.top(), shown.bottom());
    const int bottom = std::clamp(photoAndButton.bottom(), top, shown.bottom());
    const QRect anchor(QPoint(button.left(), top), QPoint(button.right(), bottom));
    QWidget *window = m_popover->parentWidget();
    // The popover is placed in its parent's coordinates, so both rectangles are mapped out of the
    // grid first.
    m_popover->placeBeside(QRect(mapTo(window, anchor.topLeft()), anchor.size()),
                           QRect(mapTo(window, shown.topLeft()), shown.size()));
}

void VTThumbnailViewGridView::hideMetadataPopover()
{
    // m_popover is not cleared at this point; the handler connected to closed does that.
    if (m_popover)
        m_popover->close();
}

// Must run before the removal, because the indexes are looked up in the contents as they still
// stand.
void VTThumbnailViewGridView::closeMetadataPopoverForRemovalOf(const VTIndexSet &indexes)
{
    // What was typed into it reaches the photo before the photo goes, so that undoing the
    // removal brings the text back; a popover left open would edit nothing.
    if (!m_popover)
        return;
    VTGridViewItem *shown = m_popover->item();
    for (qsizetype index : indexes) {
        if (itemViewContents()->itemAtIndex(index) == shown) {
            hideMetadataPopover();
            return;
        }
    }
}
