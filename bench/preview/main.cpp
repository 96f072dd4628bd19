// Preview latency with the application's own document, window and live page (Qt WebEngine,
// offscreen), for each built theme:
//
// - a theme setting in pixels changed on the theme document, 200 times, until the page's computed style
//   shows the new value (median and 95th percentile; the page must not reload), against the
//   floor: the same style changed by a script in the page and read back the same way;
// - 200 images added to the previewed gallery until the page lists them all and every image in
//   it has loaded, against the floor: the same 200 thumbnails decoded and encoded on all cores
//   without a page.
//
//   vistrel-bench-preview [--theme ID]... [--changes 200] [--images 200] [--photo-size 3000x2000]
//                         [--cache DIR]
//   vistrel-bench-preview --gallery N [--theme ID]... [--cache DIR]
//
// With --gallery: a gallery of N photos opened on each theme, against one of N/10 in the same run:
// the most shared-memory descriptors the process held while the page came up and settled, and how
// many of the page's images were loaded. Both should stay the same however large the gallery.
//
// Times are taken on the application's side: from the change until the answer of a script
// that sees it, so each includes one script round trip to the page (the floor has two).

#include "app/document/VTAppDocument.h"
#include "app/document/VTDocumentController.h"
#include "app/window/VTDocumentWindow.h"
#include "browser/VTCommandTag.h"
#include "bench/common/HeadlessApplication.h"
#include "model/VTDocumentData.h"
#include "model/VTImage.h"
#include "model/VTImageCollection.h"
#include "platform/VTError.h"
#include "platform/VTIndexSet.h"
#include "preview/VTWebEngineView.h"
#include "themehost/contract/VTPlugInDocument.h"
#include "themehost/contract/VTThemeIdentifiers.h"

#include <QAction>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QLinearGradient>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>
#include <QtConcurrent/QtConcurrentMap>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

// What the benchmark changes and reads in one theme's page.
struct ThemeProbe {
    QString id;
    const char *name;
    const char *setting;           // an integer setting in pixels
    const char *styledElement;     // the element whose computed style shows it
    const char *styleProperty;     // the computed style property that shows it, in pixels
    const char *thumbnailSelector; // one element per gallery image
    int smallest = 2;              // the values set run from here, eight in turn
    bool rounded = false;          // read as a whole number (a size the theme writes in em)
    const char *prepare = nullptr; // a script that shows the element, run once the images are listed
};

const ThemeProbe Probes[] = {
    {VTThemeIdentifierTessal, "Tessal", "thumbBorderSize", ".tessal-grid-thumb", "paddingTop", ".tessal-grid-thumb"},
    {VTThemeIdentifierLumenfix, "Lumenfix", "thumbBorderSize", "#__lx_thumb_image__", "borderTopWidth",
     "#__lx_thumb_list__ > li"},
    {VTThemeIdentifierPebblo, "Pebblo", "thumbBorderSize", "#pb_oc_theme_thumb_img_0", "borderTopWidth",
     "ul.vt-pebblo_thumbs li"},
    // Not the shown thumbnail, which wears the hover border.
    {VTThemeIdentifierMarquel, "Marquel", "thumbBorderSize", "#mq_oc_theme_thumb_img_1", "borderTopWidth",
     "ul.vt-marquel_thumbs li"},
    {VTThemeIdentifierSolenne, "Solenne", "containerBorderSize", "#vistid", "borderTopWidth", "#vistid .step"},
    {VTThemeIdentifierPhotoSwipe, "PhotoSwipe", "counterTextFontSize", ".pswp__counter", "fontSize",
     ".vt_photoswipe li", 12, true, "document.querySelector('.vt_photoswipe li figure > a').click()"},
};

int usage()
{
    std::fprintf(stderr, "usage: vistrel-bench-preview [--theme ID]... [--changes N] [--images N] "
                         "[--photo-size WxH] [--cache DIR] [--gallery N]\n");
    return 2;
}

double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const long last = long(values.size()) - 1;
    return values[size_t(std::clamp(long(std::ceil(p * values.size())) - 1, 0L, last))];
}

// Waits (running events) until `done` or `timeoutMs`; true when done.
template <typename Done>
bool waitUntil(Done done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QEventLoop loop;
        QTimer::singleShot(2, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

// A script's value in the document's page, as a string; nullopt when no answer came in time.
std::optional<QString> evaluate(VTAppDocument &document, const QString &script, int timeoutMs = 10000)
{
    auto answer = std::make_shared<std::optional<QString>>();
    QEventLoop loop;
    document.previewView()->evaluateScript(QStringLiteral("String(%1)").arg(script), [answer, &loop](const QVariant &value) {
        *answer = value.toString();
        loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    if (!answer->has_value())
        loop.exec();
    return *answer;
}

// Polls the script until it answers `expected`; the milliseconds from `since`, or -1.
double millisecondsUntil(VTAppDocument &document, const QString &script, const QString &expected,
                         const QElapsedTimer &since, int timeoutMs = 20000)
{
    while (since.elapsed() < timeoutMs) {
        const std::optional<QString> value = evaluate(document, script);
        if (value && *value == expected)
            return since.nsecsElapsed() / 1e6;
    }
    return -1;
}

// The document's window shown with its preview, as a user sees it: the page loads the images
// in sight only.
void showPreview(VTAppDocument &document)
{
    VTDocumentWindow *window = document.window();
    if (!window)
        return;
    window->resize(1100, 760);
    window->show();
    if (QAction *action = window->commandAction(VTCommandShowPreview); action && action->isEnabled())
        action->trigger();
}

// Photo-like JPEGs (gradients, shapes, noise), made once into `folder`.
QStringList photos(const QString &folder, int count, QSize size)
{
    QDir().mkpath(folder);
    QStringList paths;
    for (int i = 0; i < count; ++i) {
        const QString path =
            folder + QStringLiteral("/photo-%1x%2-%3.jpg").arg(size.width()).arg(size.height()).arg(i, 4, 10, QLatin1Char('0'));
        if (!QFile::exists(path)) {
            QImage image(size, QImage::Format_RGB32);
            QPainter painter(&image);
            QLinearGradient gradient(0, 0, size.width(), size.height());
            gradient.setColorAt(0, QColor::fromHsv((i * 37) % 360, 120, 230));
            gradient.setColorAt(1, QColor::fromHsv((i * 37 + 150) % 360, 200, 90));
            painter.fillRect(image.rect(), gradient);
            QRandomGenerator random(i);
            for (int shape = 0; shape < 40; ++shape) {
                painter.setBrush(QColor::fromHsv(random.bounded(360), 150, 200, 160));
                painter.drawEllipse(QPoint(random.bounded(size.width()), random.bounded(size.height())),
                                    random.bounded(size.width() / 6 + 1), random.bounded(size.height() / 6 + 1));
            }
            painter.end();
            if (!image.save(path, "JPEG", 90))
                return {};
        }
        paths << path;
    }
    return paths;
}

// The floor for showing `paths` as thumbnails: each decoded at about `size` and encoded, on
// all cores. Seconds.
double thumbnailFloor(const QStringList &paths, QSize size)
{
    QElapsedTimer timer;
    timer.start();
    QtConcurrent::blockingMap(paths, [size](const QString &path) {
        QImageReader reader(path);
        reader.setScaledSize(reader.size().scaled(size, Qt::KeepAspectRatio));
        QByteArray data;
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        reader.read().save(&buffer, "JPEG", 85);
    });
    return timer.nsecsElapsed() / 1e9;
}

// One theme's figures; false when its page did not come up.
bool measure(const ThemeProbe &probe, const QStringList &files, int changes, int added, const QString &folder)
{
    std::printf("== %s\n", probe.name);
    std::fflush(stdout);
    VTError error;
    std::unique_ptr<VTAppDocument> made = VTAppDocument::createUntitled(&error);
    if (!made) {
        std::fprintf(stderr, "%s\n", qPrintable(error.localizedDescription()));
        return false;
    }
    made->documentData()->setThemeId(probe.id);
    // A small gallery to start with, opened as a user opens a file.
    VTImageCollection::Images first;
    for (int i = 0; i < 3; ++i)
        first << VTImage::createWithFilePath(files.at(i), QStringLiteral("Photo %1").arg(i));
    made->documentData()->imageCollection()->insertImages(first, VTIndexSet::range(0, first.size()));
    const QUrl url = QUrl::fromLocalFile(folder + QStringLiteral("/%1.vistrel").arg(probe.name));
    if (!made->saveToURL(url, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error.localizedDescription()));
        return false;
    }
    made.reset();
    VTAppDocument *document = VTDocumentController::shared().openDocument(url);
    if (!document)
        return false;
    showPreview(*document);

    const QString element = QStringLiteral("document.querySelector('%1')").arg(QLatin1String(probe.styledElement));
    QString style = QStringLiteral("getComputedStyle(%1).%2").arg(element, QLatin1String(probe.styleProperty));
    if (probe.rounded)
        style = QStringLiteral("Math.round(parseFloat(%1))").arg(style);
    const QString unit = probe.rounded ? QString() : QStringLiteral("px");
    QElapsedTimer since;
    since.start();
    if (probe.prepare
        && millisecondsUntil(*document,
                             QStringLiteral("document.querySelectorAll('%1').length > 0 && (%2, true)")
                                 .arg(QLatin1String(probe.thumbnailSelector), QLatin1String(probe.prepare)),
                             QStringLiteral("true"), since, 60000)
               < 0) {
        std::fprintf(stderr, "%s: the preview page did not list the images\n", probe.name);
        VTDocumentController::shared().discardAllDocuments();
        return false;
    }
    if (millisecondsUntil(*document, QStringLiteral("!!%1").arg(element), QStringLiteral("true"), since, 60000) < 0) {
        std::fprintf(stderr, "%s: the preview page did not show %s\n", probe.name, probe.styledElement);
        VTDocumentController::shared().discardAllDocuments();
        return false;
    }
    // Opening may load the page more than once; what counts is what the changes below cause.
    int loads = 0;
    QObject::connect(document->previewView(), &VTWebEngineView::loadFinished, document, [&loads] { ++loads; });
    for (int before = -1; before != loads;) {
        before = loads;
        waitUntil([] { return false; }, 1000);
    }
    loads = 0;
    std::shared_ptr<VTPlugInDocument> theme = document->documentData()->themeDocument();

    // Setting changes: eight values in turn, so every change is a change.
    std::vector<double> latencies, floor;
    int missed = 0;
    for (int i = 0; i < changes; ++i) {
        const qint64 value = probe.smallest + i % 8;
        since.restart();
        theme->setProperty(probe.setting, value);
        const double ms = millisecondsUntil(*document, style, QString::number(value) + unit, since);
        if (ms < 0)
            ++missed;
        else
            latencies.push_back(ms);
    }
    const int reloads = loads;
    // The floor: the same property set in the page and read back.
    const QLatin1String cssProperty(probe.styleProperty);
    for (int i = 0; i < changes; ++i) {
        const int value = probe.smallest + i % 8;
        since.restart();
        evaluate(*document, QStringLiteral("%1.style.%2 = '%3px'").arg(element, cssProperty).arg(value));
        const double ms = millisecondsUntil(*document, style, QString::number(value) + unit, since);
        if (ms >= 0)
            floor.push_back(ms);
    }
    evaluate(*document, QStringLiteral("%1.style.%2 = ''").arg(element, cssProperty));
    const double p50 = percentile(latencies, 0.5), p95 = percentile(latencies, 0.95);
    const double f50 = percentile(floor, 0.5), f95 = percentile(floor, 0.95);
    std::printf("setting change ms: median %.1f, p95 %.1f over %zu changes (%d not seen), page reloads %d\n", p50, p95,
                latencies.size(), missed, reloads);
    std::printf("  floor (script in the page) ms: median %.1f, p95 %.1f; ratio median %.2f, p95 %.2f\n", f50, f95,
                f50 > 0 ? p50 / f50 : 0.0, f95 > 0 ? p95 / f95 : 0.0);

    // Adding images.
    VTImageCollection::Images more;
    for (int i = 0; i < added; ++i)
        more << VTImage::createWithFilePath(files.at(i), QStringLiteral("Added %1").arg(i));
    const QString allLoaded =
        QStringLiteral("(function () { var n = document.querySelectorAll('%1').length;"
                       " var ims = Array.from(document.images).filter(function (im) { return im.getAttribute('src'); });"
                       " return n + ' ' + ims.every(function (im) { return im.complete && im.naturalWidth > 0; }); })()")
            .arg(QLatin1String(probe.thumbnailSelector));
    const QString expected = QStringLiteral("%1 true").arg(3 + added);
    loads = 0;
    since.restart();
    document->documentData()->imageCollection()->insertImages(more, VTIndexSet::range(3, more.size()));
    const double listed = millisecondsUntil(*document,
                                            QStringLiteral("document.querySelectorAll('%1').length")
                                                .arg(QLatin1String(probe.thumbnailSelector)),
                                            QString::number(3 + added), since, 120000);
    const double shown = millisecondsUntil(*document, allLoaded, expected, since, 300000);
    const QString pageImages =
        evaluate(*document, QStringLiteral("Array.from(document.images).filter(function (im) {"
                                           " return im.getAttribute('src'); }).length"))
            .value_or(QStringLiteral("?"));
    const QSize thumb(400, 400);
    const double work = thumbnailFloor(files.mid(0, added), thumb);
    std::printf("adding %d images: listed in %.0f ms, every image loaded in %.0f ms (%s images in the page), "
                "page reloads %d\n",
                added, listed, shown, qPrintable(pageImages), loads);
    std::printf("  floor (the same files decoded to 400 px and encoded on all cores) ms: %.0f; ratio %.2f\n",
                work * 1000, shown > 0 ? shown / (work * 1000) : 0.0);
    std::fflush(stdout);
    VTDocumentController::shared().discardAllDocuments();
    return missed == 0 && shown >= 0;
}

// The descriptors the process holds in /dev/shm now: the engine's shared-memory buffers, one per
// resource it is loading.
int sharedMemoryDescriptors()
{
    int count = 0;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString &fd : fds.entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot)) {
        char target[256];
        const ssize_t length = ::readlink(QFile::encodeName(fds.filePath(fd)).constData(), target, sizeof target - 1);
        if (length > 0 && QByteArray(target, int(length)).startsWith("/dev/shm/"))
            ++count;
    }
    return count;
}

// `count` hard links to `original` in `folder`, made once.
QStringList linkedPhotos(const QString &original, const QString &folder, int count)
{
    QDir().mkpath(folder);
    QStringList paths;
    for (int i = 0; i < count; ++i) {
        const QString path = folder + QStringLiteral("/photo-%1.jpg").arg(i, 6, 10, QLatin1Char('0'));
        if (!QFile::exists(path) && ::link(QFile::encodeName(original).constData(), QFile::encodeName(path).constData()) != 0)
            return {};
        paths << path;
    }
    return paths;
}

struct GalleryLoad {
    double listedMs = -1;  // until the page lists every image
    int peakShared = 0;    // the most /dev/shm descriptors held meanwhile and while the page settled
    int loadedImages = -1; // images in the page that arrived with pixels once it settled
};

// Opens a gallery of `photos` on the probe's theme as a user opens a file and waits until its
// page lists them all and its image loads have settled.
GalleryLoad openLargeGallery(const ThemeProbe &probe, const QStringList &photos, const QString &folder)
{
    GalleryLoad result;
    VTError error;
    std::unique_ptr<VTAppDocument> made = VTAppDocument::createUntitled(&error);
    if (!made)
        return result;
    made->documentData()->setThemeId(probe.id);
    VTImageCollection::Images images;
    images.reserve(photos.size());
    for (qsizetype i = 0; i < photos.size(); ++i)
        images << VTImage::createWithFilePath(photos.at(i), QStringLiteral("Photo %1").arg(i));
    made->documentData()->imageCollection()->insertImages(images, VTIndexSet::range(0, images.size()));
    const QUrl url = QUrl::fromLocalFile(folder + QStringLiteral("/%1-%2.vistrel").arg(probe.name).arg(photos.size()));
    if (!made->saveToURL(url, &error))
        return result;
    made.reset();

    const int before = sharedMemoryDescriptors();
    QTimer sampler;
    QObject::connect(&sampler, &QTimer::timeout, [&] {
        result.peakShared = std::max(result.peakShared, sharedMemoryDescriptors() - before);
    });
    sampler.start(20);
    QElapsedTimer since;
    since.start();
    VTAppDocument *document = VTDocumentController::shared().openDocument(url);
    if (!document)
        return result;
    showPreview(*document);
    result.listedMs = millisecondsUntil(*document,
                                        QStringLiteral("document.querySelectorAll('%1').length")
                                            .arg(QLatin1String(probe.thumbnailSelector)),
                                        QString::number(photos.size()), since, 600000);
    // Settled: the count of arrived images has not changed for two seconds.
    const QString arrived = QStringLiteral("Array.from(document.images).filter(function (im) {"
                                           " return im.complete && im.naturalWidth > 0; }).length");
    QString last;
    for (QElapsedTimer quiet; result.listedMs >= 0;) {
        const QString now = evaluate(*document, arrived, 60000).value_or(QString());
        if (now != last || !quiet.isValid()) {
            last = now;
            quiet.start();
        } else if (quiet.elapsed() > 2000) {
            break;
        }
        waitUntil([] { return false; }, 100);
    }
    result.loadedImages = last.isEmpty() ? -1 : last.toInt();
    VTDocumentController::shared().discardAllDocuments();
    return result;
}

// What a large gallery holds in the preview against a gallery a tenth of its size, same theme,
// same run: bounded holds as much for both.
bool measureLargeGallery(const ThemeProbe &probe, const QString &photo, int count, const QString &folder)
{
    std::printf("== %s, %d photos\n", probe.name, count);
    std::fflush(stdout);
    const QStringList paths = linkedPhotos(photo, folder + QStringLiteral("/linked"), count);
    if (paths.size() != count) {
        std::fprintf(stderr, "could not link the photos into %s\n", qPrintable(folder));
        return false;
    }
    const GalleryLoad small = openLargeGallery(probe, paths.mid(0, std::max(1, count / 10)), folder);
    const GalleryLoad large = openLargeGallery(probe, paths, folder);
    std::printf("baseline %lld photos: listed in %.0f ms, peak /dev/shm descriptors %d, images loaded %d\n",
                qlonglong(std::max(1, count / 10)), small.listedMs, small.peakShared, small.loadedImages);
    std::printf("%d photos: listed in %.0f ms, peak /dev/shm descriptors %d, images loaded %d\n", count, large.listedMs,
                large.peakShared, large.loadedImages);
    std::printf("  ratio to baseline: descriptors %.2f, images loaded %.2f\n",
                small.peakShared > 0 ? double(large.peakShared) / small.peakShared : 0.0,
                small.loadedImages > 0 ? double(large.loadedImages) / small.loadedImages : 0.0);
    std::fflush(stdout);
    return large.listedMs >= 0 && small.listedMs >= 0;
}

} // namespace

int main(int argc, char **argv)
{
    VTBench::HeadlessApplication app(argc, argv, QStringLiteral("VistrelBench"), QStringLiteral("vistrel-bench-preview"));

    QStringList themes;
    int changes = 200, added = 200;
    QSize photoSize(3000, 2000);
    int gallery = 0;
    // Test mode would point the cache at a scratch folder; the photos are worth keeping.
    QString cache = qEnvironmentVariable("XDG_CACHE_HOME", QDir::homePath() + QStringLiteral("/.cache"))
            + QStringLiteral("/vistrel-bench-preview");
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        const QString &arg = args[i];
        auto value = [&]() { return i + 1 < args.size() ? args[++i] : QString(); };
        if (arg == "--theme")
            themes << value();
        else if (arg == "--changes")
            changes = value().toInt();
        else if (arg == "--images")
            added = value().toInt();
        else if (arg == "--photo-size") {
            const QStringList parts = value().split(u'x');
            photoSize = QSize(parts.value(0).toInt(), parts.value(1).toInt());
        } else if (arg == "--gallery")
            gallery = value().toInt();
        else if (arg == "--cache")
            cache = value();
        else
            return usage();
    }
    if (changes < 1 || added < 1 || photoSize.isEmpty())
        return usage();

    VTDocumentController::shared().setErrorPresenter([](const VTError &error, QWidget *) {
        std::fprintf(stderr, "%s\n", qPrintable(error.localizedDescription()));
    });
    const QStringList files = photos(cache, std::max(added, 3), photoSize);
    if (files.isEmpty()) {
        std::fprintf(stderr, "could not write the photos into %s\n", qPrintable(cache));
        return 1;
    }
    QTemporaryDir folder;
    if (gallery > 0) {
        // Small photos: what is measured is what the page holds, not the renders.
        const QStringList small = photos(cache, 1, QSize(600, 400));
        bool ok = !small.isEmpty();
        std::printf("%d cores, galleries of %d photos opened\n", QThread::idealThreadCount(), gallery);
        for (const ThemeProbe &probe : Probes)
            if (ok && (themes.isEmpty() || themes.contains(probe.id) || themes.contains(QLatin1String(probe.name))))
                ok = measureLargeGallery(probe, small.first(), gallery, folder.path()) && ok;
        return ok ? 0 : 1;
    }
    std::printf("%d cores, %d setting changes, %d added %dx%d photos\n", QThread::idealThreadCount(), changes, added,
                photoSize.width(), photoSize.height());
    bool ok = true;
    for (const ThemeProbe &probe : Probes)
        if (themes.isEmpty() || themes.contains(probe.id) || themes.contains(QLatin1String(probe.name)))
            ok = measure(probe, files, changes, added, folder.path()) && ok;
    VTDocumentController::shared().discardAllDocuments();
    return ok ? 0 : 1;
}
