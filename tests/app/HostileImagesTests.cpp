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

#include "support/TestSupport.h"
#include "themehost/ExportImageFixtures.h"

namespace {

const QString Exporter = QStringLiteral(VISTREL_BUILD_DIR "/bin/vistrel-bench-export");

// Decodes, the process and its threads fit in this many bytes of address space; a decode at the
// size a header claims (60000 x 60000 pixels, 14 GB) does not. The decoding budget is 1 GiB.
constexpr rlim_t AddressSpace = rlim_t(3) << 30;

} // namespace

TEST(HostileImages, AnExportOfThemEndsWithEachLeftOutInsideBoundedMemory)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a sanitizer's shadow memory does not fit an address-space limit";
#endif
    if (!QFileInfo(Exporter).isExecutable())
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

    QProcess exporter;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    exporter.setProcessEnvironment(environment);
    exporter.setChildProcessModifier([] {
        const rlimit limit{AddressSpace, AddressSpace};
        ::setrlimit(RLIMIT_AS, &limit);
    });
    exporter.setProcessChannelMode(QProcess::MergedChannels);
    exporter.start(Exporter, {"--images", images, "--theme", "app.vistrel.theme.tessal", "--target", "0", "--out",
                              dir.filePath(QStringLiteral("site"))});
    ASSERT_TRUE(exporter.waitForFinished(120000)) << "no hang";
    const QString output = QString::fromUtf8(exporter.readAll());
    ASSERT_EQ(exporter.exitStatus(), QProcess::NormalExit) << output.toStdString();
    // 3: finished, some images left out.
    EXPECT_EQ(exporter.exitCode(), 3) << output.toStdString();
    for (const QString &line : {"bomb.jpg: damaged", "bomb.png: damaged", "cut.jpg: damaged"})
        EXPECT_TRUE(output.contains(images + QLatin1Char('/') + line)) << output.toStdString();
    EXPECT_TRUE(output.contains("exported 3 images")) << output.toStdString();
}
