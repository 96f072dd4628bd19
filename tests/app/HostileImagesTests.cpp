// A folder of files made to break the image readers, exported by the real command-line exporter in
// a process whose address space is capped: whatever the headers claim, the export ends normally,
// with each such file left out and named, inside a fixed amount of memory.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/resource.h>

#include "CommandLineExporter.h"
#include "support/TestSupport.h"
#include "themehost/ExportImageFixtures.h"

using VTAppTest::CommandLineExporter;
using VTAppTest::ExporterRun;
using VTAppTest::runCommandLineExporter;

namespace {

// Decodes, the process and its threads fit in this many bytes of address space; a decode at the
// size a header claims (60000 x 60000 pixels, 14 GB) does not. The decoding budget is 1 GiB.
constexpr rlim_t AddressSpace = rlim_t(3) << 30;

} // namespace

// Each test runs the command-line exporter under an address-space limit.
class HostileImages : public testing::Test
{
protected:
    void SetUp() override
    {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
        GTEST_SKIP() << "a sanitizer's shadow memory does not fit an address-space limit";
#endif
        if (!QFileInfo(CommandLineExporter).isExecutable())
            GTEST_SKIP() << "the command-line exporter is not built";
    }
};

TEST_F(HostileImages, AnExportOfThemEndsWithEachLeftOutInsideBoundedMemory)
{
    using namespace ExportFixtures;
    QTemporaryDir dir;
    const QString images = dir.filePath(QStringLiteral("images"));
    QDir().mkpath(images);
    QImage photo(320, 240, QImage::Format_RGB32);
    photo.fill(Qt::darkCyan);
    const QByteArray jpeg = encode(photo, "jpeg"), png = encode(photo, "png");
    const QList<std::pair<QString, QByteArray>> files{
        {"a-sound.jpg", jpeg},
        {"bomb.jpg", jpegClaimingSize(jpeg, 60000, 60000)},
        {"bomb.png", pngClaimingSize(png, 60000, 60000)},
        {"cut.jpg", cutShort(jpeg)},
        {"loops.jpg", withSegment(jpeg, exifWithLoops())},
        {"absurd.jpg", withSegment(jpeg, exifWithAbsurdValues())},
    };
    for (const auto &[name, bytes] : files) {
        QFile file(images + QLatin1Char('/') + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    const ExporterRun run = runCommandLineExporter(
        {"--images", images, "--theme", "app.vistrel.theme.tessal", "--target", "0", "--out",
         dir.filePath(QStringLiteral("site"))},
        [] {
            const rlimit limit{AddressSpace, AddressSpace};
            ::setrlimit(RLIMIT_AS, &limit);
        },
        {}, 120000);
    ASSERT_TRUE(run.finished) << "no hang";
    const QString &output = run.output;
    // 3: finished, some images left out.
    EXPECT_EQ(run.exitCode, 3) << output.toStdString();
    for (const QString &line : {"bomb.jpg: damaged", "bomb.png: damaged", "cut.jpg: damaged"})
        EXPECT_TRUE(output.contains(images + QLatin1Char('/') + line)) << output.toStdString();
    EXPECT_TRUE(output.contains("exported 3 images")) << output.toStdString();
}

namespace {

// The command-line exporter on `images`, with at most `addressSpace` bytes of address space and
// one malloc arena (each arena reserves 64 MiB of it, in numbers that vary with the threads).
ExporterRun exportUnderLimit(const QString &images, const QString &out, rlim_t addressSpace)
{
    QDir(out).removeRecursively();
    return runCommandLineExporter(
        {"--images", images, "--theme", "app.vistrel.theme.tessal", "--target", "0", "--workers", "1", "--out", out},
        [addressSpace] {
            const rlimit limit{addressSpace, addressSpace};
            ::setrlimit(RLIMIT_AS, &limit);
        },
        {{QStringLiteral("MALLOC_ARENA_MAX"), QStringLiteral("1")}});
}

constexpr rlim_t MiB = rlim_t(1) << 20;

// Two small photos in `images`, and the least address space (in steps of 16 MiB) in which the
// exporter exports them: what the process and its threads take on this machine. 0 when not even
// 4 GiB do.
rlim_t leastAddressSpaceForTwoPhotos(const QString &images, const QString &out)
{
    QDir().mkpath(images);
    QImage photo(320, 240, QImage::Format_RGB32);
    photo.fill(Qt::darkCyan);
    if (!photo.save(images + "/a.jpg") || !photo.save(images + "/b.jpg"))
        return 0;
    rlim_t lowest = 256 * MiB, highest = 4096 * MiB;
    if (exportUnderLimit(images, out, highest).exitCode != 0)
        return 0;
    while (highest - lowest > 16 * MiB) {
        const rlim_t middle = (lowest + highest) / 2;
        (exportUnderLimit(images, out, middle).exitCode == 0 ? highest : lowest) = middle;
    }
    return highest;
}

// Two small photos, and `files` beside them, exported with `room` more address space than the
// least (in steps of 16 MiB) in which the exporter exports the two photos alone on this machine.
ExporterRun exportBesideTwoPhotos(const QTemporaryDir &dir, const QList<std::pair<QString, QByteArray>> &files,
                                rlim_t room)
{
    const QString images = dir.filePath(QStringLiteral("images"));
    const rlim_t least = leastAddressSpaceForTwoPhotos(images, dir.filePath("site"));
    EXPECT_GT(least, 0u);
    for (const auto &[name, bytes] : files) {
        QFile file(images + QLatin1Char('/') + name);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    return exportUnderLimit(images, dir.filePath("site"), least + room);
}

// The hidden work folders of exports and archives into `parent`'s "out".
QStringList hiddenFolders(const QString &parent)
{
    return QDir(parent).entryList(QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot).filter(QStringLiteral(".out."));
}

void removeHiddenFolders(const QString &parent)
{
    for (const QString &name : hiddenFolders(parent))
        QDir(QDir(parent).filePath(name)).removeRecursively();
}

} // namespace

// A sound 16-bit PNG whose pixels need more memory than the process can have: it is left out as
// "not enough memory", not called damaged, and the export ends. The room is 64 MiB, far short of
// the 190 MiB the large photo's decode alone takes.
TEST_F(HostileImages, APhotoForWhichMemoryRunsOutIsLeftOutAsSuchNotAsDamaged)
{
    QImage large(6000, 4000, QImage::Format_RGBA64);
    large.fill(QColor(200, 120, 40));
    const QByteArray png = ExportFixtures::encode(large, "png");
    large = QImage();
    QTemporaryDir dir;
    const ExporterRun run = exportBesideTwoPhotos(dir, {{QStringLiteral("large.png"), png}}, 64 * MiB);
    ASSERT_TRUE(run.finished) << "no hang: " << run.output.toStdString();
    EXPECT_EQ(run.exitCode, 3) << run.output.toStdString();
    EXPECT_TRUE(run.output.contains(dir.filePath("images/large.png: not enough memory"))) << run.output.toStdString();
    EXPECT_TRUE(run.output.contains("exported 2 images")) << run.output.toStdString();
}

// A TIFF damaged inside its compressed data is called damaged where memory is short but its sound
// copy's pixels, 192 MB, still fit: the copy exports. Memory is said to have run out only when the
// reader's own pixels cannot be had, not when the twice as much a whole rendering holds cannot.
TEST_F(HostileImages, ADamagedPhotoIsCalledDamagedWhereItsSoundCopyFits)
{
    QImage photo(6000, 8000, QImage::Format_RGB32);
    photo.fill(QColor(40, 120, 200));
    QPainter(&photo).fillRect(0, 0, 3000, 4000, QColor(220, 60, 30));
    // LZW strips: damage inside them shows only when they are decoded.
    const QByteArray tiff = ExportFixtures::encode(photo, "tiff", 95, false, 1);
    photo = QImage();
    QByteArray torn = tiff;
    torn.replace(torn.size() / 3, 64, QByteArray(64, '\xFF'));

    // Room for the sound copy's pixels (183 MiB) and a good half more, for what exporting it takes
    // on a busy machine, and still short of twice them. The torn copy
    // is exported first ("torn" before "whole"): were the sound copy's pixels still being encoded
    // while it fails, memory would really be short when it is asked for again, on a busy machine.
    QTemporaryDir dir;
    const ExporterRun run = exportBesideTwoPhotos(
        dir, {{QStringLiteral("whole.tif"), tiff}, {QStringLiteral("torn.tif"), torn}}, 300 * MiB);
    ASSERT_TRUE(run.finished) << "no hang: " << run.output.toStdString();
    EXPECT_EQ(run.exitCode, 3) << run.output.toStdString();
    EXPECT_TRUE(run.output.contains(dir.filePath("images/torn.tif: damaged"))) << run.output.toStdString();
    EXPECT_TRUE(run.output.contains("exported 3 images")) << run.output.toStdString();
}

// Memory that runs out anywhere in an export or a Save Archive ends it: with the gallery exported
// or archived, with photos left out for want of memory, or with the job failed saying why and its
// hidden folder gone, never with the exporter waiting for ever. Swept in steps of 2 MiB down from
// where the photos export to where the exporter cannot even be loaded, so that memory runs out at
// one place or another, the job's own ending included (the failure's text was once the first
// thing there to need memory, and the export then never told anyone it had ended), with a malloc
// arena per thread, as a process has by default. Qt's own image code can still end the process
// when memory runs out while it hands its pieces to its threads: a death by a signal is no hang,
// and is not held against the job here.
TEST_F(HostileImages, AJobWhoseAddressSpaceRunsOutEndsAndSaysWhy)
{
    QTemporaryDir dir;
    const QString images = dir.filePath(QStringLiteral("images"));
    const rlim_t least = leastAddressSpaceForTwoPhotos(images, dir.filePath("site"));
    ASSERT_GT(least, 0u);
    const QString out = dir.filePath(QStringLiteral("out"));
    for (const QStringList &job : {QStringList{"--target", "0"}, QStringList{"--archive"}}) {
        SCOPED_TRACE(job.join(' ').toStdString());
        QStringList endings;
        for (rlim_t limit = least; limit >= 32 * MiB; limit -= 2 * MiB) {
            const auto exportUnder = [&] {
                QDir(out).removeRecursively();
                return runCommandLineExporter(
                    QStringList{"--images", images, "--theme", "app.vistrel.theme.tessal", "--workers", "1", "--out",
                                out}
                        + job,
                    [limit] {
                        const rlimit capped{limit, limit};
                        ::setrlimit(RLIMIT_AS, &capped);
                    },
                    {{QStringLiteral("MALLOC_ARENA_MAX"), QString()}}, 20000);
            };
            ExporterRun run = exportUnder();
            // Qt's image plugin loader can be left locked for good when memory runs out inside
            // it, on a busy machine now and then: a run that waits is run once more, and an
            // ending of the job's own that waits does so every time.
            if (!run.finished) {
                removeHiddenFolders(dir.path());
                run = exportUnder();
            }
            const std::string at = QStringLiteral("%1 MiB:\n%2").arg(limit / MiB).arg(run.output).toStdString();
            ASSERT_TRUE(run.finished) << "waits for ever under " << at;
            if (run.output.contains(QStringLiteral("error while loading shared libraries")))
                break;
            // 0: done; 3: photos left out; 1: failed, saying why; -1: ended by a signal.
            EXPECT_TRUE(run.exitCode == 0 || run.exitCode == 3 || run.exitCode == 1 || run.exitCode == -1) << at;
            if (run.exitCode != -1)
                EXPECT_EQ(hiddenFolders(dir.path()), QStringList()) << "a hidden folder left under " << at;
            // A process ended by a signal cannot tidy up; its folder is not the next run's.
            removeHiddenFolders(dir.path());
            endings << QStringLiteral("%1: %2").arg(limit / MiB).arg(run.exitCode);
        }
        RecordProperty(job.first().toStdString(), endings.join(QStringLiteral(", ")).toStdString());
    }
}
