// A folder of files made to break the image readers, exported by the real command-line exporter in
// a process whose address space is capped: whatever the headers claim, the export ends normally,
// with each such file left out and named, inside a fixed amount of memory.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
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

TEST(HostileImages, AnExportOfThemEndsWithEachLeftOutInsideBoundedMemory)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a sanitizer's shadow memory does not fit an address-space limit";
#endif
    if (!QFileInfo(CommandLineExporter).isExecutable())
        GTEST_SKIP() << "the command-line exporter is not built";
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

} // namespace

// A sound 16-bit PNG whose pixels need more memory than the process can have: it is left out as
// "not enough memory", not called damaged, and the export ends. The limit is found for this
// machine: the least address space (in steps of 16 MiB) in which the exporter exports two small
// photos, plus 64 MiB, far short of the 190 MiB the large photo's decode alone takes.
TEST(HostileImages, APhotoForWhichMemoryRunsOutIsLeftOutAsSuchNotAsDamaged)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a sanitizer's shadow memory does not fit an address-space limit";
#endif
    if (!QFileInfo(CommandLineExporter).isExecutable())
        GTEST_SKIP() << "the command-line exporter is not built";
    QTemporaryDir dir;
    const QString images = dir.filePath(QStringLiteral("images"));
    QDir().mkpath(images);
    QImage photo(320, 240, QImage::Format_RGB32);
    photo.fill(Qt::darkCyan);
    ASSERT_TRUE(photo.save(images + "/a.jpg"));
    ASSERT_TRUE(photo.save(images + "/b.jpg"));

    constexpr rlim_t MiB = rlim_t(1) << 20;
    rlim_t lowest = 256 * MiB, highest = 4096 * MiB;
    ASSERT_EQ(exportUnderLimit(images, dir.filePath("site"), highest).exitCode, 0);
    while (highest - lowest > 16 * MiB) {
        const rlim_t middle = (lowest + highest) / 2;
        (exportUnderLimit(images, dir.filePath("site"), middle).exitCode == 0 ? highest : lowest) = middle;
    }

    QImage large(6000, 4000, QImage::Format_RGBA64);
    large.fill(QColor(200, 120, 40));
    ASSERT_TRUE(large.save(images + "/large.png"));
    large = QImage();
    const ExporterRun run = exportUnderLimit(images, dir.filePath("site"), highest + 64 * MiB);
    ASSERT_TRUE(run.finished) << "no hang: " << run.output.toStdString();
    EXPECT_EQ(run.exitCode, 3) << run.output.toStdString();
    EXPECT_TRUE(run.output.contains(images + "/large.png: not enough memory")) << run.output.toStdString();
    EXPECT_TRUE(run.output.contains("exported 2 images")) << run.output.toStdString();
}
