// In-place crop editing of the thumbnail grid by mouse, keys and gestures, the contextual menus,
// the selection tracking of the crop modes and the drop gating.

#include "browser/VTThumbnailViewGridView.h"

#include "browser/VTGridViewGeometry.h"
#include "browser/VTGridViewItem.h"
#include "browser/VTGridViewLayoutItem.h"
#include "browser/VTItemViewContents.h"
#include "browser/VTItemViewDocument.h"
#include "browser/VTLargeImageCroppingDrawView.h"
#include "browser/VTThumbnailGridObserver.h"
#include "model/VTGeometryFunctions.h"
#include "platform/VTUndoManager.h"
#include "themehost/contract/VTScaleAndTrimCalculator.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QContextMenuEvent>
#include <QGestureEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPinchGesture>
#include <QScrollBar>

namespace {

// The contextual menu of the grid and of thumbnail crop mode, by tag; 0 is a separator. The
// menu of large-image crop mode has the large image's cropping submenu and reset instead.
constexpr int ContextualMenuTags[] = {VTCommandRotateClockwise,
                                      VTCommandRotateAnticlockwise,
                                      VTCommandCropThumbnail,
                                      VTCommandCropLargeImage,
                                      VTCommandDelete,
                                      0,
                                      VTCommandItemSettingsFromFileMenu,
                                      0,
                                      VTCommandThumbnailAspectMenu,
                                      VTCommandResetThumbnailSettings,
                                      0,
                                      VTCommandShowInFileManager};

// Swaps the two thumbnail entries for their large-image counterparts and returns every other tag
// unchanged, the separator's 0 included. Both menus thus keep one order from one table.
int contextualMenuTag(int tag, bool largeImage)
{
    if (largeImage && tag == VTCommandThumbnailAspectMenu)
        return VTCommandLargeImageAspectMenu;
    if (largeImage && tag == VTCommandResetThumbnailSettings)
        return VTCommandResetImageSettings;
    return tag;
}

bool isHandle(qint64 hit)
{
    return VTCellLayout::isCropHandleHitTestType(hit);
}

bool isPicture(qint64 hit)
{
    // The part of the picture hidden by the crop counts as well, so a drag can start on either
    // part.
    return hit == VTCellLayoutHitTestActiveContent || hit == VTCellLayoutHitTestHiddenContent;
}

// The window location of a mouse event with y upwards, as the drag arithmetic wants it.
QPointF windowLocation(const QMouseEvent *event)
{
    // A scene y of 200 becomes -200, and ten pixels further down -210. Scene positions belong to
    // the window, so they do not shift if the grid scrolls under the pointer.
    return QPointF(event->scenePosition().x(), -event->scenePosition().y());
}

// NoModifier is zero, so the key handlers can use the result directly as a condition that fails
// for ordinary keys.
Qt::KeyboardModifier modifierOfKey(int key)
{
    switch (key) {
    case Qt::Key_Shift:
        return Qt::ShiftModifier;
    case Qt::Key_Control:
        return Qt::ControlModifier;
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
        return Qt::AltModifier;
    case Qt::Key_Meta:
        return Qt::MetaModifier;
    default:
        return Qt::NoModifier;
    }
}

} // namespace

void VTThumbnailViewGridView::setUpCropEditing()
{
    // Without this grab Qt would deliver no pinch to event(). The strong focus policy on the next
    // line lets a click give the grid the keyboard, which the key handlers need.
    grabGesture(Qt::PinchGesture);
    setFocusPolicy(Qt::StrongFocus);
    VTThumbnailGridObserver::Handlers handlers;
    handlers.imagePropertyChanged = [this](qsizetype index, bool rotation) { imagePropertyChanged(index, rotation); };
    handlers.themeChanged = [this] {
        update();
        if (m_inImageCropping) {
            if (m_largeImageControlView)
                m_largeImageControlView->refreshControls();
            if (m_largeImageCroppingDrawView)
                m_largeImageCroppingDrawView->update();
        }
    };
    handlers.thumbnailCalculationChanged = [this] {
        // Kept trim results come from the calculation that has just changed, so they must go
        // before the repaint or the old shapes would be drawn again.
        invalidateTrimCache();
        update();
    };
    handlers.imageCalculationChanged = [this] {
        // This calculation concerns the large picture, so the grid's own cells need no repaint.
        if (m_inImageCropping && m_largeImageCroppingDrawView)
            m_largeImageCroppingDrawView->update();
    };
    // The document and the calculator are passed as functions, so the observer can ask for the
    // present ones instead of holding on to those of today. The grid is its parent and owns it.
    new VTThumbnailGridObserver([this] { return document(); }, [this] { return scaleAndTrimCalculator(); },
                                handlers, this);

    VTItemViewContents *contents = itemViewContents();
    // Without contents the observer above still works, but the selection is not tracked.
    if (!contents)
        return;
    connect(contents, &VTItemViewContents::lastSelectedItemIndexChanged, this,
            &VTThumbnailViewGridView::lastSelectedItemChanged);
    // Both content signals end in one handler. The flag tells it whether the items themselves
    // changed, which ends a crop mode outright, or just the selection.
    connect(contents, &VTItemViewContents::contentItemsChanged, this, [this] { selectionOrItemsChanged(true); });
    connect(contents, &VTItemViewContents::selectedContentItemsChanged, this,
            [this] { selectionOrItemsChanged(false); });
}

void VTThumbnailViewGridView::imagePropertyChanged(qsizetype index, bool rotation)
{
    // A turned thumbnail may take another shape in a trimmed grid.
    if (rotation && index >= 0 && index < layoutItems().size())
        invalidateInternalLayoutRectForLayoutItem(layoutItems().at(index));
    update();
    if (m_largeImageCroppingDrawView)
        m_largeImageCroppingDrawView->update();
    // During a zoom change the strip's slider is the one changing the image.
    if (m_zoomChange.inScale())
        return;
    // A change made elsewhere, such as an undo, has to show on whichever strip is open.
    if (m_thumbControlView)
        m_thumbControlView->refreshControls();
    if (m_largeImageControlView)
        m_largeImageControlView->refreshControls();
}

// ---- Geometry of the picture under edit

QRectF VTThumbnailViewGridView::croppingPictureRect()
{
    // The rectangle is in grid coordinates for either mode. An empty one means that there is
    // nothing to edit, and callers test for that before using it.
    if (m_inImageCropping)
        return largeCropCellRect();
    if (!m_inThumbCropping)
        return QRectF();
    const qsizetype last = itemViewContents()->lastSelectedItemIndex();
    // The last index may be negative or lie beyond the present layout; both give the empty
    // rectangle.
    if (last < 0 || last >= layoutItems().size())
        return QRectF();
    const VTGridViewLayoutItem *layoutItem = layoutItems().at(last);
    // The internal rectangle is relative to its cell while mouse positions are relative to the
    // grid, so it is moved into the grid's coordinates.
    return VTViewRectFromRectInCellRect(layoutItem->internalLayoutRect(), layoutItem->externalLayoutRect());
}

// The framing of the item under edit, thumbnail or large by mode. The item may be null, so callers
// check item() on the result before working with it.
VTItemFraming VTThumbnailViewGridView::croppingFraming() const
{
    VTGridViewItem *item = itemViewContents()->lastSelectedItem();
    return m_inImageCropping ? VTItemFraming::large(item) : VTItemFraming::thumb(item);
}

bool VTThumbnailViewGridView::croppingScaleAndTrim() const
{
    // Hit testing and dragging both ask this, so they agree on whether the picture is trimmed or
    // padded.
    return (m_inImageCropping ? themeImageScaling() : themeThumbScaling()) == VTScalingModeScaleAndTrim;
}

QSizeF VTThumbnailViewGridView::croppingPictureSize() const
{
    VTGridViewItem *item = itemViewContents()->lastSelectedItem();
    if (!item)
        return QSizeF();
    // Until the large crop picture is loaded, the item's source size stands in for it.
    if (m_inImageCropping)
        return m_largeCropImage.isNull() ? item->nonZeroSourceSize() : QSizeF(m_largeCropImage.size());
    // A thumbnail that is not there yet gives an invalid size, not one of 0 by 0.
    const QImage thumb = item->thumb();
    return thumb.isNull() ? QSizeF() : QSizeF(thumb.size());
}

VTCellLayoutHitTestType VTThumbnailViewGridView::thumbnailViewHitTest(QPointF point)
{
    // Outside the crop modes, and for points scrolled out of sight, nothing is hit.
    // croppingMouseDown takes that answer as a press beside the picture.
    if (!(m_inThumbCropping || m_inImageCropping) || !documentVisibleRect().contains(point))
        return VTCellLayoutHitTestNone;
    const VTItemFraming framing = croppingFraming();
    const QRectF picture = croppingPictureRect();
    if (!framing.item() || picture.isEmpty())
        return VTCellLayoutHitTestNone;
    const bool trim = croppingScaleAndTrim();
    // Trimmed pictures have no handles: they are neither drawn nor hit.
    return framing.layout(picture.size(), trim).hitTestCell(VTPointInCellRectFromViewPoint(picture, point), trim);
}

bool VTThumbnailViewGridView::thumbnailGridHitTest(QPointF point, qsizetype *index)
{
    // The picture under edit is asked first, so a point on it belongs to its item even where the
    // grid's own test would find another. The caller may pass a null index.
    if ((m_inThumbCropping || m_inImageCropping) && thumbnailViewHitTest(point) != VTCellLayoutHitTestNone) {
        if (index)
            *index = itemViewContents()->lastSelectedItemIndex();
        return true;
    }
    return gvHitTest(point, index);
}

// ---- Modifier keys

void VTThumbnailViewGridView::modifiersChanged(Qt::KeyboardModifiers modifiers)
{
    // Runs on key events, on every drag move and on every zoom step, so it repaints only if a lock
    // really changed during a crop mode.
    const bool inCropMode = m_inThumbCropping || m_inImageCropping;
    // The same keys can mean other locks while a handle is being dragged, so that state goes into
    // the decision as well.
    const VTCroppingDragLocks locks =
        VTCroppingDragLocksForModifiers(modifiers, inCropMode, m_croppingDrag.inHandleCroppingDrag());
    const bool changed = locks.cropSize != m_croppingDragLockCropSize
                         || locks.cropRatio != m_croppingDragLockCropAspectRatio;
    m_croppingDragLockCropSize = locks.cropSize;
    m_croppingDragLockCropAspectRatio = locks.cropRatio;
    // The crop frame is drawn dashed under one lock and the handles locked under the other.
    if (changed && inCropMode) {
        update();
        if (m_largeImageCroppingDrawView)
            m_largeImageCroppingDrawView->update();
    }
    // This stands outside the test for a change, because a strip that came up after the key went
    // down may not have been told. The thumbnail strip goes first if there is one.
    VTItemControlView *strip = m_thumbControlView ? m_thumbControlView.data() : m_largeImageControlView.data();
    if (strip)
        strip->setFlippableControlsFlipped(shouldFlipControlsWithModifiers(modifiers));
}

void VTThumbnailViewGridView::keyPressEvent(QKeyEvent *event)
{
    if (const Qt::KeyboardModifier modifier = modifierOfKey(event->key())) {
        // The event's flags may not yet include the key being pressed, so its modifier is added by
        // hand.
        modifiersChanged(event->modifiers() | modifier);
        VTGridView::keyPressEvent(event);
        return;
    }
    const int key = event->key();
    if (m_inThumbCropping || m_inImageCropping) {
        // Escape is the one key the crop modes take for themselves here. The mode is left but the
        // edits made in it stay.
        if (key == Qt::Key_Escape) {
            event->accept();
            if (m_inThumbCropping)
                setInThumbCropping(false);
            else
                setInImageCropping(false);
            update();
            return;
        }
        // The shortcuts below belong to the grid outside a crop mode, so every other key goes
        // straight to the base class.
        VTGridView::keyPressEvent(event);
        return;
    }
    // Return toggles large-image cropping and Shift+Return thumbnail cropping, for the last
    // selected item. With nothing selected the key goes on to the base class.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && itemViewContents()->hasSelection()) {
        event->accept();
        const qsizetype last = itemViewContents()->lastSelectedItemIndex();
        if (event->modifiers() & Qt::ShiftModifier)
            cropThumbWithIndex(last);
        else
            cropImageWithIndex(last);
        return;
    }
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
        event->accept();
        return;
    }
    VTGridView::keyPressEvent(event);
}

void VTThumbnailViewGridView::keyReleaseEvent(QKeyEvent *event)
{
    // The released key may still be among the event's flags. It is taken out, or its lock would
    // stay on after the key is up.
    if (const Qt::KeyboardModifier modifier = modifierOfKey(event->key()))
        modifiersChanged(event->modifiers() & ~Qt::KeyboardModifiers(modifier));
    VTGridView::keyReleaseEvent(event);
}

bool VTThumbnailViewGridView::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        // Qt moves the focus on Tab before keyPressEvent would see it; the grid keeps it.
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            keyPressEvent(key);
            return true;
        }
        break;
    }
    // Native gestures, as trackpads send them, and Qt's own pinch below lead to the same three
    // calls: begin, magnify, end.
    case QEvent::NativeGesture: {
        auto *gesture = static_cast<QNativeGestureEvent *>(event);
        switch (gesture->gestureType()) {
        case Qt::BeginNativeGesture:
            beginGestureAtPoint(gesture->position());
            return true;
        case Qt::ZoomNativeGesture:
            magnifyWithMagnification(gesture->value());
            return true;
        case Qt::EndNativeGesture:
            endGesture();
            return true;
        default:
            break;
        }
        break;
    }
    case QEvent::Gesture: {
        auto *gestures = static_cast<QGestureEvent *>(event);
        if (auto *pinch = static_cast<QPinchGesture *>(gestures->gesture(Qt::PinchGesture))) {
            switch (pinch->state()) {
            case Qt::GestureStarted:
                beginGestureAtPoint(mapFromGlobal(pinch->hotSpot()));
                break;
            case Qt::GestureUpdated:
                // QPinchGesture gives a ratio while magnifyWithMagnification wants the increase,
                // as the native gesture's value has it: 1.05 becomes 0.05.
                if (pinch->changeFlags() & QPinchGesture::ScaleFactorChanged)
                    magnifyWithMagnification(pinch->scaleFactor() - 1.0);
                break;
            // A finished and a cancelled pinch end alike, so the zoom reached so far is kept.
            default:
                endGesture();
                break;
            }
            gestures->accept(pinch);
            return true;
        }
        break;
    }
    case QEvent::Leave:
        if (m_inThumbCropping || m_inImageCropping)
            unsetCursor();
        break;
    default:
        break;
    }
    return VTGridView::event(event);
}

// ---- Mouse in the crop modes

void VTThumbnailViewGridView::croppingMouseMoved(QPointF point)
{
    const VTCellLayoutHitTestType hit = thumbnailViewHitTest(point);
    // The arrow is the fallback: beside the picture, over a handle while the crop size is locked,
    // and where the visible strip lies over the picture.
    QCursor cursor(Qt::ArrowCursor);
    if (!m_croppingDragLockCropSize && isHandle(hit))
        cursor = VTCellLayout::cursorForHitTestCropHandle(hit);
    else if (isPicture(hit)
             && !(m_thumbControlView && m_thumbControlView->isVisible() && m_thumbControlView->geometry().contains(point.toPoint())))
        cursor = QCursor(Qt::OpenHandCursor);
    // Qt keeps a widget's cursor until it is changed again, so it is set on every move.
    setCursor(cursor);
}

void VTThumbnailViewGridView::croppingMouseDown(QMouseEvent *event)
{
    event->accept();
    // Another button neither starts a drag nor ends the mode.
    if (event->button() != Qt::LeftButton)
        return;
    // A drag whose release was lost ends before anything new starts.
    endContinuousEdits();
    // The keys may have changed while the focus was elsewhere, so the locks are taken from the
    // press itself.
    modifiersChanged(event->modifiers());
    m_croppingPressed = false;
    if (thumbnailViewHitTest(event->position()) != VTCellLayoutHitTestNone) {
        // The pointer has moved on by the first drag event; what was pressed is what moves, and
        // it follows the pointer from there.
        m_croppingPressed = true;
        m_croppingPressPoint = event->position();
        m_croppingPressWindowLocation = windowLocation(event);
        return;
    }
    // A press beside the picture leaves the crop mode instead of starting a drag.
    if (m_inThumbCropping)
        setInThumbCropping(false);
    else
        setInImageCropping(false);
    update();
}

void VTThumbnailViewGridView::croppingMouseDragged(QMouseEvent *event)
{
    event->accept();
    if (!(event->buttons() & Qt::LeftButton))
        return;
    // Modifiers pressed or released during the drag change the locks for this very step.
    modifiersChanged(event->modifiers());
    const VTItemFraming framing = croppingFraming();
    const QRectF picture = croppingPictureRect();
    if (!framing.item() || picture.isEmpty())
        return;
    const QPointF point = event->position();
    // The hit matters only until a drag has begun; after that the drag keeps to what it was
    // started with, wherever the pointer goes.
    const VTCellLayoutHitTestType hit = thumbnailViewHitTest(m_croppingPressed ? m_croppingPressPoint : point);
    const bool trim = croppingScaleAndTrim();
    const QSizeF cell = picture.size();
    const QSizeF pictureSize = croppingPictureSize();
    const VTCroppingDragLocks locks{m_croppingDragLockCropSize, m_croppingDragLockCropAspectRatio};

    // The drag starts with the first move, not with the press, so a plain click on the picture
    // edits nothing.
    if (!m_croppingDrag.active()) {
        m_croppingDrag.setDocument(document());
        if (isHandle(hit))
            m_croppingDrag.beginHandleDrag(framing, cell, trim, hit, locks);
        else if (isPicture(hit))
            m_croppingDrag.beginOffsetDrag(framing, cell, trim, pictureSize,
                                           m_croppingPressed ? m_croppingPressWindowLocation : windowLocation(event));
        // The press is used up whether or not it started a drag.
        m_croppingPressed = false;
    }
    // Not an else of the block above: the move that begins a drag is also its first step.
    if (m_croppingDrag.inCroppingDrag()) {
        m_croppingDrag.offsetStep(windowLocation(event), cell, pictureSize, locks);
        setCursor(Qt::ClosedHandCursor);
        if (m_thumbControlView) {
            // The strip would lie over the picture being moved, so it is hidden, and the popover
            // that hangs on it is closed first. endContinuousEdits presents the strip again.
            hideMetadataPopover();
            m_thumbControlView->hide();
        }
    } else if (m_croppingDrag.inHandleCroppingDrag()) {
        const QPointF centre(cell.width() / 2, cell.height() / 2);
        // Handles are measured from the centre of the cell. In a cell of 200 by 100, the cell
        // point (150, 20) becomes (50, -30).
        m_croppingDrag.handleStep(VTPointInCellRectFromViewPoint(picture, point) - centre, cell, pictureSize, locks);
    }
    update();
    if (m_largeImageCroppingDrawView)
        m_largeImageCroppingDrawView->update();
}

void VTThumbnailViewGridView::croppingMouseUp(QMouseEvent *event)
{
    event->accept();
    if (event->button() == Qt::LeftButton)
        m_croppingPressed = false;
    // Without an active drag the release only ends a click, and nothing has to be finished.
    if (event->button() != Qt::LeftButton || !m_croppingDrag.active())
        return;
    endContinuousEdits();
    // The closed hand would stay until the next move, so the cursor is chosen again for the place
    // of the release.
    croppingMouseMoved(event->position());
}

// The common end of drags and pinches, called before a new edit, before a mode change, when the
// item under edit changes, and when focus, window or panel goes away. With nothing running it
// changes nothing, so callers need no test of their own.
void VTThumbnailViewGridView::endContinuousEdits()
{
    if (m_croppingDrag.active()) {
        // Has to be read before end(), while the drag still knows its kind.
        const bool pictureDrag = m_croppingDrag.inCroppingDrag();
        m_croppingDrag.end(croppingPictureSize());
        // Only a drag of the picture hides the thumbnail strip; a handle drag leaves it showing,
        // so there is nothing to bring back.
        if (pictureDrag && m_inThumbCropping)
            presentControlViewForItemIndex(itemViewContents()->lastSelectedItemIndex());
        update();
        if (m_largeImageCroppingDrawView)
            m_largeImageCroppingDrawView->update();
    }
    // Stands outside the block above because a pinch can run without any drag.
    endPinch();
}

void VTThumbnailViewGridView::cropModeWillChange()
{
    // Ending a drag asks croppingPictureSize, which goes by the mode flags, so this has to run
    // while they still have their old values.
    endContinuousEdits();
    unsetCursor();
    // Queued, so that listeners hear of the change after the running code has returned and the
    // flags have their new values.
    QMetaObject::invokeMethod(this, &VTThumbnailViewGridView::cropModeChanged, Qt::QueuedConnection);
}

void VTThumbnailViewGridView::focusOutEvent(QFocusEvent *event)
{
    // Focus goes when a dialog opens or another window takes the pointer: the release of a drag
    // would never come.
    endContinuousEdits();
    VTGridView::focusOutEvent(event);
}

void VTThumbnailViewGridView::hideEvent(QHideEvent *event)
{
    // A hidden grid may miss the release of the button, so the edit is finished now.
    endContinuousEdits();
    VTGridView::hideEvent(event);
}

void VTThumbnailViewGridView::changeEvent(QEvent *event)
{
    // The event comes on activation as well as on deactivation; only the loss ends an edit.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow())
        endContinuousEdits();
    VTGridView::changeEvent(event);
}

void VTThumbnailViewGridView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (ignoredOutsideTheVisiblePanel(event))
        return;
    if (m_inThumbCropping || m_inImageCropping) {
        // Qt sends the second press of a double click as this event.
        croppingMouseDown(event);
        return;
    }
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    qsizetype index = 0;
    if (!thumbnailGridHitTest(event->position(), &index))
        return;
    // Does nothing where large-image cropping is unavailable, yet the check for a missing file
    // below is still made.
    cropImageWithIndex(index);
    VTGridViewItem *item = itemViewContents()->itemAtIndex(index);
    // A missing file is asked for again by the grid's own double click.
    if (item && item->fileStatus() == VTImageFileStatusMissing)
        VTGridView::mouseDoubleClickEvent(event);
}

// ---- Pinch

void VTThumbnailViewGridView::beginGestureAtPoint(QPointF point)
{
    // A new gesture ends whatever drag or pinch lost its end.
    endContinuousEdits();
    // A pinch on a grid sliding out of sight zooms nothing, as its clicks select nothing.
    qsizetype index = -1;
    if (!isInVisiblePanel() || !thumbnailGridHitTest(point, &index))
        index = -1;
    // Fixed for the whole gesture, so that the later steps and the end reach the picture it began
    // on, whatever the mode flags say by then.
    m_pinchZoomsLargeImage = m_inImageCropping;
    m_pinch.begin(index);
}

void VTThumbnailViewGridView::magnifyWithMagnification(double magnification)
{
    const qsizetype index = m_pinch.itemIndex();
    VTGridViewItem *item = itemViewContents()->itemAtIndex(index);
    // The zoom is read afresh at every step, so each increase builds on the zoom that was really
    // taken.
    const double zoom = item ? (m_pinchZoomsLargeImage ? item->largeZoom() : item->thumbZoom()) : 1.0;
    // The pinch turns the increase and the present zoom into the zoom to set. No value means that
    // this step is not applied.
    const std::optional<double> to = m_pinch.magnify(magnification, zoom, itemViewContents()->itemCount(),
                                                     document() ? document()->undoManager() : nullptr);
    if (!to)
        return;
    // In large-image crop mode the pinch is on the large picture.
    if (m_pinchZoomsLargeImage)
        scaleImageAtIndex(index, *to);
    else
        scaleThumbAtIndex(index, *to);
}

void VTThumbnailViewGridView::endGesture()
{
    endPinch();
}

void VTThumbnailViewGridView::endPinch()
{
    // m_zoomChange is shared with the sliders, so it is finished only if a pinch has really ended
    // in this call.
    if (!m_pinch.end())
        return;
    if (m_pinchZoomsLargeImage)
        imageScaleFinishedChanging(nullptr);
    else
        thumbScaleFinishedChanging(nullptr);
}

// ---- Selection tracking

void VTThumbnailViewGridView::lastSelectedItemChanged()
{
    const qsizetype last = itemViewContents()->lastSelectedItemIndex();
    // The signal comes outside the crop modes too, and also when the selection is emptied; in both
    // cases there is no new item to edit.
    if (!(m_inThumbCropping || m_inImageCropping) || last < 0 || last >= itemViewContents()->itemCount())
        return;
    // Another item is under edit now.
    endContinuousEdits();
    // The loaded picture belongs to the item before. Once it is dropped, croppingPictureSize falls
    // back to the new item's source size.
    discardLargeCropImage();
    redisplayControlViewAtIndex(last);
    update();
}

void VTThumbnailViewGridView::selectionOrItemsChanged(bool itemsChanged)
{
    if (!(m_inThumbCropping || m_inImageCropping))
        return;
    // After a change of items the last index may name another photo, and two or more selected
    // items leave it unclear which one is meant, so either ends the mode. Moving to another single
    // item keeps it.
    if (itemsChanged || itemViewContents()->selectedContentItems().size() >= 2)
        exitCrop();
}

// ---- Contextual menus

namespace {

QMenu *contextualMenu(VTThumbnailViewGridView *grid, bool largeImage)
{
    VTItemViewDocument *document = grid->document();
    if (!document)
        return nullptr;
    // The grid is the parent, so a menu that is never shown is still deleted with it.
    auto *menu = new QMenu(QObject::tr("Contextual Menu"), grid);
    // A separator is only noted and then added before the next action that exists. None therefore
    // stands first, last or doubled: an action, 0, a tag without action, 0 and another action give
    // two actions with one separator between them.
    bool separatorDue = false;
    for (int tag : VTThumbnailViewGridView::contextualMenuTags(largeImage)) {
        if (tag == 0) {
            separatorDue = !menu->isEmpty();
            continue;
        }
        QAction *action = document->actionForTag(tag);
        if (!action)
            continue;
        if (separatorDue)
            menu->addSeparator();
        separatorDue = false;
        // The shared actions show the grid's own enabling.
        if (const std::optional<bool> enabled = grid->validateMenuCommand(tag))
            action->setEnabled(*enabled);
        // The action stays the document's; deleting the menu later does not delete it.
        menu->addAction(action);
    }
    // An empty menu would pop up as nothing, so it is deleted at once and callers get null, the
    // same as without a document.
    if (menu->isEmpty()) {
        delete menu;
        return nullptr;
    }
    return menu;
}

} // namespace

QList<int> VTThumbnailViewGridView::contextualMenuTags(bool largeImage)
{
    QList<int> tags;
    // The zeros are carried over, so the list has as many entries as the table and still marks the
    // separators.
    for (int tag : ContextualMenuTags)
        tags.append(contextualMenuTag(tag, largeImage));
    return tags;
}

QMenu *VTThumbnailViewGridView::thumbContextualMenu()
{
    return contextualMenu(this, false);
}

QMenu *VTThumbnailViewGridView::imageContextualMenu()
{
    return contextualMenu(this, true);
}

QMenu *VTThumbnailViewGridView::menuForPoint(QPointF point)
{
    // A grid that is sliding out of sight offers no menu, just as it takes no clicks.
    if (!isInVisiblePanel())
        return nullptr;
    const bool inCropMode = m_inThumbCropping || m_inImageCropping;
    if (inCropMode) {
        // On the picture under edit the hidden part has no menu and the active part has the menu
        // of the mode. Handles and everything outside the picture go on to the item test below.
        const VTCellLayoutHitTestType hit = thumbnailViewHitTest(point);
        if (hit == VTCellLayoutHitTestHiddenContent)
            return nullptr;
        if (hit == VTCellLayoutHitTestActiveContent)
            return m_inThumbCropping ? thumbContextualMenu() : imageContextualMenu();
    }
    qsizetype index = -1;
    if (!thumbnailGridHitTest(point, &index))
        return nullptr;
    if (!inCropMode) {
        // The strip goes before the menu comes up. Within a crop mode it stays, since it belongs
        // to the mode.
        removeControlViews();
        return thumbContextualMenu();
    }
    // In a crop mode the other items have no menu.
    if (index != itemViewContents()->lastSelectedItemIndex())
        return nullptr;
    // Reached on the item under edit but off its active content. The menu returned is the
    // thumbnail's, so large-image cropping ends first; thumbnail cropping goes on.
    if (m_inImageCropping) {
        setInImageCropping(false);
        update();
    }
    return thumbContextualMenu();
}

void VTThumbnailViewGridView::contextMenuEvent(QContextMenuEvent *event)
{
    // Accepted even when no menu follows, so that no parent widget shows one of its own in its
    // place.
    event->accept();
    QMenu *menu = menuForPoint(event->pos());
    if (!menu)
        return;
    // popup() returns while the menu is still open, so it cannot be deleted in this function and
    // has to delete itself on closing.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

// ---- Drops, scrolling, metadata, panel switches

QPointF VTThumbnailViewGridView::badgeOffsetForItem(const VTGridViewItem *item) const
{
    const QPointF offset = VTGridView::badgeOffsetForItem(item);
    VTGridViewLayoutItem *layoutItem = item ? layoutItemForItem(item) : nullptr;
    VTGridViewItem *gridItem = layoutItem ? layoutItem->gridViewItem() : nullptr;
    if (!gridItem)
        return offset;
    const QSizeF cell = layoutItem->internalLayoutRect().size();
    const QSizeF visible = gridItem->cellLayoutForThumb(cell, themeThumbScaling() == VTScalingModeScaleAndTrim)
                               .activeContentRect()
                               .size();
    // Half of the space the picture leaves free is added on each axis, so the badge sits on the
    // picture and not on the cell's edge. A visible part of 100 by 60 in a cell of 120 by 120 adds
    // (10, 30).
    return offset + QPointF((cell.width() - visible.width()) / 2, (cell.height() - visible.height()) / 2);
}

void VTThumbnailViewGridView::documentPanelWillBecomeHidden()
{
    endContinuousEdits();
    // The popover lies over the window, not the grid: it would stay over the next panel.
    hideMetadataPopover();
    removeControlViews();
}

void VTThumbnailViewGridView::documentPanelWillBecomeVisible()
{
    // The crop mode outlasts a change of panel while its strip does not, so the strip is presented
    // again. Outside the modes none is needed until the pointer comes over a photo.
    if (m_inThumbCropping || m_inImageCropping)
        presentControlViewForItemIndex(itemViewContents()->lastSelectedItemIndex());
}

void VTThumbnailViewGridView::dragEnterEvent(QDragEnterEvent *event)
{
    // Files dragged over the window while another panel shows are not the grid's.
    if (!isInVisiblePanel()) {
        event->ignore();
        return;
    }
    VTGridView::dragEnterEvent(event);
}

void VTThumbnailViewGridView::dragLeaveEvent(QDragLeaveEvent *event)
{
    // The matching enter was ignored in this state, so there is nothing to take back.
    if (!isInVisiblePanel())
        return;
    VTGridView::dragLeaveEvent(event);
    // Cells may have moved when the drag left, so the strip is chosen again from where the pointer
    // is now.
    presentControlViewForPoint(mapFromGlobal(QCursor::pos()));
    // Does nothing while a drag is on, so it has to come after the base class has dealt with the
    // leave. True tells it that the cells were laid out again, so a popover being typed into keeps
    // its photo in sight.
    followPhotoWithMetadataPopover(true);
}

void VTThumbnailViewGridView::dropEvent(QDropEvent *event)
{
    // Taken before the base class handles the drop, then used to find the strip in the new layout.
    const QPointF point = event->position();
    VTGridView::dropEvent(event);
    presentControlViewForPoint(point);
    followPhotoWithMetadataPopover(true);
}

void VTThumbnailViewGridView::scrollToItem(qsizetype index)
{
    // In large-image cropping, and while another panel shows, the scroll position is left as it
    // is.
    if (m_inImageCropping || !isInVisiblePanel())
        return;
    // An import, a paste or an undo choosing its photos leaves the photo whose popover is being
    // typed into in sight, as the list leaves the row being edited.
    if (metadataPopoverHasTheKeys() && itemViewContents()->itemAtIndex(index) != m_popover->item())
        return;
    VTGridView::scrollToItem(index);
    // The strip belongs to the item: bring it into view as well.
    const QRectF strip = thumbnailControlViewFrameForItemIndex(index);
    // Read after the base class has scrolled, since that moves the visible part.
    const QRectF visible = documentVisibleRect();
    QWidget *port = viewport();
    // The scroll bar is reached through the viewport's parent. Without a scroll area the base
    // class's scrolling has to do.
    auto *area = port ? qobject_cast<QAbstractScrollArea *>(port->parentWidget()) : nullptr;
    if (strip.isEmpty() || !area)
        return;
    QScrollBar *bar = area->verticalScrollBar();
    // Rounded up so that no fraction of the strip stays cut off: a strip ending at 512.3 with 500
    // visible scrolls by 13. If it sticks out at both ends, the bottom wins.
    if (strip.bottom() > visible.bottom())
        bar->setValue(bar->value() + qCeil(strip.bottom() - visible.bottom()));
    else if (strip.top() < visible.top())
        bar->setValue(bar->value() - qCeil(visible.top() - strip.top()));
}

void VTThumbnailViewGridView::showMetadataForItems(const QList<qsizetype> &indexes)
{
    if (indexes.isEmpty())
        return;
    // There is one popover at a time, so of several items the last one gets it.
    const qsizetype index = indexes.last();
    if (index < 0 || index >= itemViewContents()->itemCount())
        return;
    VTItemControlView *strip = m_thumbControlView ? m_thumbControlView.data() : m_largeImageControlView.data();
    if (strip && strip->itemIndex() >= 0) {
        // The strip is already on this item, so it opens the popover itself and a crop mode can go
        // on. A popover that is open stays; asking again would close it.
        if (strip->itemIndex() == index) {
            if (m_popover)
                return;
            if (m_thumbControlView) {
                scrollToItem(index);
                m_thumbControlView->showMetadata();
            } else {
                m_largeImageControlView->showMetadata();
            }
            return;
        }
        // The strip belongs to another item. Its crop mode is ended, or outside a mode the strip
        // removed, to make room for this item's strip.
        if (m_inThumbCropping)
            setInThumbCropping(false);
        else if (m_inImageCropping)
            setInImageCropping(false);
        else
            removeControlViews();
    }
    // The order matters: the photo comes into sight, its strip is presented and then given its
    // place, and only after that can the popover be placed by the strip's button.
    scrollToItem(index);
    presentControlViewForItemIndex(index);
    updateControlGeometry();
    // A strip may not have come up, and then no popover opens.
    if (m_thumbControlView)
        m_thumbControlView->showMetadata();
}
