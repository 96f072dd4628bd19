/*
 * Drives the thumbnail grid inside a shown scroll area with synthetic mouse, key and focus events,
 * then reads back what changed. The fixture joins a contents object holding thirty items without
 * files, a cell delegate, a document double and the grid. Input goes to the grid, the selection is
 * read from the contents, and cell positions come from the grid's layout items. The contents
 * object calls back into the grid through the scroll request when an item should be shown.
 * Geometry depends on the window size, so the tests work from the current number of items per row
 * instead of a fixed one.
 */
#include "browser/VTGridView.h"
#include "browser/VTGridViewDelegate.h"
#include "browser/VTGridViewItem.h"
#include "browser/VTGridViewLayoutItem.h"
#include "browser/VTItemViewContents.h"
#include "browser/GridTestSupport.h"
#include "browser/ItemViewDocumentDouble.h"
#include "platform/VTArrayAdditions.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <map>
#include <memory>

namespace {

using DocumentDouble = ItemViewDocumentDouble;

// Counts its paints and the relocations it is asked for.
class RecordingGridView : public VTGridView
{
public:
    using VTGridView::VTGridView;
    int paints = 0;
    QList<qsizetype> relocated;
    // Does not call the base class, so a double click on a missing item ends in this list and the
    // test can compare the indexes.
    void relocateImageAtIndex(qsizetype index) override { relocated.append(index); }

protected:
    // Counts first and then paints as usual, so layout and layer state still change as in the real
    // grid.
    void paintEvent(QPaintEvent *event) override
    {
        ++paints;
        VTGridView::paintEvent(event);
    }
};

// Null references make items that count as missing. The double-click test needs that to be asked
// for a relocation, and the rubber-band test needs it so that a press on an item starts a band.
VTFileReferences missingFiles(qsizetype count)
{
    return VTFileReferences(count, nullptr);
}

class GridViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        contents.insertItems(missingFiles(30), 0, false);
        // With the vertical bar shown permanently, the viewport keeps its width when the grid
        // grows past its height. Otherwise the bar's appearance could change the number of cells
        // per row in the middle of a test.
        area.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        area.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        grid = new RecordingGridView(&contents);
        grid->setDelegate(&delegate);
        grid->setDocument(&document);
        // Selecting through the contents can therefore scroll the grid. Helpers that must leave
        // the scroll position alone pass NoScroll.
        contents.setScrollRequest([this](qsizetype index) { grid->scrollToItem(index); });
        // The scroll area takes ownership of the grid here, so the fixture does not delete it.
        area.setWidget(grid);
        area.resize(600, 500);
        area.show();
        // A failure here also skips the test body, because a fatal failure in SetUp ends the test.
        // The events processed next let the first resize and layout settle, so the cell rectangles
        // read later are the final ones.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
        QApplication::processEvents();
    }

    // The point is in the grid's own coordinates, not the viewport's. It must be asked for again
    // after anything that moves cells.
    QPoint centreOf(qsizetype index) const
    {
        return grid->layoutItems().at(index)->externalLayoutRect().center().toPoint();
    }
    // A point of the grid no cell lies on: inside the left margin of the first row.
    QPoint emptyPoint() const { return QPoint(2, 40); }

    void click(QPoint point, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::mouseClick(grid, Qt::LeftButton, modifiers, point);
    }
    // Delivered synchronously, so a test can look at the grid between a press and its release. As
    // in Qt's own events, `button` is the one that changed, which is NoButton for a move, while
    // `buttons` holds those still down after the event.
    void send(QEvent::Type type, QPoint point, Qt::MouseButton button, Qt::MouseButtons buttons,
              Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QMouseEvent event(type, QPointF(point), QPointF(grid->mapToGlobal(point)), button, buttons, modifiers);
        QApplication::sendEvent(grid, &event);
    }
    // Press, one move to `to`, and release right away (well within the band's 50 ms).
    void band(QPoint from, QPoint to, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton, modifiers);
        send(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton, modifiers);
        send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton, modifiers);
    }
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(grid, key, modifiers);
    }
    // Sorted so that comparisons do not depend on the order in which items were selected. Tests
    // that care about the latest one check lastSelectedItemIndex() separately.
    QList<qsizetype> selection() const
    {
        QList<qsizetype> sorted = contents.selectedContentItems();
        std::sort(sorted.begin(), sorted.end());
        return sorted;
    }
    // The false replaces the selection instead of adding to it, and NoScroll keeps the scroll bar
    // where it is, so a test can set its starting state without side effects on the view.
    void selectOnly(qsizetype index) { contents.addItemToSelection(index, false, VTItemViewContents::NoScroll); }
    // Both ends are included: range(2, 4) gives 2, 3, 4. The list is empty when `to` is less than
    // `from`.
    static QList<qsizetype> range(qsizetype from, qsizetype to)
    {
        QList<qsizetype> list;
        for (qsizetype i = from; i <= to; ++i)
            list.append(i);
        return list;
    }

    // Declaration order matters. Members are destroyed in reverse, so the scroll area goes first
    // and deletes the grid while the document, the delegate and the contents it points to are
    // still alive.
    VTItemViewContents contents;
    CellDelegate delegate;
    DocumentDouble document;
    QScrollArea area;
    RecordingGridView *grid = nullptr;
};

} // namespace

TEST_F(GridViewTest, ResizingTheWindowRewrapsTheCells)
{
    const qint64 narrow = grid->itemsPerRow();
    EXPECT_GE(narrow, 3);
    EXPECT_EQ(grid->width(), area.viewport()->width());
    area.resize(1000, 500);
    QApplication::processEvents();
    EXPECT_GT(grid->itemsPerRow(), narrow);
    EXPECT_EQ(grid->width(), area.viewport()->width());
    // Read again, because the wider window has changed the number of cells per row.
    const qint64 ipr = grid->itemsPerRow();
    // Item ipr opens the second row, under item 0.
    EXPECT_EQ(grid->layoutItems().at(ipr)->externalLayoutRect().x(), grid->layoutItems().at(0)->externalLayoutRect().x());
    EXPECT_GT(grid->layoutItems().at(ipr)->externalLayoutRect().y(), grid->layoutItems().at(0)->externalLayoutRect().y());
    // Taller than the viewport: the whole grid scrolls.
    EXPECT_EQ(grid->height(), qint64(grid->contentSize().height()));
    EXPECT_GT(grid->height(), area.viewport()->height());
}

TEST_F(GridViewTest, InsertRemoveAndMoveKeepLayoutItemsMatchedByIdentity)
{
    // Taken before each step; no step both frees and makes items, so no address is reused.
    std::map<VTGridViewItem *, VTGridViewLayoutItem *> before;
    // Remembers which layout item belonged to which item, by address, so that a later step can
    // tell a kept layout item from one made anew.
    const auto snapshot = [&] {
        before.clear();
        for (VTGridViewLayoutItem *layoutItem : grid->layoutItems())
            before[layoutItem->gridViewItem()] = layoutItem;
    };
    // Checks the pairing in both directions, by index and by lookup, and returns a bool so that
    // the failing step shows up at its own EXPECT_TRUE.
    const auto matched = [&] {
        if (grid->layoutItems().size() != contents.itemCount())
            return false;
        for (qsizetype i = 0; i < contents.itemCount(); ++i) {
            VTGridViewItem *item = contents.itemAtIndex(i);
            VTGridViewLayoutItem *layoutItem = grid->layoutItems().at(i);
            if (layoutItem->gridViewItem() != item || grid->layoutItemForItem(item) != layoutItem)
                return false;
            // Items missing from the snapshot were inserted since and have no earlier layout item
            // to compare with.
            auto old = before.find(item);
            if (old != before.end() && old->second != layoutItem)
                return false; // an item that stayed keeps its layout item
        }
        return true;
    };
    snapshot();
    contents.insertItems(missingFiles(2), VTIndexSet{3, 7}, false);
    EXPECT_TRUE(matched());
    snapshot();
    // Thirty items plus the two inserted make 32, so 31 is the last valid index. Removing three
    // leaves 29, and the moves below keep that count, which is why the final cell checked is 28 of
    // 29.
    contents.removeItems(VTIndexSet{0, 4, 31}, false);
    EXPECT_TRUE(matched());
    snapshot();
    contents.moveItems(VTIndexSet{1, 2}, 10, false);
    EXPECT_TRUE(matched());
    snapshot();
    contents.moveItems(5, VTIndexSet{0, 20}, false);
    EXPECT_TRUE(matched());
    // Every item has a cell of its own again.
    EXPECT_EQ(grid->layoutItems().at(28)->externalLayoutRect(),
              delegate.layoutForGridView(grid, 29).innerCell(28));
    contents.removeAllItems();
    EXPECT_TRUE(grid->layoutItems().isEmpty());
}

TEST_F(GridViewTest, ClicksWithAndWithoutModifiers)
{
    click(centreOf(4));
    EXPECT_EQ(selection(), QList<qsizetype>{4});
    // Ctrl adds the item and also makes it the last selected one, the place from which a later
    // Shift click or arrow key starts.
    click(centreOf(9), Qt::ControlModifier);
    EXPECT_EQ(selection(), (QList<qsizetype>{4, 9}));
    EXPECT_EQ(contents.lastSelectedItemIndex(), 9);
    click(centreOf(4), Qt::ControlModifier); // deselects
    EXPECT_EQ(selection(), QList<qsizetype>{9});
    // Ctrl is tested before Shift.
    click(centreOf(1), Qt::ControlModifier | Qt::ShiftModifier);
    // Had Shift won, the click would have extended from the last selected item. Instead item 1 is
    // merely added to item 9.
    EXPECT_EQ(selection(), (QList<qsizetype>{1, 9}));

    selectOnly(7);
    // Extends backwards from the last selected item, 7, to the clicked one, and the clicked end
    // becomes the last selected.
    click(centreOf(2), Qt::ShiftModifier);
    EXPECT_EQ(selection(), range(2, 7));
    EXPECT_EQ(contents.lastSelectedItemIndex(), 2);
    // Pressed in the selection, an item becomes the last selected and the selection stays, so
    // that a drag takes it all; let go without a drag, the item is chosen alone.
    send(QEvent::MouseButtonPress, centreOf(5), Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(selection(), range(2, 7));
    EXPECT_EQ(contents.lastSelectedItemIndex(), 5);
    send(QEvent::MouseButtonRelease, centreOf(5), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(selection(), QList<qsizetype>{5});
    EXPECT_EQ(contents.lastSelectedItemIndex(), 5);

    selectOnly(7);
    click(centreOf(2), Qt::ShiftModifier);
    // With a modifier held, a click that misses the cells keeps the selection. The plain click
    // further down clears it.
    click(emptyPoint(), Qt::ShiftModifier);
    click(emptyPoint(), Qt::ControlModifier);
    EXPECT_EQ(selection(), range(2, 7));
    click(emptyPoint());
    EXPECT_TRUE(selection().isEmpty());
    click(centreOf(3), Qt::ShiftModifier); // no selection: selects the item alone
    EXPECT_EQ(selection(), QList<qsizetype>{3});

    // The layout items follow the selection.
    EXPECT_TRUE(grid->layoutItems().at(3)->selected());
    EXPECT_FALSE(grid->layoutItems().at(2)->selected());
}

TEST_F(GridViewTest, RightClickSelectsAndTheMenuShowsTheSharedActionsOverItemsOnly)
{
    QAction showInFiles(QStringLiteral("Show in Files"));
    // The document double hands out this one action, so the menu can hold a single entry. The test
    // then compares pointers, because the menu must show the shared action itself and not a copy.
    document.actions[309] = &showInFiles;
    QTest::mouseClick(grid, Qt::RightButton, Qt::NoModifier, centreOf(6));
    EXPECT_EQ(selection(), QList<qsizetype>{6});
    // The caller owns the returned menu. Over empty space the result is null, so callers must
    // check it.
    std::unique_ptr<QMenu> menu(grid->contextMenuForPoint(centreOf(6)));
    ASSERT_TRUE(menu);
    ASSERT_EQ(menu->actions().size(), 1); // the tags the menu does not have are left out
    EXPECT_EQ(menu->actions().first(), &showInFiles);
    EXPECT_EQ(grid->contextMenuForPoint(emptyPoint()), nullptr);
}

TEST_F(GridViewTest, DoubleClickOnAMissingItemAsksToRelocateIt)
{
    QTest::mouseDClick(grid, Qt::LeftButton, Qt::NoModifier, centreOf(8));
    EXPECT_EQ(grid->relocated, QList<qsizetype>{8});
    // Empty space has no item to relocate, so the list keeps its single entry.
    QTest::mouseDClick(grid, Qt::LeftButton, Qt::NoModifier, emptyPoint());
    EXPECT_EQ(grid->relocated, QList<qsizetype>{8});
}

TEST_F(GridViewTest, ArrowKeysMoveTheSelection)
{
    const qsizetype ipr = grid->itemsPerRow();
    const qsizetype n = contents.itemCount();
    ASSERT_GE(ipr, 3);
    struct Case {
        qsizetype from; // VTNotFound: nothing selected
        Qt::Key key;
        QList<qsizetype> expected;
    };
    // Moves are clamped, not wrapped. With three per row and 30 items, Up from 4 gives 1, Up from
    // 2 would give -1 and goes to 0, and Down from 28 would give 31 and goes to 29. With nothing
    // selected, the forward keys start at the first item and the backward keys at the last.
    const Case cases[] = {
        {ipr, Qt::Key_Up, {0}},
        {ipr - 1, Qt::Key_Up, {0}},
        {0, Qt::Key_Up, {0}},
        {ipr + 1, Qt::Key_Up, {1}},
        {0, Qt::Key_Left, {0}},
        {5, Qt::Key_Left, {4}},
        {5, Qt::Key_Right, {6}},
        {n - 1, Qt::Key_Right, {n - 1}},
        {n - 2, Qt::Key_Down, {n - 1}},
        {1, Qt::Key_Down, {1 + ipr}},
        {VTNotFound, Qt::Key_Right, {0}},
        {VTNotFound, Qt::Key_Down, {0}},
        {VTNotFound, Qt::Key_Left, {n - 1}},
        {VTNotFound, Qt::Key_Up, {n - 1}},
    };
    // The starting selection is set anew for every case, so no case depends on the one before.
    for (const Case &c : cases) {
        if (c.from == VTNotFound)
            contents.selectNone();
        else
            selectOnly(c.from);
        key(c.key);
        EXPECT_EQ(selection(), c.expected) << "from " << c.from << " key " << c.key;
    }
}

TEST_F(GridViewTest, ShiftArrowsExtendAndShrinkTheSelection)
{
    const qsizetype ipr = grid->itemsPerRow();
    const qsizetype n = contents.itemCount();
    // Item 4 is the fixed end of everything up to the next selectOnly(). The arrows move the other
    // end, which lastSelectedItemIndex() reports.
    selectOnly(4);
    key(Qt::Key_Right, Qt::ShiftModifier);
    key(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(selection(), range(4, 6));
    EXPECT_EQ(contents.lastSelectedItemIndex(), 6);
    key(Qt::Key_Left, Qt::ShiftModifier); // shrinks again
    EXPECT_EQ(selection(), range(4, 5));
    EXPECT_EQ(contents.lastSelectedItemIndex(), 5);
    key(Qt::Key_Down, Qt::ShiftModifier); // a row down: everything between
    // With three per row, Down goes from 5 to 8 and selects 4 to 8. Up then returns to 5 and drops
    // 6, 7 and 8.
    EXPECT_EQ(selection(), range(4, 5 + ipr));
    EXPECT_EQ(contents.lastSelectedItemIndex(), 5 + ipr);
    key(Qt::Key_Up, Qt::ShiftModifier); // and back up drops the row
    EXPECT_EQ(selection(), range(4, 5));

    selectOnly(n - 1);
    key(Qt::Key_Right, Qt::ShiftModifier); // at the end: nothing
    EXPECT_EQ(selection(), QList<qsizetype>{n - 1});
    contents.selectNone();
    key(Qt::Key_Right, Qt::ShiftModifier); // no selection: as Right
    EXPECT_EQ(selection(), QList<qsizetype>{0});
    // Shift+Up from ipr itself goes to 0, through the rest of the row.
    selectOnly(ipr);
    key(Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(selection(), range(0, ipr));
    EXPECT_EQ(contents.lastSelectedItemIndex(), 0);
}

// Select All leaves the last item as the last selected one, so arrows toward the end have
// nowhere to go and keep everything selected, while arrows back move from the last item.
TEST_F(GridViewTest, ArrowsAfterSelectAllStopAtTheEndAndMoveBackFromTheLastItem)
{
    const qsizetype ipr = grid->itemsPerRow();
    const qsizetype n = contents.itemCount();
    ASSERT_GE(ipr, 3);
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QList<qsizetype> expected;
        qsizetype expectedLast;
    };
    // With three per row and 30 items, Left leaves item 28 alone, while Shift+Left keeps 0 to 28.
    // Up leaves item 26 alone, and Shift+Up keeps 0 to 26, so the selection shrinks from its far
    // end.
    const Case cases[] = {
        {Qt::Key_Right, Qt::NoModifier, range(0, n - 1), n - 1},
        {Qt::Key_Down, Qt::NoModifier, range(0, n - 1), n - 1},
        {Qt::Key_Left, Qt::NoModifier, {n - 2}, n - 2},
        {Qt::Key_Up, Qt::NoModifier, {n - 1 - ipr}, n - 1 - ipr},
        {Qt::Key_Right, Qt::ShiftModifier, range(0, n - 1), n - 1},
        {Qt::Key_Down, Qt::ShiftModifier, range(0, n - 1), n - 1},
        {Qt::Key_Left, Qt::ShiftModifier, range(0, n - 2), n - 2},
        {Qt::Key_Up, Qt::ShiftModifier, range(0, n - 1 - ipr), n - 1 - ipr},
    };
    for (const Case &c : cases) {
        // The previous case may have shrunk the selection, so it is cleared and Select All is
        // pressed again through the keyboard. The assertions then stop the test if that starting
        // state is wrong, since the results below would mean nothing.
        contents.selectNone();
        key(Qt::Key_A, Qt::ControlModifier);
        ASSERT_EQ(selection(), range(0, n - 1));
        ASSERT_EQ(contents.lastSelectedItemIndex(), n - 1);
        key(c.key, c.modifiers);
        EXPECT_EQ(selection(), c.expected) << "key " << c.key << " modifiers " << c.modifiers.toInt();
        EXPECT_EQ(contents.lastSelectedItemIndex(), c.expectedLast) << "key " << c.key;
    }
}

TEST_F(GridViewTest, DeleteKeysRemoveTheSelectionUnlessReadOnlyAndOtherKeysDoNothing)
{
    selectOnly(3);
    grid->setReadOnly(true);
    key(Qt::Key_Delete);
    key(Qt::Key_Backspace);
    EXPECT_EQ(contents.itemCount(), 30);
    grid->setReadOnly(false);
    // A without Ctrl is not Select All, so the selection must still be item 3 alone.
    key(Qt::Key_A);
    key(Qt::Key_Space);
    EXPECT_EQ(contents.itemCount(), 30);
    EXPECT_EQ(selection(), QList<qsizetype>{3});
    // Fetched before the removal, because afterwards index 3 stands for the following item. From
    // then on the pointer serves just as a lookup key in this test and is not dereferenced.
    VTGridViewItem *gone = contents.itemAtIndex(3);
    key(Qt::Key_Backspace);
    EXPECT_EQ(contents.itemCount(), 29);
    EXPECT_EQ(grid->layoutItemForItem(gone), nullptr);
    // Nothing is selected by hand in between, so this also shows that an item is selected after
    // the first removal.
    key(Qt::Key_Delete);
    EXPECT_EQ(contents.itemCount(), 28);
    key(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(selection().size(), 28);
}

TEST_F(GridViewTest, RubberBandSelectsWhatItTouches)
{
    const QRectF first = grid->layoutItems().at(0)->externalLayoutRect();
    const QRectF second = grid->layoutItems().at(1)->externalLayoutRect();
    // Takes x from item 1 and y from item 0, which share a row, so a band from the left margin to
    // this point crosses both cells.
    const QPoint over01 = QPoint(int(second.center().x()), int(first.center().y()));
    // From empty space over items 0 and 1, released before the timer ever ran.
    band(emptyPoint(), over01);
    EXPECT_EQ(selection(), (QList<qsizetype>{0, 1}));
    EXPECT_FALSE(grid->inDragSelection());
    EXPECT_FALSE(grid->dragSelectionTimerActive());

    // With Shift the band toggles what it touches.
    selectOnly(1);
    // The true adds to the selection, giving 1 and 5. The band then switches 0 on and 1 off and
    // does not reach 5, which leaves 0 and 5.
    contents.addItemToSelection(5, true);
    band(emptyPoint(), over01, Qt::ShiftModifier);
    EXPECT_EQ(selection(), (QList<qsizetype>{0, 5}));

    // Started on a missing item it is a band as well.
    selectOnly(9);
    band(centreOf(0), over01);
    EXPECT_EQ(selection(), (QList<qsizetype>{0, 1}));

    // Touching nothing: the selection goes, or stays with Shift.
    const QPoint lowerMargin = emptyPoint() + QPoint(4, 30);
    // The band runs from (2, 40) to (6, 70), which stays inside the left margin and touches no
    // cell.
    band(emptyPoint(), lowerMargin, Qt::ShiftModifier);
    EXPECT_EQ(selection(), (QList<qsizetype>{0, 1}));
    band(emptyPoint(), lowerMargin);
    EXPECT_TRUE(selection().isEmpty());
}

TEST_F(GridViewTest, ARubberBandEndsWhenTheGridLosesFocus)
{
    const QPoint over0 = centreOf(0);
    send(QEvent::MouseButtonPress, emptyPoint(), Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, over0, Qt::NoButton, Qt::LeftButton);
    ASSERT_TRUE(grid->inDragSelection());
    EXPECT_TRUE(grid->dragSelectionTimerActive());
    // No release is sent in this test, so the focus event alone must stop the timer and settle the
    // selection.
    QFocusEvent focusOut(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(grid, &focusOut);
    EXPECT_FALSE(grid->inDragSelection());
    EXPECT_FALSE(grid->dragSelectionTimerActive());
    EXPECT_EQ(selection(), QList<qsizetype>{0}); // ended as a release
}

TEST_F(GridViewTest, ScrollingBringsTheItemAndItsMarginIntoView)
{
    QScrollBar *bar = area.verticalScrollBar();
    const qsizetype last = contents.itemCount() - 1;
    // Selected without scrolling, so the bar moves because of the explicit scrollToItem() call. A
    // selected item is shown with a margin around it.
    selectOnly(last);
    grid->scrollToItem(last);
    const QRectF cell = grid->layoutItems().at(last)->externalLayoutRect();
    // The margin's lower edge meets the viewport's bottom. If the cell and its margin ended at
    // 2000 and the viewport were 498 high, the bar would have to stand at 1502.
    EXPECT_EQ(bar->value(), int(cell.bottom() + VTGridView::SelectionScrollMargin) - area.viewport()->height());
    // Back up to a selected item: its top and margin at the top.
    selectOnly(1);
    grid->scrollToItem(1);
    EXPECT_EQ(bar->value(), int(grid->layoutItems().at(1)->externalLayoutRect().y()) - VTGridView::SelectionScrollMargin);
    // An unselected item in full view does not scroll.
    bar->setValue(40);
    contents.selectNone();
    const qsizetype visible = grid->itemsPerRow(); // second row, fully visible at 40
    // Guards the precondition: if the cell were partly hidden, scrolling would be right and the
    // check below would prove nothing.
    ASSERT_TRUE(grid->documentVisibleRect().contains(grid->layoutItems().at(visible)->externalLayoutRect()));
    grid->scrollToItem(visible);
    EXPECT_EQ(bar->value(), 40);

    // A window lower than a cell shows the cell's top rather than jumping to the grid's top.
    area.resize(600, 80);
    QApplication::processEvents();
    // Makes sure the viewport really is too low for a cell. Nothing is selected at this point, so
    // the expected position has no margin in it.
    ASSERT_LT(area.viewport()->height(), 100);
    grid->scrollToItem(last);
    EXPECT_EQ(bar->value(), int(grid->layoutItems().at(last)->externalLayoutRect().y()));
}

TEST_F(GridViewTest, AnArrivingThumbnailRedrawsTheGridOnce)
{
    ASSERT_TRUE(VTTest::waitUntil([&] { return grid->paints > 0; }));
    // Lets repaints left over from showing the window finish, so that the exact count at the end
    // belongs to the signal alone.
    QTest::qWait(50);
    const int before = grid->paints;
    VTGridViewItem *item = contents.itemAtIndex(2);
    emit item->thumbChanged();
    EXPECT_EQ(grid->paints, before); // not on the spot: the change may come from another thread
    EXPECT_TRUE(VTTest::waitUntil([&] { return grid->paints > before; }));
    // Leaves time for a surplus second paint to arrive. Without this wait the check for exactly
    // one more could pass too early.
    QTest::qWait(50);
    EXPECT_EQ(grid->paints, before + 1);
    EXPECT_TRUE(grid->layoutItems().at(2)->layerNeedsRedraw());
}

TEST_F(GridViewTest, ImportSelectsTheNewItemsAndAnIndexPastTheEndAppends)
{
    // The index lies far past the 30 items, so the two new ones land at 30 and 31.
    grid->import(missingFiles(2), 1000);
    EXPECT_EQ(contents.itemCount(), 32);
    EXPECT_EQ(selection(), (QList<qsizetype>{30, 31}));
    EXPECT_EQ(contents.lastSelectedItemIndex(), 31);
    EXPECT_FALSE(grid->importing());
    // Importing replaces the selection: 30 and 31 are no longer selected, and just the new item at
    // 2 is.
    grid->import(missingFiles(1), 2);
    EXPECT_EQ(selection(), QList<qsizetype>{2});
    EXPECT_EQ(grid->layoutItems().size(), 33);
}

TEST_F(GridViewTest, AClickOnAnEmptyGridRunsTheEmptyClickBlock)
{
    contents.removeAllItems();
    int runs = 0;
    // Adds one when the block is handed this very grid and zero otherwise, so a wrong argument
    // fails the count as well.
    grid->setEmptyClickBlock([&](VTGridView *g) { runs += g == grid; });
    click(QPoint(50, 50));
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(grid->accessibleName(), QStringLiteral("Thumbnails"));
}

// Writes pictures to look at. The test fails when saving fails, and it does not compare the
// pictures with anything.
TEST_F(GridViewTest, Screenshots)
{
    contents.addItemsToSelection(VTIndexSet{1, 2, 7}, false);
    QApplication::processEvents();
    EXPECT_TRUE(area.grab().save(widgetChecksPath(QStringLiteral("grid-selection.png"))));
    send(QEvent::MouseButtonPress, emptyPoint(), Qt::LeftButton, Qt::LeftButton);
    // The button stays down while the picture is taken, so the band is still on screen. It spans
    // the first two columns of the first two rows, and the release at the end finishes it.
    send(QEvent::MouseMove, centreOf(grid->itemsPerRow() + 1), Qt::NoButton, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(area.grab().save(widgetChecksPath(QStringLiteral("grid-rubber-band.png"))));
    send(QEvent::MouseButtonRelease, centreOf(grid->itemsPerRow() + 1), Qt::LeftButton, Qt::NoButton);
}

TEST_F(GridViewTest, WhileADragHoversItemsSlideToTheirCellsFromPicturesOfTheVisibleOnes)
{
    VTGridViewLayoutItem *first = grid->layoutItems().at(0);
    VTGridViewLayoutItem *lastItem = grid->layoutItems().last();
    const QPointF oldOrigin = first->pictureRectInView().topLeft();
    grid->setInDrag(true);
    EXPECT_TRUE(grid->dragAnimationRunning());
    // Read straight after the start, while the fade has hardly begun. Anything slow placed before
    // this line could let it pass one half.
    EXPECT_LT(grid->dragPictureOpacity(), 0.5); // fading in
    // A gap opens before item 0: every item moves one cell on, starting from where it was.
    grid->setInsertionPoint({0, 0});
    grid->setCellLayoutNeedsRecalculating();
    // Computes the new cells at once, so the new origin can be read before any painting.
    grid->calculateImagePositions();
    const QPointF newOrigin = first->pictureRectInView().topLeft();
    // If the gap had moved nothing, both distances in the next check would be zero and it could
    // not tell a slide from a standstill.
    ASSERT_NE(newOrigin, oldOrigin);
    // The picture must still be nearer its old place. For a cell that moves 200 to the right, it
    // may have travelled less than 100.
    EXPECT_LT((grid->dragPictureOrigin(first) - oldOrigin).manhattanLength(),
              (newOrigin - oldOrigin).manhattanLength() / 2);
    // Paints synchronously, and this is when pictures of the visible items are made. The last item
    // lies below the viewport and gets none.
    grid->repaint();
    EXPECT_FALSE(first->layerPicture().isNull());
    EXPECT_TRUE(lastItem->layerPicture().isNull()); // out of sight: no picture kept
    ASSERT_TRUE(VTTest::waitUntil([&] { return !grid->dragAnimationRunning(); }));
    EXPECT_EQ(grid->dragPictureOrigin(first), newOrigin);
    EXPECT_EQ(grid->dragPictureOpacity(), 1.0);

    // A default insertion point closes the gap again before the drag ends.
    grid->setInsertionPoint({});
    grid->setInDrag(false);
    EXPECT_TRUE(grid->dragAnimationRunning()); // fading out
    ASSERT_TRUE(VTTest::waitUntil([&] { return !grid->dragAnimationRunning(); }));
    // Handles events still pending when the fade ends. Afterwards the layer must be hidden and its
    // picture released, so no pictures are held outside a drag.
    QApplication::processEvents();
    EXPECT_TRUE(first->layerHidden());
    EXPECT_TRUE(first->layerPicture().isNull());
}
