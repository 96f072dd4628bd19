// The thumbnail grid's crop editing, commands and tracking, driven through real widgets.

#include "browser/VTGridViewGeometry.h"
#include "browser/VTImageButton.h"
#include "browser/VTItemMetadataView.h"
#include "browser/VTGridViewItem.h"
#include "browser/VTGridViewLayoutItem.h"
#include "browser/VTItemControlView.h"
#include "browser/VTLargeImageCroppingDrawView.h"
#include "browser/VTSliderCell.h"
#include "browser/VTThumbnailGridCommands.h"
#include "browser/VTThumbnailViewGridView.h"
#include "model/VTImageCache.h"
#include "model/VTUndoableOperationTracker.h"
#include "platform/VTNotificationCenter.h"

#include "BoundItemsFixture.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QMenu>
#include <QMimeData>
#include <QNativeGestureEvent>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStyle>
#include <QTest>
#include <QThreadPool>

using VTTest::BoundItems;

namespace {

// Photographs of 800 x 600 the application carries.
QStringList photos(int count)
{
    // Names repeat after the seventh photograph, so a larger count gives the same files again.
    QStringList paths;
    const char *names[] = {"desert", "lake", "sea", "sky", "submerged", "trees", "yosemite"};
    for (int i = 0; i < count; ++i)
        paths << QStringLiteral(VISTREL_TEST_BINARY_DIR "/../share/vistrel/Resources/%1.jpg")
                     .arg(QLatin1String(names[i % 7]));
    return paths;
}

// A grid over items bound to images of a document with undo, in a scroll area, padded
// thumbnails and large images, as a theme that needs both.
class ThumbnailGridEditingTest : public ::testing::Test
{
protected:
    // Declared before the scroll area, so destroyed after it. The area owns the grid set as its
    // widget, and the grid therefore goes while the items it refers to still exist.
    BoundItems items{photos(4), QSizeF(800, 600)};
    QScrollArea area;
    VTThumbnailViewGridView *grid = nullptr;
    // The lookup installed in SetUp hands out a copy of this at each call. A test that changes the
    // theme has to make the grid ask again, as the padded-size test does with a new theme id.
    VTThumbnailGridTheme theme;

    void SetUp() override
    {
        theme.thumbnailDisplaySize = QSizeF(250, 250);
        theme.imageSize = QSizeF(800, 800);
        // Without a horizontal scroll bar or a frame nothing is taken from the area's size, and
        // the cells lie where the window size puts them.
        area.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        area.setFrameShape(QFrame::NoFrame);
        grid = new VTThumbnailViewGridView(items.contents.get());
        // Answers every id with the fixture's theme, as it is at the time of the call.
        grid->setThemeLookup([this](const QString &) { return std::optional<VTThumbnailGridTheme>(theme); });
        grid->setThemeId(QStringLiteral("test.theme"));
        grid->setDocument(&items.views);
        // Marks the grid as the panel on show; the drop test clears this to have drops refused.
        items.views.visibleView = grid;
        area.setWidget(grid);
        area.resize(900, 700);
        area.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
        // Asks for every thumbnail once before waiting, so that they can load side by side rather
        // than one after another. The wait below goes on until none of them is null.
        for (VTGridViewItem *item : items.contents->contentItems())
            item->thumb();
        ASSERT_TRUE(VTTest::waitUntil([this] {
            for (VTGridViewItem *item : items.contents->contentItems())
                if (item->thumb().isNull())
                    return false;
            return true;
        }));
        QApplication::processEvents();
        grid->setFocus();
        // Loading and layout have settled by now. Clearing the records last lets each test count
        // undo steps, preview switches and writes from zero.
        items.doc.undo.removeAllActions();
        items.views.previewUpdateSwitches.clear();
        items.writes.clear();
    }
    // Runs before the fixture's members are destroyed, so no work of the global pool is still
    // under way when the items go.
    void TearDown() override { QThreadPool::globalInstance()->waitForDone(); }

    // False replaces the selection; true adds to it.
    void select(qsizetype index) { items.contents->addItemToSelection(index, false); }

    // Thumbnail crop mode on the item, as Shift+Return does.
    void cropThumbnail(qsizetype index)
    {
        select(index);
        QTest::keyClick(grid, Qt::Key_Return, Qt::ShiftModifier);
        // A fatal check in a helper returns from the helper only, not from the test that called
        // it.
        ASSERT_TRUE(grid->inThumbCropping());
    }

    // A point of the picture under edit, given in its cell's y-up coordinates.
    QPoint pictureCellPoint(QPointF cellPoint)
    {
        // Cell coordinates start at the lower left of the picture's cell, widget coordinates at
        // the upper left of the grid, so y is turned over as well as shifted.
        return VTViewPointFromPointInCellRect(cellPoint, grid->croppingPictureRect()).toPoint();
    }
    QPoint pictureCentre() { return grid->croppingPictureRect().center().toPoint(); }

    // Where the crop handle of that hit value lies.
    QPoint handlePoint(qint64 handle)
    {
        // The item is taken from the selection, not from the grid, so the edited item must be the
        // last selected one for the result to lie on its crop.
        const QRectF picture = grid->croppingPictureRect();
        VTGridViewItem *item = items.contents->lastSelectedItem();
        // Laid out at the size of the picture on screen, so that the crop rectangle comes out in
        // the same units as the points on it.
        const VTCellLayout layout = grid->inImageCropping()
                                        ? item->cellLayoutForLargeImage(picture.size(), false)
                                        : item->cellLayoutForThumb(picture.size(), false);
        VTCropHandleRects handles;
        VTCellLayout::copyCroppingHandleRectsForCroppingRect(layout.cropRect(), handles);
        // Hit values of handles start at 3 while the array starts at 0, so the handle with the
        // value 3 is the first entry.
        return pictureCellPoint(handles.at(handle - 3).center());
    }

    // Presses, moves through the given points and releases at the last of them, or at the start if
    // there are none. With release false the drag is left open, for tests in which the release
    // never comes.
    void drag(QPoint from, const QList<QPoint> &through, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
              bool release = true)
    {
        QTest::mousePress(grid, Qt::LeftButton, modifiers, from);
        for (const QPoint &p : through)
            mouseMove(p, Qt::LeftButton, modifiers);
        if (release)
            QTest::mouseRelease(grid, Qt::LeftButton, modifiers, through.isEmpty() ? from : through.last());
    }
    // QTest's own moves carry no buttons; a drag step needs them.
    void mouseMove(QPoint to, Qt::MouseButtons buttons = Qt::NoButton, Qt::KeyboardModifiers modifiers = {})
    {
        // The three positions are the same point in the grid, its window and the screen. A move
        // has no button of its own, which is why NoButton comes before the set of buttons held
        // down.
        QMouseEvent move(QEvent::MouseMove, QPointF(to), grid->mapTo(grid->window(), QPointF(to)),
                         grid->mapToGlobal(QPointF(to)), Qt::NoButton, buttons, modifiers);
        QApplication::sendEvent(grid, &move);
    }

    // The value matters to zoom gestures only, where it is the amount added to the current zoom;
    // begin and end pass 0. The event is sent, not posted, so the grid has handled it when this
    // returns.
    void gesture(Qt::NativeGestureType type, QPointF at, double value = 0)
    {
        QNativeGestureEvent event(type, QPointingDevice::primaryPointingDevice(), 2, at, at, grid->mapToGlobal(at),
                                  value, QPointF());
        QApplication::sendEvent(grid, &event);
    }
};

} // namespace

// However many moves a drag has, it must leave one undo step, and the preview is switched off once
// at the start and on once at the end.
TEST_F(ThumbnailGridEditingTest, PictureDragIsOneUndoStepAndThePreviewHearsOnce)
{
    cropThumbnail(1);
    VTGridViewItem *item = items.item(1);
    // At zoom 1 the picture has no room to move in its cell; zooming in gives it some.
    item->setThumbZoom(2.0);
    items.doc.undo.removeAllActions();
    const QPoint start = pictureCentre();
    // Both points are counted from the start, so the picture ends 10 to the right and 5 down, not
    // at the sum of the two. The second move checks that a drag of several steps is still one.
    drag(start, {start + QPoint(4, 2), start + QPoint(10, 5)});

    EXPECT_EQ(items.views.previewUpdateSwitches, QList<bool>({false, true}));
    EXPECT_TRUE(items.doc.undo.isUndoRegistrationEnabled());
    // Window y points down, the offset's y up.
    EXPECT_EQ(item->thumbOffsetForCellSize(grid->croppingPictureRect().size()), QPointF(10, -5));
    EXPECT_EQ(items.undoSteps(), 1);
    items.doc.undo.undo();
    EXPECT_EQ(item->thumbOffset(), QPointF(0, 0));
    // Undo has to reach the image the item is bound to, not just the item.
    EXPECT_EQ(items.image(1)->thumbOffset(), QPointF(0, 0));
}

TEST_F(ThumbnailGridEditingTest, HandleDragIsOneUndoStep)
{
    cropThumbnail(0);
    VTGridViewItem *item = items.item(0);
    const QSizeF cell = grid->croppingPictureRect().size();
    item->setThumbZoom(2.0);
    // Half the cell leaves the crop room to grow on each side.
    item->setThumbCrop(QSizeF(cell.width() / 2, cell.height() / 2), cell);
    items.doc.undo.removeAllActions();

    const QPoint handle = handlePoint(VTCellLayoutHitTestRightHandle);
    drag(handle, {handle + QPoint(5, 0), handle + QPoint(20, 0)});

    EXPECT_EQ(items.views.previewUpdateSwitches, QList<bool>({false, true}));
    // The pointer moves 20, yet the crop must be wider by more than 30: dragging one side moves
    // the opposite one too, which adds up to about 40.
    EXPECT_GT(item->thumbCropForCellSize(cell).width(), cell.width() / 2 + 30);
    EXPECT_EQ(items.undoSteps(), 1);
    items.doc.undo.undo();
    EXPECT_NEAR(item->thumbCropForCellSize(cell).width(), cell.width() / 2, 1e-6);
}

// A drag switches the preview off, so one whose release never arrives must still be finished
// properly. Each round breaks off a drag in a different way and expects the same result as from a
// release.
TEST_F(ThumbnailGridEditingTest, DragWhoseReleaseIsLostIsEndedAsOneUndoStep)
{
    enum Loss { FocusOut, AnotherPress, Escape, Hidden };
    for (Loss loss : {FocusOut, AnotherPress, Escape, Hidden}) {
        // Names the round in a failure message, as the checks are the same for all four.
        SCOPED_TRACE(int(loss));
        area.show();
        cropThumbnail(2);
        VTGridViewItem *item = items.item(2);
        item->setThumbZoom(2.0);
        items.doc.undo.removeAllActions();
        items.views.previewUpdateSwitches.clear();
        const QPoint start = pictureCentre();
        // The last argument leaves the button down; the drag must still be running when the loss
        // happens.
        drag(start, {start + QPoint(6, 0)}, Qt::NoModifier, false);
        ASSERT_TRUE(grid->inCroppingDrag());
        switch (loss) {
        case FocusOut: {
            QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
            QApplication::sendEvent(grid, &out);
            break;
        }
        case AnotherPress:
            // A second press without a release in between can only mean that the first release was
            // lost. The release that follows belongs to this new press.
            QTest::mousePress(grid, Qt::LeftButton, {}, start);
            QTest::mouseRelease(grid, Qt::LeftButton, {}, start);
            break;
        case Escape:
            QTest::keyClick(grid, Qt::Key_Escape);
            break;
        case Hidden:
            area.hide();
            break;
        }
        EXPECT_FALSE(grid->inCroppingDrag());
        // A drag that was not finished would leave undo registration switched off, and later edits
        // could then not be undone.
        EXPECT_TRUE(items.doc.undo.isUndoRegistrationEnabled());
        EXPECT_EQ(items.views.previewUpdateSwitches, QList<bool>({false, true}));
        EXPECT_EQ(items.undoSteps(), 1);
        // Puts the offset back to zero as well, so the next round starts like this one.
        items.doc.undo.undo();
        EXPECT_EQ(item->thumbOffset(), QPointF(0, 0));
        // Not every way of losing the release leaves the crop mode, so it is left here before the
        // next round enters it again.
        grid->exitCrop();
    }
}

// Control and Shift together lock the crop's size. A handle has nothing to do then, so the drag
// must not begin at all: no write, no undo step and no preview switch.
TEST_F(ThumbnailGridEditingTest, SizeLockedHandleDragChangesNothing)
{
    cropThumbnail(0);
    VTGridViewItem *item = items.item(0);
    const QSizeF cell = grid->croppingPictureRect().size();
    item->setThumbCrop(QSizeF(cell.width() / 2, cell.height() / 2), cell);
    items.doc.undo.removeAllActions();
    items.writes.clear();

    const QPoint handle = handlePoint(VTCellLayoutHitTestBottomRightHandle);
    const Qt::KeyboardModifiers sizeLock = Qt::ControlModifier | Qt::ShiftModifier;
    // The modifier argument holds what was already down, so this is Shift pressed while Control is
    // held.
    QTest::keyPress(grid, Qt::Key_Shift, Qt::ControlModifier);
    // Hovering without a button is enough to set the cursor, and that has to respect the lock
    // before any press.
    mouseMove(handle, Qt::NoButton, sizeLock);
    EXPECT_EQ(grid->cursor().shape(), Qt::ArrowCursor) << "no resize cursor under the size lock";
    drag(handle, {handle + QPoint(15, 15)}, sizeLock);

    EXPECT_TRUE(items.writes.isEmpty());
    EXPECT_FALSE(items.doc.undo.canUndo());
    EXPECT_TRUE(items.views.previewUpdateSwitches.isEmpty());
}

TEST_F(ThumbnailGridEditingTest, CursorFollowsWhatThePointerIsOver)
{
    cropThumbnail(0);
    VTGridViewItem *item = items.item(0);
    const QSizeF cell = grid->croppingPictureRect().size();
    item->setThumbCrop(QSizeF(cell.width() / 2, cell.height() / 2), cell);
    // Opposite handles share a cursor: top left and bottom right use one diagonal, top right and
    // bottom left the other.
    struct Case {
        qint64 handle;
        Qt::CursorShape shape;
    } handles[] = {
        {VTCellLayoutHitTestTopLeftHandle, Qt::SizeFDiagCursor},  {VTCellLayoutHitTestTopHandle, Qt::SizeVerCursor},
        {VTCellLayoutHitTestTopRightHandle, Qt::SizeBDiagCursor}, {VTCellLayoutHitTestRightHandle, Qt::SizeHorCursor},
        {VTCellLayoutHitTestBottomRightHandle, Qt::SizeFDiagCursor},
        {VTCellLayoutHitTestBottomHandle, Qt::SizeVerCursor},
        {VTCellLayoutHitTestBottomLeftHandle, Qt::SizeBDiagCursor}, {VTCellLayoutHitTestLeftHandle, Qt::SizeHorCursor},
    };
    for (const Case &c : handles) {
        // The move updates the cursor; the hit test after it confirms that the point was on the
        // handle meant, so that a wrong cursor is not blamed on a wrong point.
        mouseMove(handlePoint(c.handle));
        EXPECT_EQ(grid->thumbnailViewHitTest(handlePoint(c.handle)), c.handle);
        EXPECT_EQ(grid->cursor().shape(), c.shape) << c.handle;
    }
    // The middle of the half-size crop is well away from its handles, so the picture itself is
    // hit.
    mouseMove(pictureCentre());
    EXPECT_EQ(grid->cursor().shape(), Qt::OpenHandCursor);
    // Up and to the left of the whole picture, beyond the crop and its handles.
    const QPoint outside = grid->croppingPictureRect().topLeft().toPoint() - QPoint(8, 8);
    mouseMove(outside);
    EXPECT_EQ(grid->cursor().shape(), Qt::ArrowCursor);
}

// At most one crop mode may be on. Return enters the large-image mode and Shift+Return the
// thumbnail mode, while Escape or a click beside the picture leaves.
TEST_F(ThumbnailGridEditingTest, KeysAndClicksEnterAndLeaveOneModeAtATime)
{
    select(1);
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_TRUE(grid->inImageCropping());
    EXPECT_FALSE(grid->inThumbCropping());
    QTest::keyClick(grid, Qt::Key_Escape);
    EXPECT_FALSE(grid->inImageCropping());

    QTest::keyClick(grid, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_TRUE(grid->inThumbCropping());
    // Entering the other mode leaves this one.
    grid->cropImageWithIndex(1);
    EXPECT_TRUE(grid->inImageCropping());
    EXPECT_FALSE(grid->inThumbCropping());
    grid->exitCrop();

    cropThumbnail(1);
    const QPoint outside = grid->croppingPictureRect().bottomRight().toPoint() + QPoint(20, 20);
    // Makes sure that the point hits nothing, or the click below would not test leaving.
    ASSERT_EQ(grid->thumbnailViewHitTest(outside), VTCellLayoutHitTestNone);
    QTest::mouseClick(grid, Qt::LeftButton, {}, pictureCentre());
    EXPECT_TRUE(grid->inThumbCropping()) << "a click on the picture stays";
    QTest::mouseClick(grid, Qt::LeftButton, {}, outside);
    EXPECT_FALSE(grid->inThumbCropping());

    // Tab stays with the grid.
    grid->setFocus();
    // Qt would by default move the focus to the next widget on Tab, and the grid would lose its
    // keys.
    QTest::keyClick(grid, Qt::Key_Tab);
    EXPECT_TRUE(grid->hasFocus());
}

// Alt alone flips the strip's controls, but Alt with Shift is the lock on proportions. Adding
// Shift must therefore undo the flip and turn on the lock.
TEST_F(ThumbnailGridEditingTest, AltFlipsTheStripsControls)
{
    cropThumbnail(0);
    ASSERT_TRUE(grid->thumbControlView());
    QTest::keyPress(grid, Qt::Key_Alt);
    EXPECT_TRUE(grid->thumbControlView()->flippableControlsFlipped());
    QTest::keyPress(grid, Qt::Key_Shift, Qt::AltModifier);
    EXPECT_FALSE(grid->thumbControlView()->flippableControlsFlipped());
    EXPECT_TRUE(grid->croppingDragLockCropAspectRatio());
    // On release the modifiers still include the key being let go, as both calls here pass them.
    QTest::keyRelease(grid, Qt::Key_Shift, Qt::AltModifier | Qt::ShiftModifier);
    QTest::keyRelease(grid, Qt::Key_Alt, Qt::AltModifier);
    EXPECT_FALSE(grid->thumbControlView()->flippableControlsFlipped());
    EXPECT_FALSE(grid->croppingDragLockCropAspectRatio());
}

// With three items selected, commands in a crop mode act on the edited item, while the same kind
// of command acts on the whole selection when browsing.
TEST_F(ThumbnailGridEditingTest, CropModeCommandsTouchTheEditedItemOnly)
{
    items.contents->addItemsToSelection(VTIndexSet::range(0, 3), false);
    grid->cropThumbWithIndex(1);
    ASSERT_TRUE(grid->inThumbCropping());
    // The range covers items 0 to 2, and entering the mode through the index has kept them
    // selected. Without this check the count of writes below would prove nothing.
    ASSERT_EQ(items.contents->selectedContentItems().size(), 3);
    items.writes.clear();
    EXPECT_TRUE(grid->performMenuCommand(VTCommandRotateClockwise));
    EXPECT_TRUE(grid->performMenuCommand(VTCommandThumbAspect4x3));
    EXPECT_TRUE(grid->performMenuCommand(VTCommandResetThumbnailSettings));
    EXPECT_EQ(items.item(1)->thumbRotation(), 0) << "reset after the turn";
    // The preset between them leaves the rotation alone. Had the commands reached all three items,
    // the count would be higher than 2.
    EXPECT_EQ(items.writes.value("thumbRotation"), 2) << "one turn and one reset, of item 1 alone";
    grid->exitCrop();

    // Browsing, the menu commands take every selected item.
    items.writes.clear();
    EXPECT_TRUE(grid->performMenuCommand(VTCommandRotateAnticlockwise));
    // One write for each of the three selected items.
    EXPECT_EQ(items.writes.value("thumbRotation"), 3);
    // And a command that is not enabled does not run, even when a shortcut fires it.
    grid->setReadOnly(true);
    EXPECT_FALSE(grid->performMenuCommand(VTCommandRotateClockwise));
    // The count has not grown since the last command, so the refused one wrote nothing before
    // returning false.
    EXPECT_EQ(items.writes.value("thumbRotation"), 3);
}

// The mode moves along when a different single item is selected, but ends when a second one joins
// the selection or when items are inserted.
TEST_F(ThumbnailGridEditingTest, CropModeFollowsTheSelectionAndTheItems)
{
    cropThumbnail(0);
    // A new last selected item takes the strip.
    items.contents->addItemToSelection(2, false);
    EXPECT_TRUE(grid->inThumbCropping());
    ASSERT_TRUE(grid->thumbControlView());
    // The strip has to name the new item, since its controls act on the item with this index.
    EXPECT_EQ(grid->thumbControlView()->itemIndex(), 2);
    // A resize keeps it there.
    area.resize(700, 700);
    // Lets the resize and the layout that follows it happen before the strip is looked at.
    QApplication::processEvents();
    EXPECT_TRUE(grid->inThumbCropping());
    ASSERT_TRUE(grid->thumbControlView());
    EXPECT_EQ(grid->thumbControlView()->itemIndex(), 2);
    // A second selected item leaves the mode.
    items.contents->addItemToSelection(3, true);
    EXPECT_FALSE(grid->inThumbCropping());

    cropThumbnail(1);
    // A single null reference is enough: it is the insertion that shifts the positions of the
    // items, and the mode is tied to a position.
    items.contents->insertItems(VTFileReferences(1, nullptr), 0, true);
    EXPECT_FALSE(grid->inThumbCropping()) << "an insertion leaves the mode";
}

// Each pinch with a zoom step is one undo step, whether its end arrives or not.
TEST_F(ThumbnailGridEditingTest, PinchZoomsOneUndoGroupPerGesture)
{
    VTGridViewItem *item = items.item(0);
    // The centre of the first item's picture, so that the gesture begins on an item; one that
    // begins elsewhere zooms nothing.
    const QPointF on = items.contents->itemAtIndex(0) ? grid->layoutItems().at(0)->pictureRectInView().center()
                                                      : QPointF();
    gesture(Qt::BeginNativeGesture, on);
    gesture(Qt::ZoomNativeGesture, on, 0.5);
    gesture(Qt::ZoomNativeGesture, on, 10.0);
    // 1 + 0.5 gives 1.5, and another 10 would give 11.5, which is limited to 5.
    EXPECT_EQ(item->thumbZoom(), 5.0);
    gesture(Qt::EndNativeGesture, on);
    // The level may be greater than 0 only while a pinch is under way.
    EXPECT_EQ(items.doc.undo.groupingLevel() > 0 ? 1 : 0, 0) << "no group left open";
    EXPECT_EQ(items.undoSteps(), 1);

    gesture(Qt::BeginNativeGesture, on);
    gesture(Qt::ZoomNativeGesture, on, -10.0);
    // Taking 10 from 5 goes far below the range, so the lower limit has to hold.
    EXPECT_GE(item->thumbZoom(), 1.0);
    // The end is lost; the next gesture closes the group.
    gesture(Qt::BeginNativeGesture, on);
    gesture(Qt::EndNativeGesture, on);
    EXPECT_EQ(items.doc.undo.groupingLevel(), 0);
    // One step for the first pinch and one for the second, though the latter was closed by the
    // gesture after it, which added none itself.
    EXPECT_EQ(items.undoSteps(), 2);

    // A gesture without a zoom makes no step.
    gesture(Qt::BeginNativeGesture, on);
    gesture(Qt::EndNativeGesture, on);
    EXPECT_EQ(items.undoSteps(), 2);
}

// The same gesture follows the mode: over the picture in large-image crop mode it has to change
// the large framing and not the thumbnail's.
TEST_F(ThumbnailGridEditingTest, PinchInLargeImageCropModeZoomsTheLargeImage)
{
    select(0);
    QTest::keyClick(grid, Qt::Key_Return);
    ASSERT_TRUE(grid->inImageCropping());
    const QPointF on = grid->croppingPictureRect().center();
    gesture(Qt::BeginNativeGesture, on);
    gesture(Qt::ZoomNativeGesture, on, 0.5);
    gesture(Qt::EndNativeGesture, on);
    // The large zoom starts at 1, and the gesture adds 0.5.
    EXPECT_EQ(items.item(0)->largeZoom(), 1.5);
    EXPECT_EQ(items.item(0)->thumbZoom(), 1.0);
}

TEST_F(ThumbnailGridEditingTest, DropsAreRefusedWhileAnotherPanelShows)
{
    QMimeData data;
    // A local picture file, so the refusal cannot be put down to the kind of data.
    data.setUrls({QUrl::fromLocalFile(photos(1).first())});
    // No visible view stands for another panel being on show.
    items.views.visibleView = nullptr;
    QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(grid, &enter);
    EXPECT_FALSE(enter.isAccepted());
}

TEST_F(ThumbnailGridEditingTest, ShowingMetadataOfNoItemOpensNothing)
{
    grid->showMetadataForItems({});
    // The fixture has four items, so 17 is past the end. Such a request, like an empty one, must
    // not even bring up a strip.
    grid->showMetadataForItems({17});
    EXPECT_FALSE(grid->thumbControlView());
}

// The popover can be opened from the strip's button or by the document's request. The button's
// command toggles it, whereas a request for the item already shown leaves it open.
TEST_F(ThumbnailGridEditingTest, MetadataCommandOpensThePopoverAndTwiceClosesIt)
{
    grid->presentControlViewForItemIndex(1);
    VTItemControlView *strip = grid->thumbControlView();
    // Fatal because the button is used on the next line.
    ASSERT_TRUE(strip && strip->showMetadataButton());
    strip->showMetadataButton()->click();
    QWidget *popover = grid->metadataPopover();
    ASSERT_TRUE(popover);
    auto *view = popover->findChild<VTItemMetadataView *>();
    ASSERT_TRUE(view);
    EXPECT_EQ(view->objectValue(), items.item(1));
    EXPECT_EQ(view->width(), VTThumbnailViewGridView::MetadataPopoverWidth);
    // The height is a lower bound and may grow with the content, while the width checked above is
    // fixed.
    EXPECT_GE(view->height(), VTThumbnailViewGridView::MetadataPopoverHeight);
    // Below the button.
    EXPECT_GE(popover->y(), strip->showMetadataButton()->mapTo(area.window(), QPoint(0, 0)).y());
    // Saves a picture to be looked at; no check depends on it.
    area.window()->grab().save(VTTest::widgetChecksPath(QStringLiteral("metadata-popover.png")));

    // The command again closes it.
    grid->showHideMetadataPopoverPositionedAtSender(strip->showMetadataButton(), 1);
    EXPECT_FALSE(grid->metadataPopover());
    // Widgets given up with deleteLater are destroyed only when their deferred delete event is
    // handled. Sending those events here lets the next check tell a closed popover from one that
    // is merely hidden.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(area.window()->findChild<VTItemMetadataView *>()) << "the popover went";

    // The document's request opens it for the last item asked for; asking again for it changes nothing.
    grid->showMetadataForItems({0, 2});
    ASSERT_TRUE(grid->metadataPopover());
    // Of the items 0 and 2 asked for, the last one counts.
    EXPECT_EQ(grid->metadataPopover()->findChild<VTItemMetadataView *>()->objectValue(), items.item(2));
    QWidget *open = grid->metadataPopover();
    grid->showMetadataForItems({2});
    // Comparing the pointers shows that the popover was left as it was, not closed and opened
    // again with the same content.
    EXPECT_EQ(grid->metadataPopover(), open);
}

// Shift with Alt locks the crop's proportions and Shift with Control its size. The two locks
// exclude each other, and releasing the key must drop the lock.
TEST_F(ThumbnailGridEditingTest, LocksShowOnTheCropFrame)
{
    cropThumbnail(1);
    VTGridViewItem *item = items.item(1);
    const QSizeF cell = grid->croppingPictureRect().size();
    // Zoomed in and with a crop smaller than the cell, so that the frame and its handles are well
    // inside the picture in the saved images.
    item->setThumbZoom(1.6);
    item->setThumbCrop(QSizeF(cell.width() * 0.7, cell.height() * 0.6), cell);
    QTest::keyPress(grid, Qt::Key_Alt, Qt::ShiftModifier);
    EXPECT_TRUE(grid->croppingDragLockCropAspectRatio());
    // Lets the frame be repainted for the lock before it is grabbed.
    QApplication::processEvents();
    area.window()->grab().save(VTTest::widgetChecksPath(QStringLiteral("crop-ratio-lock.png")));
    QTest::keyRelease(grid, Qt::Key_Alt, Qt::ShiftModifier | Qt::AltModifier);
    QTest::keyPress(grid, Qt::Key_Control, Qt::ShiftModifier);
    EXPECT_TRUE(grid->croppingDragLockCropSize());
    // Alt has been released and Control pressed while Shift stayed down, so the first lock must
    // not linger beside the second.
    EXPECT_FALSE(grid->croppingDragLockCropAspectRatio());
    QApplication::processEvents();
    area.window()->grab().save(VTTest::widgetChecksPath(QStringLiteral("crop-size-lock.png")));
    QTest::keyRelease(grid, Qt::Key_Control, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_FALSE(grid->croppingDragLockCropSize());
}

// The strip shows the zoom of the large image and has to read it again when the theme's tracker
// reports a change. Changes are made silently here, so that only the notification can refresh the
// slider.
TEST_F(ThumbnailGridEditingTest, ThemeChangeAndItsUndoRefreshTheLargeImageStrip)
{
    // The notification is posted with a tracker as its sender, and the grid tells its own
    // document's changes from others by that object.
    VTUndoableOperationTracker tracker(VTThemeChangedNotification, &items.doc.undo);
    items.views.themeTracker = &tracker;
    select(0);
    QTest::keyClick(grid, Qt::Key_Return);
    ASSERT_TRUE(grid->inImageCropping());
    VTItemControlView *strip = grid->largeImageControlView();
    ASSERT_TRUE(strip && strip->zoomSlider());
    const int before = strip->zoomSlider()->value();
    // A change the strip has not heard of, as the re-fit of a theme change makes it.
    items.collection->setShouldPostNotifications(false);
    {
        // Signals stay blocked to the end of this block only; the item must be able to report
        // changes again afterwards.
        const QSignalBlocker quiet(items.item(0));
        items.item(0)->setLargeZoom(2.5);
    }
    // First shows that the slider really is out of date, or the refresh checked below might have
    // happened before the notification.
    EXPECT_EQ(strip->zoomSlider()->value(), before);
    VTNotificationCenter::defaultCenter().post(VTThemeChangedNotification, &tracker);
    EXPECT_NE(strip->zoomSlider()->value(), before);
    // Another document's theme change is not this grid's.
    {
        const QSignalBlocker quiet(items.item(0));
        items.item(0)->setLargeZoom(1.0);
    }
    const int now = strip->zoomSlider()->value();
    // It shares name and undo manager with the first tracker but is a different object, so it is
    // the sender alone that makes the grid ignore it.
    VTUndoableOperationTracker otherTracker(VTThemeChangedNotification, &items.doc.undo);
    VTNotificationCenter::defaultCenter().post(VTThemeChangedNotification, &otherTracker);
    EXPECT_EQ(strip->zoomSlider()->value(), now);
}

// Dragging the slider produces many zoom steps but must leave one undo step, with the preview off
// during the drag and on again after it.
TEST_F(ThumbnailGridEditingTest, SliderDragIsOneUndoStepAndAZoomUnderTheMinimumMovesTheSlider)
{
    VTGridViewItem *item = items.item(0);
    grid->presentControlViewForItemIndex(0);
    VTItemControlView *strip = grid->thumbControlView();
    ASSERT_TRUE(strip && strip->zoomSlider());
    VTSliderCell *slider = strip->zoomSlider();
    const QRect knob = VTTest::sliderKnobRect(slider);
    QTest::mousePress(slider, Qt::LeftButton, Qt::NoModifier, knob.center());
    // Moves one point at a time until the slider reads 3, since the distance to a value depends on
    // the slider's width. The second condition ends the loop if that value is never reached.
    for (int x = knob.center().x(); slider->floatValue() < 3.0 && x < slider->width(); ++x) {
        QMouseEvent move(QEvent::MouseMove, QPointF(x, knob.center().y()),
                         QPointF(slider->mapToGlobal(QPoint(x, knob.center().y()))), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(slider, &move);
        QApplication::processEvents();
    }
    // Released at the far right, so the zoom may end above 3; the check below therefore asks for
    // at least that much.
    QTest::mouseRelease(slider, Qt::LeftButton, Qt::NoModifier, QPoint(slider->width() - 1, knob.center().y()));
    QApplication::processEvents();
    EXPECT_GE(item->thumbZoom(), 3.0);
    EXPECT_FALSE(grid->inScale()) << "the release finished the zoom change";
    EXPECT_EQ(items.views.previewUpdateSwitches, QList<bool>({false, true}));
    EXPECT_EQ(items.undoSteps(), 1);
    items.doc.undo.undo();
    // One undo takes back the whole drag and not just its last step.
    EXPECT_EQ(item->thumbZoom(), 1.0);

    // Below the smallest zoom: the zoom taken is the smallest, and the slider shows it although
    // the zoom change is still going on.
    item->setThumbZoom(2.0);
    // Brings the slider to 2 first, so that it has some way to go back to the minimum.
    strip->refreshControls();
    grid->scaleThumbAtIndex(0, 0.5);
    // The checks that follow are meant for a change still in progress, which is when the slider
    // could be left at the value asked for.
    ASSERT_TRUE(grid->inScale());
    EXPECT_EQ(item->thumbZoom(), 1.0);
    EXPECT_DOUBLE_EQ(slider->floatValue(), 1.0);
    // Closes the zoom change that the call to scaleThumbAtIndex opened, as releasing the slider
    // would.
    grid->thumbScaleFinishedChanging(nullptr);
}

TEST_F(ThumbnailGridEditingTest, ContextualMenusFollowTheModeAndWhatIsUnderThePointer)
{
    // The main menu's actions by tag, the cropping submenus with a menu each.
    std::vector<std::unique_ptr<QAction>> owned;
    // One submenu of presets for each framing. The menu for an item should contain the one that
    // fits the mode: the thumbnail's when browsing, the large image's in large-image crop mode.
    QMenu thumbCropping, imageCropping;
    for (int tag : {301, 302, 303, 306, 307, 308, 309}) {
        owned.push_back(std::make_unique<QAction>(QString::number(tag)));
        // The tag travels in the action's data, which is how both the grid and the check below
        // identify it.
        owned.back()->setData(tag);
        items.views.actions[tag] = owned.back().get();
    }
    items.views.actions[1000] = thumbCropping.menuAction();
    items.views.actions[1001] = imageCropping.menuAction();
    // Reduces a menu to its tags in order, leaving out separators, and deletes it, so a menu
    // passed in must not be used afterwards. No menu at all gives an empty list.
    const auto tagsOf = [](QMenu *menu) {
        QList<int> tags;
        if (!menu)
            return tags;
        for (QAction *action : menu->actions()) {
            if (action->menu())
                tags << (action->menu()->objectName() == "image" ? 1001 : 1000);
            else if (!action->isSeparator())
                tags << action->data().toInt();
        }
        delete menu;
        return tags;
    };
    // Has to be set before the first menu is read, because the function above tells the two
    // submenus apart by this name.
    imageCropping.setObjectName("image");

    const QPointF onItem = grid->layoutItems().at(1)->pictureRectInView().center();
    EXPECT_EQ(tagsOf(grid->menuForPoint(onItem)), QList<int>({301, 302, 306, 303, 1000, 307, 309}));
    // The point lies in the margin before the first cell.
    EXPECT_EQ(tagsOf(grid->menuForPoint(QPointF(2, 2))), QList<int>()) << "no item, no menu";

    select(1);
    QTest::keyClick(grid, Qt::Key_Return);
    ASSERT_TRUE(grid->inImageCropping());
    EXPECT_EQ(tagsOf(grid->menuForPoint(grid->croppingPictureRect().center())),
              QList<int>({301, 302, 306, 303, 1001, 308, 309}));
    // The grid's own enabling shows: large-image crop is on, so thumbnail crop is off.
    EXPECT_FALSE(items.views.actions[306]->isEnabled());
    EXPECT_TRUE(items.views.actions[303]->isEnabled());
}

// What a right click does depends on what lies under it: the edited picture keeps everything as it
// is, another item becomes the selected one.
TEST_F(ThumbnailGridEditingTest, ARightClickInACropModeMakesTheItemUnderItTheEditedOne)
{
    QMenu thumbCropping;
    QAction crop(QStringLiteral("crop"));
    crop.setData(VTCommandCropThumbnail);
    items.views.actions[VTCommandCropThumbnail] = &crop;
    items.views.actions[VTCommandThumbnailAspectMenu] = thumbCropping.menuAction();
    // The press changes the selection and the mode, and the menu is asked for afterwards as a
    // separate step. The pointer returned owns the menu, so each one is deleted at the end of its
    // check.
    const auto rightClick = [this](QPoint at) {
        QTest::mousePress(grid, Qt::RightButton, {}, at);
        QTest::mouseRelease(grid, Qt::RightButton, {}, at);
        return std::unique_ptr<QMenu>(grid->menuForPoint(at));
    };

    cropThumbnail(1);
    // On the edited picture: its menu, nothing else changes.
    EXPECT_TRUE(rightClick(pictureCentre()));
    EXPECT_EQ(items.contents->selectedContentItems(), QList<qsizetype>{1});
    // On another thumbnail: that one is selected and edited, and the menu is its own.
    const QPoint other = grid->layoutItems().at(2)->pictureRectInView().center().toPoint();
    EXPECT_TRUE(rightClick(other));
    EXPECT_EQ(items.contents->selectedContentItems(), QList<qsizetype>{2});
    EXPECT_TRUE(grid->inThumbCropping());
    // The mode is not only still on, its picture now lies where the clicked thumbnail is.
    EXPECT_EQ(grid->croppingPictureRect().center().toPoint(), other);

    // In large-image crop mode a right click beside the picture, on another thumbnail under the
    // shade, makes that item the selected one, leaves the mode and opens the item's menu.
    grid->exitCrop();
    select(0);
    QTest::keyClick(grid, Qt::Key_Return);
    ASSERT_TRUE(grid->inImageCropping());
    const QRectF shaded = grid->layoutItems().at(3)->pictureRectInView();
    // Just inside the left edge of the last thumbnail, at half its height, where the large picture
    // does not cover it.
    const QPoint beside(int(shaded.left()) + 3, int(shaded.center().y()));
    ASSERT_FALSE(grid->croppingPictureRect().contains(beside));
    // Cropping sees nothing at this point while the grid sees an item; both answers are needed for
    // the click to count as one beside the picture and on a thumbnail.
    ASSERT_EQ(grid->thumbnailViewHitTest(beside), VTCellLayoutHitTestNone);
    qsizetype under = -1;
    ASSERT_TRUE(grid->thumbnailGridHitTest(beside, &under));
    EXPECT_EQ(under, 3);
    EXPECT_TRUE(rightClick(beside));
    EXPECT_EQ(items.contents->selectedContentItems(), QList<qsizetype>{3});
    EXPECT_FALSE(grid->inImageCropping());
}

// The preset takes its proportions from the document's padded size and is enabled only when the
// theme pads its images.
TEST_F(ThumbnailGridEditingTest, TheThemesPaddedSizePresetCropsTheLargeImageToIt)
{
    theme.padImages = true;
    // A different id makes the grid look the theme up again and so pick up the flag just set.
    grid->setThemeId(QStringLiteral("other.theme"));
    items.views.padded = QSizeF(800, 400);
    select(1);
    ASSERT_EQ(grid->validateMenuCommand(VTCommandLargeAspectPaddedImageSize), std::optional<bool>(true));
    EXPECT_TRUE(grid->performMenuCommand(VTCommandLargeAspectPaddedImageSize));
    const QSizeF crop = items.item(1)->largeCrop();
    // Fatal, since an empty crop would make the division below meaningless.
    ASSERT_FALSE(crop.isEmpty()) << "a crop, not none";
    // 800 x 400 is 2 : 1.
    EXPECT_NEAR(crop.width() / crop.height(), 2.0, 0.02);
}

TEST_F(ThumbnailGridEditingTest, DragBadgeSitsOnTheVisiblePicture)
{
    // A 4 : 3 picture padded in a square cell shows a band above and below it.
    VTGridViewItem *item = items.item(0);
    const QSizeF cell = grid->layoutItems().at(0)->internalLayoutRect().size();
    ASSERT_EQ(cell.width(), cell.height());
    // The qualified call goes past the override, so the difference is just what this grid adds to
    // the ordinary badge position.
    const QPointF offset = grid->badgeOffsetForItem(item) - grid->VTGridView::badgeOffsetForItem(item);
    EXPECT_DOUBLE_EQ(offset.x(), 0);
    // The extra is the height of one band. In a cell of 240, for example, the picture is 180 high
    // and leaves 60, which is 30 above and 30 below.
    EXPECT_NEAR(offset.y(), (cell.height() - cell.width() * 3 / 4) / 2, 0.5) << "the picture is whole points";
}

// Presets opened from a thumbnail's strip apply to that strip's item, so they must be enabled even
// though the main menu's own actions are not.
TEST_F(ThumbnailGridEditingTest, StripPresetsApplyToItsItemWithoutASelection)
{
    QMenu presets;
    for (int tag : {320, 322, 351}) {
        QAction *action = presets.addAction(QString::number(tag));
        action->setData(tag);
        action->setEnabled(false); // as the main menu shows them with nothing selected
    }
    items.views.actions[1000] = presets.menuAction();
    items.contents->selectNone();
    // The strip is put on an item that is not selected, so the preset can reach it only through
    // the strip.
    grid->presentControlViewForItemIndex(2);
    VTItemControlView *strip = grid->thumbControlView();
    ASSERT_TRUE(strip);
    strip->showAspectRatios();
    ASSERT_TRUE(strip->aspectRatioMenu());
    QList<QAction *> shown = strip->aspectRatioMenu()->actions();
    ASSERT_EQ(shown.size(), 3);
    for (QAction *action : shown)
        EXPECT_TRUE(action->isEnabled()) << action->data().toInt();
    // The second entry carries tag 322, the 4 : 3 preset, so height over width should be 0.75.
    shown.at(1)->trigger();
    EXPECT_NEAR(items.item(2)->thumbCrop().height() / items.item(2)->thumbCrop().width(), 0.75, 0.02);
    strip->aspectRatioMenu()->close();
}

// The counterpart of the picture drag on a thumbnail: the same gesture in the other mode must
// write to the large framing and leave the thumbnail's alone.
TEST_F(ThumbnailGridEditingTest, LargeImageDragMovesTheLargeFramingOnly)
{
    select(3);
    QTest::keyClick(grid, Qt::Key_Return);
    ASSERT_TRUE(grid->inImageCropping());
    VTGridViewItem *item = items.item(3);
    item->setLargeZoom(2.0);
    items.doc.undo.removeAllActions();
    items.writes.clear();
    const QPoint start = pictureCentre();
    // Confirms that the drag begins on the picture and not on a crop handle, which would resize
    // the crop instead.
    ASSERT_EQ(grid->thumbnailViewHitTest(start), VTCellLayoutHitTestActiveContent);
    drag(start, {start + QPoint(3, 1), start + QPoint(10, 5)});

    // Ten to the right and five down in the window is an offset of 10 and -5, as the offset's y
    // points up.
    EXPECT_EQ(item->largeOffsetForCellSize(grid->croppingPictureRect().size()), QPointF(10, -5));
    EXPECT_EQ(item->thumbOffset(), QPointF(0, 0));
    EXPECT_EQ(items.writes.value("thumbOffset"), 0);
    EXPECT_EQ(items.undoSteps(), 1);
    items.doc.undo.undo();
    EXPECT_EQ(item->largeOffset(), QPointF(0, 0));
}
