// An export killed at any moment leaves the folder the user had, or the complete new one, and
// what it left hidden goes with the next export that completes. The export runs as the real
// command-line exporter in a child process, killed with SIGKILL.

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

#include "support/TestSupport.h"

using namespace VTTest;

namespace {

const QString Exporter = QStringLiteral(VISTREL_BUILD_DIR "/bin/vistrel-bench-export");

QStringList hiddenWorkFolders(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral(".site.export-*")}, QDir::Dirs | QDir::Hidden);
}

} // namespace

TEST(CrashSafeExport, AKilledExportLeavesTheOldFolderOrTheNewOneAndItsLeftoversGoWithTheNextExport)
{
    if (!QFileInfo(Exporter).isExecutable())
        GTEST_SKIP() << "the command-line exporter is not built";
    QTemporaryDir dir;
    const QString images = dir.filePath(QStringLiteral("images"));
    QDir().mkpath(images);
    for (int k = 0; k < 24; ++k) {
        QImage image(320, 240, QImage::Format_RGB32);
        image.fill(QColor::fromHsv(k * 15, 160, 200));
        ASSERT_TRUE(image.save(QStringLiteral("%1/photo%2.jpg").arg(images).arg(k, 2, 10, QLatin1Char('0')), "JPEG"));
    }
    const QString out = dir.filePath(QStringLiteral("out"));
    const QString site = out + QStringLiteral("/site");
    QDir().mkpath(out);
    QProcess exporter;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("data"))); // its trash
    exporter.setProcessEnvironment(environment);
    exporter.setProgram(Exporter);
    exporter.setArguments({"--images", images, "--theme", "app.vistrel.theme.tessal", "--target", "0", "--out", site});
    exporter.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    exporter.setStandardOutputFile(QProcess::nullDevice());

    // The complete export, and how long one takes.
    QElapsedTimer timer;
    timer.start();
    exporter.start();
    ASSERT_TRUE(exporter.waitForFinished(120000));
    ASSERT_EQ(exporter.exitCode(), 0);
    const qint64 exportMilliseconds = std::max<qint64>(timer.elapsed(), 50);
    const QStringList complete = fileListing(site);
    ASSERT_TRUE(complete.contains(QStringLiteral("index.html")));

    int oldSeen = 0, newSeen = 0;
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE(round);
        QDir(out).removeRecursively();
        QDir().mkpath(site);
        QFile old(site + QStringLiteral("/old.txt"));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("the user's earlier export");
        old.close();

        exporter.start();
        ASSERT_TRUE(exporter.waitForStarted());
        // Past the start-up, mostly while images are written and the folder is put in place.
        QThread::msleep(quint64(exportMilliseconds / 3 + QRandomGenerator::global()->bounded(exportMilliseconds * 4 / 5)));
        exporter.kill();
        exporter.waitForFinished();

        const QStringList now = fileListing(site);
        const bool isOld = now == QStringList{QStringLiteral("old.txt")};
        ASSERT_TRUE(isOld || now == complete) << now.join(QLatin1Char(' ')).toStdString();
        (isOld ? oldSeen : newSeen)++;
        // Beside it only what a killed job may leave: its hidden folder, or the old folder put
        // aside on its way to the trash (never deleted).
        for (const QString &entry : QDir(out).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
            EXPECT_TRUE(entry == QStringLiteral("site") || entry.startsWith(QStringLiteral(".site.export-"))
                        || entry.startsWith(QStringLiteral("site (replaced by export")))
                << entry.toStdString();
    }
    RecordProperty("old_new", QStringLiteral("%1/%2").arg(oldSeen).arg(newSeen).toStdString());
    RecordProperty("hidden_left", int(hiddenWorkFolders(out).size()));

    // Leftovers of killed exports, kept for the test, go with the next export that completes.
    const QStringList left = hiddenWorkFolders(out);
    exporter.start();
    ASSERT_TRUE(exporter.waitForFinished(120000));
    ASSERT_EQ(exporter.exitCode(), 0);
    EXPECT_EQ(fileListing(site), complete);
    EXPECT_EQ(hiddenWorkFolders(out), QStringList()) << "before: " << left.join(QLatin1Char(' ')).toStdString();
}
