// Crop editing benchmark: see README.md ("Crop editing"). Prints one line per measure with its
// baseline and ratio.

#include "browser/VTItemViewContents.h"
#include "browser/VTItemViewDocument.h"
#include "browser/VTThumbnailCropEditing.h"
#include "browser/VTThumbnailGridCommands.h"
#include "model/VTDocument.h"
#include "model/VTImage.h"
#include "model/VTImageCollection.h"
#include "model/VTItemArrayController.h"
#include "platform/VTUndoManager.h"

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int ItemCount = 5000;
const QSizeF Cell(250, 250);

// The browser views' document: undo and a preview switch, nothing else.
class BenchDocument : public VTItemViewDocument
{
public:
    VTUndoManager *undo = nullptr;
    VTUndoManager *undoManager() const override { return undo; }
    void setPreviewUpdatesEnabled(bool) override {}
    bool panelIsVisible(int) const override { return true; }
    VTItemView *visibleItemView() const override { return nullptr; }
    QAction *actionForTag(int) const override { return nullptr; }
    void warnUserIfInvalidForPassthroughWithURLs(const QList<QUrl> &) override {}
    QVariantMap propertyListPropertiesForItemAtIndex(qsizetype) const override { return {}; }
    QVariantMap propertiesFromPropertyList(const QVariantMap &p) const override { return p; }
    bool showMissingFilesAlert(const QString &, const QString &, const QStringList &, bool) override { return true; }
    bool thumbAndImagePropertiesLinked() const override { return false; }
    VTScaleAndTrimCalculator *scaleAndTrimCalculator() override { return nullptr; }
    QWidget *windowForSheets() const override { return nullptr; }
};

// 5,000 items bound to the images of a document with undo, as in a window.
struct Gallery {
    VTUndoManager undo;
    VTDocument document;
    std::shared_ptr<VTImageCollection> collection = VTImageCollection::create();
    std::shared_ptr<VTItemViewContents> contents = std::make_shared<VTItemViewContents>();
    std::shared_ptr<VTItemArrayController> controller = VTItemArrayController::create();
    BenchDocument views;

    Gallery()
    {
        document.setUndoManager(&undo);
        VTImageCollection::Images images;
        for (int i = 0; i < ItemCount; ++i)
            images.append(VTImage::create(nullptr, QStringLiteral("image %1").arg(i)));
        collection->setDocument(&document);
        collection->insertImages(images, VTIndexSet::range(0, ItemCount), false);
        controller->setImageCollection(collection);
        controller->setViewContents(contents);
        for (int i = 0; i < ItemCount; ++i) {
            VTGridViewItem *item = contents->itemAtIndex(i);
            item->setSourceSize(i % 3 ? QSizeF(4000, 3000) : QSizeF(3000, 4000));
            item->setThumbZoom(1.5 + (i % 7) * 0.1);
        }
        undo.removeAllActions();
        views.undo = &undo;
    }
    ~Gallery()
    {
        controller->setViewContents(nullptr);
        controller->setImageCollection(nullptr);
    }
};

double median(std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    return ms.empty() ? 0 : ms[ms.size() / 2];
}

double msOf(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e6;
}

void report(const char *what, double ms, double baseline, const char *target)
{
    std::printf("%s: %.3f ms (baseline %.3f ms, ratio %.1f); target %s\n", what, ms, baseline,
                baseline > 0 ? ms / baseline : 0.0, target);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Gallery gallery;
    VTGridViewItem *item = gallery.contents->itemAtIndex(ItemCount / 2);
    const VTItemFraming thumb = VTItemFraming::thumb(item);

    // The baseline of one step: a single write of the offset through the item to its image.
    std::vector<double> baseline;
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
        int steps = 0;
        while (gallery.undo.canUndo()) {
            gallery.undo.undo();
            ++steps;
        }
        const double plain = msOf([&] {
            gallery.undo.beginUndoGrouping();
            for (VTGridViewItem *other : items)
                other->setThumbCrop(QSizeF(180, 120), Cell);
            gallery.undo.endUndoGrouping();
        });
        report("apply crop size to 5000 others", match, plain, "< 1000 ms");
        std::printf("apply crop size to 5000 others: %d undo step(s); expected 1\n", steps);
    }
    return 0;
}
