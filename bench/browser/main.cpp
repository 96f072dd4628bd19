// Grid view benchmark: see README.md. Prints one line per measure with its baseline and ratio.

#include "browser/VTGridView.h"
#include "browser/VTGridViewDelegate.h"
#include "browser/VTGridViewItem.h"
#include "browser/VTGridViewLayoutItem.h"
#include "browser/VTItemViewContents.h"
#include "browser/VTItemViewDocument.h"
#include "browser/VTLargeImageCroppingDrawView.h"
#include "browser/VTThumbnailView.h"
#include "browser/VTThumbnailViewGridView.h"
#include "model/VTImageInfoKeys.h"
#include "themehost/contract/VTScaleAndTrimCalculator.h"
#include "model/VTCellPainting.h"
#include "model/VTImageCache.h"
#include "model/VTSecurityBookmark.h"
#include "themehost/export/VTImageInformation.h"

#include "bench/common/BenchFrames.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QDragMoveEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QThreadPool>
#include <QElapsedTimer>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace VTBench;

namespace {

// The thumbnail grid's measures and a drawing like its own: the thumbnail fitted into the cell,
// a frame when selected, a grey square while the thumbnail is not made.
class ThumbnailDelegate : public VTGridViewDelegate
{
public:
    VTGridViewLayout layoutForGridView(VTGridView *gridView, qint64 cellCount) override
    {
        // The width comes from the surrounding view at each call, cut to whole points, so the
        // columns follow the window. main() also calls this directly to get the baseline of the
        // positioning measure.
        return VTGridViewLayout(250, 10, 15, 50, 32, qint64(gridView->superSize().width()), 0, cellCount);
    }
    QRectF selectionRectForItem(VTGridViewLayoutItem *item) override { return item->externalLayoutRect(); }
    void drawEmptyGridView(VTGridView *, QPainter &painter, const QRectF &dirty) override
    {
        painter.fillRect(dirty, Qt::white);
    }
    // Draws from a cell origin of (0, 0), so the painter must already be moved to the item's cell.
    void drawItem(VTGridViewLayoutItem *item, QPainter &painter, bool selected, QSizeF size) override
    {
        const QRectF cell(QPointF(0, 0), size);
        // The fill reaches 3 points past the cell on every side, 256 x 256 for a 250-point cell.
        // The picture is painted over it, so the colour remains as a frame and in the bands the
        // picture leaves free.
        if (selected)
            painter.fillRect(cell.adjusted(-3, -3, 3, 3), QColor(30, 110, 200));
        const QImage thumb = item->gridViewItem()->thumb();
        // Until its job has finished the thumbnail is null and a square stands in. Frames measured
        // too early would therefore time this cheap branch instead of image drawing.
        if (thumb.isNull()) {
            painter.fillRect(cell.adjusted(10, 10, -10, -10), Qt::lightGray);
            return;
        }
        // A 4:3 thumbnail in a 250 x 250 cell becomes 250 x 187.5 and is centred with 31.25 points
        // free above and below.
        QSizeF fitted = QSizeF(thumb.size()).scaled(size, Qt::KeepAspectRatio);
        const QRectF picture(QPointF((size.width() - fitted.width()) / 2, (size.height() - fitted.height()) / 2),
                             fitted);
        VTDrawImageInYUpRect(painter, thumb, picture);
    }
};

// What copying asks of the document: each item's file and title as the application's property list.
class CopyingDocument : public VTItemViewDocument
{
public:
    // Keeps only a reference, so the contents must outlive the document.
    explicit CopyingDocument(VTItemViewContents &contents) : m_contents(contents) {}
    VTUndoManager *undoManager() const override { return nullptr; }
    void setPreviewUpdatesEnabled(bool) override {}
    bool panelIsVisible(int) const override { return true; }
    VTItemView *visibleItemView() const override { return nullptr; }
    QAction *actionForTag(int) const override { return nullptr; }
    void warnUserIfInvalidForPassthroughWithURLs(const QList<QUrl> &) override {}
    bool importURLs(const QList<QUrl> &, const VTInsertionPlacement &, bool) override { return false; }
    bool insertItemsWithProperties(const VTFileReferences &, const QList<QVariantMap> &, const VTInsertionPlacement &,
                                   bool) override
    {
        return false;
    }
    QSizeF paddedImageSize() const override { return QSizeF(0, 0); }
    QVariantMap propertyListPropertiesForItemAtIndex(qsizetype index) const override
    {
        VTGridViewItem *item = m_contents.itemAtIndex(index);
        QVariantMap properties{{VTImageInfoTitleKey, item->title()}, {VTImageInfoThumbOffsetKey, item->thumbOffset()},
                               {VTImageInfoLargeCropKey, item->largeCrop()}};
        // An item without a file gets no URL entry at all, rather than an empty one.
        if (const QUrl url = item->cachedImageURL(); !url.isEmpty())
            properties.insert(VTImageInfoURLKey, url);
        return VTImageInformation::propertyListFromProperties(properties);
    }
    QVariantMap propertiesFromPropertyList(const QVariantMap &list) const override { return list; }
    bool showMissingFilesAlert(const QString &, const QString &, const QStringList &, bool) override { return false; }
    bool thumbAndImagePropertiesLinked() const override { return false; }
    VTScaleAndTrimCalculator *scaleAndTrimCalculator() override { return nullptr; }
    QWidget *windowForSheets() const override { return nullptr; }

private:
    VTItemViewContents &m_contents;
};

// Cycles through the paths: 5000 references over 1000 files use every file five times. `paths`
// must not be empty when `count` is positive, as its size is the divisor.
VTFileReferences filesFor(const QStringList &paths, int count)
{
    VTFileReferences references;
    references.reserve(count);
    for (int i = 0; i < count; ++i)
        references.append(VTSecurityBookmark::withSecurityURL(QUrl::fromLocalFile(paths.at(i % paths.size()))));
    return references;
}

// A grid of the contents as the document view of `area`, shown at 1600 x 1000.
VTGridView *showGrid(QScrollArea &area, VTItemViewContents &contents, VTGridViewDelegate &delegate)
{
    // The scroll area takes ownership through setWidget() and deletes the grid. The contents and
    // the delegate are only pointed to, so callers declare both before the area.
    auto *grid = new VTGridView(&contents);
    grid->setDelegate(&delegate);
    area.setWidget(grid);
    area.resize(1600, 1000);
    area.show();
    // Delivers the pending show and resize events, so the grid has its real size when the caller
    // starts to scroll or hit-test.
    QApplication::processEvents();
    return grid;
}

// Trims every thumbnail to 3:2, as a trimming theme's document would.
class ThreeByTwo : public VTScaleAndTrimCalculator
{
public:
    // Both trims are switched on, and both ratios are 3:2 whatever the source size, so the 4:3
    // files here always have something to cut.
    Operations scaleAndTrimOperations() const override { return ThumbnailTrimAspectRatio | ImageTrimAspectRatio; }
    QSizeF thumbnailTrimAspectRatioForThumbnailWithSourceSize(const QSizeF &, qint64) const override
    {
        return QSizeF(3, 2);
    }
    QSizeF imageTrimAspectRatioForImageWithSourceSize(const QSizeF &, qint64) const override { return QSizeF(3, 2); }
};

// The thumbnail grid itself (padded, then trimmed) over the same files with every tenth file
// missing and a selection, scrolled as above; then a hover moving the strip from cell to cell.
void benchThumbnailGrid(const QStringList &paths, const Stats &plainStats)
{
    VTItemViewContents contents;
    VTFileReferences references = filesFor(paths, 5000);
    // Nulls indexes 0, 10, 20 and so on: 500 of the 5000, the 10% named in the printed line.
    for (qsizetype i = 0; i < references.size(); i += 10)
        references[i] = nullptr;
    contents.insertItems(references, 0, false);
    // Selects 1, 8, 15 up to 4999, which makes 715 items. The step of 7 against 10 puts some
    // missing items in the selection too.
    for (qsizetype i = 1; i < 5000; i += 7)
        contents.addItemToSelection(i, true);
    // Declared before the view, so the calculator, like the contents, is still there when the view
    // and its grid are destroyed.
    ThreeByTwo calculator;
    VTThumbnailView view(&contents);
    VTThumbnailViewGridView *grid = view.gridView();
    grid->setThemeLookup([](const QString &) {
        return std::optional<VTThumbnailGridTheme>(VTThumbnailGridTheme{true, true, QSizeF(250, 250), QSizeF(800, 800), false});
    });
    grid->setThemeId(QStringLiteral("bench"));
    grid->setScaleAndTrimCalculator(&calculator);
    view.resize(1600, 1000);
    view.show();
    QApplication::processEvents();
    QScrollArea &area = *view.scrollView();
    // The mode decides how the thumbnails are cut, so each one gets its own warm-up pass. Without
    // it the second measure would draw what was made for the first or wait for new jobs.
    for (int scaling : {0, 1}) {
        grid->setThemeThumbScaling(scaling);
        area.verticalScrollBar()->setValue(0);
        // This pass is thrown away: in coarse steps it makes the grid ask for its thumbnails.
        // Waiting for the jobs and then processing events lets the results arrive before the fine
        // pass is timed.
        scrollFrames(area, 400);
        VTImageCache::sharedImageCache().waitForThumbnailJobs();
        QApplication::processEvents();
        const Stats frames = statsOf(scrollFrames(area, 100));
        std::printf("thumbnail grid, %s, 5000 items (10%% missing, %lld selected): median %.2f, 95th %.2f, worst %.2f ms"
                    " (baseline plain widget median %.2f ms, ratio %.1f); target < 16 ms\n",
                    scaling ? "trimmed" : "padded", (long long)contents.selectedItemIndexes().size(), frames.median,
                    frames.p95, frames.worst, plainStats.median,
                    plainStats.median > 0 ? frames.median / plainStats.median : 0.0);
    }

    // Hovering: the pointer crosses the visible cells; each move brings, swaps or moves a strip,
    // repainted at once.
    area.verticalScrollBar()->setValue(area.verticalScrollBar()->maximum() / 2);
    // Settles the jump to the middle before the visible rectangle is read, since every pointer
    // position below is derived from it.
    QApplication::processEvents();
    const QRectF visible = grid->documentVisibleRect();
    std::vector<double> moves;
    int withStrip = 0;
    // Strides of 37 and 53 wrap around inside the visible area, 20 points clear of its edges. In a
    // view 1580 wide, step 50 gives 1850 % 1540 = 310, so x is 330 from the left. The view must be
    // more than 40 points wide and high for the remainder to work.
    for (int step = 0; step < 200; ++step) {
        const QPointF at(visible.left() + 20 + (step * 37) % int(visible.width() - 40),
                         visible.top() + 20 + (step * 53) % int(visible.height() - 40));
        // No button is pressed or held, which makes the move a hover and not a drag.
        QMouseEvent move(QEvent::MouseMove, at, grid->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QElapsedTimer timer;
        timer.start();
        QApplication::sendEvent(grid, &move);
        view.repaint();
        moves.push_back(double(timer.nsecsElapsed()) / 1e6);
        // Adds one whenever a strip exists after the move. The printed count shows whether the
        // timings cover strips at all or only moves over empty ground.
        withStrip += grid->thumbControlView() != nullptr;
    }
    const Stats hover = statsOf(moves);
    std::printf("hover moving the strip over 5000 items (a strip after %d of 200 moves): median %.2f, 95th %.2f, worst "
                "%.2f ms (baseline plain widget frame %.2f ms); target < 16 ms\n",
                withStrip, hover.median, hover.p95, hover.worst, plainStats.median);
}

// Entering large-image crop mode on a 24-megapixel JPEG: every GUI-thread step (the mode switch,
// each repaint while the picture is decoded) and the time until the picture shows.
void benchLargeImageCropping(const QString &photo)
{
    VTItemViewContents contents;
    contents.insertItems(filesFor({photo}, 1), 0, false);
    VTThumbnailView view(&contents);
    VTThumbnailViewGridView *grid = view.gridView();
    grid->setThemeLookup([](const QString &) {
        return std::optional<VTThumbnailGridTheme>(VTThumbnailGridTheme{true, true, QSizeF(250, 250), QSizeF(800, 800), false});
    });
    grid->setThemeId(QStringLiteral("bench"));
    view.resize(1600, 1000);
    view.show();
    QApplication::processEvents();
    QElapsedTimer total;
    // Starts before crop mode is entered, so the time to the picture includes the switch itself.
    total.start();
    std::vector<double> steps;
    QElapsedTimer step;
    step.start();
    grid->cropImageWithIndex(0);
    // Repaints inside the first sample, so that sample holds the mode switch together with the
    // drawing done before the picture has arrived.
    grid->largeImageCroppingDrawView()->repaint();
    steps.push_back(double(step.nsecsElapsed()) / 1e6);
    // The picture arrives through the event loop, so the loop has to keep processing events. The
    // 30-second limit ends the wait for a file that never yields a picture; the line printed then
    // shows a size of 0x0.
    while (grid->largeCropImage().isNull() && total.elapsed() < 30000) {
        step.restart();
        // Handles pending events for at most about 5 ms and returns early when there are none, so
        // a long sample means that one handler or the repaint held the GUI thread.
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        grid->largeImageCroppingDrawView()->repaint();
        steps.push_back(double(step.nsecsElapsed()) / 1e6);
    }
    // Taken before the extra repaint below, which therefore does not count towards the time to the
    // picture.
    const double toPicture = double(total.nsecsElapsed()) / 1e6;
    step.restart();
    grid->largeImageCroppingDrawView()->repaint();
    // Must stay the last sample added, because the printed line takes its baseline from
    // steps.back().
    steps.push_back(double(step.nsecsElapsed()) / 1e6);
    const Stats s = statsOf(steps);
    std::printf("large-image crop mode on %s (%dx%d decoded): picture after %.0f ms; GUI-thread steps (%zu): median "
                "%.2f, worst %.2f ms (baseline: the first repaint with the picture, %.2f ms); target steps < 16 ms\n",
                qPrintable(QFileInfo(photo).fileName()), grid->largeCropImage().width(),
                grid->largeCropImage().height(), toPicture, steps.size(), s.median, s.worst, steps.back());
    grid->exitCrop();
    // After a timeout a decode may still be running. Waiting here keeps jobs of the global pool
    // from outliving the view and the contents.
    QThreadPool::globalInstance()->waitForDone();
}

// A 24-megapixel photograph of bench/render's corpus, or one made here like it.
QString largePhoto(const QTemporaryDir &dir)
{
    const QDir corpus(QDir::homePath() + QStringLiteral("/.cache/vistrel-bench-render"));
    // Sorted by name, so that repeated runs over the same directory take the same photograph.
    const QStringList found = corpus.entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name);
    if (!found.isEmpty())
        return corpus.filePath(found.first());
    // 6000 x 4000 is 24 million pixels, at four bytes each about 96 MB in memory.
    QImage image(6000, 4000, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 6000, 4000);
    gradient.setColorAt(0, QColor(30, 80, 160));
    gradient.setColorAt(1, QColor(230, 190, 90));
    painter.fillRect(image.rect(), gradient);
    // Scatters 200 blocks over the gradient by wrapping two strides: block 7 lands at (6979 -
    // 6000, 4291 - 4000) = (979, 291). Those that reach past the edge are clipped.
    for (int i = 0; i < 200; ++i)
        painter.fillRect(QRect((i * 997) % 6000, (i * 613) % 4000, 150, 90), QColor::fromHsv((i * 29) % 360, 180, 200));
    // The painter is still alive in this scope, so it is ended by hand before the image is saved.
    painter.end();
    // The file lives in the caller's temporary directory, which must therefore stay until the crop
    // measure is over.
    const QString path = dir.filePath(QStringLiteral("large-24mp.jpg"));
    image.save(path, "JPEG", 92);
    return path;
}

} // namespace

int main(int argc, char **argv)
{
    // Has to run before the QApplication below, which reads the variable as it starts. Setting it
    // beforehand runs the same measures on a real display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Declared ahead of every scroll area, so it outlives the grids that draw through it.
    ThumbnailDelegate delegate;

    // 1. Positioning 10,000 items, against the layout's own cell array for as many.
    {
        VTItemViewContents contents;
        // Null references make items without files, so no thumbnail work can mix with the
        // positioning.
        contents.insertItems(VTFileReferences(10000, nullptr), 0, false);
        QScrollArea area;
        VTGridView *grid = showGrid(area, contents, delegate);
        std::vector<double> positioning, baseline;
        for (int run = 0; run < 15; ++run) {
            QElapsedTimer timer;
            timer.start();
            // Marks the layout as stale in each run; without this, later runs could find the
            // positions already worked out and time nothing.
            grid->setCellLayoutNeedsRecalculating();
            grid->calculateImagePositions();
            positioning.push_back(double(timer.nsecsElapsed()) / 1e6);
            timer.restart();
            const QList<QRectF> cells = delegate.layoutForGridView(grid, 10000).innerCellArray();
            // Multiplying by zero leaves the time unchanged but makes use of the result, so the
            // list is not an unused value.
            baseline.push_back(double(timer.nsecsElapsed()) / 1e6 + 0 * cells.size());
        }
        const Stats p = statsOf(positioning), b = statsOf(baseline);
        if (grid->itemsPerRow() < 1)
            std::printf("positioning: the grid has no cells per row\n");
        std::printf("positioning 10000 items: median %.2f ms (baseline: cell array %.2f ms, ratio %.1f); target < 50 ms\n",
                    p.median, b.median, b.median > 0 ? p.median / b.median : 0.0);
    }

    // 2. Scrolling a 5,000-item grid with real thumbnails, against a plain widget of its size.
    QTemporaryDir dir;
    QStringList paths;
    constexpr int FileCount = 1000;
    // The hue repeats after 360 files and the block's position after 200, so the pair repeats only
    // after 1800: all 1000 pictures differ.
    for (int i = 0; i < FileCount; ++i) {
        QImage image(640, 480, QImage::Format_RGB32);
        image.fill(QColor::fromHsv((i * 37) % 360, 160, 200));
        QPainter(&image).fillRect(QRect(40 + i % 200, 60, 200, 120), Qt::white);
        const QString path = dir.filePath(QStringLiteral("image%1.jpg").arg(i));
        image.save(path, "JPEG", 85);
        paths.append(path);
    }
    // Declared before the scroll area that owns the grid, so the grid is destroyed first. Measures
    // 2 to 5 share this grid and these contents.
    VTItemViewContents contents;
    contents.insertItems(filesFor(paths, 5000), 0, false);
    QScrollArea area;
    VTGridView *grid = showGrid(area, contents, delegate);
    // A first pass asks for every thumbnail; the measured pass draws them.
    scrollFrames(area, 400);
    VTImageCache::sharedImageCache().waitForThumbnailJobs();
    // The jobs are done at this point, but what they posted to the GUI thread is not yet handled;
    // the measured pass needs it handled.
    QApplication::processEvents();
    const Stats grid5000 = statsOf(scrollFrames(area, 100));

    QScrollArea plainArea;
    auto *plain = new PlainWidget;
    // Takes the grid's full document size, not just the visible part, so both areas have the same
    // scroll range and run through the same steps. The result also serves as the baseline for the
    // band, the drag and the thumbnail grid.
    plain->resize(grid->size());
    plainArea.setWidget(plain);
    plainArea.resize(1600, 1000);
    plainArea.show();
    QApplication::processEvents();
    const Stats plainStats = statsOf(scrollFrames(plainArea, 100));
    std::printf("scrolling 5000 items (%d files) at 1600x1000, 100-point steps: median %.2f, 95th %.2f, worst %.2f ms"
                " (baseline plain widget: %.2f, %.2f, %.2f ms; median ratio %.1f); target < 16 ms\n",
                FileCount, grid5000.median, grid5000.p95, grid5000.worst, plainStats.median, plainStats.p95,
                plainStats.worst, plainStats.median > 0 ? grid5000.median / plainStats.median : 0.0);

    // 3. A rubber-band update over 5,000 items (the band spans the top of the grid and grows).
    {
        area.verticalScrollBar()->setValue(0);
        const QPoint origin(2, 2);
        QMouseEvent press(QEvent::MouseButtonPress, origin, grid->mapToGlobal(QPointF(origin)), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(grid, &press);
        std::vector<double> updates;
        for (int i = 0; i < 60; ++i) {
            // The corner moves from (200, 200) to (1380, 790), so each band contains the one
            // before and the work grows towards the end.
            const QPointF to(200 + i * 20, 200 + i * 10);
            QMouseEvent move(QEvent::MouseMove, to, grid->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                             Qt::NoModifier);
            QElapsedTimer timer;
            timer.start();
            // Only the handler is timed, as no repaint is forced here: the sample is the cost of
            // working out which items the band touches.
            QApplication::sendEvent(grid, &move);
            updates.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
        // Read while the band is still up, because the release below ends it.
        const qsizetype touched = grid->dragSelectionSelected().size();
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(200, 200), grid->mapToGlobal(QPointF(200, 200)),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(grid, &release);
        const Stats band = statsOf(updates);
        std::printf("band update over 5000 items (%lld touched at the end): median %.3f, 95th %.3f, worst %.3f ms (baseline: the median frame "
                    "of the plain widget %.2f ms); target < 16 ms\n",
                    (long long)touched, band.median, band.p95, band.worst, plainStats.median);
    }

    // 4. A file drag moving over the 5,000-item grid: each step hit-tests the insertion point,
    //    positions every item around the new gap and repaints; then the frames of the reflow.
    {
        area.verticalScrollBar()->setValue(0);
        // The drag events carry only a pointer to this, so it has to live until the leave event
        // has been delivered.
        QMimeData files;
        files.setUrls({QUrl::fromLocalFile(paths.at(0)), QUrl::fromLocalFile(paths.at(1))});
        const QPointF start = grid->layoutItems().at(0)->externalLayoutRect().center();
        // A drag must enter before it can move, and the leave event after the loop closes it, so
        // the grid is not left holding a gap when the next measure starts.
        QDragEnterEvent enter(start.toPoint(), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(grid, &enter);
        std::vector<double> steps;
        std::vector<double> reflow;
        for (int i = 0; i < 24; ++i) {
            // Looked up again at each step because the previous gap has shifted the items. Two
            // rounds over the first 12 items aim each move at a different item from the last.
            const QPointF at = grid->layoutItems().at(i % 12)->externalLayoutRect().center();
            QDragMoveEvent move(at.toPoint(), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
            QElapsedTimer timer;
            timer.start();
            QApplication::sendEvent(grid, &move);
            grid->repaint(grid->documentVisibleRect().toAlignedRect());
            steps.push_back(double(timer.nsecsElapsed()) / 1e6);
            // The reflow runs for a quarter second; its frames come about every 16 ms.
            for (int frame = 0; frame < 4 && grid->dragAnimationRunning(); ++frame) {
                QElapsedTimer wait;
                wait.start();
                // Passes the time in the event loop so that the animation can advance. The wait is
                // not counted: the timer restarts after it and covers the repaint alone.
                while (wait.elapsed() < 16)
                    QApplication::processEvents(QEventLoop::AllEvents, 4);
                timer.restart();
                grid->repaint(grid->documentVisibleRect().toAlignedRect());
                reflow.push_back(double(timer.nsecsElapsed()) / 1e6);
            }
        }
        QDragLeaveEvent leave;
        QApplication::sendEvent(grid, &leave);
        const Stats step = statsOf(steps), frames = statsOf(reflow);
        std::printf("drag-move step over 5000 items (hit test, positioning, repaint): median %.2f, 95th %.2f, worst "
                    "%.2f ms; reflow frames: median %.2f, worst %.2f ms (baseline plain widget frame %.2f ms; step "
                    "ratio %.1f); target < 16 ms\n",
                    step.median, step.p95, step.worst, frames.median, frames.worst, plainStats.median,
                    plainStats.median > 0 ? step.median / plainStats.median : 0.0);
    }

    // 5. Copying 5,000 selected items to the clipboard, against encoding the same property lists.
    {
        CopyingDocument document(contents);
        grid->setDocument(&document);
        // Replaces the earlier band selection, so that all 5000 items are copied.
        contents.selectAllItems();
        std::vector<double> copies, encodings;
        for (int run = 0; run < 5; ++run) {
            QElapsedTimer timer;
            timer.start();
            grid->performEditCommand(VTEditCommand::Copy);
            copies.push_back(double(timer.nsecsElapsed()) / 1e6);
            // Collects the property lists outside both timings. The baseline is then the encoding
            // alone, and the ratio shows what gathering the items and filling the clipboard add to
            // it.
            const VTGridViewPasteboard::WrittenItems written = grid->writtenItemsForSelection();
            timer.restart();
            const QByteArray encoded = VTGridViewPasteboard::encodeItemProperties(written.propertyLists);
            encodings.push_back(double(timer.nsecsElapsed()) / 1e6 + 0 * encoded.size());
        }
        // Reads the clipboard back and decodes it, so the printed count is what a paste would
        // find. Data that cannot be read counts as 0 items.
        const qsizetype written =
            VTGridViewPasteboard::itemPropertiesFromMimeData(QApplication::clipboard()->mimeData()).value_or(QList<QVariantMap>()).size();
        const Stats copy = statsOf(copies), encoding = statsOf(encodings);
        std::printf("copying 5000 selected items (%lld written): median %.1f ms (baseline: encoding their property "
                    "lists %.1f ms, ratio %.1f); target < 1000 ms\n",
                    (long long)written, copy.median, encoding.median,
                    encoding.median > 0 ? copy.median / encoding.median : 0.0);
        // The document is local to this block while the grid lives on, so the grid must let go of
        // it here.
        grid->setDocument(nullptr);
    }

    // 6 and 7. The thumbnail grid itself, and the strip following the pointer.
    area.hide();
    // Hidden windows are not repainted while the remaining measures process events, so the two
    // areas stop adding to their times.
    plainArea.hide();
    benchThumbnailGrid(paths, plainStats);

    // 8. Large-image crop mode on a 24-megapixel JPEG.
    benchLargeImageCropping(largePhoto(dir));
    return 0;
}
