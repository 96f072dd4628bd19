// Item drags out of the grid and drops into it, driven by the events the window system sends.

#include "browser/GridTestSupport.h"
#include "browser/VTGridViewPasteboard.h"
#include "platform/VTIndexSet.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>

namespace {

// Sends hand-built Qt mouse and drag events to a grid view and checks what the grid offers,
// accepts, inserts and selects. Press and move events play the source side, and the recording grid
// keeps what the drag carried instead of running it; dragOnto plays the target side and reports in
// a DropOutcome. Tests that need both sides set duringDrag before the drag starts, because that
// callback runs inside the mouse move that starts it, while the source still counts as dragging.
// Files lie in temporary folders, and a listing taken before and after shows that the disk was
// left alone.
struct DropOutcome {
    bool entered = false;
    bool dropped = false;
    // Stays IgnoreAction when no drop was sent, so an early return reads as nothing having
    // happened.
    Qt::DropAction action = Qt::IgnoreAction;
};

// Enter at the first point, a move to each point, then a drop at the last one; the drop is sent
// only when the enter and the last move were accepted, as the window system does.
DropOutcome dragOnto(VTGridView *grid, const QMimeData *data, const QList<QPoint> &points,
                     Qt::KeyboardModifiers modifiers = Qt::NoModifier, Qt::DropActions offered = Qt::CopyAction)
{
    DropOutcome outcome;
    // The enter uses the first point, so the list must hold at least one.
    QDragEnterEvent enter(points.first(), offered, data, Qt::LeftButton, modifiers);
    QApplication::sendEvent(grid, &enter);
    // Qt creates drag events ignored, so this is true only if a handler accepted the enter.
    // QApplication then sends the later moves, drop or leave to the widget that accepted, which is
    // why the enter has to come first.
    outcome.entered = enter.isAccepted();
    if (!outcome.entered)
        return outcome;
    bool moveAccepted = true;
    for (const QPoint &point : points) {
        QDragMoveEvent move(point, offered, data, Qt::LeftButton, modifiers);
        QApplication::sendEvent(grid, &move);
        // Overwritten on each pass: a refusal on the way does not matter, the answer at the last
        // point decides.
        moveAccepted = move.isAccepted();
    }
    // Entered but not dropped is how a refusal by the last move shows. No leave event is sent in
    // that case.
    if (!moveAccepted)
        return outcome;
    QDropEvent drop(QPointF(points.last()), offered, data, Qt::LeftButton, modifiers);
    QApplication::sendEvent(grid, &drop);
    outcome.dropped = drop.isAccepted();
    outcome.action = drop.dropAction();
    return outcome;
}

// Gives each test its own shown grid of twelve items, a0 to a11, with helpers that send mouse
// events to that grid. Tests that build further grids must send those events themselves.
class GridDragDropTest : public ::testing::Test
{
protected:
    // The window has to be exposed first, since the tests take their points from the laid-out
    // items. A fatal failure here makes GoogleTest skip the test body.
    void SetUp() override { ASSERT_TRUE(g.show()); }

    void press(QPoint point, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // The two button arguments are the button that changed and the buttons now held: both are
        // the left one for a press.
        QMouseEvent event(QEvent::MouseButtonPress, QPointF(point), QPointF(g.grid->mapToGlobal(point)), Qt::LeftButton,
                          Qt::LeftButton, modifiers);
        QApplication::sendEvent(g.grid, &event);
    }
    void moveWithButton(QPoint point)
    {
        // No button changed but the left one is held, which tells a drag from a mere hover.
        QMouseEvent event(QEvent::MouseMove, QPointF(point), QPointF(g.grid->mapToGlobal(point)), Qt::NoButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(g.grid, &event);
    }
    void release(QPoint point)
    {
        // The reverse of the press: the left button changed and none is held any more.
        QMouseEvent event(QEvent::MouseButtonRelease, QPointF(point), QPointF(g.grid->mapToGlobal(point)),
                          Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(g.grid, &event);
    }
    // Press on the item and drag past the start distance.
    void dragItem(qsizetype index)
    {
        const QPoint from = g.centreOf(index);
        press(from);
        // With a start distance of 10 this moves 15 pixels to the right. The drag begins and ends
        // inside this call, so the recorded drag, and whatever duringDrag did, can be checked as
        // soon as it returns.
        moveWithButton(from + QPoint(QApplication::startDragDistance() + 5, 0));
    }
    // The caller owns the data and must keep it until the last event is sent, because the events
    // hold just a pointer to it.
    std::unique_ptr<QMimeData> files(const QList<QUrl> &urls)
    {
        auto data = std::make_unique<QMimeData>();
        data->setUrls(urls);
        return data;
    }
    // A point right of the row's end, outside every cell and column. Needs a grid wide enough to
    // leave room beside its rows (see wide()).
    static QPoint rightOfRow(GridOfFiles &grid, qint64 row)
    {
        const VTGridViewLayout layout = grid.delegate.layoutForGridView(grid.grid, grid.contents.itemCount());
        const double end = double(layout.gridXOrigin() + layout.rowWidth());
        // Half way between the row's end and the grid's right edge: a row ending at 600 in a grid
        // 640 wide gives x = 620. The height comes from the row's first cell, so with five cells a
        // row, row 1 asks for cell 5.
        return QPoint(int((end + grid.grid->width()) / 2), int(layout.innerCell(row * layout.cellsPerRow()).center().y()));
    }
    // Five cells a row with room to spare on both sides, and an empty column in the last row of 12.
    static void wide(GridOfFiles &grid)
    {
        grid.area.resize(660, 500);
        // Lets the resize reach the grid inside the scroll area before its columns are counted.
        QApplication::processEvents();
        // Twelve items then make rows of 5, 5 and 2. A failing ASSERT returns from this helper
        // alone: the test is marked as failed, but its body runs on.
        ASSERT_EQ(grid.grid->itemsPerRow(), 5);
        ASSERT_GT(grid.grid->width() - grid.delegate.layoutForGridView(grid.grid, 12).rowWidth(), 20);
    }

    // Declared before the grid, whose constructor writes its image files into this folder; members
    // are built in this order and destroyed in reverse.
    FileFolder folder;
    GridOfFiles g{folder, 12};
};

} // namespace

TEST_F(GridDragDropTest, DraggingItemsOutOffersCopyOnlyWithTheCountBadge)
{
    const QStringList before = folder.listing();
    // Pressed on one of four selected items, one of them with its file gone: the three found go.
    g.contents.insertItems(VTFileReferences{nullptr}, 3, false);
    // The insertion at 3 moved the old a3 and those after it up by one, so these are a1, the item
    // without a file, a4 and a7.
    g.contents.addItemsToSelection(VTIndexSet{1, 3, 5, 8}, false);
    dragItem(8);
    ASSERT_EQ(g.grid->drags.size(), 1);
    const DragRecordingGrid::StartedDrag &drag = g.grid->drags.first();
    // With Copy as the sole offer, no target can choose to move the files.
    EXPECT_EQ(drag.offered, Qt::DropActions(Qt::CopyAction));
    // Recorded while the drag was under way; the grid's own flag is checked again further down,
    // after the end.
    EXPECT_TRUE(drag.inDrag);
    EXPECT_EQ(drag.storeSize, 3);
    // The indexes are positions in the grid and are not renumbered: 3 is left out, and 5 and 8
    // keep their values.
    EXPECT_EQ(VTGridViewPasteboard::indexesFromMimeData(drag.data.get()), (QList<qsizetype>{1, 5, 8}));
    EXPECT_EQ(drag.data->urls().size(), 3);
    EXPECT_EQ(VTGridViewPasteboard::itemPropertiesFromMimeData(drag.data.get())->size(), 3);
    EXPECT_FALSE(drag.data->hasFormat(QStringLiteral("x-special/gnome-copied-files")));
    // The picture: the item's own size, half transparent, with a red badge near its lower-left corner.
    const QRectF picture = g.grid->layoutItems().at(8)->pictureRectInView();
    EXPECT_EQ(drag.pixmap.deviceIndependentSize(), picture.size());
    const QImage image = drag.pixmap.toImage();
    // pixelColor counts device pixels while the positions here are in points, so each sample is
    // scaled by this ratio.
    const qreal ratio = drag.pixmap.devicePixelRatio();
    // Left of the count, half way up the badge (10 points above the corner, 20 high).
    const QColor badge = image.pixelColor(QPointF(13 * ratio, (picture.height() - 20) * ratio).toPoint());
    // For a picture 100 high the badge runs from 70 to 90 and the sample is at 80. The colour
    // bounds are loose, but the alpha must be full: the badge is opaque on a half-transparent
    // picture.
    EXPECT_GT(badge.red(), 200);
    EXPECT_LT(badge.green(), 110);
    EXPECT_EQ(badge.alpha(), 255);
    // Well away from the badge. Half of 255 is 127.5, hence 128 with some room for rounding.
    EXPECT_NEAR(image.pixelColor(QPointF(50 * ratio, 40 * ratio).toPoint()).alpha(), 128, 2);
    // The pointer holds the picture where it was pressed.
    EXPECT_EQ(drag.hotSpot, (g.centreOf(8) + QPoint(QApplication::startDragDistance() + 5, 0)
                             - picture.topLeft().toPoint()));
    // Qt runs the drag to its end inside exec: the source is reset afterwards.
    EXPECT_FALSE(g.grid->inDrag());
    EXPECT_FALSE(g.grid->hasDraggedItemsTempStore());
    EXPECT_EQ(folder.listing(), before);
    // A release that still reaches the grid after the drag chooses no item alone: a plain click
    // does that, a drag takes the selection as it is.
    release(g.centreOf(8));
    EXPECT_EQ(VTIndexSet(g.contents.selectedContentItems()), (VTIndexSet{1, 3, 5, 8}));

    // One item alone: no badge; a tiny item still gives a picture of 22 x 22.
    g.delegate.cellSize = 10;
    // Setting the delegate's field tells the grid nothing, so it is told to work out its cells and
    // positions again before a picture is asked for.
    g.grid->setCellLayoutNeedsRecalculating();
    g.grid->calculateImagePositions();
    // The second argument is the number of items dragged: 1 gives no badge, the 3 used below gives
    // one.
    const QPixmap tiny = g.grid->dragPixmapForItem(0, 1);
    EXPECT_EQ(tiny.deviceIndependentSize(), QSizeF(22, 22));
    // The corner stays clear, as a 10-point item does not fill the 22-point picture.
    EXPECT_EQ(tiny.toImage().pixelColor(QPoint(1, 1)).alpha(), 0);
    // With a badge on a small picture it moves to 2 points from the corner.
    const QImage badged = g.grid->dragPixmapForItem(0, 3).toImage();
    // A badge 20 high that ends 2 points above the bottom of a 22-point picture runs from 0 to 20,
    // so half way up is 10.
    EXPECT_GT(badged.pixelColor(QPointF(5 * tiny.devicePixelRatio(), 10 * tiny.devicePixelRatio()).toPoint()).red(), 200);
}

TEST_F(GridDragDropTest, AReadOnlyGridDragsOutButNeverTakesDropsUntilWritableAgain)
{
    g.grid->setReadOnly(true);
    dragItem(2);
    ASSERT_EQ(g.grid->drags.size(), 1);
    // A read-only grid still starts the drag, but does not mark itself as the source of one.
    EXPECT_FALSE(g.grid->drags.first().inDrag);
    EXPECT_FALSE(g.grid->acceptDrops());
    auto data = files({folder.image(QStringLiteral("new/n.png"))});
    // QApplication gives no enter event to a widget that does not accept drops, so the event comes
    // back ignored.
    EXPECT_FALSE(dragOnto(g.grid, data.get(), {g.centreOf(0)}).entered);
    EXPECT_EQ(g.contents.itemCount(), 12);

    g.grid->setReadOnly(false);
    EXPECT_TRUE(g.grid->acceptDrops());
    EXPECT_TRUE(dragOnto(g.grid, data.get(), {g.centreOf(0)}).dropped);
    EXPECT_EQ(g.contents.itemCount(), 13);
}

TEST_F(GridDragDropTest, DroppingTheGridsOwnItemsReordersOrCopiesWithCtrl)
{
    struct Case {
        const char *name;
        Qt::KeyboardModifiers modifiers;
        QStringList expected;
        // The sorted indexes selected after the drop, which are those of the moved or copied
        // items.
        QList<qsizetype> selected;
    };
    const QList<Case> cases{
        {"plain drop: moved into the gap before a5", Qt::NoModifier,
         {"a0", "a3", "a4", "a1", "a2", "a5", "a6", "a7", "a8", "a9", "a10", "a11"}, {3, 4}},
        {"Ctrl: copied into the gap before a3", Qt::ControlModifier,
         {"a0", "a1", "a2", "a1", "a2", "a3", "a4", "a5", "a6", "a7", "a8", "a9", "a10", "a11"}, {3, 4}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new grid for each case, since a drop changes the order that the next case would start
        // from.
        GridOfFiles grid(folder, 12);
        ASSERT_TRUE(grid.show());
        grid.contents.addItemsToSelection(VTIndexSet{1, 2}, false);
        // The fourth cell: where a5 stands once a1 and a2 have left the layout (a3 while they stay).
        const QPoint target = grid.centreOf(3);
        DropOutcome outcome;
        grid.grid->duringDrag = [&](QDrag *drag) {
            // The enter and the first move are on cell 4, then two moves are at the target. The
            // second of these meets a gap that is already open and must not shift the result. For
            // the plain drop the layout reads a0, a3, a4, a5, so a1 and a2 go in before a5 at
            // indexes 3 and 4.
            outcome = dragOnto(grid.grid, drag->mimeData(), {grid.centreOf(4), target, target}, c.modifiers);
        };
        const QPoint from = grid.centreOf(1);
        // Sent by hand because the fixture's press and move helpers act on its own grid.
        QMouseEvent pressEvent(QEvent::MouseButtonPress, QPointF(from), QPointF(grid.grid->mapToGlobal(from)),
                               Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(grid.grid, &pressEvent);
        const QPoint to = from + QPoint(QApplication::startDragDistance() + 5, 0);
        QMouseEvent moveEvent(QEvent::MouseMove, QPointF(to), QPointF(grid.grid->mapToGlobal(to)), Qt::NoButton,
                              Qt::LeftButton, Qt::NoModifier);
        // Runs duringDrag, and with it the whole drop, before it returns; outcome is filled in
        // from here on.
        QApplication::sendEvent(grid.grid, &moveEvent);
        ASSERT_EQ(grid.grid->drags.size(), 1);
        EXPECT_TRUE(outcome.dropped);
        EXPECT_EQ(outcome.action, Qt::CopyAction); // never Move, whatever the grid did
        EXPECT_EQ(grid.names(), c.expected);
        EXPECT_EQ(grid.selection(), c.selected);
        EXPECT_FALSE(grid.grid->inDrag());
        // An item of -1 stands for no insertion point: the gap is closed.
        EXPECT_EQ(grid.grid->insertionPoint().item, -1);
        // A plain drag takes the dragged items out of the layout, so one left out here would stay
        // without a place in the grid.
        for (VTGridViewLayoutItem *item : grid.grid->layoutItems())
            EXPECT_TRUE(item->includeInLayout());
    }
}

TEST_F(GridDragDropTest, ItemsDraggedFromAnotherGridAreCopied)
{
    FileFolder otherFolder;
    GridOfFiles other(otherFolder, 3, QStringLiteral("b"));
    ASSERT_TRUE(other.show());
    other.contents.addItemsToSelection(VTIndexSet{0, 2}, false);
    // Set on the item alone, not in its file, so finding it in the other grid shows that the
    // properties travel with the drag.
    other.contents.itemAtIndex(2)->setTitle(QStringLiteral("Harbour"));
    DropOutcome outcome;
    other.grid->duringDrag = [&](QDrag *drag) {
        // The drop goes to the fixture's grid while the other grid's drag is still running, so the
        // target has to see that the items are not its own.
        outcome = dragOnto(g.grid, drag->mimeData(), {g.centreOf(1), g.centreOf(1)});
    };
    const QPoint from = other.centreOf(0);
    QMouseEvent pressEvent(QEvent::MouseButtonPress, QPointF(from), QPointF(other.grid->mapToGlobal(from)),
                           Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(other.grid, &pressEvent);
    const QPoint to = from + QPoint(0, QApplication::startDragDistance() + 5);
    QMouseEvent moveEvent(QEvent::MouseMove, QPointF(to), QPointF(other.grid->mapToGlobal(to)), Qt::NoButton,
                          Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(other.grid, &moveEvent);
    EXPECT_TRUE(outcome.dropped);
    // Only the selected b0 and b2 arrive, in their order and before a1, the item under the
    // pointer. Index 2 is therefore b2, the one with the title.
    EXPECT_EQ(g.names().mid(0, 4), (QStringList{"a0", "b0", "b2", "a1"}));
    EXPECT_EQ(g.contents.itemAtIndex(2)->title(), QStringLiteral("Harbour"));
    EXPECT_EQ(other.names(), (QStringList{"b0", "b1", "b2"}));
    EXPECT_EQ(g.selection(), (QList<qsizetype>{1, 2}));
}

TEST_F(GridDragDropTest, FilesFromOutsideAreCopiedInOrRefused)
{
    const QUrl image = folder.image(QStringLiteral("in/x.png"));
    const QUrl album = folder.folder(QStringLiteral("album"));
    folder.image(QStringLiteral("album/y.png"));
    folder.image(QStringLiteral("album/.hidden.png"));
    folder.text(QStringLiteral("album/notes.txt"));
    const QUrl text1 = folder.text(QStringLiteral("t1.txt"));
    const QUrl text2 = folder.text(QStringLiteral("t2.txt"));
    struct Case {
        const char *name;
        QList<QUrl> urls;
        Qt::DropActions offered;
        bool entered;
        QStringList added; // the new items, in order, inserted before a2
    };
    const QList<Case> cases{
        {"an image and a folder: the folder's visible images", {image, album}, Qt::CopyAction | Qt::MoveAction, true,
         {"x", "y"}},
        {"one text file is refused", {text1}, Qt::CopyAction, false, {}},
        {"two text files are taken and add nothing", {text1, text2}, Qt::CopyAction, true, {}},
        {"a drag offering only Move is refused", {image}, Qt::MoveAction, false, {}},
        {"a web link is no file", {QUrl(QStringLiteral("https://example.org/p.png"))}, Qt::CopyAction, false, {}},
    };
    // Taken after the test files are made. The grids built below write a0 to a3 again with the
    // same picture, which leaves names and sizes as they were.
    const QStringList before = folder.listing();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        GridOfFiles grid(folder, 4);
        ASSERT_TRUE(grid.show());
        // Selects a3 so that both outcomes show: an insertion must replace this selection, a
        // refusal must keep it.
        grid.contents.addItemsToSelection(VTIndexSet{3}, false);
        auto data = files(c.urls);
        const DropOutcome outcome = dragOnto(grid.grid, data.get(), {grid.centreOf(2)}, Qt::NoModifier, c.offered);
        EXPECT_EQ(outcome.entered, c.entered);
        QStringList expected{"a0", "a1"};
        expected << c.added << QStringList{"a2", "a3"};
        EXPECT_EQ(grid.names(), expected);
        if (!c.added.isEmpty()) {
            // Copy even where the source also offered Move.
            EXPECT_EQ(outcome.action, Qt::CopyAction);
            EXPECT_EQ(grid.selection(), (QList<qsizetype>{2, 3}));
            ASSERT_EQ(grid.document.passthroughWarnings.size(), 1);
            // The warning gets the URLs as they were dropped: the folder itself, not the images
            // found in it.
            EXPECT_EQ(grid.document.passthroughWarnings.first(), c.urls);
        } else {
            // Nothing inserted: the selection stays and no warning is given.
            EXPECT_EQ(grid.selection(), QList<qsizetype>{3});
            EXPECT_TRUE(grid.document.passthroughWarnings.isEmpty());
        }
        EXPECT_FALSE(grid.grid->inDrag());
    }
    EXPECT_EQ(folder.listing(), before);
}

TEST_F(GridDragDropTest, InsertionPointsAtCellsRowEndsAndBelowTheRows)
{
    wide(g);
    // With rows of 5, 5 and 2 these are 5 and 12, so the expected items below are 4, 11, 4 and 11.
    const qint64 ipr = g.grid->itemsPerRow();
    const qint64 c = g.contents.itemCount();
    const QRectF lastCell = g.grid->layoutItems().last()->externalLayoutRect();
    // Starts from the last item in the second column; 60 points past its right edge is inside the
    // third, which is empty.
    const QPoint emptyColumn(int(lastCell.right()) + 60, int(lastCell.center().y()));
    struct Case {
        const char *name;
        QPoint point;
        VTGridViewInsertionPoint expected;
    };
    // In the expected points, position 0 means before the item and 1 after it. No drag is running
    // here, so the hit test sees the layout without a gap.
    const QList<Case> cases{
        {"on a cell: before it", g.centreOf(4), {0, 4}},
        {"below the last row: after the last item", QPoint(50, int(lastCell.bottom()) + 40), {1, c - 1}},
        {"right of a row's end: before the row's last item", rightOfRow(g, 0), {0, ipr - 1}},
        {"the empty column of the last row: before the last item", emptyColumn, {0, c - 1}},
    };
    for (const Case &each : cases) {
        const VTGridViewInsertionPoint point = g.grid->gvHitTestInsertion(each.point);
        EXPECT_EQ(point.position, each.expected.position) << each.name;
        EXPECT_EQ(point.item, each.expected.item) << each.name;
    }
}

TEST_F(GridDragDropTest, WhereDroppedFilesLand)
{
    wide(g);
    // These points are measured on the fixture's grid but used on the new ones. That holds because
    // wide() gives both the same size and both have 12 items.
    const QRectF lastCell = g.grid->layoutItems().last()->externalLayoutRect();
    const QPoint below(50, int(lastCell.bottom()) + 40);
    const QPoint emptyColumn(int(lastCell.right()) + 60, int(lastCell.center().y()));
    const QPoint rightOfFirstRow = rightOfRow(g, 0);
    const qint64 ipr = g.grid->itemsPerRow();
    struct Case {
        const char *name;
        QList<QPoint> path;
        qsizetype expectedIndex;
    };
    // The window system moves before it drops; with the gap open, the empty column is past the end.
    const QList<Case> cases{
        {"below the last row: at the end", {below, below}, 12},
        {"the empty column of the last row: at the end", {emptyColumn, emptyColumn}, 12},
        {"right of the first row: before its last item", {rightOfFirstRow, rightOfFirstRow}, ipr - 1},
        {"dropped at once after entering, on a cell", {}, 6},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        GridOfFiles grid(folder, 12);
        ASSERT_TRUE(grid.show());
        wide(grid);
        auto data = files({folder.image(QStringLiteral("drop/new.png"))});
        // dragOnto needs a point and always sends a move, so the drop straight after the enter is
        // sent by hand. It has to find its place without a move having opened a gap.
        if (c.path.isEmpty()) {
            const QPoint at = grid.centreOf(6);
            QDragEnterEvent enter(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(grid.grid, &enter);
            QDropEvent drop(QPointF(at), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(grid.grid, &drop);
            EXPECT_TRUE(drop.isAccepted());
        } else {
            EXPECT_TRUE(dragOnto(grid.grid, data.get(), c.path).dropped);
        }
        // indexOf gives -1 if nothing was inserted, so this also catches a drop that was accepted
        // but added no item.
        EXPECT_EQ(grid.names().indexOf(QStringLiteral("new")), c.expectedIndex);
        EXPECT_EQ(grid.selection(), QList<qsizetype>{c.expectedIndex});
    }
}

TEST_F(GridDragDropTest, LeavingPutsEveryItemBackAndClosesTheGap)
{
    g.contents.addItemsToSelection(VTIndexSet{1}, false);
    g.grid->duringDrag = [&](QDrag *drag) {
        QDragEnterEvent enter(g.centreOf(5), Qt::CopyAction, drag->mimeData(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(g.grid, &enter);
        QDragMoveEvent move(g.centreOf(5), Qt::CopyAction, drag->mimeData(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(g.grid, &move);
        // Without Ctrl the grid's own dragged item leaves the layout while the pointer is over the
        // grid.
        EXPECT_FALSE(g.grid->layoutItems().at(1)->includeInLayout());
        EXPECT_NE(g.grid->insertionPoint().item, -1);
        QDragLeaveEvent leave;
        QApplication::sendEvent(g.grid, &leave);
        EXPECT_TRUE(g.grid->layoutItems().at(1)->includeInLayout());
        EXPECT_EQ(g.grid->insertionPoint().item, -1);
        EXPECT_FALSE(g.grid->inDrag());
        // The leave ends the hover, not the drag: the store of dragged items lasts until the drag
        // itself is over, as checked at the end.
        EXPECT_TRUE(g.grid->hasDraggedItemsTempStore()); // the drag still runs
    };
    dragItem(1);
    EXPECT_EQ(g.names().first(2), (QStringList{"a0", "a1"}));
    EXPECT_FALSE(g.grid->hasDraggedItemsTempStore());
}

TEST_F(GridDragDropTest, AnIndexListPastTheItemsMovesNothing)
{
    // A drag that claims to be this grid's own but names items it does not have.
    DropOutcome outcome;
    g.grid->duringDrag = [&](QDrag *) {
        QMimeData forged;
        // With 12 items the last index is 11, so 3 exists and 40 does not. One bad index must stop
        // the whole move, item 3 included.
        forged.setData(VTGridViewIndexesMimeType, VTGridViewPasteboard::encodeIndexes({3, 40}));
        // A real image file, so the unchanged count below also shows that the grid does not fall
        // back to inserting the files.
        forged.setUrls({folder.image(QStringLiteral("f/forged.png"))});
        outcome = dragOnto(g.grid, &forged, {g.centreOf(7)});
    };
    dragItem(3);
    EXPECT_FALSE(outcome.dropped);
    EXPECT_EQ(g.contents.itemCount(), 12);
    EXPECT_EQ(g.names().at(3), QStringLiteral("a3"));
}

TEST_F(GridDragDropTest, ScreenshotsOfTheGapAndTheDragPicture)
{
    g.contents.addItemsToSelection(VTIndexSet{1, 2, 4}, false);
    g.grid->duringDrag = [&](QDrag *drag) {
        const QPoint pointer = g.centreOf(6);
        QDragEnterEvent enter(pointer, Qt::CopyAction, drag->mimeData(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(g.grid, &enter);
        QDragMoveEvent move(pointer, Qt::CopyAction, drag->mimeData(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(g.grid, &move);
        // Half way through the reflow, then settled.
        QTest::qWait(VTGridView::DragAnimationDuration / 2);
        EXPECT_TRUE(g.area.grab().save(widgetChecksPath(QStringLiteral("grid-drag-reflow.png"))));
        // The second picture needs the items at rest. On a timeout the ASSERT leaves this lambda,
        // not the test.
        ASSERT_TRUE(VTTest::waitUntil([&] { return !g.grid->dragAnimationRunning(); }));
        QPixmap shot = g.area.grab();
        {
            // The recorded drag shows nothing on screen, so its picture is painted in at the
            // pointer less the hot spot. The inner block ends the painter before the pixmap is
            // saved.
            QPainter painter(&shot);
            const QPixmap picture = drag->pixmap();
            painter.drawPixmap(pointer - drag->hotSpot(), picture);
        }
        EXPECT_TRUE(shot.save(widgetChecksPath(QStringLiteral("grid-drag-gap.png"))));
        QDragLeaveEvent leave;
        QApplication::sendEvent(g.grid, &leave);
    };
    dragItem(4);
    ASSERT_EQ(g.grid->drags.size(), 1);
    const QPixmap &picture = g.grid->drags.first().pixmap;
    // size() is in device pixels, so the pixmap is made at that size and then given the same
    // ratio; the picture is drawn one to one. The white ground makes its transparency visible.
    QPixmap onWhite(picture.size());
    onWhite.setDevicePixelRatio(picture.devicePixelRatio());
    onWhite.fill(Qt::white);
    // The temporary painter ends with this statement, before the save.
    QPainter(&onWhite).drawPixmap(0, 0, picture);
    EXPECT_TRUE(onWhite.save(widgetChecksPath(QStringLiteral("grid-drag-picture-badge-3.png"))));
}
