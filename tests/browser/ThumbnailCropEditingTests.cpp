/*
 * Tests thumbnail cropping on two levels. The first tests call plain functions that turn modifier
 * keys into locks and pointer movements into a limited offset or crop size. The fixture tests then
 * run whole drags on an item bound to its image: begin, any number of steps, end. A drag switches
 * preview updates and undo registration off when it begins and back on when it ends, so its steps
 * leave a single undo entry.
 */
#include "browser/VTThumbnailCropEditing.h"

#include "BoundItemsFixture.h"

#include <gtest/gtest.h>

#include <cmath>

using VTTest::BoundItems;

namespace {

const QSizeF kCell(200, 200);

// A 400 x 300 picture in a 200 x 200 cell, scaled and padded, at the given zoom, offset and crop
// (cell units).
VTCellLayout padLayout(double zoom, QPointF offset = {}, QSizeF crop = {0, 0})
{
    // Scaled to fit, the picture measures 200 x 150 in the cell; at zoom 2 it is 400 x 300 and
    // covers the cell with room to move.
    return VTCellLayout(VTReferencePropertiesFromCellLayoutProperties(
        VTMakeCellLayoutProperties(kCell, QSizeF(400, 300), zoom, offset, 0, crop, false)));
}

} // namespace

TEST(CroppingDragLocks, FollowTheModifierKeysInTheCropModesOnly)
{
    const Qt::KeyboardModifiers shift = Qt::ShiftModifier, alt = Qt::AltModifier, ctrl = Qt::ControlModifier;
    struct Case {
        const char *name;
        Qt::KeyboardModifiers modifiers;
        bool inCropMode;
        bool inHandleDrag;
        // The first flag locks the size, the second the proportions.
        VTCroppingDragLocks expected;
    } cases[] = {
        {"Shift+Alt locks the proportions", shift | alt, true, false, {false, true}},
        {"... with Ctrl too", shift | alt | ctrl, true, false, {false, true}},
        {"... during a handle drag as well", shift | alt, true, true, {false, true}},
        {"Ctrl+Shift locks the size", ctrl | shift, true, false, {true, false}},
        {"... but not during a handle drag", ctrl | shift, true, true, {false, false}},
        {"Shift alone", shift, true, false, {false, false}},
        {"Ctrl alone", ctrl, true, false, {false, false}},
        {"Meta is not the command key", Qt::MetaModifier | shift, true, false, {false, false}},
        {"browsing clears both", shift | alt, false, false, {false, false}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(VTCroppingDragLocksForModifiers(c.modifiers, c.inCropMode, c.inHandleDrag), c.expected) << c.name;

    EXPECT_TRUE(VTShouldFlipControlsForModifiers(Qt::AltModifier));
    EXPECT_TRUE(VTShouldFlipControlsForModifiers(Qt::AltModifier | Qt::ControlModifier));
    // Shift+Alt already locks the proportions, so it must not flip the controls as well.
    EXPECT_FALSE(VTShouldFlipControlsForModifiers(Qt::AltModifier | Qt::ShiftModifier));
    EXPECT_FALSE(VTShouldFlipControlsForModifiers(Qt::NoModifier));
}

TEST(CroppingDragArithmetic, PictureDragMovesTheOffsetByThePointerWithinTheLimits)
{
    const VTCellLayout layout = padLayout(2.0);
    const QPointF minimum = layout.minOffsetWithCropping(false, false);
    const QPointF maximum = layout.maxOffsetWithCropping(false, false);
    // The limits must leave room for the 10 points moved next, or that step would be testing the
    // limit instead of the plain movement.
    ASSERT_LT(minimum.x(), -10);
    ASSERT_GT(maximum.x(), 10);

    EXPECT_EQ(VTOffsetForCroppingDrag(QPointF(0, 0), QPointF(10, -5), layout, {}), QPointF(10, -5));
    // Each axis is limited by itself: x stops at its maximum while y stops at its minimum.
    EXPECT_EQ(VTOffsetForCroppingDrag(QPointF(0, 0), QPointF(5000, -5000), layout, {}),
              QPointF(maximum.x(), minimum.y()));
    EXPECT_EQ(VTOffsetForCroppingDrag(QPointF(0, 0), QPointF(-5000, 5000), layout, {}),
              QPointF(minimum.x(), maximum.y()));
}

TEST(CroppingDragArithmetic, HandleDragResizesTheCentredCrop)
{
    // The picture covers the cell twice over: any crop from the smallest to the cell fits.
    const VTCellLayout layout = padLayout(2.0);
    const QSizeF minimum = layout.minActiveContentSize();
    const QSizeF maximum = layout.maxActiveContentSize();
    ASSERT_EQ(minimum, QSizeF(50, 50));
    ASSERT_EQ(maximum, QSizeF(200, 200));

    struct Case {
        const char *name;
        // Distance of the pointer from the cell's centre. The crop is centred there, so a side is
        // twice the distance whatever its sign: 40 gives 80, -30 gives 60.
        QPointF distance;
        qint64 handle;
        // A size of 0 x 0 means no crop, and the visible 200 x 200 takes its place. An edge handle
        // keeps the other side: from 100 x 120, the bottom edge at -35 gives 100 x 70.
        QSizeF current;
        QSizeF original;
        // With 200 x 100 locked, the right edge at 80 gives a width of 160 and thus a height of
        // 80. A corner at (80, -10) asks for 160 wide or 20 high; the width calls for the larger
        // crop and decides.
        bool ratioLock;
        // Limits come last. Unlocked, each side is limited alone, so 60 x 40 becomes 60 x 50.
        // Locked, both shrink together: a width of 300 comes down to 200, and the height to 100.
        QSizeF expected;
    } cases[] = {
        {"a corner gives both sides", {40, -30}, VTCellLayoutHitTestBottomRightHandle, {100, 100}, {100, 100}, false,
         {80, 60}},
        {"the opposite corner alike", {-40, 30}, VTCellLayoutHitTestTopLeftHandle, {0, 0}, {0, 0}, false, {80, 60}},
        {"60 x 40 asked, the height limited", {30, -20}, VTCellLayoutHitTestBottomRightHandle, {100, 100},
         {100, 100}, false, {60, 50}},
        {"an edge changes one side", {30, -35}, VTCellLayoutHitTestBottomHandle, {100, 120}, {100, 120}, false,
         {100, 70}},
        {"without a crop the visible part is the start", {-45, 0}, VTCellLayoutHitTestLeftHandle, {0, 0}, {0, 0},
         false, {90, 200}},
        {"no larger than the picture allows", {500, -500}, VTCellLayoutHitTestTopRightHandle, {0, 0}, {0, 0}, false,
         maximum},
        {"no smaller than the smallest crop", {0.5, 0.5}, VTCellLayoutHitTestTopRightHandle, {0, 0}, {0, 0}, false,
         minimum},
        {"locked proportions follow the edge dragged", {80, 3}, VTCellLayoutHitTestRightHandle, {200, 100},
         {200, 100}, true, {160, 80}},
        {"... and a top edge by its height", {3, 40}, VTCellLayoutHitTestTopHandle, {200, 100}, {200, 100}, true,
         {160, 80}},
        {"... a corner by the side it reaches first", {80, -10}, VTCellLayoutHitTestBottomRightHandle, {200, 100},
         {200, 100}, true, {160, 80}},
        {"... limited to the largest crop of those proportions", {150, 0}, VTCellLayoutHitTestRightHandle, {200, 100},
         {200, 100}, true, {200, 100}},
    };
    for (const Case &c : cases) {
        const std::optional<QSizeF> crop =
            VTCropSizeForHandleDrag(c.distance, c.handle, c.current, c.original, layout, c.ratioLock);
        ASSERT_TRUE(crop) << c.name;
        EXPECT_NEAR(crop->width(), c.expected.width(), 1e-4) << c.name;
        EXPECT_NEAR(crop->height(), c.expected.height(), 1e-4) << c.name;
    }
}

TEST(CroppingDragArithmetic, LockedProportionsWithoutAnyAreLeftAlone)
{
    // Moved so far that the picture misses the cell's centre: there is no visible size to take
    // proportions from, and dividing by it would make a crop that is not a number.
    const VTCellLayout layout = padLayout(1.0, QPointF(190, 0));
    const QSizeF reference = layout.maxActiveContentSizeAtCurrentOffset();
    // Written as a negated "both positive", so it also holds when a side is negative or not a
    // number.
    ASSERT_FALSE(reference.width() > 0 && reference.height() > 0);

    // No result means the crop stays as it is; callers have to test for this before using the
    // size.
    EXPECT_FALSE(VTCropSizeForHandleDrag(QPointF(40, 20), VTCellLayoutHitTestRightHandle, QSizeF(0, 0), QSizeF(0, 0),
                                         layout, true));
    // The same input without the lock does give a size, so it is the missing proportions that stop
    // the locked drag.
    const std::optional<QSizeF> unlocked = VTCropSizeForHandleDrag(
        QPointF(40, 20), VTCellLayoutHitTestRightHandle, QSizeF(0, 0), QSizeF(0, 0), layout, false);
    ASSERT_TRUE(unlocked);
    EXPECT_TRUE(std::isfinite(unlocked->width()) && std::isfinite(unlocked->height()));
}

// The drags themselves, on an item bound to its image in a document with undo.
class CroppingDragTest : public ::testing::Test
{
protected:
    // Declared before the drag, which points at its views and, when destroyed, may still have to
    // switch undo back on.
    BoundItems items{1};
    VTCroppingDrag drag{&items.views};
    VTGridViewItem *item = items.item(0);
    // Selects the thumbnail's zoom, offset and crop; the same drag code works on the large image
    // when given large() instead.
    VTItemFraming thumb = VTItemFraming::thumb(item);

    void SetUp() override
    {
        // Zooming in gives the picture room to move. It also counts as an edit, so the undo stack
        // and the list of writes are cleared afterwards.
        item->setThumbZoom(2.0);
        items.doc.undo.removeAllActions();
        items.writes.clear();
    }

    void expectSwitchedBackOn()
    {
        // The exact list matters: one switch off and one on. A second switch in either direction
        // would fail.
        EXPECT_EQ(items.views.previewUpdateSwitches, QList<bool>({false, true}));
        EXPECT_TRUE(items.doc.undo.isUndoRegistrationEnabled());
    }
};

TEST_F(CroppingDragTest, PictureDragIsOneUndoStep)
{
    ASSERT_TRUE(drag.beginOffsetDrag(thumb, kCell, false, QSizeF(400, 300), QPointF(50, 50)));
    EXPECT_FALSE(items.doc.undo.isUndoRegistrationEnabled());
    drag.offsetStep(QPointF(50, 50), kCell, QSizeF(400, 300), {});
    // Steps take the pointer's position, not the movement since the last step. The final (60, 45)
    // measured from the start (50, 50) gives (10, -5).
    drag.offsetStep(QPointF(55, 48), kCell, QSizeF(400, 300), {});
    drag.offsetStep(QPointF(60, 45), kCell, QSizeF(400, 300), {});
    // Read before the drag ends: steps show on the item at once, although nothing is registered
    // for undo yet.
    EXPECT_EQ(item->thumbOffsetForCellSize(kCell), QPointF(10, -5));
    drag.end(QSizeF(400, 300));

    expectSwitchedBackOn();
    EXPECT_FALSE(drag.active());
    // The 200-point cell is half the reference size, so (10, -5) is stored doubled.
    EXPECT_EQ(item->thumbOffset(), QPointF(20, -10)); // reference units of a 400-point cell
    EXPECT_EQ(items.undoSteps(), 1);
    items.doc.undo.undo();
    EXPECT_EQ(item->thumbOffset(), QPointF(0, 0));
    EXPECT_EQ(items.image(0)->thumbOffset(), QPointF(0, 0));
}

TEST_F(CroppingDragTest, HandleDragIsOneUndoStep)
{
    item->setThumbCrop(QSizeF(100, 100), kCell);
    items.doc.undo.removeAllActions();

    ASSERT_TRUE(drag.beginHandleDrag(thumb, kCell, false, VTCellLayoutHitTestBottomRightHandle, {}));
    drag.handleStep(QPointF(40, -40), kCell, QSizeF(400, 300), {});
    // Handle steps take the distance from the centre. The first gives 80 x 80 and this one 80 x
    // 60, which replaces it.
    drag.handleStep(QPointF(40, -30), kCell, QSizeF(400, 300), {});
    drag.end(QSizeF(400, 300));

    expectSwitchedBackOn();
    EXPECT_EQ(item->thumbCropForCellSize(kCell), QSizeF(80, 60));
    EXPECT_EQ(items.undoSteps(), 1);
    items.doc.undo.undo();
    // Undo goes back to the crop before the drag, not to the 80 x 80 passed on the way.
    EXPECT_EQ(item->thumbCropForCellSize(kCell), QSizeF(100, 100));
}

TEST_F(CroppingDragTest, DragToTheLargestCropStoresNone)
{
    item->setThumbCrop(QSizeF(100, 100), kCell);
    items.doc.undo.removeAllActions();

    ASSERT_TRUE(drag.beginHandleDrag(thumb, kCell, false, VTCellLayoutHitTestTopRightHandle, {}));
    drag.handleStep(QPointF(500, 500), kCell, QSizeF(400, 300), {});
    // While the drag runs, the limited crop is held as a real size; ending the drag turns the
    // largest crop into 0 x 0, which means none.
    EXPECT_EQ(item->thumbCropForCellSize(kCell), QSizeF(200, 200));
    drag.end(QSizeF(400, 300));

    EXPECT_EQ(item->thumbCrop(), QSizeF(0, 0));
    items.doc.undo.undo();
    EXPECT_EQ(item->thumbCropForCellSize(kCell), QSizeF(100, 100));
}

TEST_F(CroppingDragTest, SizeLockedHandleDragChangesNothing)
{
    item->setThumbCrop(QSizeF(200, 200), kCell); // the largest crop: a registered drag would make it none
    items.doc.undo.removeAllActions();
    items.writes.clear();

    const VTCroppingDragLocks sizeLock{true, false};
    EXPECT_FALSE(drag.beginHandleDrag(thumb, kCell, false, VTCellLayoutHitTestRightHandle, sizeLock));
    // The refused start leaves no drag active, so this step and the end must both do nothing, even
    // when the caller ignores the result.
    drag.handleStep(QPointF(30, 0), kCell, QSizeF(400, 300), sizeLock);
    drag.end(QSizeF(400, 300));

    EXPECT_TRUE(items.views.previewUpdateSwitches.isEmpty());
    EXPECT_TRUE(items.writes.isEmpty());
    EXPECT_FALSE(items.doc.undo.canUndo());
    EXPECT_EQ(item->thumbCropForCellSize(kCell), QSizeF(200, 200));
}

TEST_F(CroppingDragTest, OneDragAtATime)
{
    ASSERT_TRUE(drag.beginOffsetDrag(thumb, kCell, false, QSizeF(400, 300), QPointF()));
    EXPECT_FALSE(drag.beginHandleDrag(thumb, kCell, false, VTCellLayoutHitTestRightHandle, {}));
    EXPECT_FALSE(drag.beginOffsetDrag(thumb, kCell, false, QSizeF(400, 300), QPointF()));
    drag.end(QSizeF(400, 300));
    // The refused starts must not have touched the switches: they still show one off and one on.
    expectSwitchedBackOn();
}

TEST_F(CroppingDragTest, LargeImageDragLeavesTheThumbnailAlone)
{
    const VTItemFraming large = VTItemFraming::large(item);
    item->setLargeZoom(2.0);
    items.writes.clear();
    ASSERT_TRUE(drag.beginOffsetDrag(large, kCell, false, QSizeF(400, 300), QPointF(0, 0)));
    drag.offsetStep(QPointF(-8, 4), kCell, QSizeF(400, 300), {});
    drag.end(QSizeF(400, 300));

    EXPECT_EQ(item->largeOffsetForCellSize(kCell), QPointF(-8, 4));
    EXPECT_EQ(item->thumbOffset(), QPointF(0, 0));
    // Counts writes as well, because writing (0, 0) over (0, 0) would not show in the value above.
    EXPECT_EQ(items.writes.value("thumbOffset"), 0);
}

TEST_F(CroppingDragTest, DragThatIsNeverEndedStillSwitchesUndoBackOn)
{
    {
        // Leaves its scope without end(), so the destructor has to restore both switches;
        // otherwise undo would stay off for the whole document.
        VTCroppingDrag lost(&items.views);
        ASSERT_TRUE(lost.beginOffsetDrag(thumb, kCell, false, QSizeF(400, 300), QPointF()));
    }
    expectSwitchedBackOn();
}
