// List view benchmark: see README.md. Prints one line per measure with its baseline and ratio.

#include "browser/VTItemViewContents.h"
#include "browser/VTListView.h"
#include "browser/VTItemMetadataView.h"
#include "browser/VTListViewTableView.h"
#include "model/VTImageCache.h"
#include "model/VTSecurityBookmark.h"

#include "bench/common/BenchFrames.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>

#include <cstdio>

using namespace VTBench;

namespace {

constexpr int ItemCount = 5000;
// Fewer files than items: each file serves ten items, so item 500 shows the same file as item 0.
constexpr int FileCount = 500;
const QSize WindowSize(1100, 700);

} // namespace

int main(int argc, char **argv)
{
    // This must come before QApplication, which picks its platform plugin when constructed. A
    // value already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    // Declared before the contents and views that refer to its files, so the folder is removed
    // only after they are gone.
    QTemporaryDir dir;
    QStringList paths;
    for (int i = 0; i < FileCount; ++i) {
        QImage image(640, 480, QImage::Format_RGB32);
        // Steps of 37 degrees set neighbouring files apart in colour: file 9 has hue 333 and file
        // 10 wraps round to 10.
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
    // Each run builds a new view over the same filled contents, so making the items is not part of
    // the time.
    for (int run = 0; run < 9; ++run) {
        QElapsedTimer timer;
        timer.start();
        {
            VTListView list(&contents);
            list.resize(WindowSize);
            list.show();
            // repaint draws at once, where update would leave the drawing to the event loop,
            // outside the time. The table's viewport is a widget of its own and is repainted
            // separately.
            list.repaint();
            list.tableView()->viewport()->repaint();
            // Taken inside the block, so the view's destruction at the closing brace is not
            // counted; the timer is restarted after it.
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
        // Events left by both widgets are handled here, between runs, so they do not add to the
        // next run's time.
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
    // A warm-up pass in steps of the window's height, its frame times dropped. The wait and the
    // event processing after it let the thumbnail work finish before the measured pass starts
    // again from the top.
    scrollFrames(*table, 700);
    VTImageCache::sharedImageCache().waitForThumbnailJobs();
    QApplication::processEvents();
    table->verticalScrollBar()->setValue(0);
    const Stats s = statsOf(scrollFrames(*table, 100));

    QScrollArea plainArea;
    auto *plain = new PlainWidget;
    // The plain widget is as tall as all the rows together, so both areas scroll over a like
    // distance. The product is formed in 64 bits and then narrowed to int.
    plain->resize(WindowSize.width(), int(qint64(ItemCount) * VTListViewTableView::RowHeight));
    // The scroll area takes ownership of the widget, so it is never deleted by hand.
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

    // 4. An import landing while a title is typed: 10,000 items inserted after the row being
    // edited and taken out again, against the same items inserted into contents that no view
    // shows.
    table->verticalScrollBar()->setValue(0);
    // A field takes the keyboard focus only in the active window, so the list is made active
    // before setFocus; otherwise focusWidget would not report the title field at the end.
    QApplication::setActiveWindow(&list);
    QLineEdit *title = table->viewForRow(0)->titleField();
    title->setFocus();
    QApplication::processEvents();
    // The first 5,000 references twice over make 10,000.
    const VTFileReferences arriving = references.mid(0, 5000) + references.mid(0, 5000);
    VTItemViewContents unshown;
    // Filled with the same items as the shown contents, so both insertions start from equal lists
    // and differ only in having a view.
    unshown.insertItems(references, 0, false);
    std::vector<double> landing, landingBaseline;
    for (int run = 0; run < 7; ++run) {
        QElapsedTimer timer;
        timer.start();
        // Inserting at index 1 leaves the edited row 0 in place while every later row moves down
        // by 10,000.
        contents.insertItems(arriving, 1, false);
        landing.push_back(msSince(timer));
        // Takes out indexes 1 to 10,000, bringing the list back to 5,000 items so that every run
        // starts alike. The removal falls between the two timings.
        contents.removeItems(VTIndexSet::range(1, arriving.size()), false);
        timer.restart();
        unshown.insertItems(arriving, 1, false);
        landingBaseline.push_back(msSince(timer));
        unshown.removeItems(VTIndexSet::range(1, arriving.size()), false);
    }
    // The focus and the row widget count printed below are read after all seven runs, so they
    // reflect the removals as well as the insertions.
    const Stats l = statsOf(landing), lb = statsOf(landingBaseline);
    std::printf("%lld items landing after a row being edited in a list of %d: median %.2f ms (baseline the same "
                "insertion with no view: %.2f ms, ratio %.2f); the field kept its focus: %s; row widgets: %d\n",
                static_cast<long long>(arriving.size()), ItemCount, l.median, lb.median,
                lb.median > 0 ? l.median / lb.median : 0.0, QApplication::focusWidget() == title ? "yes" : "no",
                table->rowViewCount());
    return 0;
}
