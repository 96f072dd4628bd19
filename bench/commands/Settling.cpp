/*
 * Spins a nested event loop after a command and measures how long the window stays at work. A 5 ms
 * ticker compares the clock, the thumbnail counter, the caller's busy test and the preview page
 * with what it saw before, and each sign of work moves the last-activity time forward. The loop
 * ends once that time lies a full second back, or at the cap. The state lives in a shared Watch
 * because script answers arrive asynchronously and may outlast the call.
 */
#include "Settling.h"

#include "app/document/VTAppDocument.h"
#include "model/VTImageCache.h"
#include "preview/VTWebEngineView.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QWebEnginePage>

#include <cstdio>
#include <memory>

namespace VTBenchCommands {

namespace {

// Nanoseconds in a millisecond, since the clock is read in nanoseconds.
constexpr qint64 Millisecond = 1000000;
constexpr qint64 TickMs = 5;
constexpr qint64 StallMs = 50;
constexpr qint64 QuietMs = 1000;
constexpr qint64 PollMs = 200;

// Shared with the page's late answers, which may come after the wait has ended.
struct Watch {
    QElapsedTimer clock;
    bool trace = false;
    qint64 lastTickNs = 0;
    qint64 longestGapNs = 0;
    qint64 lastActivityNs = 0;
    // One interval before zero, so the first tick may poll at once.
    qint64 lastPollNs = -PollMs * Millisecond;
    bool polling = false;
    // Negative until the page has answered once.
    int loadedImages = -1;
    bool ended = false;

    // Restarts the quiet period. In the trace, "busy" on successive 5 ms ticks prints once, and
    // again after a pause of over 100 ms or a different sign.
    void activity(const QString &what)
    {
        const qint64 now = clock.nsecsElapsed();
        // A run of the same sign of work is printed once.
        if (trace && (what != lastWhat || now - lastActivityNs > 100 * Millisecond))
            std::fprintf(stderr, "    %7.0f ms %s\n", double(now) / 1e6, qPrintable(what));
        lastWhat = what;
        lastActivityNs = now;
    }
    QString lastWhat;
};

// A broken image is also "complete", but its natural width is 0, so it is not counted.
const QString LoadedImagesScript =
    QStringLiteral("Array.from(document.images).filter(function (image) {"
                   " return image.complete && image.naturalWidth > 0; }).length");

} // namespace

Aftermath waitUntilSettled(VTAppDocument *document, const SettleOptions &options)
{
    auto watch = std::make_shared<Watch>();
    watch->clock.start();
    watch->trace = options.trace;
    // The document may be null or be destroyed while the loop runs; the preview checks then drop
    // out and the other signs still count.
    QPointer<VTAppDocument> guarded(document);
    VTImageCache &cache = VTImageCache::sharedImageCache();
    quint64 thumbnails = cache.thumbnailsMade();
    const auto page = [&guarded]() -> QWebEnginePage * {
        return guarded && guarded->previewView() ? guarded->previewView()->page() : nullptr;
    };

    QEventLoop loop;
    QList<QMetaObject::Connection> connections;
    if (QWebEnginePage *shown = page())
        // A load can begin and end between two ticks.
        connections << QObject::connect(shown, &QWebEnginePage::loadFinished, &loop,
                                        [watch] { watch->activity(QStringLiteral("preview loaded")); });
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    Aftermath result;
    QObject::connect(&ticker, &QTimer::timeout, &loop, [&] {
        const qint64 now = watch->clock.nsecsElapsed();
        // The first gap runs from the start of the wait, so work already queued on entry counts as
        // a stall.
        const qint64 gap = now - watch->lastTickNs;
        watch->lastTickNs = now;
        watch->longestGapNs = std::max(watch->longestGapNs, gap);
        if (gap > StallMs * Millisecond)
            watch->activity(QStringLiteral("stall of %1 ms").arg(gap / Millisecond));
        if (const quint64 made = cache.thumbnailsMade(); made != thumbnails) {
            thumbnails = made;
            watch->activity(QStringLiteral("thumbnail made"));
        }
        if (options.busy && options.busy())
            watch->activity(QStringLiteral("busy"));
        if (page() && page()->isLoading())
            watch->activity(QStringLiteral("preview loading"));
        // One question is outstanding at a time, so a slow page does not pile up scripts.
        if (guarded && guarded->previewView() && !watch->polling && now - watch->lastPollNs >= PollMs * Millisecond) {
            watch->polling = true;
            watch->lastPollNs = now;
            guarded->previewView()->evaluateScript(LoadedImagesScript, [watch](const QVariant &value) {
                watch->polling = false;
                if (watch->ended)
                    return;
                // The first answer only says where the count stands.
                const int loaded = value.toInt();
                // A fall in the count is a sign of work too, as when the page is replaced.
                if (watch->loadedImages >= 0 && loaded != watch->loadedImages)
                    watch->activity(QStringLiteral("%1 preview images loaded").arg(loaded));
                watch->loadedImages = loaded;
            });
        }
        // With the last sign at 300 ms, the loop ends at the first tick from 1300 ms on. Quiet is
        // tested before the cap, so a window that settles on that very tick is not marked capped.
        if (now - watch->lastActivityNs >= QuietMs * Millisecond) {
            loop.quit();
        } else if (now >= qint64(options.capMilliseconds) * Millisecond) {
            result.capped = true;
            loop.quit();
        }
    });
    ticker.start(TickMs);
    loop.exec();
    watch->ended = true;
    for (const QMetaObject::Connection &connection : std::as_const(connections))
        QObject::disconnect(connection);
    result.longestStallMs = double(watch->longestGapNs) / 1e6;
    // The quiet second is left out: in that example this is 300, and 0 when there was no sign at
    // all.
    result.settleMs = double(watch->lastActivityNs) / 1e6;
    return result;
}

} // namespace VTBenchCommands
