// Grid view benchmark: see README.md. Prints one line per measure with its baseline and ratio.

#include "browser/VTGridView.h"
#include "browser/VTGridViewDelegate.h"
#include "browser/VTGridViewItem.h"
#include "browser/VTGridViewLayoutItem.h"
#include "browser/VTItemViewContents.h"
#include "browser/VTItemViewDocument.h"
#include "model/VTImageInfoKeys.h"
#include "model/VTCellPainting.h"
#include "model/VTImageCache.h"
#include "model/VTSecurityBookmark.h"
#include "themehost/export/VTImageInformation.h"

#include "bench/common/BenchFrames.h"

#include <QApplication>
#include <QClipboard>
#include <QDragMoveEvent>
#include <QMimeData>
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
        return VTGridViewLayout(250, 10, 15, 50, 32, qint64(gridView->superSize().width()), 0, cellCount);
    }
    QRectF selectionRectForItem(VTGridViewLayoutItem *item) override { return item->externalLayoutRect(); }
    void drawEmptyGridView(VTGridView *, QPainter &painter, const QRectF &dirty) override
    {
        painter.fillRect(dirty, Qt::white);
    }
    void drawItem(VTGridViewLayoutItem *item, QPainter &painter, bool selected, QSizeF size) override
    {
        const QRectF cell(QPointF(0, 0), size);
        if (selected)
            painter.fillRect(cell.adjusted(-3, -3, 3, 3), QColor(30, 110, 200));
        const QImage thumb = item->gridViewItem()->thumb();
        if (thumb.isNull()) {
            painter.fillRect(cell.adjusted(10, 10, -10, -10), Qt::lightGray);
            return;
        }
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
    explicit CopyingDocument(VTItemViewContents &contents) : m_contents(contents) {}
    VTUndoManager *undoManager() const override { return nullptr; }
    void setPreviewUpdatesEnabled(bool) override {}
    bool panelIsVisible(int) const override { return true; }
    VTItemView *visibleItemView() const override { return nullptr; }
    QAction *actionForTag(int) const override { return nullptr; }
    void warnUserIfInvalidForPassthroughWithURLs(const QList<QUrl> &) override {}
    QVariantMap propertyListPropertiesForItemAtIndex(qsizetype index) const override
    {
        VTGridViewItem *item = m_contents.itemAtIndex(index);
        QVariantMap properties{{VTImageInfoTitleKey, item->title()}, {VTImageInfoThumbOffsetKey, item->thumbOffset()},
                               {VTImageInfoLargeCropKey, item->largeCrop()}};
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
    auto *grid = new VTGridView(&contents);
    grid->setDelegate(&delegate);
    area.setWidget(grid);
    area.resize(1600, 1000);
    area.show();
    QApplication::processEvents();
    return grid;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ThumbnailDelegate delegate;

    // 1. Positioning 10,000 items, against the layout's own cell array for as many.
    {
        VTItemViewContents contents;
        contents.insertItems(VTFileReferences(10000, nullptr), 0, false);
        QScrollArea area;
        VTGridView *grid = showGrid(area, contents, delegate);
        std::vector<double> positioning, baseline;
        for (int run = 0; run < 15; ++run) {
            QElapsedTimer timer;
            timer.start();
            grid->setCellLayoutNeedsRecalculating();
            grid->calculateImagePositions();
            positioning.push_back(double(timer.nsecsElapsed()) / 1e6);
            timer.restart();
            const QList<QRectF> cells = delegate.layoutForGridView(grid, 10000).innerCellArray();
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
    for (int i = 0; i < FileCount; ++i) {
        QImage image(640, 480, QImage::Format_RGB32);
        image.fill(QColor::fromHsv((i * 37) % 360, 160, 200));
        QPainter(&image).fillRect(QRect(40 + i % 200, 60, 200, 120), Qt::white);
        const QString path = dir.filePath(QStringLiteral("image%1.jpg").arg(i));
        image.save(path, "JPEG", 85);
        paths.append(path);
    }
    VTItemViewContents contents;
    contents.insertItems(filesFor(paths, 5000), 0, false);
    QScrollArea area;
    VTGridView *grid = showGrid(area, contents, delegate);
    // A first pass asks for every thumbnail; the measured pass draws them.
    scrollFrames(area, 400);
    VTImageCache::sharedImageCache().waitForThumbnailJobs();
    QApplication::processEvents();
    const Stats grid5000 = statsOf(scrollFrames(area, 100));

    QScrollArea plainArea;
    auto *plain = new PlainWidget;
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
            const QPointF to(200 + i * 20, 200 + i * 10);
            QMouseEvent move(QEvent::MouseMove, to, grid->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                             Qt::NoModifier);
            QElapsedTimer timer;
            timer.start();
            QApplication::sendEvent(grid, &move);
            updates.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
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
        QMimeData files;
        files.setUrls({QUrl::fromLocalFile(paths.at(0)), QUrl::fromLocalFile(paths.at(1))});
        const QPointF start = grid->layoutItems().at(0)->externalLayoutRect().center();
        QDragEnterEvent enter(start.toPoint(), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(grid, &enter);
        std::vector<double> steps;
        std::vector<double> reflow;
        for (int i = 0; i < 24; ++i) {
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
        contents.selectAllItems();
        std::vector<double> copies, encodings;
        for (int run = 0; run < 5; ++run) {
            QElapsedTimer timer;
            timer.start();
            grid->performEditCommand(VTEditCommand::Copy);
            copies.push_back(double(timer.nsecsElapsed()) / 1e6);
            const VTGridViewPasteboard::WrittenItems written = grid->writtenItemsForSelection();
            timer.restart();
            const QByteArray encoded = VTGridViewPasteboard::encodeItemProperties(written.propertyLists);
            encodings.push_back(double(timer.nsecsElapsed()) / 1e6 + 0 * encoded.size());
        }
        const qsizetype written =
            VTGridViewPasteboard::itemPropertiesFromMimeData(QApplication::clipboard()->mimeData()).value_or(QList<QVariantMap>()).size();
        const Stats copy = statsOf(copies), encoding = statsOf(encodings);
        std::printf("copying 5000 selected items (%lld written): median %.1f ms (baseline: encoding their property "
                    "lists %.1f ms, ratio %.1f); target < 1000 ms\n",
                    (long long)written, copy.median, encoding.median,
                    encoding.median > 0 ? copy.median / encoding.median : 0.0);
        grid->setDocument(nullptr);
    }
    return 0;
}
