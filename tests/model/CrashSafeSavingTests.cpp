// Saving a document never loses it: a save killed at any moment leaves the old document or the
// new one, a write that runs out of room reports the file and keeps the old one, and the
// temporary files of killed saves are cleaned up by the next save.

#include "DocumentFixtures.h"

#include "model/VTDocumentFile.h"
#include "platform/VTAtomicFile.h"
#include "platform/VTError.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <csignal>
#include <cstdlib>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace VTTest;

namespace {

const VTDocumentFile &file()
{
    static const VTDocumentFile documentFile(&testThemes());
    return documentFile;
}

QByteArray contents(const QString &path)
{
    QFile in(path);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

void writePlain(const QString &path, const QByteArray &bytes)
{
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(out.write(bytes), bytes.size());
}

// A gallery of `count` images whose files (a few small PNGs, shared) are in `folder`.
std::shared_ptr<VTDocumentData> galleryOf(int count, const QString &folder)
{
    QStringList files;
    for (int k = 0; k < 20; ++k)
        files << writePng(folder + QStringLiteral("/img%1.png").arg(k));
    VTImageCollection::Images images;
    for (int k = 0; k < count; ++k)
        images.push_back(VTImage::createWithFilePath(files.at(k % files.size()), QStringLiteral("Image %1").arg(k)));
    auto collection = VTImageCollection::create();
    collection->insertImages(images, VTIndexSet::range(0, images.size()), false);
    return VTDocumentData::create(collection, TestThemeId, nullptr, {}, nullptr, &testThemes());
}

// Runs `work` in a child process; `killAfterMicroseconds` >= 0 kills it with SIGKILL then.
// Answers whether the child ran to its end and reported success.
bool runInChild(const std::function<bool()> &work, qint64 killAfterMicroseconds = -1)
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(work() ? 0 : 1);
    if (child < 0)
        return false;
    if (killAfterMicroseconds >= 0) {
        ::usleep(useconds_t(killAfterMicroseconds));
        ::kill(child, SIGKILL);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

QStringList leftovers(const QString &folder, const QString &name)
{
    QStringList found;
    for (const QString &entry : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (VTAtomicFile::isTemporaryFileOf(entry, name))
            found << entry;
    return found;
}

} // namespace

TEST(CrashSafeSaving, AKilledSaveLeavesTheOldOrTheNewDocumentWhole)
{
    QTemporaryDir folder;
    const QString images = folder.filePath(QStringLiteral("images"));
    const QString path = folder.filePath(QStringLiteral("g.vistrel"));
    const QUrl url = QUrl::fromLocalFile(path);

    // A document saved at one time (a few images) and the same document grown large since.
    RecordingDocument document;
    document.setDocumentData(galleryOf(5, images));
    ASSERT_TRUE(file().writeToURL(document, url, VTSaveOperation::Save, nullptr));
    const QByteArray oldBytes = contents(path);
    document.setDocumentData(galleryOf(2000, images));

    // The same kill test for a save over the document and for the recovery copy.
    const VTSaveOperation operations[] = {VTSaveOperation::Save, VTSaveOperation::AutosaveElsewhere};
    for (const VTSaveOperation operation : operations) {
        SCOPED_TRACE(int(operation));
        const auto save = [&] { return file().writeToURL(document, url, operation, nullptr); };
        writePlain(path, oldBytes);
        QElapsedTimer timer;
        timer.start();
        ASSERT_TRUE(runInChild(save));
        const qint64 saveMicroseconds = std::max<qint64>(timer.nsecsElapsed() / 1000, 1000);
        const QByteArray newBytes = contents(path);
        ASSERT_EQ(archivedImageCount(newBytes), 2000);

        int oldSeen = 0, newSeen = 0;
        for (int round = 0; round < 20; ++round) {
            writePlain(path, oldBytes);
            // Most kills land late, where the file is written and renamed.
            runInChild(save, saveMicroseconds / 2 + QRandomGenerator::global()->bounded(saveMicroseconds * 7 / 10));
            const QByteArray now = contents(path);
            // The old file byte for byte, or the whole new document: the property-list writer
            // need not lay the same objects out alike twice, so the new one is parsed and its
            // images counted (a file cut short or mixed does not parse).
            const bool old = now == oldBytes;
            ASSERT_TRUE(old || archivedImageCount(now) == 2000)
                << "round " << round << ": " << now.size() << " bytes, new " << newBytes.size();
            (old ? oldSeen : newSeen)++;
        }
        RecordProperty("old_new", QStringLiteral("%1/%2").arg(oldSeen).arg(newSeen).toStdString());

        // The next save that completes takes away what the killed ones left.
        ASSERT_TRUE(save());
        EXPECT_EQ(archivedImageCount(contents(path)), 2000);
        EXPECT_EQ(leftovers(folder.path(), QStringLiteral("g.vistrel")), QStringList());
    }
}

TEST(CrashSafeSaving, OnlyLeftoversOfEndedSavesAreRemovedAndTheFileKeepsItsPermissions)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("g.vistrel"));
    writePlain(path, "previous");
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);

    // A process that has ended: its number is free.
    const qint64 ended = endedProcessId();
    const QString endedLeftover = QStringLiteral(".g.vistrel.vtsave-%1-abcDEF").arg(ended);
    const QString running = QStringLiteral(".g.vistrel.vtsave-%1-abcDEF").arg(::getpid());
    // The user's own files, however alike in name, are never ours to remove.
    const QString userFiles[] = {QStringLiteral("g.vistrel.backup"), QStringLiteral(".g.vistrel.vtsave-notes"),
                                 QStringLiteral(".g.vistrel.vtsave-12-toolongname"),
                                 QStringLiteral(".other.vistrel.vtsave-%1-abcDEF").arg(ended)};
    for (const QString &name : {endedLeftover, running})
        writePlain(folder.filePath(name), "partial");
    for (const QString &name : userFiles)
        writePlain(folder.filePath(name), "mine");

    QString reason;
    ASSERT_TRUE(VTAtomicFile::write(path, "new", &reason)) << reason.toStdString();
    EXPECT_EQ(contents(path), "new");
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_FALSE(QFile::exists(folder.filePath(endedLeftover)));
    EXPECT_TRUE(QFile::exists(folder.filePath(running)));
    for (const QString &name : userFiles)
        EXPECT_EQ(contents(folder.filePath(name)), "mine") << name.toStdString();

    // Saving through a link replaces the linked file and keeps the link.
    const QString link = folder.filePath(QStringLiteral("link.vistrel"));
    ASSERT_TRUE(QFile::link(path, link));
    ASSERT_TRUE(VTAtomicFile::write(link, "through the link"));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(contents(path), "through the link");
}

// A gallery named as long as its disk allows (80 Japanese characters are 240 bytes) saves: the
// temporary file's name is cut to fit beside it, and a killed save's leftover is still found.
TEST(CrashSafeSaving, ADocumentNamedAtItsDisksLimitSavesAndItsLeftoversAreFound)
{
    QTemporaryDir folder;
    const QString name = QString(80, QChar(0x8A9E)) + QStringLiteral(".vistrel");
    const QString path = folder.filePath(name);
    writePlain(path, "previous");
    const QString leftover = QStringLiteral(".%1.vtsave-%2-abcDEF").arg(QString(76, QChar(0x8A9E))).arg(endedProcessId());
    writePlain(folder.filePath(leftover), "partial");

    QString reason;
    ASSERT_TRUE(VTAtomicFile::write(path, "new", &reason)) << reason.toStdString();
    EXPECT_EQ(contents(path), "new");
    EXPECT_FALSE(QFile::exists(folder.filePath(leftover)));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{name});
}

TEST(CrashSafeSaving, AFullDiskReportsTheFileAndKeepsThePreviousDocumentAndTheEditedState)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("g.vistrel"));
    const QUrl url = QUrl::fromLocalFile(path);
    RecordingDocument document;
    document.setDocumentData(galleryOf(5, folder.filePath(QStringLiteral("images"))));
    ASSERT_TRUE(file().writeToURL(document, url, VTSaveOperation::Save, nullptr));
    const QByteArray previous = contents(path);
    document.setDocumentData(galleryOf(2000, folder.filePath(QStringLiteral("images"))));

    // A file-size limit stands in for a full disk: the write stops part-way with an error.
    document.calls.clear();
    VTError error;
    {
        ScopedFileSizeLimit fullDisk(previous.size() + 1000);
        EXPECT_FALSE(file().writeToURL(document, url, VTSaveOperation::Save, &error));
    }
    EXPECT_EQ(error.code(), VTFileWriteUnknownError);
    EXPECT_EQ(error.userInfo().value(VTError::FilePathKey).toString(), path);
    EXPECT_TRUE(error.localizedDescription().contains(QStringLiteral("g.vistrel")));
    EXPECT_EQ(error.userInfo().value(VTError::LocalizedFailureReasonKey).toString(), QStringLiteral("File too large"));
    EXPECT_FALSE(document.calls.contains(QStringLiteral("saved")));
    EXPECT_EQ(contents(path), previous);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("g.vistrel")});
}
