/*
 * Checks the item list behind the grid view and the single items in it. The list tests start from
 * lettered items, select, move or remove some, and compare the order, the selection in the
 * sequence it was made, the last selected item and the scroll requests. Those states depend on
 * each other, so one call is often checked against several of them, and signals are checked for
 * announcing finished state. The item tests cover how rotations are stored and how file status and
 * size follow a bookmark.
 */
#include "browser/VTItemViewContents.h"
#include "model/VTSecurityBookmark.h"
#include "platform/VTArrayAdditions.h"
#include "platform/VTException.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>
#include <QUrl>

#include <functional>
#include <limits>
#include <vector>

namespace {

// An item list of `count` items without files, titled "A", "B", ... so that order shows, with
// the scroll requests written down.
struct Contents {
    // The scroll callback captures this and writes to the vector beside the list, so the fixture
    // has to stay where it was built.
    VTItemViewContents contents;
    std::vector<qsizetype> scrolls;

    explicit Contents(int count)
    {
        contents.insertItems(VTFileReferences(count, nullptr), 0, false);
        for (int i = 0; i < count; ++i)
            contents.itemAtIndex(i)->setTitle(QString(QChar('A' + i)));
        // Set after the filling, so the recorded requests come from the test's own calls.
        contents.setScrollRequest([this](qsizetype index) { scrolls.push_back(index); });
    }

    QString order() const
    {
        QString titles;
        for (VTGridViewItem *item : contents.contentItems())
            titles += item->title();
        return titles;
    }
};

} // namespace

TEST(ItemViewContents, RemovalLeavesOneItemSelectedWhileAnyRemain)
{
    struct Case {
        const char *name;
        QList<qsizetype> selected;
        VTIndexSet removed;
        QList<qsizetype> selectedAfter;
        qsizetype lastAfter;
    };
    // The item selected afterwards is the one at the first removed index, or the last remaining
    // one if that index is now past the end. Removing 4 of five leaves 3 as the last; removing 0
    // selects 0 although item 3 was selected before; removing 1 and 4 selects 1. With nothing
    // left, the selection is empty and the last index is VTNotFound.
    const std::vector<Case> cases{
        {"the last selected item of five", {4}, VTIndexSet{4}, {3}, 3},
        {"an item in front of the selection", {3}, VTIndexSet{0}, {0}, 0},
        {"a selected item and one behind it", {1, 3}, VTIndexSet{1, 4}, {1}, 1},
        {"every item", {2}, VTIndexSet::range(0, 5), {}, VTNotFound},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        Contents fixture(5);
        fixture.contents.addItemsToSelection(VTIndexSet(test.selected), false);
        fixture.contents.removeItems(test.removed, false);
        EXPECT_EQ(fixture.contents.selectedItemIndexes(), test.selectedAfter);
        EXPECT_EQ(fixture.contents.lastSelectedItemIndex(), test.lastAfter);
    }
}

TEST(ItemViewContents, MovesKeepOrderAndSelectTheMovedItems)
{
    Contents fixture(6);
    // The target 4 counts positions before the move, so B and C go in front of E and end up at 2
    // and 3.
    fixture.contents.moveItems(VTIndexSet{1, 2}, 4, false);
    EXPECT_EQ(fixture.order(), "ADBCEF");
    EXPECT_EQ(fixture.contents.selectedItemIndexes(), QList<qsizetype>({2, 3}));
    // The request names the last of the moved items here, whereas the inverse move below asks for
    // the first of them.
    EXPECT_EQ(fixture.scrolls, std::vector<qsizetype>({3}));

    // The inverse run move puts everything back and selects where the run went.
    fixture.scrolls.clear();
    // Takes the run that starts at 2, as long as the index set, and spreads it over the final
    // positions 1 and 2.
    fixture.contents.moveItems(2, VTIndexSet{1, 2}, false);
    EXPECT_EQ(fixture.order(), "ABCDEF");
    EXPECT_EQ(fixture.contents.selectedItemIndexes(), QList<qsizetype>({1, 2}));
    EXPECT_EQ(fixture.scrolls, std::vector<qsizetype>({1}));
}

TEST(ItemViewContents, SelectionKeepsItsOrderAndItsLastItem)
{
    Contents fixture(5);
    VTItemViewContents &contents = fixture.contents;
    // An index set is ordered, so writing 3 before 1 makes no difference: 1 is selected first and
    // 3 last.
    contents.addItemsToSelection(VTIndexSet{3, 1}, false);
    EXPECT_EQ(contents.lastSelectedItemIndex(), 3);
    // Passing true extends the selection, whereas false replaces it.
    contents.addItemToSelection(0, true);
    EXPECT_EQ(contents.selectedItemIndexes(), QList<qsizetype>({1, 3, 0}));
    // This is the position within the selection 1, 3, 0, not within the list.
    EXPECT_EQ(contents.indexOfSelectedItem(0), 2);
    EXPECT_EQ(contents.indexOfSelectedItem(4), VTNotFound);

    // An index already selected does not become the last selected one again.
    contents.addItemToSelection(3, true);
    EXPECT_EQ(contents.lastSelectedItemIndex(), 0);

    // The index to scroll to becomes the last selected item even when it is not selected.
    contents.removeItemsFromSelection(VTIndexSet{0}, 2);
    EXPECT_EQ(contents.selectedItemIndexes(), QList<qsizetype>({1, 3}));
    EXPECT_EQ(contents.lastSelectedItemIndex(), 2);
    EXPECT_EQ(fixture.scrolls, std::vector<qsizetype>({2}));

    contents.removeItemsFromSelection(VTIndexSet{1, 3});
    EXPECT_FALSE(contents.hasSelection());
    EXPECT_EQ(contents.lastSelectedItemIndex(), VTNotFound);

    // Out of range values are clamped to the five items: -4 becomes 0 and 9 becomes 4. This works
    // with nothing selected.
    contents.setLastSelectedItemIndex(-4);
    EXPECT_EQ(contents.lastSelectedItemIndex(), 0);
    contents.setLastSelectedItemIndex(9);
    EXPECT_EQ(contents.lastSelectedItemIndex(), 4);
}

// Selecting many items at once (Select All, the items an undo puts back) announces the new
// selection and the new last selected item once each, both already final when either is heard:
// every announcement revalidates the menus and redraws the grid.
TEST(ItemViewContents, SelectingManyItemsAnnouncesOnce)
{
    struct Case {
        const char *name;
        QList<qsizetype> before;
        std::function<void(VTItemViewContents &)> select;
        QList<qsizetype> after;
        qsizetype lastAfter;
        // Expected number of signals for the whole call, zero when it changes nothing.
        int selectionAnnouncements;
        int lastAnnouncements;
    };
    // Select All gives list order whatever was selected before. Adding to a selection leaves the
    // items already in it where they are and appends the rest: 3, 0 plus 0 to 3 gives 3, 0, 1, 2,
    // so the last one is 2 and not 3. The cast in the fourth case makes the call through the base
    // class.
    const std::vector<Case> cases{
        {"select all", {}, [](VTItemViewContents &c) { c.selectAllItems(); }, {0, 1, 2, 3, 4, 5}, 5, 1, 1},
        {"select all over a selection", {4, 1}, [](VTItemViewContents &c) { c.selectAllItems(); },
         {0, 1, 2, 3, 4, 5}, 5, 1, 1},
        {"select all when all are selected", {0, 1, 2, 3, 4, 5}, [](VTItemViewContents &c) { c.selectAllItems(); },
         {0, 1, 2, 3, 4, 5}, 5, 0, 0},
        {"items put back by the model, replacing the selection", {0},
         [](VTItemViewContents &c) { static_cast<VTItemList &>(c).addItemsToSelection(VTIndexSet{2, 3, 4}, false); },
         {2, 3, 4}, 4, 1, 1},
        {"added to a selection, some already in it", {3, 0},
         [](VTItemViewContents &c) { c.addItemsToSelection(VTIndexSet{0, 1, 2, 3}, true); }, {3, 0, 1, 2}, 2, 1, 1},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        Contents fixture(6);
        VTItemViewContents &contents = fixture.contents;
        // Added one at a time because an index set would sort them, and a case such as 4, 1 needs
        // that sequence.
        for (qsizetype index : test.before)
            contents.addItemToSelection(index, true);
        int selectionAnnouncements = 0;
        int lastAnnouncements = 0;
        // Runs inside both signal handlers, so whichever signal comes first must already find the
        // selection and its last item final.
        const auto expectFinal = [&] {
            EXPECT_EQ(contents.selectedItemIndexes(), test.after);
            EXPECT_EQ(contents.lastSelectedItemIndex(), test.lastAfter);
        };
        QObject::connect(&contents, &VTItemViewContents::selectedContentItemsChanged, [&] {
            ++selectionAnnouncements;
            expectFinal();
        });
        QObject::connect(&contents, &VTItemViewContents::lastSelectedItemIndexChanged, [&] {
            ++lastAnnouncements;
            expectFinal();
        });
        test.select(contents);
        // Repeated after the call for the case in which no signal is sent and the handlers never
        // run.
        expectFinal();
        EXPECT_EQ(selectionAnnouncements, test.selectionAnnouncements);
        EXPECT_EQ(lastAnnouncements, test.lastAnnouncements);
        // The per-item query has to agree with the selection list for unselected items too.
        for (qsizetype index = 0; index < 6; ++index)
            EXPECT_EQ(contents.itemIsSelected(index), test.after.contains(index)) << index;
    }
}

TEST(ItemViewContents, IndexesThatDoNotFitAreRefusedBeforeAnythingChanges)
{
    // With three items the calls fail for different reasons: two files for one index, an insertion
    // past the end, a removal at 3 when the last index is 2, a move to 4 when 3 is the end, and a
    // run of two starting at 2 where one item is left. The order is compared at the end because a
    // check made halfway would leave the list changed.
    Contents fixture(3);
    EXPECT_THROW(fixture.contents.insertItems(VTFileReferences(2, nullptr), VTIndexSet{1}, false), VTException);
    EXPECT_THROW(fixture.contents.insertItems(VTFileReferences(1, nullptr), VTIndexSet{5}, false), VTException);
    EXPECT_THROW(fixture.contents.removeItems(VTIndexSet{3}, false), VTException);
    EXPECT_THROW(fixture.contents.moveItems(VTIndexSet{0}, 4, false), VTException);
    EXPECT_THROW(fixture.contents.moveItems(2, VTIndexSet{0, 1}, false), VTException);
    EXPECT_EQ(fixture.order(), "ABC");
}

TEST(GridViewItem, RotationsWrapIntoOneTurn)
{
    // In constant time: a pasted or stored rotation may be any integer.
    const std::vector<std::pair<qint64, qint64>> cases{{-90, 270},
                                                       {450, 90},
                                                       {360, 0},
                                                       {-720, 0},
                                                       {180, 180},
                                                       {qint64(1) << 60, 136},
                                                       {-(qint64(1) << 60), 224},
                                                       {std::numeric_limits<qint64>::max(), 7},
                                                       {std::numeric_limits<qint64>::min(), 352}};
    // Stored values lie between 0 and 359. The remainder operator keeps the sign in C++, so -90
    // leaves -90 and needs 360 added to give 270. The smallest 64-bit value cannot be negated
    // without overflow, yet its remainder of -8 becomes 352 in the same way.
    VTGridViewItem item(nullptr);
    for (const auto &[given, stored] : cases) {
        item.setThumbRotation(given);
        item.setLargeRotation(given);
        EXPECT_EQ(item.thumbRotation(), stored) << given;
        EXPECT_EQ(item.largeRotation(), stored) << given;
    }
}

TEST(GridViewItem, FileStateFollowsTheBookmark)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString imagePath = dir.filePath("photo.png");
    // The pixels are left unset, since the tests below read nothing but the size.
    QImage(30, 20, QImage::Format_RGB32).save(imagePath);
    const QString textPath = dir.filePath("notes.txt");
    {
        // The enclosing braces end the file object's life, which flushes and closes the file
        // before an item looks at it.
        QFile text(textPath);
        ASSERT_TRUE(text.open(QIODevice::WriteOnly));
        text.write("not an image");
    }

    VTGridViewItem photo(VTSecurityBookmark::withSecurityURL(QUrl::fromLocalFile(imagePath)));
    EXPECT_EQ(photo.fileStatus(), VTImageFileStatusFound);
    EXPECT_EQ(photo.filePath(), imagePath);
    EXPECT_EQ(photo.nonZeroSourceSize(), QSizeF(30, 20));

    // A file with no readable size still gives layouts something to divide by.
    VTGridViewItem notes(VTSecurityBookmark::withSecurityURL(QUrl::fromLocalFile(textPath)));
    EXPECT_EQ(notes.nonZeroSourceSize(), QSizeF(100, 100));

    // An item without a bookmark counts as missing and has an empty URL, so callers can ask for
    // either without checking first.
    VTGridViewItem missing(nullptr);
    EXPECT_EQ(missing.fileStatus(), VTImageFileStatusMissing);
    EXPECT_TRUE(missing.imageURL().isEmpty());

    // A file that goes away is noticed the next time anyone looks.
    QFile::remove(imagePath);
    photo.refreshFile();
    EXPECT_EQ(photo.fileStatus(), VTImageFileStatusMissing);
}
