/*
 * Tests the thumbnail grid on three levels: static rules for strip types, frames and cell sizes
 * with plain numbers, a live grid in a scroll area driven by synthetic mouse, key, wheel and drag
 * events, and pictures of single items probed pixel by pixel. The fixture joins one contents
 * object, a document double, an undo manager and a calculator to the grid. A typical test adds
 * photographs or missing files, shows the area and then acts. Thumbnails arrive through the event
 * loop, so tests that look at finished pictures wait for them first. The last test saves
 * screenshots.
 */
#include "browser/ItemViewDocumentDouble.h"
#include "browser/VTGridViewItem.h"
#include "browser/VTGridViewLayoutItem.h"
#include "browser/VTImageButton.h"
#include "browser/VTInfoBubbleView.h"
#include "browser/VTItemViewContents.h"
#include "browser/VTLargeImageCroppingDrawView.h"
#include "browser/VTThumbnailView.h"
#include "browser/VTThumbnailViewGridView.h"
#include "model/ImageFixtures.h"
#include "model/VTCellPainting.h"
#include "model/VTImageCache.h"
#include "model/VTSecurityBookmark.h"
#include "platform/VTNotificationCenter.h"
#include "platform/VTUndoManager.h"
#include "themehost/contract/VTScaleAndTrimCalculator.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QDragEnterEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QVBoxLayout>

namespace {

QString widgetChecksPath(const QString &name)
{
    QDir dir(QStringLiteral(VISTREL_TEST_BINARY_DIR "/../widget-checks"));
    // Creates the directory itself when it is absent, since saving a picture does not create the
    // folders of its path.
    dir.mkpath(QStringLiteral("."));
    return dir.filePath(name);
}

// The placeholder photographs the application carries: real JPEG files of 800 x 600.
QStringList photos()
{
    QStringList paths;
    for (const char *name : {"desert", "lake", "sea", "sky", "submerged", "trees", "yosemite"})
        paths << QStringLiteral(VISTREL_TEST_BINARY_DIR "/../share/vistrel/Resources/%1.jpg").arg(QLatin1String(name));
    return paths;
}

std::shared_ptr<VTSecurityBookmark> bookmarkOf(const QString &path)
{
    return VTSecurityBookmark::withSecurityURL(QUrl::fromLocalFile(path));
}

// Records the commands the strips send; the zoom writes the item and registers an undo step, as
// the real command does.
class RecordingGrid : public VTThumbnailViewGridView
{
public:
    using VTThumbnailViewGridView::VTThumbnailViewGridView;
    QList<double> scales;
    int finished = 0;
    VTUndoManager *undo = nullptr;

    void scaleThumbAtIndex(qsizetype index, double value) override
    {
        scales.append(value);
        VTGridViewItem *item = itemViewContents()->itemAtIndex(index);
        // Read before the write below, because the undo step has to bring back the old zoom.
        // Without an undo manager the value is still recorded and written.
        const double before = item->thumbZoom();
        item->setThumbZoom(value);
        if (undo)
            undo->registerUndo(item, [item, before] { item->setThumbZoom(before); });
    }
    // The base class is not called, so counting is all that happens when a scale ends.
    void thumbScaleFinishedChanging(VTSliderCell *) override { ++finished; }
    QList<bool> rotations; // clockwise or not
    // Records the direction without turning the item, so tests of the rotate button look at the
    // clicks alone.
    void rotateThumbWithIndex(qsizetype, bool clockwise) override { rotations.append(clockwise); }
};

// A calculator that trims every thumbnail to 3:2 landscape.
class ThreeByTwo : public VTScaleAndTrimCalculator
{
public:
    // Both flags are set, so thumbnails and large images alike take their shape from the two
    // methods below, which ignore the size of the source.
    Operations scaleAndTrimOperations() const override { return ThumbnailTrimAspectRatio | ImageTrimAspectRatio; }
    QSizeF thumbnailTrimAspectRatioForThumbnailWithSourceSize(const QSizeF &, qint64) const override
    {
        return QSizeF(3, 2);
    }
    QSizeF imageTrimAspectRatioForImageWithSourceSize(const QSizeF &, qint64) const override { return QSizeF(3, 2); }
};

class ThumbnailGridTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        area.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        area.setWidgetResizable(false);
        area.setFrameShape(QFrame::NoFrame);
        grid = new RecordingGrid(&contents);
        grid->undo = &undo;
        // The lambda ignores the id and copies the theme field as it is at the time of the call. A
        // test that edits theme therefore sets a different id afterwards, so that the grid takes
        // the new values.
        grid->setThemeLookup([this](const QString &) { return std::optional<VTThumbnailGridTheme>(theme); });
        grid->setThemeId(QStringLiteral("test.theme"));
        grid->setDocument(&document);
        document.contents = &contents;
        document.undo = &undo;
        // Wheel scrolling depends on this: while the document names another view or none, the grid
        // holds the scroll bar still.
        document.visibleView = grid;
        document.calculator = &calculator;
        area.setWidget(grid);
        area.resize(900, 700);
    }
    // Runs before the members are destroyed and blocks until the global pool is idle, so no task
    // that a test started there outlives the objects it may use.
    void TearDown() override { QThreadPool::globalInstance()->waitForDone(); }

    // An ASSERT inside a helper returns from the helper alone, so after a failed exposure the
    // calling test still runs on. Pending events are handled at the end, before a test asks for
    // cells.
    void show()
    {
        area.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
        QApplication::processEvents();
    }
    void addPhotos(int count)
    {
        VTFileReferences references;
        const QStringList all = photos();
        // There are seven photographs, so index 7 starts again with the first: twelve items are
        // all seven followed by the first five once more.
        for (int i = 0; i < count; ++i)
            references.append(bookmarkOf(all.at(i % all.size())));
        contents.insertItems(references, contents.itemCount(), false);
    }
    // A null reference makes an item without a file, which the grid treats as missing: strip type
    // 0 and the missing picture in place of a thumbnail.
    void addMissing(int count) { contents.insertItems(VTFileReferences(count, nullptr), contents.itemCount(), false); }
    void waitForThumbs()
    {
        // Asks every item once at the start. The poll below stops at the first null thumbnail, so
        // by itself it would not reach the later items until the earlier ones had arrived.
        for (qsizetype i = 0; i < contents.itemCount(); ++i)
            contents.itemAtIndex(i)->thumb();
        ASSERT_TRUE(VTTest::waitUntil([this] {
            for (qsizetype i = 0; i < contents.itemCount(); ++i) {
                if (contents.itemAtIndex(i)->thumb().isNull())
                    return false;
            }
            return true;
        }));
        QApplication::processEvents();
    }
    // The whole cell in the grid's coordinates. The internalLayoutRect of the same item is the
    // picture's part of it, measured from the cell's own corner.
    QRectF cell(qsizetype index) const { return grid->layoutItems().at(index)->externalLayoutRect(); }
    // Sends the move straight to the grid and returns when it has been handled, so hover tests
    // depend neither on the real pointer nor on a strip that lies on top.
    void moveTo(QPointF point)
    {
        QMouseEvent move(QEvent::MouseMove, point, grid->mapToGlobal(point), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(grid, &move);
    }
    // Draws one item as the grid draws it into a picture of its picture rectangle, y-up.
    QImage drawnItem(qsizetype index, bool selected, bool cropping, bool asThumb = true)
    {
        VTGridViewLayoutItem *item = grid->layoutItems().at(index);
        const QSizeF size = item->internalLayoutRect().size();
        QImage image(size.toSize(), QImage::Format_ARGB32_Premultiplied);
        // Starts transparent, so an alpha of 0 in a probe means that nothing was painted there.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setWorldTransform(VTCellToPainterTransform(size.height()), true);
        grid->drawItem(item, painter, asThumb, selected, size, cropping);
        // Ended by hand, because the painter is destroyed only after the return value is made and
        // would until then still be active on the image.
        painter.end();
        return image;
    }

    // Asks for thumbnails and large images with a display size of 250 x 250, the smallest that
    // cells take over from a theme. The pixel positions in the drawing tests rest on this 250.
    VTThumbnailGridTheme theme{true, true, QSizeF(250, 250), QSizeF(800, 800), false};
    VTItemViewContents contents;
    ItemViewDocumentDouble document;
    VTUndoManager undo;
    ThreeByTwo calculator;
    // Declared after the objects the grid points to, so it is destroyed before them. The grid goes
    // with it, as setWidget hands over ownership; deleting the grid separately would need care for
    // that.
    QScrollArea area;
    RecordingGrid *grid = nullptr;
};

// ---- The pure parts: types, places and sizes

TEST(ThumbnailGridRulesTest, TheStripTypeComesFromTheModeThenTheItemThenTheTheme)
{
    struct Case {
        bool thumbCrop, imageCrop;
        int thumbScaling, imageScaling;
        bool readOnly, missing, thumbnails, largeCropping;
        int type;
    };
    // The columns follow the arguments of controlViewType, with the expected type last. The crop
    // rows cross the two scalings to show which one decides: thumbnail cropping gives 6 or 8 by
    // the thumbnail scaling, image cropping 7 or 9 by the image scaling, and in each row the other
    // scaling has the opposite value.
    const Case cases[] = {
        {false, false, 0, 0, false, false, true, true, 1},
        {false, false, 1, 0, false, false, true, true, 2},
        {false, false, 0, 0, false, false, true, false, 3},
        {false, false, 1, 1, false, false, true, false, 4},
        {false, false, 0, 0, false, false, false, true, 5},
        {false, false, 0, 0, true, false, true, true, 0},
        {false, false, 0, 0, false, true, true, true, 0},
        {false, false, 0, 0, true, false, false, true, 0}, // read-only before the theme
        {true, false, 0, 1, true, true, false, false, 6},  // crop modes look at nothing else
        {true, false, 1, 0, true, true, true, true, 8},
        {false, true, 1, 0, true, true, true, true, 7},
        {false, true, 0, 1, false, false, true, true, 9},
        {false, false, 5, 0, false, false, true, true, 1}, // any scaling but 1 pads
    };
    for (const Case &c : cases)
        EXPECT_EQ(VTThumbnailViewGridView::controlViewType(c.thumbCrop, c.imageCrop, c.thumbScaling, c.imageScaling,
                                                           c.readOnly, c.missing, c.thumbnails, c.largeCropping),
                  c.type);
}

TEST(ThumbnailGridRulesTest, AStripGoesSevenBelowItsCellOrSevenAboveWhenThatDoesNotFit)
{
    const QSizeF strip(252, 30);
    const QRectF bounds(0, 0, 800, 600);
    // The cell spans 10 to 260 both ways. A strip 252 wide centred on 135 starts at 9, and its top
    // is 260 + 7 = 267.
    EXPECT_EQ(VTThumbnailViewGridView::thumbnailControlViewFrame(strip, QRectF(10, 10, 250, 250), bounds),
              QRectF(9, 267, 252, 30));
    // This cell ends at 570, so a strip below it would reach from 577 to 607, past the bounds at
    // 600. Above the cell it starts at 320 - 7 - 30 = 283.
    EXPECT_EQ(VTThumbnailViewGridView::thumbnailControlViewFrame(strip, QRectF(10, 320, 250, 250), bounds),
              QRectF(9, 283, 252, 30));
}

TEST(ThumbnailGridRulesTest, TheLargeCropCellFillsTheVisibleAreaAboveItsStrip)
{
    // Padded: a square of the smaller side, centred, 7 below the visible top.
    const QRectF square = VTThumbnailViewGridView::largeCropCellRect(QRectF(0, 0, 800, 600), 30, QSizeF());
    // The height decides: 600 less 30 for the strip and three gaps of 7, above the cell, between
    // cell and strip, and below the strip, leaves 549.
    EXPECT_DOUBLE_EQ(square.width(), 549);
    EXPECT_DOUBLE_EQ(square.height(), 549);
    EXPECT_DOUBLE_EQ(square.top(), 7);
    // A square of 549 centred in 800 would start at 125.5, so the tolerance leaves room for a left
    // edge on a whole number.
    EXPECT_NEAR(square.center().x(), 400, 0.5);
    // Scrolled down, it moves with the visible area.
    EXPECT_DOUBLE_EQ(VTThumbnailViewGridView::largeCropCellRect(QRectF(0, 1000, 800, 600), 30, QSizeF()).top(), 1007);
    // Trimmed: the theme's shape fitted into the area: 786 wide (800 - 14), 524 high.
    const QRectF trimmed = VTThumbnailViewGridView::largeCropCellRect(QRectF(0, 0, 800, 600), 30, QSizeF(3, 2));
    // The height of 524 stays below the 549 points that are free above the strip, so here the
    // width sets the size.
    EXPECT_NEAR(trimmed.width(), 786, 0.5);
    EXPECT_NEAR(trimmed.height(), 524, 0.5);
    EXPECT_NEAR(trimmed.left(), 7, 0.5);
}

TEST(ThumbnailGridRulesTest, CellsAreTheThemesThumbnailsWhenBothSidesReach250)
{
    const auto themeWith = [](QSizeF display, bool thumbnails) {
        return std::optional<VTThumbnailGridTheme>(VTThumbnailGridTheme{thumbnails, true, display, QSizeF(), false});
    };
    // One side short of 250 is enough to lose the theme's size: the cell becomes 250 x 250 and
    // does not keep the 300.
    EXPECT_EQ(VTThumbnailViewGridView::cellSizeForTheme(themeWith(QSizeF(300, 200), true)), QSizeF(250, 250));
    EXPECT_EQ(VTThumbnailViewGridView::cellSizeForTheme(themeWith(QSizeF(320, 260), true)), QSizeF(320, 260));
    // A theme without thumbnails gives the same default as no theme at all, however large its
    // display size is.
    EXPECT_EQ(VTThumbnailViewGridView::cellSizeForTheme(themeWith(QSizeF(320, 260), false)), QSizeF(250, 250));
    EXPECT_EQ(VTThumbnailViewGridView::cellSizeForTheme(std::nullopt), QSizeF(250, 250));
}

TEST(ThumbnailGridRulesTest, TheCropModesDimWithTheirOwnGreys)
{
    EXPECT_EQ(VTThumbnailViewGridView::croppingOverlayColor(true).name(), QStringLiteral("#111111"));
    EXPECT_EQ(VTThumbnailViewGridView::croppingOverlayColor(false).name(), QStringLiteral("#eaeaea"));
    // name() leaves the alpha out, so the opacity needs a check of its own, with a tolerance
    // because colour channels have limited precision.
    EXPECT_NEAR(VTThumbnailViewGridView::croppingOverlayColor(false).alphaF(), 0.9, 0.01);
}

// ---- The grid

TEST_F(ThumbnailGridTest, TheLayoutTakesTheThemesCellsAndTheLargeCropCellItsStrip)
{
    theme.thumbnailDisplaySize = QSizeF(320, 260);
    grid->setThemeId(QStringLiteral("other.theme"));
    addPhotos(3);
    show();
    EXPECT_EQ(cell(0).size(), QSizeF(320, 320)) << "square cells of the display size's width";

    // The same 800 x 600 as in the static rule above, so the live crop cell must come out at 549
    // again, this time with the height of a real strip.
    area.resize(800, 600);
    QApplication::processEvents();
    contents.addItemToSelection(0, false);
    grid->cropImageWithIndex(0);
    ASSERT_TRUE(grid->inImageCropping());
    ASSERT_NE(grid->largeImageControlView(), nullptr);
    EXPECT_EQ(grid->largeImageControlView()->height(), 30);
    const QRectF crop = grid->largeCropCellRect();
    EXPECT_DOUBLE_EQ(crop.width(), 549);
    EXPECT_DOUBLE_EQ(crop.top(), grid->documentVisibleRect().top() + 7);
    // The large strip sits 7 above the visible bottom, on the crop view.
    const QRect strip = grid->largeImageControlView()->geometry();
    // QRect::bottom() is top + height - 1, so one is added to get the edge itself, which lies at
    // 593.
    EXPECT_EQ(strip.bottom() + 1, 600 - 7);
    EXPECT_EQ(grid->controlViewTypeForItemIndex(0), 7);
    // The pointer reaches the grid through the crop view, and the strip above it.
    EXPECT_EQ(area.viewport()->childAt(area.viewport()->rect().center()), grid);
    // One of the strip's own controls may lie at its centre, so the expected widget is looked up
    // inside the strip instead of being taken for the strip itself.
    EXPECT_EQ(area.viewport()->childAt(strip.center()), grid->largeImageControlView()->childAt(
                                                            grid->largeImageControlView()->mapFrom(area.viewport(), strip.center())));
}

TEST_F(ThumbnailGridTest, StripsFollowTheGridsStateAndFitUnderTheLastRow)
{
    area.resize(900, 280);
    addPhotos(2);
    addMissing(1);
    show();
    EXPECT_EQ(grid->controlViewTypeForItemIndex(0), 1);
    // Item 2 is the one added without a file. It stays at type 0 through the theme changes below
    // too, because a missing file is looked at before the theme.
    EXPECT_EQ(grid->controlViewTypeForItemIndex(2), 0) << "a missing file";
    grid->setThemeThumbScaling(VTScalingModeScaleAndTrim);
    EXPECT_EQ(grid->controlViewTypeForItemIndex(0), 2);
    grid->setThemeThumbScaling(VTScalingModeScaleAndPad);
    theme.requiresImages = false;
    grid->setThemeId(QStringLiteral("no.large.images"));
    EXPECT_EQ(grid->controlViewTypeForItemIndex(0), 3);
    theme.requiresThumbnails = false;
    grid->setThemeId(QStringLiteral("no.thumbnails"));
    // In the table of types the 5 came with large images on. Here they are off as well and the
    // type is still 5, so without thumbnails that setting no longer matters.
    EXPECT_EQ(grid->controlViewTypeForItemIndex(0), 5);
    EXPECT_EQ(grid->controlViewTypeForItemIndex(2), 0);
    grid->setReadOnly(true);
    EXPECT_EQ(grid->controlViewTypeForItemIndex(0), 0);

    // Under the last row there are 42 points (margin and bottom space): its strips fit below.
    const QRectF frame = grid->thumbnailControlViewFrameForItemIndex(2);
    // The gap of 7 and the strip of 30 take 37 of the 42 points, so 5 remain and the frame stays
    // within the grid.
    EXPECT_DOUBLE_EQ(frame.top(), cell(2).bottom() + 7);
    EXPECT_DOUBLE_EQ(frame.center().x(), cell(2).center().x());
    EXPECT_TRUE(QRectF(grid->rect()).contains(frame));
}

TEST_F(ThumbnailGridTest, TrimmedCellsTakeTheCalculatorsShapeAndFollowItsChanges)
{
    // A calculator whose shape the test changes, as a theme setting would.
    struct Adjustable : VTScaleAndTrimCalculator {
        // Changing this alone tells the grid nothing; the notification posted further down is what
        // makes it ask for the shape again.
        QSizeF ratio{3, 2};
        QSizeF thumbnailTrimAspectRatioForThumbnailWithSourceSize(const QSizeF &, qint64) const override
        {
            return ratio;
        }
    } adjustable;
    document.calculator = &adjustable;
    addPhotos(1);
    grid->setThemeThumbScaling(VTScalingModeScaleAndTrim);
    show();
    VTGridViewLayoutItem *item = grid->layoutItems().at(0);
    // At 3:2 the full width of 250 gives a height of 166.67, rounded to 167.
    EXPECT_EQ(item->internalLayoutRect().size(), QSizeF(250, 167));
    adjustable.ratio = QSizeF(1, 2);
    VTNotificationCenter::defaultCenter().post(VTScaleAndTrimCalculatorDidChangeThumbnailCalculationNotification,
                                               &adjustable);
    // At 1:2 the height is the limit: 250 high and 125 wide. The item was fetched before the
    // change, so the layout must be updated in that same object for this to hold.
    EXPECT_EQ(item->internalLayoutRect().size(), QSizeF(125, 250));
    EXPECT_DOUBLE_EQ(item->internalLayoutRect().center().x(), 125) << "centred in the cell";
}

TEST_F(ThumbnailGridTest, PointsFindTheCellOrTheStripPlaceOfAnItem)
{
    EXPECT_EQ(grid->itemIndexForPoint(QPointF(100, 100)), -1) << "no items";
    area.resize(900, 1200);
    addPhotos(6);
    show();
    const QRectF c = cell(1);
    EXPECT_EQ(grid->itemIndexForPoint(c.center()), 1);
    // Under the cell, where its strip goes, and the gap between the two (no flicker crossing it).
    EXPECT_EQ(grid->itemIndexForPoint(QPointF(c.center().x(), c.bottom() + 20)), 1);
    // The strip begins 7 below the cell, so these three points lie in the gap. If the gap belonged
    // to no item, a pointer on its way to the strip would make the strip vanish.
    for (double below : {0.5, 3.0, 6.5})
        EXPECT_EQ(grid->itemIndexForPoint(QPointF(c.center().x(), c.bottom() + below)), 1) << below << " below";
    // The strip's place ends 7 + 30 = 37 below the cell, so 45 is past it and belongs to no item.
    EXPECT_EQ(grid->itemIndexForPoint(QPointF(c.center().x(), c.bottom() + 45)), -1);
    EXPECT_EQ(grid->itemIndexForPoint(QPointF(2, 2)), -1);
}

TEST_F(ThumbnailGridTest, HoveringShowsSwapsAndHidesTheStrip)
{
    area.resize(900, 1200);
    addPhotos(6);
    show();
    moveTo(cell(0).center());
    VTItemControlView *strip = grid->thumbControlView();
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->itemIndex(), 0);
    EXPECT_TRUE(strip->isVisible());
    EXPECT_EQ(strip->size(), QSize(252, 30));
    // The strip's geometry is compared with the frame the grid computes, so placing a strip and
    // finding an item by the strip's place must keep to one rule.
    EXPECT_EQ(QRectF(strip->geometry()), grid->thumbnailControlViewFrameForItemIndex(0));
    EXPECT_EQ(strip->y(), int(cell(0).bottom()) + 7);

    // A move over the strip itself is the grid's: the strip stays.
    QWidget *button = strip->showMetadataButton();
    const QPoint onButton = button->rect().center();
    // Delivered to the button and not to the grid, with a global position that matches, so the
    // grid can work out where the pointer is in its own coordinates.
    QMouseEvent overStrip(QEvent::MouseMove, QPointF(onButton), QPointF(button->mapToGlobal(onButton)), Qt::NoButton,
                          Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(button, &overStrip);
    EXPECT_EQ(grid->thumbControlView(), strip);

    // Another cell: the first move takes the old strip away, the next brings the new one.
    moveTo(cell(1).center());
    moveTo(cell(1).center() + QPointF(1, 1));
    ASSERT_NE(grid->thumbControlView(), nullptr);
    EXPECT_EQ(grid->thumbControlView()->itemIndex(), 1);

    // This point lies in the margin outside the cells, where itemIndexForPoint gives -1, so the
    // strip goes and no other takes its place.
    moveTo(QPointF(2, 2));
    EXPECT_EQ(grid->thumbControlView(), nullptr);

    moveTo(cell(2).center());
    ASSERT_NE(grid->thumbControlView(), nullptr);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(grid, &leave);
    EXPECT_EQ(grid->thumbControlView(), nullptr);
    // The grid lets go of a strip at once but the widget is deleted later, so the event loop has
    // to turn before the children are counted.
    QTest::qWait(10);
    QApplication::processEvents();
    EXPECT_TRUE(grid->findChildren<VTItemControlView *>().isEmpty()) << "removed strips are deleted";
}

// Hiding a strip that Qt has under the pointer makes Qt send the grid a leave (a synthetic
// enter/leave) from inside the hide, and the leave takes strips away too: the strip going must
// already be out of the grid's hands by then, or it is discarded twice (random input over the
// window crashed so in removeEventFilter). Qt's part is played by a filter on the strip that sends
// the grid its leave while the strip hides; the outer removal is a move to another cell or a leave.
TEST_F(ThumbnailGridTest, AStripWhoseHidingTakesStripsAwayAgainGoesOnce)
{
    struct LeaveOnHide : QObject
    {
        QWidget *grid = nullptr;
        int leaves = 0;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Hide) {
                // Counted before the leave is sent, so that a second hide caused by the nested
                // removal would show up as 2 in the check below.
                ++leaves;
                QEvent leave(QEvent::Leave);
                QApplication::sendEvent(grid, &leave);
            }
            // False lets the hide go on to the strip, as it would without the filter.
            return false;
        }
    };
    area.resize(900, 1200);
    addPhotos(6);
    show();
    for (const bool byLeave : {false, true}) {
        SCOPED_TRACE(byLeave ? "a leave" : "a move to another cell");
        moveTo(cell(0).center());
        // A QPointer turns null when its widget is deleted, which lets the test tell a deleted
        // strip from one that the grid has merely let go.
        QPointer<VTItemControlView> strip = grid->thumbControlView();
        ASSERT_TRUE(strip);
        LeaveOnHide qt;
        qt.grid = grid;
        strip->installEventFilter(&qt);
        if (byLeave) {
            QEvent leave(QEvent::Leave);
            QApplication::sendEvent(grid, &leave);
        } else {
            moveTo(cell(1).center());
        }
        EXPECT_EQ(qt.leaves, 1);
        EXPECT_EQ(grid->thumbControlView(), nullptr);
        QTest::qWait(10);
        // Processing events does not by itself carry out a deferred delete in every case, so those
        // events are sent by their type.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(strip) << "the strip taken away is deleted";
        moveTo(cell(1).center() + QPointF(1, 1));
        ASSERT_NE(grid->thumbControlView(), nullptr) << "the next move brings the new cell's strip";
        EXPECT_EQ(grid->thumbControlView()->itemIndex(), 1);
        // Back to the margin, so the next round starts without a strip and its first move can
        // bring one.
        moveTo(QPointF(2, 2));
    }
}

TEST_F(ThumbnailGridTest, AReadOnlyGridShowsOnlyTheMetadataButton)
{
    addPhotos(2);
    grid->setReadOnly(true);
    show();
    moveTo(cell(1).center());
    ASSERT_NE(grid->thumbControlView(), nullptr);
    // A strip of type 0 has one control, so its width shrinks from 252 to the 30 points of a
    // single button.
    EXPECT_EQ(grid->thumbControlView()->size(), QSize(30, 30));
    EXPECT_EQ(grid->thumbControlView()->controls().size(), 1);
    EXPECT_NE(grid->thumbControlView()->showMetadataButton(), nullptr);
}

TEST_F(ThumbnailGridTest, ASliderDragIsOneUndoStepAfterTheFieldBeingEditedAndFinishesOnceAtRelease)
{
    addPhotos(2);
    // A title field of the same window, edited and not yet committed.
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *title = new QLineEdit(&window);
    layout->addWidget(title);
    // Puts the scroll area in the same window as the title field, so that pressing the slider can
    // take the focus from it.
    area.setParent(&window);
    layout->addWidget(&area);
    window.resize(900, 760);
    VTGridViewItem *item = contents.itemAtIndex(0);
    // Commits the text with an undo step of its own when the field loses the focus. This has to
    // happen before the drag registers its first step, or undoing would take the title back ahead
    // of the zoom.
    QObject::connect(title, &QLineEdit::editingFinished, title, [this, title, item] {
        const QString before = item->title();
        item->setTitle(title->text());
        undo.registerUndo(item, [item, before] { item->setTitle(before); });
    });
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QApplication::processEvents();
    title->setFocus();
    QTest::keyClicks(title, QStringLiteral("Dunes"));
    ASSERT_TRUE(title->hasFocus());

    moveTo(cell(0).center());
    VTItemControlView *strip = grid->thumbControlView();
    ASSERT_NE(strip, nullptr);
    VTSliderCell *slider = strip->zoomSlider();
    ASSERT_NE(slider, nullptr);

    const QRect knob = VTTest::sliderKnobRect(slider);
    QTest::mousePress(slider, Qt::LeftButton, Qt::NoModifier, knob.center());
    EXPECT_FALSE(title->hasFocus()) << "the edit is committed when the drag starts";
    EXPECT_EQ(item->title(), QStringLiteral("Dunes"));
    // The press adds one false and the release adds one true, so the list also shows that the
    // moves between them switch nothing.
    EXPECT_EQ(document.previewUpdateSwitches, QList<bool>{false});

    // The knob at 2.0: the bubble reads 200 percent.
    slider->setSliderPosition(200);
    ASSERT_NE(slider->infoPopover(), nullptr);
    // Positions of the slider are hundredths of the zoom: 200 is 2.0 and reads as 200%.
    EXPECT_EQ(slider->infoPopover()->text(), QStringLiteral("200%"));
    EXPECT_TRUE(slider->infoPopover()->isVisible());
    // The two widgets have coordinates of their own, so both points are mapped to the window. A
    // larger y is lower, so the bubble must start below the top of the knob.
    EXPECT_GT(slider->infoPopover()->mapTo(&window, QPoint(0, 0)).y(), slider->mapTo(&window, knob.topLeft()).y());

    // Drag on to 3.0 by the mouse, with the event loop turning between the moves.
    for (int x = knob.center().x(); slider->floatValue() < 3.0 && x < slider->width(); ++x) {
        // Moves one pixel at a time from where the knob was pressed and ends at 3.0 or at the
        // slider's edge. The event carries the left button as held, since a slider does not follow
        // a move without it.
        QMouseEvent move(QEvent::MouseMove, QPointF(x, knob.center().y()),
                         QPointF(slider->mapToGlobal(QPoint(x, knob.center().y()))), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(slider, &move);
        QApplication::processEvents();
    }
    // The loop can also end at the slider's edge, so the value is checked before the counts below
    // are read.
    ASSERT_GE(slider->floatValue(), 3.0);
    EXPECT_GT(grid->scales.size(), 5) << "every change scales at once";
    EXPECT_EQ(grid->finished, 0) << "nothing finishes while the knob is held";
    QTest::mouseRelease(slider, Qt::LeftButton, Qt::NoModifier, QPoint(slider->width() - 1, knob.center().y()));
    // The finish may arrive on a later turn of the event loop, as it does after a key press, so
    // the loop runs before the count is read.
    QApplication::processEvents();
    EXPECT_EQ(grid->finished, 1);
    EXPECT_EQ(document.previewUpdateSwitches, (QList<bool>{false, true}));
    EXPECT_EQ(slider->infoPopover(), nullptr);

    // Two steps: the title, then the whole drag.
    undo.undo();
    // RecordingGrid registered a step for every single change, yet one undo brings the zoom back
    // to 1.0, so the steps of a drag must form one group.
    EXPECT_DOUBLE_EQ(item->thumbZoom(), 1.0);
    EXPECT_EQ(item->title(), QStringLiteral("Dunes"));
    undo.undo();
    EXPECT_TRUE(item->title().isEmpty());
    EXPECT_FALSE(undo.canUndo());
    // The fixture holds the area as a member, but the window deletes its children when it goes at
    // the end of this test. The area has to leave the window before that.
    area.setParent(nullptr);
}

TEST_F(ThumbnailGridTest, AKeyOnTheSliderScalesAndFinishesOnce)
{
    addPhotos(1);
    show();
    moveTo(cell(0).center());
    ASSERT_NE(grid->thumbControlView(), nullptr);
    VTSliderCell *slider = grid->thumbControlView()->zoomSlider();
    QTest::keyClick(slider, Qt::Key_Right);
    EXPECT_EQ(grid->scales.size(), 1);
    EXPECT_EQ(grid->finished, 0) << "on the next turn of the event loop";
    QApplication::processEvents();
    EXPECT_EQ(grid->finished, 1);
    EXPECT_TRUE(document.previewUpdateSwitches.isEmpty()) << "no drag, no switch";

    // A zoom changed elsewhere (an undo) moves the knob.
    contents.itemAtIndex(0)->setThumbZoom(2.5);
    // The zoom is written to the item directly and not through the grid's command, so the strip
    // has to follow the item itself.
    EXPECT_DOUBLE_EQ(slider->floatValue(), 2.5);
}

TEST_F(ThumbnailGridTest, OptionClicksOnAFlippedRotateButtonTurnAnticlockwiseAndKeepItFlipped)
{
    addPhotos(1);
    show();
    moveTo(cell(0).center());
    VTItemControlView *strip = grid->thumbControlView();
    ASSERT_NE(strip, nullptr);
    strip->setFlippableControlsFlipped(true);
    QTest::mouseClick(strip->rotateButton(), Qt::LeftButton, Qt::AltModifier);
    // False stands for anticlockwise.
    EXPECT_EQ(grid->rotations, QList<bool>{false});
    EXPECT_TRUE(strip->flippableControlsFlipped());
    // Without Option the anticlockwise turn is the last: the button turns clockwise again.
    QTest::mouseClick(strip->rotateButton(), Qt::LeftButton, Qt::NoModifier);
    // The click acts on the flipped state it finds and resets it afterwards, so this one adds a
    // second false and the next one the first true.
    EXPECT_EQ(grid->rotations, (QList<bool>{false, false}));
    EXPECT_FALSE(strip->flippableControlsFlipped());
    QTest::mouseClick(strip->rotateButton(), Qt::LeftButton, Qt::NoModifier);
    EXPECT_EQ(grid->rotations, (QList<bool>{false, false, true}));
}

TEST_F(ThumbnailGridTest, TheAspectRatioMenuOffersTheMainMenusItemsOpeningUpwards)
{
    addPhotos(1);
    QMenu submenu(QStringLiteral("Thumbnail Aspect Ratio"));
    for (int tag : {320, 321, 322}) {
        QAction *action = submenu.addAction(QStringLiteral("Aspect %1").arg(tag));
        action->setData(tag);
    }
    // The strip gets at the submenu through the document's actions, so without this entry it would
    // have no items to offer. The QMenu must stay alive while the strip uses it.
    document.actions[1000] = submenu.menuAction();
    show();
    moveTo(cell(0).center());
    VTItemControlView *strip = grid->thumbControlView();
    ASSERT_NE(strip, nullptr);
    // The click has to return while the menu is open. A menu run in an event loop of its own would
    // hold the test here.
    strip->showAspectRatiosButton()->click();
    QMenu *menu = strip->aspectRatioMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 3);
    EXPECT_EQ(menu->actions().at(1)->text(), QStringLiteral("Aspect 321"));
    // The menu's bottom edge lies 5 below the button's top edge.
    const QRect button = strip->showAspectRatiosButton()->geometry();
    // For a menu 100 high the top is 100 above the wanted bottom edge, which is the button's y
    // plus 5. The position is in the strip's coordinates, like the button's geometry.
    EXPECT_EQ(strip->aspectRatioMenuPosition(100), QPoint(button.x(), button.y() + 5 - 100));
    menu->close();
}

TEST_F(ThumbnailGridTest, TheWheelScrollsOnlyWhileBrowsingInTheVisiblePanel)
{
    area.resize(900, 500);
    addPhotos(12);
    show();
    QScrollBar *bar = area.verticalScrollBar();
    // Without a range to scroll in, the later checks for an unmoved bar would pass whatever the
    // grid did.
    ASSERT_GT(bar->maximum(), 0);
    // A wheel turn over the grid; what the grid leaves goes on to the scroll area, as Qt passes
    // the window system's wheel events up to the parents.
    const auto wheel = [this] {
        const QPointF at = grid->documentVisibleRect().center();
        // An angle delta of -120 is one notch of an ordinary wheel and scrolls down. The pixel
        // delta stays empty, as with a mouse that reports notches.
        QWheelEvent event(at, grid->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(grid, &event);
        // An event that the grid accepts goes no further, which is how the grid can keep the
        // scroll area from moving.
        if (event.isAccepted())
            return;
        const QPointF onViewport = grid->mapTo(area.viewport(), at);
        QWheelEvent up(onViewport, area.viewport()->mapToGlobal(onViewport), QPoint(), QPoint(0, -120),
                       Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(area.viewport(), &up);
    };
    wheel();
    EXPECT_GT(bar->value(), 0);
    bar->setValue(0);

    document.visibleView = nullptr; // another panel shows
    wheel();
    EXPECT_EQ(bar->value(), 0);
    document.visibleView = grid;

    grid->cropImageWithIndex(3);
    ASSERT_TRUE(grid->inImageCropping());
    // Read after the crop mode has begun, so the check covers the wheel turn and not a scroll that
    // entering the mode may cause.
    const int before = bar->value();
    wheel();
    EXPECT_EQ(bar->value(), before);
}

TEST_F(ThumbnailGridTest, TheEmptyGridShowsItsPromptFadedUntilFilesHover)
{
    show();
    const auto strongestAlpha = [this] {
        QImage image(grid->size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        grid->drawEmptyGridView(grid, painter, QRectF(grid->rect()));
        painter.end();
        int alpha = 0;
        // Looks at every second pixel both ways, a quarter of the picture. That is enough, as the
        // maximum needs just one fully covered pixel inside the prompt.
        for (int y = 0; y < image.height(); y += 2)
            for (int x = 0; x < image.width(); x += 2)
                alpha = std::max(alpha, qAlpha(image.pixel(x, y)));
        return alpha;
    };
    // An opacity of 0.85 gives an alpha of about 217; the tolerance takes up rounding in the
    // blending.
    EXPECT_NEAR(strongestAlpha(), 0.85 * 255, 2);

    // A photograph dragged over the grid.
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(photos().first())});
    const QPoint at = grid->rect().center();
    // The event keeps a pointer to the mime data and does not own it, so files has to live until
    // the drag has left.
    QDragEnterEvent enter(at, Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(grid, &enter);
    ASSERT_TRUE(grid->dragHasValidFiles());
    EXPECT_EQ(strongestAlpha(), 255);
    QDragLeaveEvent leave;
    QApplication::sendEvent(grid, &leave);
    EXPECT_NEAR(strongestAlpha(), 0.85 * 255, 2);
}

TEST_F(ThumbnailGridTest, SelectionRectanglesFollowThePictureFoundOrMissing)
{
    QTemporaryDir dir;
    // 400 x 200 in a 250 cell, padded: 250 x 125, centred.
    const QString wide = VTTest::writeFile(dir.filePath(QStringLiteral("wide.jpg")),
                                           VTTest::jpegWithOrientation(QSize(400, 200), 0));
    contents.insertItems({bookmarkOf(wide)}, 0, false);
    addMissing(1);
    show();
    waitForThumbs();
    const QRectF found = grid->selectionRectForItem(grid->layoutItems().at(0));
    // The cell is 250 high and the picture 125, so (250 - 125) / 2 = 62.5 stays free above it and
    // below it.
    EXPECT_EQ(found, QRectF(cell(0).left(), cell(0).top() + 62.5, 250, 125));

    const QRectF missing = grid->selectionRectForItem(grid->layoutItems().at(1));
    const QSizeF thumb = QSizeF(VTImageCache::missingThumb().size());
    EXPECT_NEAR(missing.center().x(), cell(1).center().x(), 0.5);
    EXPECT_NEAR(missing.center().y(), cell(1).center().y(), 0.5);
    // The missing picture is scaled as a whole, so its proportions must hold, within a tolerance
    // for rounded sides.
    EXPECT_NEAR(missing.width() / missing.height(), thumb.width() / thumb.height(), 0.01);
    EXPECT_TRUE(cell(1).contains(missing));
}

// ---- Drawing probes (pictures are y-up: row 0 is the top)

// A line of pixels, far thinner than a pixel of its cell, is drawn as a line a pixel thick across
// its cell, not as an empty cell.
TEST_F(ThumbnailGridTest, ALineOfPixelsIsDrawnAcrossItsCell)
{
    QTemporaryDir dir;
    QStringList lines;
    for (const QSize size : {QSize(4000, 1), QSize(1, 4000)}) {
        QImage line(size, QImage::Format_RGB32);
        line.fill(QColor(0, 0, 220));
        lines << dir.filePath(QStringLiteral("line-%1x%2.png").arg(size.width()).arg(size.height()));
        ASSERT_TRUE(line.save(lines.last()));
    }
    contents.insertItems({bookmarkOf(lines.at(0)), bookmarkOf(lines.at(1))}, 0, false);
    show();
    waitForThumbs();
    for (qsizetype index : {0, 1}) {
        SCOPED_TRACE(lines.at(index).toStdString());
        const QSizeF picture = grid->selectionRectForItem(grid->layoutItems().at(index)).size();
        EXPECT_EQ(std::max(picture.width(), picture.height()), 250);
        // Fitting 4000 x 1 into 250 makes the short side 250 / 4000, a sixteenth of a point. It is
        // held at 1 so that there is something to draw and to click.
        EXPECT_EQ(std::min(picture.width(), picture.height()), 1);
        const QImage drawn = drawnItem(index, false, false);
        // Counts pixels that are clearly blue and almost opaque. A line blended in at a sixteenth
        // of its strength would be far too faint to count.
        int blue = 0;
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x)
                blue += qBlue(drawn.pixel(x, y)) > 150 && qAlpha(drawn.pixel(x, y)) > 200;
        // The line is 250 long, so ten pixels are left for soft ends.
        EXPECT_GE(blue, 240) << "the line across the cell";
    }
}

// A photo whose framing (from another program) moves it all out of its cell is drawn as a dashed
// stand-in, which a click chooses, so that it can be framed anew.
TEST_F(ThumbnailGridTest, APhotoFramedOutOfViewStandsInAndAClickChoosesIt)
{
    addPhotos(2);
    show();
    waitForThumbs();
    contents.itemAtIndex(1)->setThumbOffset(QPointF(1e9, -1e9));
    QApplication::processEvents();

    const QRectF standIn = grid->selectionRectForItem(grid->layoutItems().at(1));
    EXPECT_EQ(standIn, cell(1).adjusted(10, 10, -10, -10));
    const QImage drawn = drawnItem(1, false, false);
    int outline = 0;
    // The outline is dashed, so one row could fall into a gap. The strongest of fifty rows is sure
    // to meet a dash if dashes are drawn.
    for (int y = 100; y < 150; ++y)
        outline = std::max(outline, qAlpha(drawn.pixel(11, y)));
    EXPECT_GT(outline, 0) << "the dashed stand-in's left edge";

    const QPoint inside = cell(1).center().toPoint();
    QTest::mouseClick(grid, Qt::LeftButton, Qt::NoModifier, inside);
    EXPECT_EQ(contents.selectedContentItems(), QList<qsizetype>{1});
}

TEST_F(ThumbnailGridTest, DrawingShowsSelectionPlaceholdersAndMissingFilesWhereTheyBelong)
{
    QTemporaryDir dir;
    QImage wideGreen(400, 200, QImage::Format_RGB32);
    wideGreen.fill(QColor(0, 200, 0));
    const QString wide = VTTest::writeFile(dir.filePath(QStringLiteral("wide.jpg")), VTTest::jpegWithOrientation(wideGreen, 0));
    addMissing(1);
    show();
    // Inserted in front, so the missing file moves on to index 1 and the photograph is index 0
    // from here on.
    contents.insertItems({bookmarkOf(wide)}, 0, false);

    // No thumbnail yet: the dashed placeholder, inset by 10. The thumbnail arrives through the
    // event loop, which has not run since the item came.
    ASSERT_TRUE(contents.itemAtIndex(0)->thumb().isNull());
    {
        const QImage placeholder = drawnItem(0, false, false);
        int edge = 0;
        for (int y = 115; y < 135; ++y)
            edge = std::max(edge, qAlpha(placeholder.pixel(10, y)));
        EXPECT_GT(edge, 0) << "the placeholder's left edge";
        // The placeholder is an outline without a filling, so the middle of the cell stays clear.
        EXPECT_EQ(qAlpha(placeholder.pixel(125, 125)), 0);
    }
    waitForThumbs();

    // Selected: the highlight shows 2 points outside the picture (above it), not beyond 3.
    const QImage selected = drawnItem(0, true, false);
    const QColor highlight = grid->palette().color(QPalette::Highlight);
    // The picture is 125 high in a cell of 250, so its top edge lies at 62.5. Row 60 is within the
    // highlight around it and row 57 is beyond.
    EXPECT_EQ(QColor(selected.pixel(125, 62 - 2)).rgb(), highlight.rgb());
    EXPECT_EQ(qAlpha(selected.pixel(125, 62 - 5)), 0);
    EXPECT_GT(qGreen(selected.pixel(125, 125)), 150) << "the picture itself";
    EXPECT_EQ(qAlpha(drawnItem(0, false, false).pixel(125, 62 - 2)), 0);

    // Missing: the missing picture fitted and centred, not framed.
    const QImage missing = drawnItem(1, false, false);
    // Grows to the smallest rectangle around every pixel that is not transparent. It starts out
    // null, and uniting a null rectangle with another gives the other.
    QRect drawn;
    for (int y = 0; y < missing.height(); ++y)
        for (int x = 0; x < missing.width(); ++x)
            if (qAlpha(missing.pixel(x, y)) > 0)
                drawn |= QRect(x, y, 1, 1);
    ASSERT_FALSE(drawn.isEmpty());
    EXPECT_NEAR(drawn.center().x(), 125, 1.5);
    EXPECT_NEAR(drawn.center().y(), 125, 1.5);
    const QSizeF fitted = QSizeF(VTImageCache::missingThumb().size()).scaled(QSizeF(250, 250), Qt::KeepAspectRatio);
    const QRectF expected(QPointF(125 - fitted.width() / 2, 125 - fitted.height() / 2), fitted);
    EXPECT_TRUE(expected.adjusted(-1, -1, 1, 1).contains(QRectF(drawn))) << "fitted to the cell, never framed";
    // The checks on centre and bounds would also pass for a small mark in the middle, so the
    // picture has to cover more than half of the fitted area.
    EXPECT_GT(drawn.width() * drawn.height(), 0.5 * fitted.width() * fitted.height());
}

TEST_F(ThumbnailGridTest, ThumbnailCropModeShadesOutsideTheCropAndLeavesTheCellToTheOverlay)
{
    QTemporaryDir dir;
    QImage squareGreen(400, 400, QImage::Format_RGB32);
    squareGreen.fill(QColor(0, 200, 0));
    const QString square =
        VTTest::writeFile(dir.filePath(QStringLiteral("square.jpg")), VTTest::jpegWithOrientation(squareGreen, 0));
    contents.insertItems({bookmarkOf(square)}, 0, false);
    show();
    waitForThumbs();
    // A crop of half the cell: a 125 x 125 window on the picture.
    contents.itemAtIndex(0)->setThumbCrop(QSizeF(200, 200));
    grid->cropThumbWithIndex(0);
    ASSERT_TRUE(grid->inThumbCropping());

    const QImage cropping = drawnItem(0, false, true);
    // The picture of 400 fills the cell at 0.625, so a crop of 200 is 125 wide and spans 62.5 to
    // 187.5. The first probe is at its centre, the second lies to the left of it.
    const QColor inside(cropping.pixel(125, 125));
    const QColor outside(cropping.pixel(30, 100));
    EXPECT_GT(inside.green(), 150);
    EXPECT_LT(inside.red(), 60) << "no shade inside the crop";
    // The picture is green with next to no red, so a strong red can only come from the light shade
    // laid over it.
    EXPECT_GT(outside.red(), 150) << "shaded outside the crop";
    // Padded: handles at the crop's corners.
    const QRgb cornerPadded = cropping.pixel(63, 63);

    // The grid's own pass leaves the edited cell to the overlay.
    VTGridViewLayoutItem *layoutItem = grid->layoutItems().at(0);
    QImage gridPass(250, 250, QImage::Format_ARGB32_Premultiplied);
    gridPass.fill(Qt::transparent);
    QPainter painter(&gridPass);
    // Called without the last argument, as for an ordinary pass. While the item is being cropped
    // this must not paint a single pixel, or the cell would be drawn twice.
    grid->drawItem(layoutItem, painter, true, QSizeF(250, 250));
    painter.end();
    EXPECT_EQ(gridPass, [] {
        QImage empty(250, 250, QImage::Format_ARGB32_Premultiplied);
        empty.fill(Qt::transparent);
        return empty;
    }());

    // Trimmed: no handles.
    grid->setThemeThumbScaling(VTScalingModeScaleAndTrim);
    grid->setScaleAndTrimCalculator(nullptr);
    const QImage trimmed = drawnItem(0, false, true);
    grid->setThemeThumbScaling(VTScalingModeScaleAndPad);
    const QImage paddedAgain = drawnItem(0, false, true);
    // Back in the padded mode the corner is as it was, so the difference checked next comes from
    // the mode and not from drawing the item again.
    EXPECT_EQ(paddedAgain.pixel(63, 63), cornerPadded);
    EXPECT_NE(trimmed.pixel(63, 63), cornerPadded) << "the handle is gone";

    grid->exitCrop();
    EXPECT_FALSE(grid->inThumbCropping());
    QImage screenshot = area.grab().toImage();
    EXPECT_FALSE(screenshot.isNull());
}

TEST_F(ThumbnailGridTest, TheLargePictureIsDecodedAwayFromTheGuiThreadUprightAndBounded)
{
    QTemporaryDir dir;
    // Stored 60 x 30, left half red; EXIF 6 turns it a quarter clockwise: 30 x 60, top half red.
    QImage stored(60, 30, QImage::Format_RGB32);
    stored.fill(Qt::white);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x)
            stored.setPixel(x, y, qRgb(230, 0, 0));
    const QString turned =
        VTTest::writeFile(dir.filePath(QStringLiteral("turned.jpg")), VTTest::jpegWithOrientation(stored, 6));
    const QImage upright = VTThumbnailViewGridView::decodeLargeCropImage(turned, QSize(600, 600));
    // The limit of 600 x 600 is an upper bound: a smaller picture is turned but not enlarged. The
    // probes below avoid the middle, where red meets white, and allow for JPEG losses.
    ASSERT_EQ(upright.size(), QSize(30, 60));
    EXPECT_GT(qRed(upright.pixel(15, 10)), 180);
    EXPECT_LT(qGreen(upright.pixel(15, 10)), 60);
    EXPECT_GT(qGreen(upright.pixel(15, 50)), 180);

    // A large file comes no larger than the crop cell's pixels.
    const QString large =
        VTTest::writeFile(dir.filePath(QStringLiteral("large.jpg")), VTTest::jpegWithOrientation(QSize(3000, 2000), 0));
    const QImage reduced = VTThumbnailViewGridView::decodeLargeCropImage(large, QSize(300, 300));
    // The longer side goes from 3000 to 300, and the same tenth makes 200 of 2000.
    EXPECT_EQ(reduced.size(), QSize(300, 200));
    EXPECT_TRUE(VTThumbnailViewGridView::decodeLargeCropImage(dir.filePath(QStringLiteral("none.jpg")), QSize(300, 300))
                    .isNull());

    contents.insertItems({bookmarkOf(turned), bookmarkOf(large)}, 0, false);
    show();
    grid->cropImageWithIndex(0);
    ASSERT_TRUE(grid->inImageCropping());
    VTLargeImageCroppingDrawView *view = grid->largeImageCroppingDrawView();
    ASSERT_NE(view, nullptr);
    // As a child of the viewport the crop view stays in place when the grid scrolls beneath it.
    EXPECT_EQ(view->parentWidget(), area.viewport());
    view->grab(); // the first draw asks for the picture and shows the placeholder meanwhile
    EXPECT_TRUE(grid->largeCropImageLoading());
    ASSERT_TRUE(VTTest::waitUntil([this] { return !grid->largeCropImage().isNull(); }));
    EXPECT_EQ(grid->largeCropImage().width() * 2, grid->largeCropImage().height()) << "upright";

    // A picture still on its way when the mode ends is dropped, even if the mode comes back.
    grid->exitCrop();
    grid->cropImageWithIndex(1);
    grid->largeImageCroppingDrawView()->grab();
    ASSERT_TRUE(grid->largeCropImageLoading());
    grid->exitCrop();
    // The same item again on purpose: the late picture would fit the index, so a comparison of
    // indexes alone could not keep it out.
    grid->cropImageWithIndex(1);
    ASSERT_TRUE(grid->waitForLargeCropImageDecodes(QDeadlineTimer(10000)));
    // Delivers calls queued for the application object, so a decode result waiting there gets its
    // chance to arrive. Without this the picture could be null merely because nothing had been
    // delivered yet.
    QCoreApplication::sendPostedEvents(QCoreApplication::instance(), QEvent::MetaCall);
    EXPECT_TRUE(grid->largeCropImage().isNull());
    // The view has not been drawn since the mode came back, and drawing is what asks for the
    // picture.
    EXPECT_FALSE(grid->largeCropImageLoading()) << "nothing asked for in this stay yet";
}

// ---- Screenshots for people to look at

TEST_F(ThumbnailGridTest, Screenshots)
{
    // The panel as the window holds it, with photographs, a missing file and placeholders.
    VTThumbnailView panel(&contents);
    // The panel has a grid of its own over the fixture's contents, so addPhotos and waitForThumbs
    // serve it too. It is not a RecordingGrid, and needs its theme and document set here.
    VTThumbnailViewGridView *shown = panel.gridView();
    shown->setThemeLookup([this](const QString &) { return std::optional<VTThumbnailGridTheme>(theme); });
    shown->setThemeId(QStringLiteral("test.theme"));
    shown->setDocument(&document);
    document.visibleView = shown;
    panel.resize(1100, 760);
    EXPECT_EQ(panel.scrollView()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(panel.scrollView()->widget(), shown);

    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    // The saved pictures are compared with nothing; the checks of this test concern the state in
    // which they were taken.
    panel.grab().save(widgetChecksPath(QStringLiteral("thumbnails-empty.png")));

    addPhotos(7);
    addMissing(1);
    QApplication::processEvents();
    panel.grab().save(widgetChecksPath(QStringLiteral("thumbnails-placeholders.png")));
    waitForThumbs();
    contents.addItemToSelection(2, false);
    QApplication::processEvents();
    panel.grab().save(widgetChecksPath(QStringLiteral("thumbnails-photos.png")));

    // The same synthetic move as moveTo, aimed at the panel's grid instead of the fixture's.
    const auto hover = [shown](qsizetype index) {
        const QPointF at = shown->layoutItems().at(index)->externalLayoutRect().center();
        QMouseEvent move(QEvent::MouseMove, at, shown->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(shown, &move);
    };
    hover(1);
    ASSERT_NE(shown->thumbControlView(), nullptr);
    QApplication::processEvents();
    panel.grab().save(widgetChecksPath(QStringLiteral("thumbnails-strip-type1.png")));
    // With a strip still showing, the first move over another cell would just take it away.
    // Removing it by hand lets a single hover bring the next one.
    shown->removeControlViews();
    // Seven photographs were added first, so index 7 is the missing file.
    hover(7);
    ASSERT_NE(shown->thumbControlView(), nullptr);
    EXPECT_EQ(shown->thumbControlView()->width(), 30);
    QApplication::processEvents();
    panel.grab().save(widgetChecksPath(QStringLiteral("thumbnails-strip-type0-missing.png")));

    // The bubble while the knob is held.
    shown->removeControlViews();
    hover(0);
    VTSliderCell *slider = shown->thumbControlView()->zoomSlider();
    // Marks the knob as held without a mouse press, which is enough for the bubble to show.
    // Position 125 is a zoom of 1.25.
    slider->setSliderDown(true);
    slider->setSliderPosition(125);
    QApplication::processEvents();
    panel.grab().save(widgetChecksPath(QStringLiteral("thumbnails-zoom-bubble.png")));
    slider->setSliderDown(false);

    shown->cropThumbWithIndex(2);
    QApplication::processEvents();
    panel.grab().save(widgetChecksPath(QStringLiteral("thumbnails-crop-thumbnail.png")));
    shown->exitCrop();
    shown->cropImageWithIndex(3);
    // Draws the view at once, and that draw asks for the large picture which the next line waits
    // for.
    shown->largeImageCroppingDrawView()->grab();
    ASSERT_TRUE(VTTest::waitUntil([shown] { return !shown->largeCropImage().isNull(); }));
    QApplication::processEvents();
    panel.grab().save(widgetChecksPath(QStringLiteral("thumbnails-crop-large-image.png")));
    shown->exitCrop();
}

} // namespace
