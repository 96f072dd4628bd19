// Asks the shared thumbnail cache for the thumbnails of many image files at once, as a grid of a
// large gallery does, and reports throughput and memory; then asks for all of them again.
//
//   vistrel-bench-thumbnails [--ratio R] FILE...        (or --list FILE: one path a line)
//
// --ratio: the thumbnails a screen of R device pixels per point asks for (default 1: 400 x 400).
//
// Prints images/s for the first round (every proxy held until the end), the process's peak
// resident memory, the cache's thumbnail budget, the bytes of the thumbnails it holds and how many
// gave their pixels back to stay within it, and the peak minus those held; then, when nothing was
// dropped, the time of the second round and how many decodes it made (none: everything is cached).

#include "model/VTImageCache.h"
#include "model/VTImageDecoder.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>

#include <sys/resource.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

double peakMemoryMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0; // KiB on Linux
}

QStringList pathsFrom(const QStringList &args)
{
    if (args.size() == 2 && args[0] == QStringLiteral("--list")) {
        QFile list(args[1]);
        if (!list.open(QIODevice::ReadOnly | QIODevice::Text))
            return {};
        QStringList paths;
        for (const QByteArray &line : list.readAll().split('\n'))
            if (!line.trimmed().isEmpty())
                paths << QString::fromLocal8Bit(line.trimmed());
        return paths;
    }
    return args;
}

// The resident memory now, from /proc.
double residentMiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QStringList arguments = app.arguments().mid(1);
    double ratio = 1;
    if (arguments.size() >= 2 && arguments[0] == QStringLiteral("--ratio")) {
        ratio = arguments[1].toDouble();
        arguments = arguments.mid(2);
    }
    const QStringList paths = pathsFrom(arguments);
    if (paths.isEmpty() || !(ratio >= 1)) {
        std::fprintf(stderr, "usage: vistrel-bench-thumbnails [--ratio R] FILE... | --list FILE\n");
        return 2;
    }
    const int side = VTImageCache::thumbnailSide(ratio);
    VTImageCache &cache = VTImageCache::sharedImageCache();
    VTImageCache::missingThumb(); // loaded once, not counted in the rounds

    // Round one: every thumbnail is made; all proxies are held until the end, as a grid holds them.
    std::vector<std::unique_ptr<VTCachedImage>> proxies;
    proxies.reserve(size_t(paths.size()));
    qsizetype arrived = 0, missing = 0;
    QElapsedTimer timer;
    timer.start();
    for (const QString &path : paths) {
        proxies.push_back(cache.thumbForPath(path, side));
        VTCachedImage *proxy = proxies.back().get();
        QObject::connect(proxy, &VTCachedImage::thumbChanged, proxy, [&arrived, &missing, proxy] {
            ++arrived;
            if (!proxy->sourceSize().isValid())
                ++missing;
        });
        proxy->thumb();
    }
    // A path named twice shares its entry and is announced once per proxy.
    while (arrived < qsizetype(proxies.size()))
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    const double firstSeconds = timer.nsecsElapsed() / 1e9;
    const double held = double(cache.thumbnailBytesHeld()) / (1024.0 * 1024.0);
    const double peak = peakMemoryMiB();
    std::printf("images %lld\n", static_cast<long long>(paths.size()));
    std::printf("side %d\n", side);
    std::printf("unreadable %lld\n", static_cast<long long>(missing));
    std::printf("seconds %.3f\n", firstSeconds);
    std::printf("images/s %.2f\n", double(paths.size()) / firstSeconds);
    std::printf("thumbnails made %llu\n", static_cast<unsigned long long>(cache.thumbnailsMade()));
    std::printf("peak memory %.1f MiB\n", peak);
    std::printf("thumbnail budget %.1f MiB\n", double(cache.thumbnailBudget()) / (1024.0 * 1024.0));
    std::printf("thumbnails held %.1f MiB\n", held);
    std::printf("thumbnails dropped %llu\n", static_cast<unsigned long long>(cache.thumbnailsDropped()));
    std::printf("peak minus thumbnails %.1f MiB\n", peak - held);
    std::printf("resident now minus thumbnails %.1f MiB\n", residentMiB() - held);

    const bool withinBudget = cache.thumbnailBytesHeld() <= cache.thumbnailBudget();
    // Round two would only make the dropped thumbnails again (and drop others for them).
    if (cache.thumbnailsDropped() > 0) {
        std::printf("again skipped: thumbnails were dropped\n");
        return withinBudget ? 0 : 1;
    }

    // Round two: the same paths again while the first proxies live; nothing is decoded.
    const quint64 decodesBefore = VTImageDecoder::decodeCount();
    std::vector<std::unique_ptr<VTCachedImage>> again;
    again.reserve(size_t(paths.size()));
    qsizetype ready = 0;
    timer.restart();
    for (const QString &path : paths) {
        again.push_back(cache.thumbForPath(path, side));
        if (!again.back()->thumb().isNull())
            ++ready;
    }
    const double secondSeconds = timer.nsecsElapsed() / 1e9;
    std::printf("again seconds %.6f\n", secondSeconds);
    std::printf("again ready %lld\n", static_cast<long long>(ready));
    std::printf("again decodes %llu\n", static_cast<unsigned long long>(VTImageDecoder::decodeCount() - decodesBefore));
    return ready == paths.size() && withinBudget ? 0 : 1;
}
