// List view benchmark: see README.md. Prints one line per measure with its baseline and ratio.

#include "browser/VTItemViewContents.h"
#include "browser/VTListView.h"
#include "browser/VTListViewTableView.h"
#include "model/VTImageCache.h"
#include "model/VTSecurityBookmark.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QPaintEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int ItemCount = 5000;
constexpr int FileCount = 500;
const QSize WindowSize(1100, 700);

class PlainWidget : public QWidget
{
protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter painter(this);
        painter.fillRect(event->rect(), Qt::white);
    }
};

struct Stats {
    double median = 0, p95 = 0, worst = 0;
};

Stats statsOf(std::vector<double> ms)
{
    Stats s;
    if (ms.empty())
        return s;
    std::sort(ms.begin(), ms.end());
    s.median = ms[ms.size() / 2];
    s.p95 = ms[std::min(ms.size() - 1, size_t(double(ms.size()) * 0.95))];
    s.worst = ms.back();
    return s;
}

double msSince(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

std::vector<double> scrollFrames(QAbstractScrollArea &area, int step)
{
    std::vector<double> frames;
    QScrollBar *bar = area.verticalScrollBar();
    for (int y = 0; y <= bar->maximum(); y += step) {
        QElapsedTimer timer;
        timer.start();
        bar->setValue(y);
        area.viewport()->repaint();
        frames.push_back(msSince(timer));
    }
    return frames;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    QTemporaryDir dir;
    QStringList paths;
    for (int i = 0; i < FileCount; ++i) {
        QImage image(640, 480, QImage::Format_RGB32);
        image.fill(QColor::fromHsv((i * 37) % 360, 160, 200));
        const QString path = dir.filePath(QStringLiteral("image%1.jpg").arg(i));
        image.save(path, "JPEG", 85);
        paths.append(path);
    }
    VTFileReferences references;
    for (int i = 0; i < ItemCount; ++i)
        references.append(VTSecurityBookmark::withSecurityURL(QUrl::fromLocalFile(paths.at(i % FileCount))));
    VTItemViewContents contents;
    contents.insertItems(references, 0, false);

    // 1. Appearing.
    std::vector<double> appear, appearBaseline;
    for (int run = 0; run < 9; ++run) {
        QElapsedTimer timer;
        timer.start();
        {
            VTListView list(&contents);
            list.resize(WindowSize);
            list.show();
            list.repaint();
            list.tableView()->viewport()->repaint();
            appear.push_back(msSince(timer));
        }
        timer.restart();
        {
            PlainWidget plain;
            plain.resize(WindowSize);
            plain.show();
            plain.repaint();
            appearBaseline.push_back(msSince(timer));
        }
        QApplication::processEvents();
    }
    const Stats a = statsOf(appear), ab = statsOf(appearBaseline);
    std::printf("list of %d items appearing at %dx%d: median %.2f ms (baseline plain widget %.2f ms, ratio %.1f); "
                "target < 100 ms\n",
                ItemCount, WindowSize.width(), WindowSize.height(), a.median, ab.median,
                ab.median > 0 ? a.median / ab.median : 0.0);

    // 2. Scrolling, once the thumbnails are made.
    VTListView list(&contents);
    list.resize(WindowSize);
    list.show();
    QApplication::processEvents();
    VTListViewTableView *table = list.tableView();
    scrollFrames(*table, 700);
    VTImageCache::sharedImageCache().waitForThumbnailJobs();
    QApplication::processEvents();
    table->verticalScrollBar()->setValue(0);
    const Stats s = statsOf(scrollFrames(*table, 100));

    QScrollArea plainArea;
    auto *plain = new PlainWidget;
    plain->resize(WindowSize.width(), int(qint64(ItemCount) * VTListViewTableView::RowHeight));
    plainArea.setWidget(plain);
    plainArea.resize(WindowSize);
    plainArea.show();
    QApplication::processEvents();
    const Stats sb = statsOf(scrollFrames(plainArea, 100));
    std::printf("scrolling %d rows, 100-point steps: median %.2f, 95th %.2f, worst %.2f ms (baseline plain scroll "
                "area: %.2f, %.2f, %.2f ms; median ratio %.1f); target < 16 ms\n",
                ItemCount, s.median, s.p95, s.worst, sb.median, sb.p95, sb.worst,
                sb.median > 0 ? s.median / sb.median : 0.0);

    // 3. Row widgets.
    std::printf("row widgets after scrolling through %d items: %d\n", ItemCount, table->rowViewCount());
    return 0;
}
