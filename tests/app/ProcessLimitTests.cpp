// Exports and archives under a process limit of one to eight threads, by the real command-line
// exporter: each finishes, or fails saying the system refused it a thread, and none waits for
// ever. Among the photos are the ones whose colours Qt converts on threads of its own pool: an
// Adobe RGB JPEG and a PNG with a gamma of its own.
//
// The limit (RLIMIT_NPROC) counts the threads of a user, and root is exempt from it: the exporter
// runs as a user id of its own, which no other process on the machine has.

#include "CommandLineExporter.h"

#include <gtest/gtest.h>

#include <QColorSpace>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QTemporaryDir>

#include <grp.h>
#include <sys/resource.h>
#include <unistd.h>

using VTAppTest::ExporterRun;

namespace {

class ProcessLimitTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "only root can run the exporter as a user of its own, whose threads alone count";
        if (!QFileInfo(VTAppTest::CommandLineExporter).isExecutable())
            GTEST_SKIP() << "the command-line exporter is not built";
        // Everything the other user reads and writes is open to it.
        QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                              | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther);
        QDir().mkpath(images());
        QFile::setPermissions(images(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                            | QFileDevice::ReadOther | QFileDevice::ExeOther);
        QImage picture(2400, 1600, QImage::Format_RGB32);
        QPainter painter(&picture);
        QLinearGradient gradient(0, 0, 2400, 1600);
        gradient.setColorAt(0, Qt::red);
        gradient.setColorAt(1, Qt::blue);
        painter.fillRect(picture.rect(), gradient);
        painter.end();
        QImage adobe = picture;
        adobe.setColorSpace(QColorSpace(QColorSpace::AdobeRgb));
        ASSERT_TRUE(adobe.save(images() + "/adobe.jpg", "jpeg", 90));
        QImage gamma = picture;
        gamma.setColorSpace(QColorSpace(QColorSpace::Primaries::SRgb, 1.8f));
        ASSERT_TRUE(gamma.save(images() + "/gamma.png"));
        ASSERT_TRUE(picture.save(images() + "/plain.jpg", "jpeg", 90));
    }

    QString images() const { return dir.filePath(QStringLiteral("images")); }

    // The exporter with `arguments`, allowed `threads` threads in all.
    ExporterRun runWithThreads(int threads, const QStringList &arguments) const
    {
        const uid_t user = uid_t(2'000'000'000 + ::getpid() % 1'000'000);
        return VTAppTest::runCommandLineExporter(
            arguments,
            [threads, user] {
                const rlimit limit{rlim_t(threads), rlim_t(threads)};
                if (::setrlimit(RLIMIT_NPROC, &limit) != 0 || ::setgroups(0, nullptr) != 0 || ::setgid(user) != 0
                    || ::setuid(user) != 0)
                    ::_exit(120);
            },
            {{QStringLiteral("HOME"), dir.path()}, {QStringLiteral("XDG_RUNTIME_DIR"), QString()}});
    }

    // Hidden work folders left behind anywhere in the test's folder.
    QStringList leftoverWorkFolders() const
    {
        QStringList found;
        QDirIterator it(dir.path(), {".*.export-*", ".*.archive-*"}, QDir::Dirs | QDir::Hidden);
        while (it.hasNext())
            found << it.next();
        return found;
    }

    QTemporaryDir dir;
};

} // namespace

TEST_F(ProcessLimitTest, ExportsAndArchivesFinishOrFailSayingWhyWithOneToEightThreads)
{
    struct Case
    {
        bool archive;
        int threads;
    };
    QList<Case> cases;
    for (int threads = 1; threads <= 8; ++threads)
        cases.append({false, threads});
    for (int threads = 1; threads <= 3; ++threads)
        cases.append({true, threads});
    for (const Case &c : cases) {
        const QString what = QStringLiteral("%1 with %2 threads").arg(c.archive ? "archive" : "export").arg(c.threads);
        SCOPED_TRACE(what.toStdString());
        const QString out = dir.filePath(QStringLiteral("out-%1-%2").arg(c.archive).arg(c.threads));
        QStringList arguments{"--images", images(), "--theme", "app.vistrel.theme.tessal", "--out", out};
        arguments << (c.archive ? QStringList{"--archive"} : QStringList{"--target", "0"});
        const ExporterRun run = runWithThreads(c.threads, arguments);
        ASSERT_TRUE(run.finished) << "no hang: " << run.output.toStdString();
        ASSERT_NE(run.exitCode, 120) << "the limit could not be set";
        if (run.exitCode == 0) {
            EXPECT_TRUE(run.output.contains(c.archive ? "archived 3 images" : "exported 3 images"))
                << run.output.toStdString();
        } else {
            EXPECT_EQ(run.exitCode, 1) << run.output.toStdString();
            EXPECT_TRUE(run.output.contains("refused it a thread (Resource temporarily unavailable)"))
                << run.output.toStdString();
            EXPECT_FALSE(QFileInfo::exists(out)) << "a failure leaves nothing at the destination";
        }
        if (c.threads == 8)
            EXPECT_EQ(run.exitCode, 0) << "eight threads are enough to finish: " << run.output.toStdString();
        EXPECT_TRUE(leftoverWorkFolders().isEmpty()) << leftoverWorkFolders().join(' ').toStdString();
    }
}
