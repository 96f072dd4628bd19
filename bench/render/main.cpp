// Renders a corpus of 24-megapixel JPEGs (every EXIF orientation) to a 1024 px large image and
// a 200 px thumbnail, and times vipsthumbnail making the same two sizes in the same run, on one
// thread and on all cores. Prints images per second for both and the ratio.
//
//   vistrel-bench-render [--cache DIR] [--images N] [--rounds N] [--threads N] [--corpus-only]

#include "model/VTApplicationDefaults.h"
#include "themehost/export/VTImageExportHandler.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImageWriter>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

// Times the same work done in-process and by an outside tool. Main builds or reuses the corpus
// first, so generating it stays outside the timings, then runs both timers for one thread and for
// the chosen count. timeOurs lets its threads take images one at a time for renderOne, while
// timeVips splits the list into fixed shares, one per process. Both write into one temporary
// folder under different names and return wall-clock seconds; main keeps the shortest of each and
// turns them into rates. A failed render or tool run ends the program instead of giving a time.
constexpr int kWidth = 6000, kHeight = 4000;
constexpr int kLargeSide = 1024, kThumbSide = 200;

QByteArray orientationSegment(int orientation)
{
    // The explicit length keeps the zero bytes in the payload; read as a plain C string, the
    // literal would end at the first one.
    QByteArray payload("Exif\0\0MM\0*\0\0\0\x08\0\x01\x01\x12\0\x03\0\0\0\x01\0", 25);
    payload += char(orientation);
    payload += QByteArray(6, '\0'); // value padding, then no next IFD
    // The length field counts its own two bytes but not the marker: 25 + 1 + 6 = 32 payload bytes
    // give 34, written high byte first as 0x00 0x22.
    const int length = payload.size() + 2;
    return QByteArray("\xff\xe1", 2) + char(length >> 8) + char(length & 0xFF) + payload;
}

// Something photo-like: smooth gradients, shapes and a little noise, so the entropy coder has
// real work to do.
QImage syntheticPhoto(quint32 seed)
{
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    // The seed fixes the random sequence, so adding or removing a draw changes everything drawn
    // after it.
    QRandomGenerator random(seed);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, kWidth, kHeight);
    sky.setColorAt(0, QColor::fromHsv(int(random.bounded(360)), 120, 230));
    sky.setColorAt(1, QColor::fromHsv(int(random.bounded(360)), 200, 90));
    painter.fillRect(image.rect(), sky);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < 300; ++i) {
        painter.setBrush(QColor::fromHsv(int(random.bounded(360)), int(random.bounded(256)), int(random.bounded(256)),
                                         int(64 + random.bounded(160))));
        painter.setPen(Qt::NoPen);
        const int r = int(20 + random.bounded(600));
        painter.drawEllipse(QPoint(int(random.bounded(kWidth)), int(random.bounded(kHeight))), r, r / 2 + 10);
    }
    // Painting must be finished before the loop below changes the pixels directly.
    painter.end();
    for (int y = 0; y < kHeight; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < kWidth; ++x) {
            // One offset from -8 to 8 serves all three channels, so it shifts brightness more than
            // hue. The clamp turns 252 + 7 into 255; qRgb alone would wrap it to 3.
            const int n = int(random.bounded(17)) - 8;
            const QRgb p = line[x];
            line[x] = qRgb(qBound(0, qRed(p) + n, 255), qBound(0, qGreen(p) + n, 255), qBound(0, qBlue(p) + n, 255));
        }
    }
    return image;
}

QStringList corpus(const QString &folder, int count)
{
    QDir().mkpath(folder);
    QStringList paths;
    for (int i = 0; i < count; ++i) {
        // Orientations cycle: image 0 gets 1, image 7 gets 8, and image 8 gets 1 again as
        // photo-008-o1.jpg. A corpus of fewer than eight images leaves some out.
        const int orientation = 1 + i % 8;
        const QString path = QDir(folder).filePath(QStringLiteral("photo-%1-o%2.jpg").arg(i, 3, 10, QChar('0')).arg(orientation));
        // An existing file is taken as it is, so a change to the generator shows only once the
        // cache folder is emptied.
        if (!QFile::exists(path)) {
            // Progress goes to stderr because the standard output of --corpus-only is read as the
            // folder path.
            std::fprintf(stderr, "generating %s\n", qPrintable(path));
            QByteArray data;
            QBuffer buffer(&data);
            buffer.open(QIODevice::WriteOnly);
            QImageWriter writer(&buffer, "jpeg");
            writer.setQuality(92);
            writer.write(syntheticPhoto(quint32(i + 1)));
            // A JPEG opens with a two-byte start marker, and the segment goes right after it. Only
            // the tag varies; the stored pixels stay 6000 x 4000.
            data.insert(2, orientationSegment(orientation));
            // Written under a temporary name first, so an interrupted run leaves no half file that
            // the check above would take for a finished one.
            QFile file(path + ".part");
            if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size())
                qFatal("cannot write %s", qPrintable(path));
            file.close();
            QFile::rename(path + ".part", path);
        }
        paths << path;
    }
    return paths;
}

bool writeFile(const QString &path, const QByteArray &data)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

// Both renditions of one image, written out as the export would.
void renderOne(const QString &source, const QString &outFolder)
{
    // Each call makes its own handler and uses it for both sizes, so the worker threads do not
    // share one.
    VTImageExportHandler handler(QUrl::fromLocalFile(source));
    const QByteArray large =
        handler.imageData(QSizeF(kLargeSide, kLargeSide), false, VTScalingModeScaleAndPad, false, QColor(), QSizeF());
    const QByteArray thumb = handler.thumbData(QSizeF(kThumbSide, kThumbSide), false, VTScalingModeScaleAndPad);
    const QString base = QDir(outFolder).filePath(QFileInfo(source).completeBaseName());
    if (large.isEmpty() || thumb.isEmpty() || !writeFile(base + "_large.jpg", large)
        || !writeFile(base + "_thumb.jpg", thumb))
        qFatal("rendering failed for %s", qPrintable(source));
}

double timeOurs(const QStringList &paths, int threads, const QString &outFolder)
{
    // Each fetch yields a different index, so no image is rendered twice and a fast thread simply
    // takes more. With 3 images and 2 threads the counter ends at 5, as each thread draws one
    // index past the end.
    std::atomic<int> next{0};
    QElapsedTimer timer;
    timer.start();
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([&] {
            for (int i = next++; i < paths.size(); i = next++)
                renderOne(paths[i], outFolder);
        });
    // The workers hold references to this function's locals, so they must end before it returns;
    // the time therefore runs to the slowest one.
    for (std::thread &w : workers)
        w.join();
    return timer.nsecsElapsed() / 1e9;
}

// One single-threaded vipsthumbnail process per share of the files, each making both sizes.
double timeVips(const QStringList &paths, int processes, const QString &outFolder)
{
    QElapsedTimer timer;
    timer.start();
    std::vector<std::unique_ptr<QProcess>> running;
    for (int p = 0; p < processes; ++p) {
        // Every processes-th file starting at p: 16 files over 3 processes give shares of 6, 5 and
        // 5.
        QStringList share;
        for (int i = p; i < paths.size(); i += processes)
            share << paths[i];
        // Happens when there are more processes than files.
        if (share.isEmpty())
            continue;
        // Both sizes in one shell line per share, as two vipsthumbnail runs.
        QStringList script;
        for (const auto &[side, suffix] : {std::pair{kLargeSide, "large"}, std::pair{kThumbSide, "thumb"}}) {
            // The %s is left for vipsthumbnail, which puts the input's base name there; only %1 is
            // filled in here.
            QStringList args{"vipsthumbnail", "--size", QString::number(side), "-o",
                             QDir(outFolder).filePath(QStringLiteral("%s_vips_%1.jpg[Q=85,strip]").arg(suffix))};
            for (const QString &f : share)
                args << f;
            // Quoted so that the shell neither splits a path at a space nor treats the brackets as
            // a pattern.
            for (QString &a : args)
                a = "'" + a + "'";
            script << args.join(' ');
        }
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Holds libvips to one worker thread, so the process count alone sets the parallelism.
        env.insert("VIPS_CONCURRENCY", "1");
        process->setProcessEnvironment(env);
        process->setProcessChannelMode(QProcess::ForwardedChannels);
        // With set -e a failed first run ends the shell with its error code, which a successful
        // second run would otherwise hide. Starting does not wait, so the shares run side by side.
        process->start("/bin/sh", {"-c", "set -e; " + script.join("; ")});
        running.push_back(std::move(process));
    }
    for (auto &process : running)
        if (!process->waitForFinished(-1) || process->exitCode() != 0)
            qFatal("vipsthumbnail failed");
    return timer.nsecsElapsed() / 1e9;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Keep the user's own settings out of it: nothing is stored under this name.
    QCoreApplication::setOrganizationName(QStringLiteral("VistrelBench"));
    QCoreApplication::setApplicationName(QStringLiteral("vistrel-bench-render"));
    VTRegisterApplicationDefaults();
    QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + "/vistrel-bench-render";
    int images = 16, rounds = 3, threads = QThread::idealThreadCount();
    QStringList args = app.arguments();
    // --corpus-only: make (or reuse) the corpus, print its folder and stop; other benchmarks
    // export the same files.
    const bool corpusOnly = args.removeAll(QStringLiteral("--corpus-only")) > 0;
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == "--cache")
            cache = args[i + 1];
        else if (args[i] == "--images")
            images = args[i + 1].toInt();
        else if (args[i] == "--rounds")
            rounds = args[i + 1].toInt();
        else if (args[i] == "--threads")
            threads = args[i + 1].toInt();
    }
    // Text that is not a number reads as 0 and so becomes 1 here, as do negative values.
    images = std::max(images, 1);
    rounds = std::max(rounds, 1);
    threads = std::max(threads, 1);

    const QStringList paths = corpus(cache, images);
    if (corpusOnly) {
        std::printf("%s\n", qPrintable(QDir(cache).absolutePath()));
        return 0;
    }
    // The folder and the renditions in it are deleted when main returns.
    QTemporaryDir out;
    const bool haveVips = QProcess::execute("/bin/sh", {"-c", "command -v vipsthumbnail >/dev/null"}) == 0;
    if (!haveVips)
        std::fprintf(stderr, "vipsthumbnail not found (Debian: libvips-tools); timing Vistrel only\n");

    std::printf("%d images of %dx%d, large %d px + thumbnail %d px, best of %d rounds\n", images, kWidth, kHeight,
                kLargeSide, kThumbSide, rounds);
    std::printf("%-10s %14s %16s %8s\n", "threads", "vistrel img/s", "vipsthumb img/s", "ratio");
    for (int t : {1, threads}) {
        // Larger than any real time, so the first round always replaces it.
        double ours = 1e300, vips = 1e300;
        for (int r = 0; r < rounds; ++r) {
            // Alternate which goes first so neither always meets a warmer page cache.
            if (haveVips && r % 2)
                vips = std::min(vips, timeVips(paths, t, out.path()));
            ours = std::min(ours, timeOurs(paths, t, out.path()));
            if (haveVips && r % 2 == 0)
                vips = std::min(vips, timeVips(paths, t, out.path()));
        }
        // 16 images in a best time of 2 s make 8 images/s. A ratio above 1 means the in-process
        // export was faster.
        const double oursRate = images / ours, vipsRate = haveVips ? images / vips : 0.0;
        std::printf("%-10d %14.2f %16.2f %8s\n", t, oursRate, vipsRate,
                    haveVips ? qPrintable(QString::number(oursRate / vipsRate, 'f', 2)) : "-");
        // With one thread both entries of the list are equal, and this stops the row from being
        // measured twice.
        if (t == threads)
            break;
    }
    return 0;
}
