// The editing commands the control strips send to the grid, each for one item.

#include "browser/VTThumbnailViewGridView.h"

#include "browser/VTGridViewItem.h"
#include "browser/VTItemViewContents.h"
#include "browser/VTItemViewDocument.h"
#include "browser/VTLargeImageCroppingDrawView.h"

#include <QAction>
#include <QMenu>

namespace {

// The tags of the main menu's aspect-ratio submenus.
constexpr int ThumbnailAspectMenuTag = 1000;
constexpr int LargeImageAspectMenuTag = 1001;

} // namespace

void VTThumbnailViewGridView::exitCrop()
{
    if (m_inThumbCropping)
        setInThumbCropping(false);
    if (m_inImageCropping)
        setInImageCropping(false);
    update();
}

void VTThumbnailViewGridView::cropThumbWithIndex(qsizetype index)
{
    if (readOnly() || !itemViewContents()->itemAtIndex(index) || !themeRequiresThumbnails())
        return;
    if (m_inImageCropping)
        setInImageCropping(false);
    itemViewContents()->addItemToSelection(index, false, VTItemViewContents::ScrollToLastSelected);
    setInThumbCropping(true);
    presentControlViewForItemIndex(index);
    update();
}

void VTThumbnailViewGridView::cropImageWithIndex(qsizetype index)
{
    if (readOnly() || !itemViewContents()->itemAtIndex(index) || !largeImageCroppingAvailable())
        return;
    if (m_inThumbCropping)
        setInThumbCropping(false);
    itemViewContents()->addItemToSelection(index, false, VTItemViewContents::NoScroll);
    setInImageCropping(true);
    presentControlViewForItemIndex(index);
    update();
}

void VTThumbnailViewGridView::rotateThumbWithIndex(qsizetype index, bool clockwise)
{
    if (VTGridViewItem *item = itemViewContents()->itemAtIndex(index)) {
        // Rotations count anticlockwise.
        item->setThumbRotation(item->thumbRotation() + (clockwise ? -90 : 90));
        if (index < layoutItems().size())
            invalidateInternalLayoutRectForLayoutItem(layoutItems().at(index));
        update();
    }
}

void VTThumbnailViewGridView::rotateImageWithIndex(qsizetype index, bool clockwise)
{
    if (VTGridViewItem *item = itemViewContents()->itemAtIndex(index)) {
        item->setLargeRotation(item->largeRotation() + (clockwise ? -90 : 90));
        if (m_largeImageCroppingDrawView)
            m_largeImageCroppingDrawView->update();
    }
}

void VTThumbnailViewGridView::showHideMetadataPopoverPositionedAtSender(QWidget *, qsizetype) {}

void VTThumbnailViewGridView::setCroppingTag(int, qsizetype, bool) {}

void VTThumbnailViewGridView::scaleThumbAtIndex(qsizetype index, double value)
{
    if (VTGridViewItem *item = itemViewContents()->itemAtIndex(index)) {
        item->setThumbZoom(value);
        update();
    }
}

void VTThumbnailViewGridView::scaleImageAtIndex(qsizetype index, double value)
{
    if (VTGridViewItem *item = itemViewContents()->itemAtIndex(index)) {
        item->setLargeZoom(value);
        if (m_largeImageCroppingDrawView)
            m_largeImageCroppingDrawView->update();
    }
}

void VTThumbnailViewGridView::thumbScaleFinishedChanging(VTSliderCell *) {}

void VTThumbnailViewGridView::imageScaleFinishedChanging(VTSliderCell *) {}

QMenu *VTThumbnailViewGridView::itemCroppingMenuForThumbnails(bool forThumbnails) const
{
    QAction *item = document() ? document()->actionForTag(forThumbnails ? ThumbnailAspectMenuTag : LargeImageAspectMenuTag)
                               : nullptr;
    return item ? item->menu() : nullptr;
}

bool VTThumbnailViewGridView::shouldFlipControlsWithModifiers(Qt::KeyboardModifiers modifiers) const
{
    return (modifiers & Qt::AltModifier) && !(modifiers & Qt::ShiftModifier);
}
