/*
 * Sends synthetic drag events to a small window and checks when the drag overlay shows, what a
 * drop adds to the item contents and how read-only mode switches it off. The fixture puts a
 * focused field and a covered widget in the window, lays the overlay over them and logs scroll
 * requests, while its enter, dropOn and leave helpers each deliver one event to a chosen widget.
 * enter has to come before dropOn, because the drop reuses the drag data that enter stored. The
 * tint is checked on its own against two palettes, without a window.
 */
#include "browser/VTDragOverlayView.h"
#include "browser/VTGridViewItem.h"
#include "browser/VTItemViewContents.h"
#include "browser/BrowserDropFixtures.h"
#include "browser/ItemViewDocumentDouble.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDragEnterEvent>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

namespace {

TEST(DragOverlayTint, DarkPalettesGetTheDarkTint)
{
    struct Case {
        const char *name;
        QColor window;
        QColor text;
        QColor tint;
    };
    // Dark text on a light window expects grey 0xEA, and light text on a dark window expects grey
    // 0x11.
    const Case cases[] = {
        {"light", QColor(239, 239, 239), Qt::black, QColor(0xEA, 0xEA, 0xEA)},
        {"dark", QColor(40, 40, 40), QColor(230, 230, 230), QColor(0x11, 0x11, 0x11)},
    };
    for (const Case &c : cases) {
        QPalette palette;
        palette.setColor(QPalette::Window, c.window);
        palette.setColor(QPalette::WindowText, c.text);
        const QColor tint = VTDragOverlayView::overlayBackgroundColor(palette);
        // rgb() reports the colour as opaque, so the opacity needs a check of its own. QColor
        // stores alpha as an integer, so 0.9 does not come back exactly and gets a tolerance.
        EXPECT_EQ(tint.rgb(), c.tint.rgb()) << c.name;
        EXPECT_NEAR(tint.alphaF(), 0.9, 0.005) << c.name;
    }
}

// A panel area with a widget the overlay covers (standing in for the preview or the list) and a
// field that has the focus.
class DragOverlayTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto *layout = new QVBoxLayout(&area);
        layout->addWidget(field);
        layout->addWidget(covered);
        covered->setMinimumSize(400, 300);
        // The overlay is a child of the area but is not added to the layout, so the layout gives
        // it no cell of its own. Its geometry is expected to be the whole area, field included.
        overlay = new VTDragOverlayView(&contents, &area);
        overlay->setDocument(&document);
        document.contents = &contents;
        overlay->coverWidget(covered);
        overlay->setShouldHandleFileImportDrags(true);
        // Logging each requested index lets a test check how often a scroll was asked for as well
        // as where to.
        contents.setScrollRequest([this](qsizetype index) { scrolls.append(index); });
        area.show();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test sends drags to
        // a window that never appeared.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
        field->setFocus();
    }

    // A drag entering `target`: whether it was taken.
    bool enter(QWidget *target, const QList<QUrl> &urls)
    {
        // The events hold just a pointer to the mime data, so the fixture owns it. It has to live
        // on after this call for dropOn, and the next enter replaces it.
        data = DropFolder::drag(urls);
        QDragEnterEvent event(QPoint(20, 20), Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(target, &event);
        return event.isAccepted();
    }
    bool dropOn(QWidget *target)
    {
        QDropEvent event(QPointF(20, 20), Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
        return event.isAccepted();
    }
    void leave(QWidget *target)
    {
        QDragLeaveEvent event;
        QApplication::sendEvent(target, &event);
    }

    QWidget area;
    // The initialisers of the field and the covered widget take the address of the area, so the
    // area must stay declared before them. As their parent it also deletes them.
    QLineEdit *field = new QLineEdit(&area);
    QWidget *covered = new QWidget(&area);
    VTItemViewContents contents;
    ItemViewDocumentDouble document;
    VTDragOverlayView *overlay = nullptr;
    DropFolder files;
    std::unique_ptr<QMimeData> data;
    QList<qsizetype> scrolls;
};

TEST_F(DragOverlayTest, StaysOutOfTheWayUntilAFileDragAndLeavesWithIt)
{
    EXPECT_TRUE(overlay->isHidden());
    EXPECT_EQ(overlay->geometry(), area.rect());

    // What is not taken passes to the covered widget and leaves the overlay hidden.
    EXPECT_FALSE(enter(covered, {files.textFile()}));
    EXPECT_TRUE(overlay->isHidden());

    // A widget added to the covered one later is covered too.
    auto *later = new QWidget(covered);
    ASSERT_TRUE(enter(later, {files.photo(QStringLiteral("a.jpg"))}));
    EXPECT_TRUE(overlay->isVisible());
    EXPECT_TRUE(overlay->inFileImportDrag());
    // The drag moves on to the raised overlay, then out of the window.
    leave(later);
    ASSERT_TRUE(enter(overlay, {files.photo(QStringLiteral("a.jpg"))}));
    // Lets anything queued by the leave run. The drag has come back in on the overlay by then, so
    // the overlay has to stay up.
    VTTest::spinEventLoopOnce();
    EXPECT_TRUE(overlay->isVisible());
    QImage shown = overlay->grab().toImage();
    EXPECT_EQ(shown.pixelColor(5, 5).rgb(), VTDragOverlayView::overlayBackgroundColor(overlay->palette()).rgb())
        << "the tint fills the area";
    leave(overlay);
    // Leaving the overlay itself must hide it at once. After leaving the covered widget, further
    // down, the check waits for one pass of the event loop.
    EXPECT_TRUE(overlay->isHidden());
    EXPECT_FALSE(overlay->inFileImportDrag());

    // A drag that leaves the covered widget for somewhere else ends there.
    ASSERT_TRUE(enter(covered, {files.photo(QStringLiteral("a.jpg"))}));
    leave(covered);
    VTTest::spinEventLoopOnce();
    EXPECT_TRUE(overlay->isHidden());
}

TEST_F(DragOverlayTest, ThreeImagesDroppedOnFiveAreAppendedAndTheFocusStays)
{
    contents.insertItems(VTFileReferences(5, nullptr), 0, false);
    const QList<QUrl> photos{files.photo(QStringLiteral("a.jpg")), files.photo(QStringLiteral("b.jpg")),
                             files.photo(QStringLiteral("c.jpg"))};
    ASSERT_TRUE(enter(covered, photos));
    ASSERT_TRUE(enter(overlay, photos));
    EXPECT_TRUE(dropOn(overlay));
    EXPECT_TRUE(overlay->isHidden());
    ASSERT_EQ(contents.itemCount(), 8);
    // The five existing items hold indexes 0 to 4, so the three photos take 5 to 7. The last
    // selected item is the first of the new ones, while the single scroll request names the final
    // one, 7.
    EXPECT_EQ(contents.selectedContentItems(), (QList<qsizetype>{5, 6, 7}));
    EXPECT_EQ(contents.lastSelectedItemIndex(), 5);
    EXPECT_EQ(scrolls, QList<qsizetype>{7});
    EXPECT_EQ(document.passthroughWarnings, QList<QList<QUrl>>{photos});
    EXPECT_TRUE(field->hasFocus());

    // A drop straight on the covered widget (the pointer never moved) is taken the same way.
    ASSERT_TRUE(enter(covered, {files.emptyFolder()}));
    // An accepted drop need not add anything: the empty folder is taken, yet the count stays at 8.
    EXPECT_TRUE(dropOn(covered));
    EXPECT_EQ(contents.itemCount(), 8);
    EXPECT_TRUE(overlay->isHidden());
    EXPECT_FALSE(overlay->inFileImportDrag());
}

TEST_F(DragOverlayTest, ReadOnlyHidesItAndWritableAgainLeavesItOff)
{
    ASSERT_TRUE(enter(covered, {files.photo(QStringLiteral("a.jpg"))}));
    // Turning read-only during a drag ends that drag and clears the import setting. While
    // read-only, the setter cannot switch the setting back on, and becoming writable does not
    // restore it, so the caller has to set it again.
    overlay->setReadOnly(true);
    EXPECT_TRUE(overlay->isHidden());
    EXPECT_FALSE(overlay->inFileImportDrag());
    EXPECT_FALSE(overlay->shouldHandleFileImportDrags());
    overlay->setShouldHandleFileImportDrags(true);
    EXPECT_FALSE(overlay->shouldHandleFileImportDrags());
    EXPECT_FALSE(enter(covered, {files.photo(QStringLiteral("a.jpg"))}));

    overlay->setReadOnly(false);
    EXPECT_FALSE(overlay->shouldHandleFileImportDrags());
    EXPECT_FALSE(enter(covered, {files.photo(QStringLiteral("a.jpg"))}));
    EXPECT_TRUE(overlay->isHidden());
    overlay->setShouldHandleFileImportDrags(true);
    EXPECT_TRUE(enter(covered, {files.photo(QStringLiteral("a.jpg"))}));
}

} // namespace
