// Crop editing benchmark: see README.md ("Crop editing"). Prints one line per measure with its
// baseline and ratio.

#include "browser/VTGridViewGeometry.h"
#include "browser/VTGridViewLayoutItem.h"
#include "browser/VTItemViewContents.h"
#include "browser/VTItemViewDocument.h"
#include "browser/VTThumbnailCropEditing.h"
#include "browser/VTThumbnailGridCommands.h"
#include "browser/VTThumbnailView.h"
#include "browser/VTThumbnailViewGridView.h"
#include "model/VTImageCache.h"
#include "model/VTDocument.h"
#include "model/VTImage.h"
#include "model/VTImageCollection.h"
#include "model/VTItemArrayController.h"
#include "platform/VTUndoManager.h"

#include "bench/common/BenchFrames.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QScrollArea>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Also fixes the item under edit at index ItemCount / 2 = 2500. The printed labels spell 5000 out,
// so a change here has to be carried into them.
constexpr int ItemCount = 5000;
// The cell given to every direct offset, crop and drag call in main(); widgetSteps() sets the same
// 250 x 250 as its theme's thumbnail size, so both halves work at one scale.
const QSizeF Cell(250, 250);

// The browser views' document: undo and a preview switch, nothing else.
class BenchDocument : public VTItemViewDocument
{
public:
    VTUndoManager *undo = nullptr;
    // Stays null for the drags that main() drives directly; widgetSteps() points it at its grid,
    // which must then outlive the steps.
    VTItemView *view = nullptr;
    VTUndoManager *undoManager() const override { return undo; }
    // Does nothing, so a drag that switches the preview off and on adds no preview cost to the
    // timed steps.
    void setPreviewUpdatesEnabled(bool) override {}
    bool panelIsVisible(int) const override { return true; }
    VTItemView *visibleItemView() const override { return view; }
    QAction *actionForTag(int) const override { return nullptr; }
    void warnUserIfInvalidForPassthroughWithURLs(const QList<QUrl> &) override {}
    bool importURLs(const QList<QUrl> &, const VTInsertionPlacement &, bool) override { return false; }
    bool insertItemsWithProperties(const VTFileReferences &, const QList<QVariantMap> &, const VTInsertionPlacement &,
                                   bool) override
    {
        return false;
    }
    QSizeF paddedImageSize() const override { return QSizeF(0, 0); }
    QVariantMap propertyListPropertiesForItemAtIndex(qsizetype) const override { return {}; }
    QVariantMap propertiesFromPropertyList(const QVariantMap &p) const override { return p; }
    bool showMissingFilesAlert(const QString &, const QString &, const QStringList &, bool) override { return true; }
    bool thumbAndImagePropertiesLinked() const override { return false; }
    VTScaleAndTrimCalculator *scaleAndTrimCalculator() override { return nullptr; }
    QWidget *windowForSheets() const override { return nullptr; }
};

// 5,000 items bound to the images of a document with undo, as in a window.
struct Gallery {
    // Members go in reverse order of declaration, so the document is destroyed before the undo
    // manager it was given, and the controller and contents let go before the document.
    VTUndoManager undo;
    VTDocument document;
    std::shared_ptr<VTImageCollection> collection = VTImageCollection::create();
    std::shared_ptr<VTItemViewContents> contents = std::make_shared<VTItemViewContents>();
    std::shared_ptr<VTItemArrayController> controller = VTItemArrayController::create();
    BenchDocument views;

    // Images without files, or cycling through `paths`.
    explicit Gallery(const QStringList &paths = {})
    {
        document.setUndoManager(&undo);
        VTImageCollection::Images images;
        for (int i = 0; i < ItemCount; ++i) {
            const QString title = QStringLiteral("image %1").arg(i);
            // With widgetSteps()'s 100 files every file serves 50 items, and the edited item 2500
            // shows file 0, since 2500 % 100 = 0.
            images.append(paths.isEmpty() ? VTImage::create(nullptr, title)
                                          : VTImage::createWithFilePath(paths.at(i % paths.size()), title));
        }
        collection->setDocument(&document);
        collection->insertImages(images, VTIndexSet::range(0, ItemCount), false);
        // The contents start empty and are filled through the controller, so both the collection
        // and the contents must be set before the loop below asks for items by index.
        controller->setImageCollection(collection);
        controller->setViewContents(contents);
        for (int i = 0; i < ItemCount; ++i) {
            VTGridViewItem *item = contents->itemAtIndex(i);
            if (paths.isEmpty())
                item->setSourceSize(i % 3 ? QSizeF(4000, 3000) : QSizeF(3000, 4000));
            // Zooms run from 1.5 to 2.1 in a cycle of seven, so neighbours differ. Item 2500 gets
            // 1.6 (2500 % 7 = 1) and, without files, a landscape 4000 x 3000 source (2500 % 3 =
            // 1).
            item->setThumbZoom(1.5 + (i % 7) * 0.1);
        }
        // The writes above go through a document with undo. Dropping what they registered lets the
        // measures start from an empty stack.
        undo.removeAllActions();
        views.undo = &undo;
    }
    ~Gallery()
    {
        // Detaches the controller in the reverse order of the constructor, while the contents and
        // the collection are both still alive.
        controller->setViewContents(nullptr);
        controller->setImageCollection(nullptr);
    }
};

// Takes its own copy because it sorts. For an even count it returns the upper of the two middle
// values, so 200 samples give sorted element 100; no samples give 0.
double median(std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    return ms.empty() ? 0 : ms[ms.size() / 2];
}

// Reads nanoseconds because a single write or step can take far less than a millisecond. The cost
// of calling through std::function is in the baseline as well as in the steps, so it weighs on
// both.
double msOf(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e6;
}

// The target is only printed beside the result: a slow run neither fails nor changes the exit
// code. A baseline of zero prints a ratio of 0.0 instead of dividing by it.
void report(const char *what, double ms, double baseline, const char *target)
{
    std::printf("%s: %.3f ms (baseline %.3f ms, ratio %.1f); target %s\n", what, ms, baseline,
                baseline > 0 ? ms / baseline : 0.0, target);
}

// sendEvent() delivers before it returns, so a timer around this call covers the whole handler.
// `buttons` is the state after the event: a press and a drag move pass the left button, the
// release passes none.
void sendMouse(QWidget *widget, QEvent::Type type, QPointF at, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, at, widget->mapTo(widget->window(), at), widget->mapToGlobal(at),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// The same steps through the thumbnail grid itself, in a window, each with a synchronous repaint:
// a 5,000-item gallery of real JPEG files, the item under edit in the middle.
void widgetSteps()
{
    QTemporaryDir dir;
    QStringList paths;
    for (int i = 0; i < 100; ++i) {
        QImage image(640, 480, QImage::Format_RGB32);
        image.fill(QColor::fromHsv((i * 37) % 360, 160, 200));
        // The temporary painter is destroyed at the end of this statement, so painting has
        // finished before the image is saved.
        QPainter(&image).fillRect(QRect(40 + i, 60, 200, 120), Qt::white);
        const QString path = dir.filePath(QStringLiteral("image%1.jpg").arg(i));
        image.save(path, "JPEG", 85);
        paths.append(path);
    }
    Gallery gallery(paths);
    VTThumbnailView view(gallery.contents.get());
    VTThumbnailViewGridView *grid = view.gridView();
    // Answers the same theme for whatever id it is asked, so the id set below only has to be
    // non-empty text of its own.
    grid->setThemeLookup([](const QString &) {
        VTThumbnailGridTheme theme;
        theme.thumbnailDisplaySize = QSizeF(250, 250);
        theme.imageSize = QSizeF(800, 800);
        return std::optional<VTThumbnailGridTheme>(theme);
    });
    grid->setThemeId(QStringLiteral("bench.theme"));
    grid->setDocument(&gallery.views);
    gallery.views.view = grid;
    view.resize(1600, 1000);
    view.show();
    QApplication::processEvents();
    const qsizetype edited = ItemCount / 2;
    // Asks for the edited thumbnail, waits for its job and then lets the event loop deliver what
    // the job posted, so that decoding does not fall into the timed steps.
    gallery.contents->itemAtIndex(edited)->thumb();
    VTImageCache::sharedImageCache().waitForThumbnailJobs();
    QApplication::processEvents();
    gallery.contents->addItemToSelection(edited, false);
    // Scrolling comes before crop mode so that the edited cell is on screen: the viewport repaints
    // below then include it, and the mouse positions fall in visible ground.
    grid->scrollToItem(edited);
    grid->cropThumbWithIndex(edited);
    QApplication::processEvents();

    VTBench::PlainWidget plain;
    // As large as the grid's viewport, so the baseline is the price of repainting the same number
    // of pixels with trivial drawing.
    plain.resize(view.scrollView()->viewport()->size());
    plain.show();
    QApplication::processEvents();
    std::vector<double> plainFrames;
    for (int i = 0; i < 100; ++i) {
        QElapsedTimer timer;
        timer.start();
        plain.repaint();
        plainFrames.push_back(VTBench::msSince(timer));
    }
    const double baseline = VTBench::statsOf(plainFrames).median;

    // One full drag from press to release; only the moves are timed. The offset sweeps and jumps
    // back: with `by` = (1, 0.5) move 19 is at (19, 9.5) from the press, move 20 is back on it,
    // and the release is at (20, 10).
    const auto steps = [&](QPointF from, QPointF by) {
        std::vector<double> frames;
        sendMouse(grid, QEvent::MouseButtonPress, from, Qt::LeftButton);
        for (int i = 1; i <= 100; ++i) {
            QElapsedTimer timer;
            timer.start();
            sendMouse(grid, QEvent::MouseMove, from + by * (i % 20), Qt::LeftButton);
            // repaint() paints at once, where update() would leave the painting to a later event
            // and outside the sample.
            view.scrollView()->viewport()->repaint();
            frames.push_back(VTBench::msSince(timer));
        }
        sendMouse(grid, QEvent::MouseButtonRelease, from + by * 20, Qt::NoButton);
        return VTBench::statsOf(frames);
    };
    const auto print = [&](const char *what, const VTBench::Stats &s) {
        std::printf("%s: median %.2f, 95th %.2f, worst %.2f ms (baseline plain widget repaint %.2f ms, ratio %.1f); "
                    "target < 16 ms\n",
                    what, s.median, s.p95, s.worst, baseline, baseline > 0 ? s.median / baseline : 0.0);
    };
    VTGridViewItem *item = gallery.contents->itemAtIndex(edited);
    item->setThumbZoom(2.0);
    // Read once crop mode is on. The drag start, the crop size, the handle position and the pinch
    // centre are all taken from this one rectangle.
    const QRectF picture = grid->croppingPictureRect();
    print("grid picture drag step, 5000 items (100 moves)", steps(picture.center(), QPointF(1, 0.5)));

    // Half the picture's width and height, which leaves the right handle room to move inside the
    // picture.
    item->setThumbCrop(picture.size() / 2, picture.size());
    VTCropHandleRects handles;
    VTCellLayout::copyCroppingHandleRectsForCroppingRect(item->cellLayoutForThumb(picture.size(), false).cropRect(),
                                                         handles);
    // The handles are laid out in the cell's coordinates, so the centre is converted to the grid's
    // before it serves as a press point. The array is indexed by the hit-test value minus 3, so
    // its order must follow that enumeration.
    const QPointF right = VTViewPointFromPointInCellRect(handles.at(VTCellLayoutHitTestRightHandle - 3).center(),
                                                         picture);
    print("grid handle drag step, 5000 items (100 moves)", steps(right, QPointF(1, 0)));

    std::vector<double> pinch;
    const auto gesture = [&](Qt::NativeGestureType type, double value) {
        const QPointF at = picture.center();
        QNativeGestureEvent event(type, QPointingDevice::primaryPointingDevice(), 2, at, at, grid->mapToGlobal(at),
                                  value, QPointF());
        QApplication::sendEvent(grid, &event);
    };
    gesture(Qt::BeginNativeGesture, 0);
    for (int i = 0; i < 100; ++i) {
        QElapsedTimer timer;
        timer.start();
        // Alternates -0.02 and +0.03, so each step changes direction while the changes still add
        // up to about +0.5 over the 100 steps.
        gesture(Qt::ZoomNativeGesture, i % 2 ? 0.03 : -0.02);
        view.scrollView()->viewport()->repaint();
        pinch.push_back(VTBench::msSince(timer));
    }
    gesture(Qt::EndNativeGesture, 0);
    print("grid pinch step, 5000 items (100 steps)", VTBench::statsOf(pinch));

    // Applying a crop size to every thumbnail through the grid, which hears every change.
    grid->exitCrop();
    // Comes after leaving crop mode, so that whatever the edits and the exit registered is gone
    // and the count below belongs to the crop sizes alone.
    gallery.undo.removeAllActions();
    QElapsedTimer timer;
    timer.start();
    grid->matchThumbCropSizesToIndex(edited);
    view.scrollView()->viewport()->repaint();
    const double match = VTBench::msSince(timer);
    int undoSteps = 0;
    // Counts steps by undoing them until none is left, since one user command should come back
    // with one undo.
    while (gallery.undo.canUndo()) {
        gallery.undo.undo();
        ++undoSteps;
    }
    std::printf("grid apply crop size to 5000 others: %.1f ms, %d undo step(s); target < 1000 ms, 1 step\n", match,
                undoSteps);
}

} // namespace

int main(int argc, char **argv)
{
    // Qt picks its platform plugin while QApplication is constructed, so this must come first. A
    // platform already chosen in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Gallery gallery;
    VTGridViewItem *item = gallery.contents->itemAtIndex(ItemCount / 2);
    const VTItemFraming thumb = VTItemFraming::thumb(item);

    // The baseline of one step: a single write of the offset through the item to its image.
    std::vector<double> baseline;
    // The offset cycles through 0 to 9, so consecutive writes differ and none after the first can
    // pass as a write of the value already there.
    for (int i = 0; i < 200; ++i)
        baseline.push_back(msOf([&] { item->setThumbOffset(QPointF(i % 10, 0), Cell); }));
    const double write = median(baseline);
    gallery.undo.removeAllActions();

    // 1. Picture drag steps.
    {
        VTCroppingDrag drag(&gallery.views);
        drag.beginOffsetDrag(thumb, Cell, false, QSizeF(256, 192), QPointF(0, 0));
        std::vector<double> steps;
        for (int i = 0; i < 200; ++i)
            steps.push_back(msOf([&] { drag.offsetStep(QPointF(i % 40, -(i % 30)), Cell, QSizeF(256, 192), {}); }));
        // Timed apart from the steps because it runs once per drag and would vanish in a median of
        // 200.
        const double end = msOf([&] { drag.end(QSizeF(256, 192)); });
        report("picture drag step, 5000-item gallery (median of 200)", median(steps), write, "< 16 ms");
        report("picture drag end", end, write, "< 16 ms");
    }
    // 2. Handle drag steps, with the proportions locked every other step.
    {
        VTCroppingDrag drag(&gallery.views);
        drag.beginHandleDrag(thumb, Cell, false, VTCellLayoutHitTestBottomRightHandle, {});
        std::vector<double> steps;
        for (int i = 0; i < 200; ++i) {
            // Even steps run unlocked and odd ones locked, so the median mixes both paths.
            const VTCroppingDragLocks locks{false, i % 2 == 1};
            steps.push_back(msOf([&] { drag.handleStep(QPointF(40 + i % 60, -30 - i % 50), Cell, QSizeF(256, 192), locks); }));
        }
        drag.end(QSizeF(256, 192));
        report("handle drag step, 5000-item gallery (median of 200)", median(steps), write, "< 16 ms");
    }
    // 3. A pinch step: the gesture's zoom and the zoom change it drives.
    {
        VTPinchZoomTracker pinch;
        VTZoomChange change;
        pinch.begin(ItemCount / 2);
        std::vector<double> steps;
        for (int i = 0; i < 200; ++i) {
            steps.push_back(msOf([&] {
                // The tracker may hand back no zoom, and that step then costs only the tracking.
                // The zoom is read afresh from the item each time, so every step builds on the one
                // before.
                if (const std::optional<double> zoom = pinch.magnify(i % 2 ? 0.02 : -0.015, thumb.zoom(), ItemCount,
                                                                    &gallery.undo))
                    change.scale(thumb, *zoom, Cell, false, {});
            }));
        }
        pinch.end();
        change.finish();
        report("pinch step, 5000-item gallery (median of 200)", median(steps), write, "< 16 ms");
    }
    // 4. Giving 5,000 thumbnails one crop size, against as many plain crop writes in one group.
    {
        item->setThumbCrop(QSizeF(180, 120), Cell);
        gallery.undo.removeAllActions();
        const QList<VTGridViewItem *> items = gallery.contents->contentItems();
        const double match = msOf([&] {
            VTMatchThumbCropSizes(items, ItemCount / 2, Cell, false, &gallery.undo);
        });
        int undoSteps = 0;
        // Besides counting, the undoing puts the old crops back, so the plain writes that follow
        // change values as the measured call did.
        while (gallery.undo.canUndo()) {
            gallery.undo.undo();
            ++undoSteps;
        }
        const double plain = msOf([&] {
            // One group around all the writes, so the baseline carries the same kind of undo
            // bookkeeping as the measured call.
            gallery.undo.beginUndoGrouping();
            for (VTGridViewItem *other : items)
                other->setThumbCrop(QSizeF(180, 120), Cell);
            gallery.undo.endUndoGrouping();
        });
        report("apply crop size to 5000 others", match, plain, "< 1000 ms");
        std::printf("apply crop size to 5000 others: %d undo step(s); expected 1\n", undoSteps);
    }
    // Runs last because it builds a second gallery with files, a window and thumbnail jobs, which
    // would disturb the smaller measures above.
    widgetSteps();
    return 0;
}
