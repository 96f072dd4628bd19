// A gallery of more photos than the thumbnail cache's budget holds, scrolled end to end and back in
// the window with the wheel: the cells in sight show their photos, and the pixels the cache holds
// stay within the budget.
#include "AppTestSupport.h"

#include "app/document/VTAppDocument.h"
#include "app/window/VTDocumentWindow.h"
#include "browser/VTGridViewItem.h"
#include "browser/VTGridViewLayoutItem.h"
#include "browser/VTThumbnailViewGridView.h"
#include "model/VTImageCache.h"
#include "support/TestSupport.h"

#include <QAbstractScrollArea>
#include <QColor>
#include <QFileInfo>
#include <QImage>
#include <QPixmap>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>

using namespace VTAppTest;

namespace {

class ThumbnailBudgetTest : public GridWindowTest
{
protected:
    // The photos are 320 x 240: their thumbnails 400 x 300 pixels.
    static constexpr qint64 ThumbnailBytes = 400 * 300 * 4;
    static constexpr int BudgetInThumbnails = 30;
    static constexpr int PhotoCount = 120;

    void SetUp() override
    {
        VTImageCache::sharedImageCache().setThumbnailBudget(BudgetInThumbnails * ThumbnailBytes);
        GridWindowTest::SetUp();
    }
    void TearDown() override
    {
        GridWindowTest::TearDown();
        VTImageCache::sharedImageCache().setThumbnailBudget(VTImageCache::defaultThumbnailBudget());
    }

    QScrollBar *scrollBar() const
    {
        for (QWidget *widget = grid->parentWidget(); widget; widget = widget->parentWidget()) {
            if (auto *area = qobject_cast<QAbstractScrollArea *>(widget))
                return area->verticalScrollBar();
        }
        return nullptr;
    }

    // The cells wholly in sight.
    QList<VTGridViewLayoutItem *> cellsInSight() const
    {
        QList<VTGridViewLayoutItem *> cells;
        const QRectF visible = grid->documentVisibleRect();
        for (VTGridViewLayoutItem *cell : grid->layoutItems()) {
            if (visible.contains(cell->externalLayoutRect()))
                cells.append(cell);
        }
        return cells;
    }

    // Whether the grid draws each cell in sight with its own photo, not with the placeholder: the
    // middle of its picture has the photo's colour. `why` tells the first that does not.
    bool cellsInSightShowTheirPhotos(std::string *why) const
    {
        const QRect visible = grid->documentVisibleRect().toAlignedRect();
        const QImage drawn = grid->grab(visible).toImage();
        const QList<VTGridViewLayoutItem *> cells = cellsInSight();
        if (cells.isEmpty()) {
            *why = "no cell is wholly in sight";
            return false;
        }
        for (VTGridViewLayoutItem *cell : cells) {
            const QString name = QFileInfo(cell->gridViewItem()->filePath()).completeBaseName();
            const int index = name.section(QLatin1Char('-'), 1).toInt();
            const QColor photo = QColor::fromHsv((index * 67) % 360, 170, 210);
            const QPoint middle = cell->pictureRectInView().center().toPoint() - visible.topLeft();
            const QColor shown = drawn.pixelColor(middle * drawn.devicePixelRatio());
            if (std::abs(shown.red() - photo.red()) > 8 || std::abs(shown.green() - photo.green()) > 8
                || std::abs(shown.blue() - photo.blue()) > 8) {
                *why = name.toStdString() + " shows " + shown.name().toStdString() + " instead of "
                       + photo.name().toStdString();
                return false;
            }
        }
        return true;
    }

    // Turns the wheel over the grid until the scroll bar reaches `end`, a few notches at a time,
    // letting the cells in sight show their photos after each turn; checks the budget throughout.
    void scrollTo(int end)
    {
        QScrollBar *bar = scrollBar();
        const int notches = end > bar->value() ? -3 : 3;
        for (int turn = 0; bar->value() != end; ++turn) {
            ASSERT_LT(turn, 1000) << "the wheel does not reach the end";
            turnWheel(window, grid->mapTo(window, grid->visibleRegion().boundingRect().center()), notches);
            std::string why;
            ASSERT_TRUE(VTTest::waitUntil([&] { return cellsInSightShowTheirPhotos(&why); }, 20000))
                << why << " at " << bar->value();
            ASSERT_LE(cache.thumbnailBytesHeld(), cache.thumbnailBudget()) << "at " << bar->value();
        }
    }

    VTImageCache &cache = VTImageCache::sharedImageCache();
};

TEST_F(ThumbnailBudgetTest, AGalleryScrolledToTheEndAndBackShowsItsPhotosWithinTheBudget)
{
    window->resize(1000, 800);
    QList<QUrl> urls;
    for (int i = 0; i < PhotoCount; ++i)
        urls.append(QUrl::fromLocalFile(photos.photo(i)));
    ASSERT_EQ(importAndWait(*document, urls), PhotoCount);
    ASSERT_TRUE(VTTest::waitUntil([this] { return grid->layoutItems().size() == PhotoCount; }));
    std::string why;
    ASSERT_TRUE(VTTest::waitUntil([&] { return cellsInSightShowTheirPhotos(&why); }, 20000)) << why;
    ASSERT_LT(2 * cellsInSight().size(), BudgetInThumbnails) << "the budget holds two screens of cells";
    const quint64 droppedBefore = cache.thumbnailsDropped();

    // The import shows the photos it added, at the end: up to the first photo, down to the last
    // and up again.
    QScrollBar *bar = scrollBar();
    ASSERT_TRUE(bar);
    for (const bool towardsTheEnd : {false, true, false}) {
        scrollTo(towardsTheEnd ? bar->maximum() : bar->minimum());
        if (HasFatalFailure())
            return;
        EXPECT_GT(cache.thumbnailsDropped(), droppedBefore) << "the gallery is larger than the budget";
    }
}

} // namespace
