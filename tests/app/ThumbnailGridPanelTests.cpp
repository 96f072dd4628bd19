// The thumbnails panel in the application's window: the grid fills the panel, is the document's
// item view for it, follows the gallery's theme, and shows its strip under the pointer.
#include "AppTestSupport.h"
#include "app/document/VTAppDocument.h"
#include "app/commands/VTMenuBar.h"
#include "app/document/VTDocumentController.h"
#include "app/window/VTDocumentWindow.h"
#include "browser/VTGridViewItem.h"
#include "browser/VTGridViewLayoutItem.h"
#include "browser/VTItemViewContents.h"
#include "browser/VTThumbnailViewGridView.h"
#include "model/VTDocumentData.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace VTAppTest;

namespace {

class ThumbnailGridPanelTest : public ::testing::Test
{
protected:
    // The document controller is shared by the whole process, so a document left open would still
    // be there for the next test. Google Test runs this before the fixture's members are
    // destroyed, so the documents are discarded while the folder with their gallery file still
    // exists.
    void TearDown() override { VTDocumentController::shared().discardAllDocuments(); }

    QTemporaryDir folder;
    PhotoFolder photos;
};

// Works from the outside in: first the panel and the grid's link to the document, then the layout
// and the finished thumbs, then the strip and its menus. Each asserted step is a precondition of
// the next, hence the mix of ASSERT and EXPECT.
TEST_F(ThumbnailGridPanelTest, TheWindowShowsTheGalleryAsThumbnailsWithTheirStrip)
{
    const QUrl url = makeGalleryFile(folder.filePath("Gallery.vistrel"), photos,
                                     {"Dunes", "Harbour", "Forest", "Glacier", "Market", "Bridge"});
    VTAppDocument *document = VTDocumentController::shared().openDocument(url);
    ASSERT_TRUE(document);
    document->window()->resize(1200, 800);
    document->showDocumentPanel(VTDocumentPanelThumbnails);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(document->window()));

    auto *grid = qobject_cast<VTThumbnailViewGridView *>(document->itemViewForPanel(VTDocumentPanelThumbnails));
    ASSERT_TRUE(grid);
    EXPECT_TRUE(document->window()->panel(VTDocumentPanelThumbnails)->isAncestorOf(grid));
    EXPECT_EQ(grid->document(), document);
    EXPECT_EQ(grid->themeId(), document->documentData()->themeId());
    EXPECT_EQ(grid->themeThumbScaling(), document->documentData()->thumbnailScaling());
    ASSERT_TRUE(VTTest::waitUntil([document] { return document->visibleItemView() != nullptr; }, 5000));
    ASSERT_EQ(grid->layoutItems().size(), 6);

    // True for an empty grid as well, since the loop then finds no missing thumb. The assertion of
    // six layout items just above is what makes waiting for this meaningful.
    const auto thumbsMade = [grid] {
        for (VTGridViewLayoutItem *item : grid->layoutItems()) {
            if (item->gridViewItem()->thumb().isNull())
                return false;
        }
        return true;
    };
    ASSERT_TRUE(VTTest::waitUntil(thumbsMade, 20000));
    QTest::qWait(100);

    const QPointF at = grid->layoutItems().at(1)->externalLayoutRect().center();
    // The event is delivered inside sendEvent, so the strip can be checked on the very next line.
    // The position is the centre of the second item, which is why index 1 is expected below.
    QMouseEvent move(QEvent::MouseMove, at, grid->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(grid, &move);
    ASSERT_NE(grid->thumbControlView(), nullptr);
    EXPECT_EQ(grid->thumbControlView()->itemIndex(), 1);
    // Selects another item than the one under the pointer (2 against 1).
    document->itemViewContents()->addItemToSelection(2, false);
    QTest::qWait(50);

    // The strip's aspect-ratio menu is the main menu's submenu for thumbnails.
    QAction *aspects = document->actionForTag(1000);
    ASSERT_TRUE(aspects && aspects->menu());
    // Separators are skipped because they stand for no command. The comparison is exact in order
    // too: 351 has to come between 320 and 321.
    QList<int> tags;
    for (QAction *item : aspects->menu()->actions()) {
        if (!item->isSeparator())
            tags.append(item->data().toInt());
    }
    EXPECT_EQ(tags, (QList<int>{320, 351, 321, 322, 323, 324, 325, 326, 327, 328}));
    // Compares addresses: the grid must hand out the very menu object that hangs on the action,
    // not a copy with the same items.
    EXPECT_EQ(grid->itemCroppingMenuForThumbnails(true), aspects->menu());
    ASSERT_TRUE(document->actionForTag(1001) && document->actionForTag(1001)->menu());
    EXPECT_EQ(grid->itemCroppingMenuForThumbnails(false), document->actionForTag(1001)->menu());

    const QString checks = QStringLiteral(VISTREL_BUILD_DIR "/widget-checks");
    // Saving a pixmap does not create missing folders, so the path is made first; mkpath also
    // succeeds when it is already there.
    QDir().mkpath(checks);
    EXPECT_TRUE(document->window()->grab().save(checks + "/main-window-thumbnails.png"));
}

// One selected item is followed through the commands by its rotation: 301 takes it from 0 to 270,
// 307 brings it back to 0, and a last 301 from another panel must leave it at 0.
TEST_F(ThumbnailGridPanelTest, TheImageMenuRunsTheGridsCommandsWhileTheGridShows)
{
    const QUrl url = makeGalleryFile(folder.filePath("Gallery.vistrel"), photos, {"Dunes", "Harbour", "Forest"});
    VTAppDocument *document = VTDocumentController::shared().openDocument(url);
    ASSERT_TRUE(document);
    document->showDocumentPanel(VTDocumentPanelThumbnails);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(document->window()));
    auto *grid = qobject_cast<VTThumbnailViewGridView *>(document->itemViewForPanel(VTDocumentPanelThumbnails));
    ASSERT_TRUE(grid);
    ASSERT_TRUE(VTTest::waitUntil([document] { return document->visibleItemView() != nullptr; }, 5000));
    document->itemViewContents()->addItemToSelection(1, false);
    VTGridViewItem *item = document->itemViewContents()->itemAtIndex(1);

    for (int tag : {301, 302, 303, 306, 307})
        EXPECT_TRUE(document->validateItemWithTag(tag)) << tag;
    ASSERT_TRUE(document->actionForTag(301));
    VTMenuBar::perform(301, document);
    EXPECT_EQ(item->thumbRotation(), 270) << "a quarter turn clockwise";
    VTMenuBar::perform(306, document);
    EXPECT_TRUE(grid->inThumbCropping());
    EXPECT_FALSE(document->validateItemWithTag(303)) << "no large-image crop in thumbnail crop mode";
    // The menu follows the mode by itself, so that a shortcut of a disabled item does not fire.
    QApplication::processEvents();
    // Validation above answers at once from the current mode, but the action's enabled state is
    // brought up to date in a later turn of the event loop, hence the processEvents call before
    // this check.
    EXPECT_FALSE(document->actionForTag(303)->isEnabled());
    EXPECT_TRUE(document->actionForTag(306)->isEnabled());
    VTMenuBar::perform(307, document);
    EXPECT_EQ(item->thumbRotation(), 0);
    grid->exitCrop();

    // Another panel shows: the grid's commands are off and do nothing.
    document->showDocumentPanel(VTDocumentPanelList);
    // A null view would end this wait as well; what matters is that the grid is no longer the
    // visible one.
    ASSERT_TRUE(VTTest::waitUntil([document, grid] { return document->visibleItemView() != grid; }, 5000));
    EXPECT_FALSE(document->validateItemWithTag(301));
    VTMenuBar::perform(301, document);
    // Had the command run, the rotation would be 270 again as after the first 301.
    EXPECT_EQ(item->thumbRotation(), 0);
}

} // namespace
