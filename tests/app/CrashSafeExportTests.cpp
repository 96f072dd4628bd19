// An export or a Save Archive killed at any moment leaves the folder the user had, or the complete
// new one, and what it left hidden goes with the next job to that folder that completes. The job
// runs as the real command-line tool in a child process, killed with SIGKILL.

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

const QString Tool = QStringLiteral(VISTREL_BUILD_DIR "/bin/vistrel-bench-export");

QByteArray contents(const QString &path)
{
    QFile in(path);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

// The tool run on a folder of photos into <dir>/out/site, and what a kill may leave there.
class KilledJob
{
public:
    KilledJob(const QTemporaryDir &dir, const QString &workSuffix, const QString &asideWord)
        : images(dir.filePath(QStringLiteral("images"))), out(dir.filePath(QStringLiteral("out"))),
          site(out + QStringLiteral("/site")), m_workPrefix(QStringLiteral(".site.") + workSuffix + QLatin1Char('-')),
          m_asidePrefix(QStringLiteral("site (replaced by ") + asideWord)
    {
        QDir().mkpath(images);
        QDir().mkpath(out);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("data"))); // its trash
        process.setProcessEnvironment(environment);
        process.setProgram(Tool);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.setStandardOutputFile(QProcess::nullDevice());
    }

    // `count` photos; with `distinct` each is drawn on its own (an export renders them), else they
    // are copies of one small file (an archive copies bytes).
    void makePhotos(int count, bool distinct)
    {
        QByteArray shared;
        for (int k = 0; k < count; ++k) {
            const QString path = QStringLiteral("%1/photo%2.jpg").arg(images).arg(k, 4, 10, QLatin1Char('0'));
            if (distinct || shared.isEmpty()) {
                QImage image(320, 240, QImage::Format_RGB32);
                image.fill(QColor::fromHsv(k * 15 % 360, 160, 200));
                ASSERT_TRUE(image.save(path, "JPEG"));
                shared = contents(path);
            } else {
                QFile file(path);
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                file.write(shared);
            }
        }
    }

    // Runs the job to its end; false when it failed. Remembers how long it took.
    bool runToEnd()
    {
        QElapsedTimer timer;
        timer.start();
        process.start();
        const bool ok = process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit
                        && process.exitCode() == 0;
        milliseconds = std::max<qint64>(timer.elapsed(), 50);
        return ok;
    }

    // The user's earlier folder at the destination, then the job, killed at a random moment past
    // the start-up, mostly while files are written and the folder is put in place.
    void runAndKill()
    {
        QDir(out).removeRecursively();
        QDir().mkpath(site);
        QFile old(site + QStringLiteral("/old.txt"));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("the user's earlier folder");
        old.close();
        process.start();
        ASSERT_TRUE(process.waitForStarted());
        QThread::msleep(quint64(milliseconds / 3 + QRandomGenerator::global()->bounded(milliseconds * 4 / 5)));
        process.kill();
        process.waitForFinished();
    }

    // Whether the old folder is whole: at the destination or, when the kill fell between the two
    // renames that swap the folders, still aside under its recognisable name. Entries beside the
    // destination are only what a killed job may leave: its hidden folder, the old folder on its
    // way to the trash.
    bool oldFolderIsWhole() const
    {
        const QStringList old{QStringLiteral("old.txt")};
        bool asideIsOld = false;
        for (const QString &entry : QDir(out).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
            EXPECT_TRUE(entry == QStringLiteral("site") || entry.startsWith(m_workPrefix) || entry.startsWith(m_asidePrefix))
                << entry.toStdString();
            asideIsOld = asideIsOld || (entry.startsWith(m_asidePrefix) && fileListing(out + QLatin1Char('/') + entry) == old);
        }
        return fileListing(site) == old || (!QFileInfo::exists(site) && asideIsOld);
    }

    QStringList workFolders() const
    {
        return QDir(out).entryList({m_workPrefix + QLatin1Char('*')}, QDir::Dirs | QDir::Hidden);
    }

    const QString images;
    const QString out;
    const QString site;
    QProcess process;
    qint64 milliseconds = 0;

private:
    const QString m_workPrefix;
    const QString m_asidePrefix;
};

} // namespace

TEST(CrashSafeExport, AKilledExportLeavesTheOldFolderOrTheNewOneAndItsLeftoversGoWithTheNextExport)
{
    if (!QFileInfo(Tool).isExecutable())
        GTEST_SKIP() << "the command-line exporter is not built";
    QTemporaryDir dir;
    KilledJob job(dir, QStringLiteral("export"), QStringLiteral("export"));
    job.makePhotos(24, true);
    job.process.setArguments({"--images", job.images, "--theme", "app.vistrel.theme.tessal", "--target", "0", "--out",
                              job.site});

    ASSERT_TRUE(job.runToEnd());
    const QStringList complete = fileListing(job.site);
    ASSERT_TRUE(complete.contains(QStringLiteral("index.html")));

    int oldSeen = 0, newSeen = 0;
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE(round);
        job.runAndKill();
        const bool isOld = job.oldFolderIsWhole();
        ASSERT_TRUE(isOld || fileListing(job.site) == complete) << fileListing(job.site).join(' ').toStdString();
        (isOld ? oldSeen : newSeen)++;
    }
    RecordProperty("old_new", QStringLiteral("%1/%2").arg(oldSeen).arg(newSeen).toStdString());
    RecordProperty("hidden_left", int(job.workFolders().size()));

    // Leftovers of killed exports, kept for the test, go with the next export that completes.
    const QStringList left = job.workFolders();
    ASSERT_TRUE(job.runToEnd());
    EXPECT_EQ(fileListing(job.site), complete);
    EXPECT_EQ(job.workFolders(), QStringList()) << "before: " << left.join(QLatin1Char(' ')).toStdString();
}

TEST(CrashSafeArchive, AKilledArchiveLeavesTheOldFolderOrTheWholeNewArchiveAndItsLeftoversGoWithTheNextOne)
{
    if (!QFileInfo(Tool).isExecutable())
        GTEST_SKIP() << "the command-line tool is not built";
    QTemporaryDir dir;
    KilledJob job(dir, QStringLiteral("archive"), QStringLiteral("archive"));
    // Enough copies for the job to take a good part of the tool's run, so kills land in it.
    const int photoCount = 300;
    job.makePhotos(photoCount, false);
    job.process.setArguments({"--images", job.images, "--theme", "app.vistrel.theme.tessal", "--archive", "--out",
                              job.site});

    ASSERT_TRUE(job.runToEnd());
    const QStringList complete = fileListing(job.site);
    ASSERT_TRUE(complete.contains(QStringLiteral("site.vistrel")));
    ASSERT_EQ(complete.size(), photoCount + 2); // the document, images/ and the copies
    // A new archive is whole when every copy is there and its document names every image (a
    // document cut short does not parse).
    const QByteArray photo = contents(job.images + QStringLiteral("/photo0000.jpg"));
    const auto isWholeArchive = [&] {
        if (fileListing(job.site) != complete)
            return false;
        for (const QString &entry : complete)
            if (entry.startsWith(QStringLiteral("images/photo")) && contents(job.site + '/' + entry) != photo)
                return false;
        return archivedImageCount(contents(job.site + QStringLiteral("/site.vistrel"))) == photoCount;
    };
    ASSERT_TRUE(isWholeArchive());

    int oldSeen = 0, newSeen = 0;
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        job.runAndKill();
        const bool isOld = job.oldFolderIsWhole();
        ASSERT_TRUE(isOld || isWholeArchive()) << fileListing(job.site).size() << " entries";
        (isOld ? oldSeen : newSeen)++;
    }
    RecordProperty("old_new", QStringLiteral("%1/%2").arg(oldSeen).arg(newSeen).toStdString());
    RecordProperty("hidden_left", int(job.workFolders().size()));

    const QStringList left = job.workFolders();
    ASSERT_TRUE(job.runToEnd());
    EXPECT_TRUE(isWholeArchive());
    EXPECT_EQ(job.workFolders(), QStringList()) << "before: " << left.join(QLatin1Char(' ')).toStdString();
}

namespace {

// The command-line export of a saved gallery whose photos have all gone: each is named as left
// out and the exit status says so, instead of a site of stock pictures reported as a success.
TEST(CommandLineExport, NamesEveryMissingFileAsLeftOutAndExitsThree)
{
    if (!QFileInfo(Tool).isExecutable())
        GTEST_SKIP() << "the command-line exporter is not built";
    QTemporaryDir dir;
    KilledJob job(dir, QStringLiteral("export"), QStringLiteral("export"));
    job.makePhotos(3, true);
    job.process.setStandardOutputFile(QString());
    const QString gallery = dir.filePath(QStringLiteral("Trip.vistrel"));
    job.process.setArguments({"--images", job.images, "--theme", "app.vistrel.theme.tessal", "--target", "0", "--out",
                              job.site, "--save", gallery});
    ASSERT_TRUE(job.runToEnd());
    ASSERT_TRUE(QDir(job.images).removeRecursively());

    job.process.setArguments({"--document", gallery, "--target", "0", "--out", job.site});
    job.process.start();
    ASSERT_TRUE(job.process.waitForFinished(120000));
    const QString printed = QString::fromUtf8(job.process.readAllStandardOutput());
    EXPECT_EQ(job.process.exitCode(), 3) << printed.toStdString();
    for (int k = 0; k < 3; ++k) {
        const QString photo = QStringLiteral("%1/photo%2.jpg").arg(job.images).arg(k, 4, 10, QLatin1Char('0'));
        EXPECT_TRUE(printed.contains(QStringLiteral("left out: %1: missing").arg(photo))) << printed.toStdString();
    }
    EXPECT_EQ(fileListing(job.site + QStringLiteral("/image")), QStringList());
}

// What the process really takes while it exports one large PNG of each kind, beside what its
// decoding budget reserved: the reservation holds it. Some kinds are scaled while they are read,
// the others decoded whole first.
TEST(CommandLineExport, TheDecodingBudgetHoldsWhatEachKindOfPNGReallyTakes)
{
    if (!QFileInfo(Tool).isExecutable())
        GTEST_SKIP() << "the command-line exporter is not built";
    QTemporaryDir dir;
    // "peak memory" and "decoding budget peak" of one export of the picture, in MiB.
    const auto measure = [&](const QString &name, const QImage &picture) -> std::pair<double, double> {
        const QString folder = dir.filePath(name);
        QDir().mkpath(folder);
        EXPECT_TRUE(picture.save(folder + QStringLiteral("/picture.png"), "PNG"));
        QProcess tool;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        tool.setProcessEnvironment(environment);
        // Started by a small shell, not forked from this large test process: Linux keeps a
        // process's peak memory across exec, so a direct child would report this process's.
        tool.start(QStringLiteral("/bin/sh"),
                   {"-c", "\"$0\" \"$@\"; status=$?; exit $status", Tool, "--images", folder, "--theme",
                    "app.vistrel.theme.tessal", "--target", "0", "--out", folder + QStringLiteral("-site"), "--workers",
                    "1"});
        EXPECT_TRUE(tool.waitForFinished(120000));
        const QString printed = QString::fromUtf8(tool.readAllStandardOutput());
        EXPECT_EQ(tool.exitCode(), 0) << printed.toStdString();
        const auto figure = [&](const QString &label) {
            const qsizetype at = printed.indexOf(label);
            return at < 0 ? -1.0 : printed.mid(at + label.size()).section(QLatin1Char(' '), 0, 0).toDouble();
        };
        return {figure(QStringLiteral("peak memory ")), figure(QStringLiteral("decoding budget peak "))};
    };
    const double base = measure(QStringLiteral("tiny"), QImage(64, 48, QImage::Format_RGB32)).first;

    QImage colour(4000, 3000, QImage::Format_RGB32);
    colour.fill(QColor(20, 120, 140));
    QImage palette = colour.convertToFormat(QImage::Format_Indexed8);
    QImage translucent = colour.convertToFormat(QImage::Format_ARGB32);
    translucent.setPixelColor(0, 0, QColor(0, 0, 0, 0));
    const std::pair<const char *, QImage> kinds[] = {
        {"8-bit colour", colour},
        {"8-bit colour with alpha", translucent},
        {"grey", colour.convertToFormat(QImage::Format_Grayscale8)},
        {"palette", palette},
        {"16-bit colour", colour.convertToFormat(QImage::Format_RGBX64)},
        {"16-bit colour with alpha", translucent.convertToFormat(QImage::Format_RGBA64)},
        {"16-bit grey", colour.convertToFormat(QImage::Format_Grayscale16)},
    };
    for (const auto &[name, picture] : kinds) {
        SCOPED_TRACE(name);
        const auto [peak, reserved] = measure(QString::fromLatin1(name).replace(' ', '-'), picture);
        ASSERT_GT(peak, 0);
        // A few MiB for the output canvases and buffers the budget does not count.
        EXPECT_LE(peak - base, reserved + 8) << "peak " << peak << " MiB, base " << base << " MiB";
    }
}

} // namespace
