/*
 * Drives a VTListView in a real, exposed window with synthetic drags, clicks and keys, and checks
 * it against the contents it shows. Changes run both ways: input on the list or its rows alters
 * the contents' items and selection, and changes made to the contents show up in the table, down
 * to hiding it when the last item goes. Scroll requests from the contents are passed on to the
 * list, so visibility can be tested after a selection or a tab. Rows get their views as they come
 * into sight, so a test scrolls to a distant row before asking for its view.
 */
#include "browser/VTGridViewItem.h"
#include "browser/VTItemMetadataView.h"
#include "browser/VTItemViewContents.h"
#include "browser/VTListView.h"
#include "browser/VTGridViewPasteboard.h"
#include "browser/VTListViewTableView.h"
#include "browser/BrowserDropFixtures.h"
#include "browser/ItemViewDocumentDouble.h"
#include "model/VTImageCache.h"
#include "platform/VTBundle.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QDragEnterEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QTextCursor>
#include <QToolButton>

#include <functional>

namespace {

using VTTest::widgetChecksPath;

// The list is a child of the window and is freed with it, so the fixture holds it by plain pointer
// and has no teardown.
class ListViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        list = new VTListView(&contents, &window);
        list->setDocument(&document);
        document.contents = &contents;
        document.visibleView = list;
        // The double reports a panel as visible for this one tag, so this replaces its default of
        // 405.
        document.visiblePanel = 404;
        contents.setScrollRequest([this](qsizetype index) { list->scrollToItem(index); });
        window.resize(700, 400);
        list->resize(700, 400);
        window.show();
        // Focus, clicks and visible rows depend on a window that is really on screen. A fatal
        // failure here makes the test body be skipped.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // Null references give items without a file, enough for tests about rows, selection and focus
    // that need no pictures.
    void addMissingItems(qsizetype count) { contents.insertItems(VTFileReferences(count, nullptr), 0, false); }

    // The drag events a file manager's drag of `urls` sends the list, copy offered.
    bool dragEnter(const QList<QUrl> &urls, Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction)
    {
        // Kept in the fixture because drop() sends the same data later; a drop therefore needs a
        // dragEnter() before it.
        dragData = DropFolder::drag(urls);
        QDragEnterEvent enter(QPoint(50, 50), offered, dragData.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(list, &enter);
        return enter.isAccepted();
    }
    bool drop(Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction)
    {
        QDropEvent event(QPointF(50, 50), offered, dragData.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(list, &event);
        return event.isAccepted();
    }

    // The result can be null for a row that has no view at the moment, so check it or scroll to
    // the row first.
    VTItemMetadataView *row(qsizetype index) const { return list->tableView()->viewForRow(index); }

    QWidget window;
    VTItemViewContents contents;
    ItemViewDocumentDouble document;
    VTListView *list = nullptr;
    DropFolder files;
    std::unique_ptr<QMimeData> dragData;
};

TEST_F(ListViewTest, EmptyListShowsTheDropPictureAndADropShowsAndFocusesTheRows)
{
    const QImage inactive = VTBundle::mainBundle()->imageForResource(QStringLiteral("drop-images-inactive"));
    const QImage active = VTBundle::mainBundle()->imageForResource(QStringLiteral("drop-images-active"));
    // Two null images compare equal, so without this the picture check below could pass with the
    // resource absent.
    ASSERT_FALSE(inactive.isNull());
    EXPECT_TRUE(list->tableView()->isHidden());
    EXPECT_EQ(list->emptyStateImage(), inactive);
    EXPECT_DOUBLE_EQ(list->emptyStateOpacity(), 0.85);
    list->grab().save(widgetChecksPath(QStringLiteral("list-empty.png")));

    // While the drag is over the list the picture changes to the active one and its opacity rises
    // from 0.85 to 1.
    ASSERT_TRUE(dragEnter({files.photo(QStringLiteral("a.jpg")), files.photo(QStringLiteral("b.jpg"))}));
    EXPECT_TRUE(list->inFileImportDrag());
    EXPECT_EQ(list->emptyStateImage(), active);
    EXPECT_DOUBLE_EQ(list->emptyStateOpacity(), 1.0);

    ASSERT_TRUE(drop());
    EXPECT_FALSE(list->inFileImportDrag());
    EXPECT_EQ(contents.itemCount(), 2);
    EXPECT_TRUE(list->tableView()->isVisible());
    // The table was hidden until now, so the drop has to both show it and hand it the focus.
    EXPECT_TRUE(list->tableView()->hasFocus());
    EXPECT_EQ(contents.selectedContentItems(), (QList<qsizetype>{0, 1}));
    EXPECT_EQ(contents.lastSelectedItemIndex(), 0);
    // One warning call covers the whole drop, not one for each of the two files.
    EXPECT_EQ(document.passthroughWarnings.size(), 1);
}

TEST_F(ListViewTest, ADropThatAddsNothingStillEndsTheDrag)
{
    // A folder is accepted unread; it holds no image, so the gallery stays empty, and the list
    // goes back to the inactive picture rather than keeping the active one.
    ASSERT_TRUE(dragEnter({files.emptyFolder()}));
    EXPECT_TRUE(list->inFileImportDrag());
    // The drop counts as accepted because the import answers whether it was given URLs, not
    // whether it found an image in them.
    EXPECT_TRUE(drop());
    EXPECT_FALSE(list->inFileImportDrag());
    EXPECT_DOUBLE_EQ(list->emptyStateOpacity(), 0.85);
    EXPECT_EQ(contents.itemCount(), 0);
    EXPECT_TRUE(list->tableView()->isHidden());
    // The double warns after an import that added items, and this one added none.
    EXPECT_TRUE(document.passthroughWarnings.isEmpty());
}

TEST_F(ListViewTest, ReadOnlyRefusesDropsAndLocksTheRows)
{
    addMissingItems(1);
    list->setReadOnly(true);
    EXPECT_FALSE(dragEnter({files.photo(QStringLiteral("a.jpg"))}));
    EXPECT_FALSE(list->inFileImportDrag());
    // Sent although the enter was refused, to show that the drop is turned down by itself as well;
    // the count stays at 1.
    drop();
    EXPECT_EQ(contents.itemCount(), 1);
    ASSERT_NE(row(0), nullptr);
    EXPECT_TRUE(row(0)->titleField()->isReadOnly());
    EXPECT_TRUE(row(0)->descriptionField()->isReadOnly());
    EXPECT_FALSE(row(0)->relocateButton()->isEnabled());

    // The lock has to come off an existing row again, and the list has to take drags once more.
    list->setReadOnly(false);
    EXPECT_FALSE(row(0)->titleField()->isReadOnly());
    EXPECT_TRUE(dragEnter({files.photo(QStringLiteral("a.jpg"))}));
}

TEST_F(ListViewTest, AClickOnTheEmptyListRunsTheBlockAndOneOnRowsDoesNot)
{
    int runs = 0;
    list->setEmptyClickBlock([&](VTListView *view) {
        EXPECT_EQ(view, list);
        ++runs;
    });
    // With no items the table is hidden, so the click lands on the list itself.
    QTest::mouseClick(list, Qt::LeftButton, Qt::NoModifier, QPoint(300, 200));
    EXPECT_EQ(runs, 1);
    addMissingItems(3);
    // The point lies near the right edge at a height that falls in the second row. The click
    // selects row 1 and the block's count stays at 1.
    QTest::mouseClick(list->tableView()->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(690, 150));
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(contents.selectedContentItems(), QList<qsizetype>{1});
}

TEST_F(ListViewTest, SelectionFollowsBothWaysAndTheHighestRowIsLastSelected)
{
    addMissingItems(8);
    int announcements = 0;
    QObject::connect(&contents, &VTItemViewContents::selectedContentItemsChanged, [&] { ++announcements; });

    // The range is a start and a length: 2 and 4 give rows 2, 3, 4 and 5.
    list->selectRows(VTIndexSet::range(2, 4), false);
    EXPECT_EQ(contents.selectedContentItems(), (QList<qsizetype>{2, 3, 4, 5}));
    EXPECT_EQ(contents.lastSelectedItemIndex(), 5);
    // Four rows selected together are announced once, so listeners do not see the steps in
    // between.
    EXPECT_EQ(announcements, 1);

    // Extending adds the proposed rows to those selected, still in index order.
    list->selectRows({0}, true);
    EXPECT_EQ(contents.selectedContentItems(), (QList<qsizetype>{0, 2, 3, 4, 5}));

    // Given out of order on purpose; the table's index set holds the same rows whatever the order.
    contents.setSelectedContentItems({6, 1});
    EXPECT_EQ(list->tableView()->selectedRows(), (VTIndexSet{1, 6}));

    // A row refused by the filter stays out.
    EXPECT_EQ(VTFilterProposedRows(VTIndexSet{1, 2, 3}, [](qsizetype row) { return row != 2; }), (VTIndexSet{1, 3}));
}

TEST_F(ListViewTest, ClickingIntoARowsTitleSelectsThatRowAloneAndScrollsItIntoView)
{
    addMissingItems(10);
    // Two other rows are selected first, so the result shows that the click replaces the selection
    // instead of adding to it.
    contents.setSelectedContentItems({0, 1});
    // Row 3 starts below the bottom edge; its title field still shows.
    ASSERT_FALSE(list->tableView()->isRowVisible(3));
    QLineEdit *title = row(3)->titleField();
    QTest::mouseClick(title, Qt::LeftButton, Qt::NoModifier, QPoint(5, title->height() / 2));
    EXPECT_TRUE(title->hasFocus());
    EXPECT_EQ(contents.selectedContentItems(), QList<qsizetype>{3});
    EXPECT_EQ(contents.lastSelectedItemIndex(), 3);
    EXPECT_TRUE(list->tableView()->isRowVisible(3));
}

TEST_F(ListViewTest, TabGoesThroughTheFieldsRowAfterRowAsTheListScrolls)
{
    addMissingItems(10);
    // The order within a row is title, description, link. Tab in the description must move on and
    // not type a tab character.
    row(0)->titleField()->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_TRUE(row(0)->descriptionField()->hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_TRUE(row(0)->linkField()->hasFocus());
    // From the last field of the last row in sight on into a row that had no view yet.
    list->scrollToItem(3);
    row(3)->linkField()->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // Moving the focus on from row 3 has to bring row 4 into being, scroll it into sight and
    // select it.
    ASSERT_NE(row(4), nullptr);
    EXPECT_TRUE(row(4)->titleField()->hasFocus());
    EXPECT_TRUE(list->tableView()->isRowVisible(4));
    EXPECT_EQ(contents.selectedContentItems(), QList<qsizetype>{4});
    // Going back lands on the last field of the row above, and the selection follows the focus
    // there too.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    EXPECT_TRUE(row(3)->linkField()->hasFocus());
    EXPECT_EQ(contents.selectedContentItems(), QList<qsizetype>{3});
}

// What Ctrl+V puts into a description is the plain text of the clipboard alone; what holds no
// text leaves the field as it was. An X clipboard that nobody owns offers no format at all, which
// Qt's own paste cannot take.
TEST_F(ListViewTest, ADescriptionTakesOnlyThePlainTextOfWhatIsPasted)
{
    // Each case fills the clipboard in its own way and names the text expected after "Harbour ";
    // an empty string means the field must stay unchanged.
    struct Case
    {
        const char *clipboard;
        std::function<void(QMimeData &)> fill;
        QString pasted;
    };
    const Case cases[] = {
        {"text of two lines", [](QMimeData &data) { data.setText(QStringLiteral("at dawn\nnets")); },
         QStringLiteral("at dawn\nnets")},
        // An editor offering Markdown first: the asterisks were typed, they stay.
        {"Markdown and its text",
         [](QMimeData &data) {
             data.setData(QStringLiteral("text/markdown"), "**Boats** & nets");
             data.setText(QStringLiteral("**Boats** & nets"));
         },
         QStringLiteral("**Boats** & nets")},
        {"HTML alone", [](QMimeData &data) { data.setHtml(QStringLiteral("<b>Nets</b>")); }, QString()},
        {"an image", [](QMimeData &data) { data.setImageData(QImage(8, 8, QImage::Format_RGB32)); }, QString()},
        {"bytes under this application's item formats",
         [](QMimeData &data) {
             data.setData(VTItemPropertiesMimeType, QByteArray("bplist00\xff\x01", 10));
             data.setData(VTGridViewIndexesMimeType, QByteArray(3, '\0'));
         },
         QString()},
        {"nothing at all", [](QMimeData &) {}, QString()},
    };
    addMissingItems(1);
    QPlainTextEdit *description = row(0)->descriptionField();
    for (const Case &test : cases) {
        SCOPED_TRACE(test.clipboard);
        // The clipboard takes ownership of the data, so it is allocated fresh for each case and
        // not deleted here.
        auto *data = new QMimeData;
        test.fill(*data);
        QGuiApplication::clipboard()->setMimeData(data);
        // Resets the field, so that text pasted by one case does not carry over into the next.
        description->setPlainText(QStringLiteral("Harbour "));
        QTest::mouseClick(description->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        ASSERT_TRUE(description->hasFocus());
        // The click near the top left corner puts the cursor close to the start of the text, while
        // the expected result has the paste at the end.
        description->moveCursor(QTextCursor::End);
        // Sent to the window and not to the field, so the key finds its way to the focused widget
        // as a real one does.
        QTest::keyClick(window.windowHandle(), Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(description->toPlainText().toStdString(), (QStringLiteral("Harbour ") + test.pasted).toStdString());
    }
    // The clipboard is shared by the whole process, so the last case's data must not reach later
    // tests.
    QGuiApplication::clipboard()->clear();
}

TEST_F(ListViewTest, RowsAreMadeOnlyForWhatShowsAndFollowTheirItemsAsTheyScroll)
{
    addMissingItems(500);
    // Distinct titles show whether a reused row view was really filled from its new item.
    for (qsizetype i = 0; i < 500; ++i)
        contents.itemAtIndex(i)->setTitle(QStringLiteral("Photo %1").arg(i));
    // Five views at most for 500 items: the number follows the height of the list, not the number
    // of items.
    const int madeAtFirst = list->tableView()->rowViewCount();
    EXPECT_LE(madeAtFirst, 5);

    // Rows 250 and 400 are too far apart to show together; the first of them is the one that must
    // come into view.
    list->scrollToItems(VTIndexSet{250, 400});
    EXPECT_TRUE(list->tableView()->isRowVisible(250));
    ASSERT_NE(row(250), nullptr);
    EXPECT_EQ(row(250)->titleField()->text(), QStringLiteral("Photo 250"));
    list->showMetadataForItems({499});
    ASSERT_NE(row(499), nullptr);
    EXPECT_EQ(row(499)->objectValue(), contents.itemAtIndex(499));
    // After jumps to 250 and 499 at most one view has been added, so the existing ones are handed
    // on from row to row.
    EXPECT_LE(list->tableView()->rowViewCount(), madeAtFirst + 1);
    list->grab().save(widgetChecksPath(QStringLiteral("list-rows.png")));
}

TEST_F(ListViewTest, RemovingEveryItemHidesTheRowsAndFocusesTheList)
{
    addMissingItems(3);
    // The focus starts in the table, which is about to be hidden. The list must take it over, or
    // keys would no longer reach it.
    list->tableView()->setFocus();
    contents.removeItems(VTIndexSet::range(0, 3), false);
    EXPECT_TRUE(list->tableView()->isHidden());
    EXPECT_TRUE(list->hasFocus());
}

TEST_F(ListViewTest, ARowSwapsToTheMissingPictureWhenItsFileGoes)
{
    const QUrl photo = files.photo(QStringLiteral("fading.jpg"), QColor(20, 160, 60));
    contents.insertItems({VTSecurityBookmark::withSecurityURL(photo)}, 0, false);
    ASSERT_NE(row(0), nullptr);
    QLabel *thumbnail = row(0)->imageView();
    ASSERT_NE(thumbnail, nullptr);
    // Reads the label afresh at each call, since its pixmap is replaced while the test waits.
    const auto shown = [thumbnail] { return thumbnail->pixmap().toImage(); };
    const QImage missing = VTImageCache::missingThumb();
    // The thumbnail arrives some time after the row. The photo's green is 160, so a centre above
    // 120 identifies it with room for losses in compression and scaling.
    ASSERT_TRUE(VTTest::waitUntil([&] { return !shown().isNull() && shown().pixelColor(shown().rect().center()).green() > 120; }));

    QFile::remove(photo.toLocalFile());
    contents.itemAtIndex(0)->imageURL(); // the item looks again, as the grid's refresh does
    EXPECT_EQ(contents.itemAtIndex(0)->fileStatus(), VTImageFileStatusMissing);
    // The change is applied on a later turn, on the GUI thread.
    const QImage expected =
        QPixmap::fromImage(missing.scaled(96, 96, Qt::KeepAspectRatio, Qt::SmoothTransformation)).toImage();
    // The expected picture is the missing thumb fitted into 96 by 96 and passed through a pixmap,
    // as the label's own is, so the two can be compared pixel by pixel.
    ASSERT_TRUE(VTTest::waitUntil([&] { return shown() == expected; }));
}

} // namespace

TEST_F(ListViewTest, AListLowerThanARowScrollsToTheRowsTop)
{
    addMissingItems(10);
    // At 40 pixels a row cannot fit, so scrolling has to choose which part of it to show.
    list->resize(700, 40);
    // Lets the resize reach the table's layout before its scroll position is used.
    QApplication::processEvents();
    list->scrollToItem(0);
    EXPECT_EQ(list->tableView()->verticalScrollBar()->value(), 0) << "the first row is not scrolled half away";
    list->scrollToItem(5);
    // Read before the list grows again, since the resize may move the scroll bar; a value above 0
    // shows that the scroll took place.
    const int fifth = list->tableView()->verticalScrollBar()->value();
    list->resize(700, 400);
    QApplication::processEvents();
    // With the row's top in view at the small height, enlarging the list uncovers the rest of row
    // 5 without another scroll.
    EXPECT_TRUE(list->tableView()->isRowVisible(5));
    EXPECT_GT(fifth, 0);
}
