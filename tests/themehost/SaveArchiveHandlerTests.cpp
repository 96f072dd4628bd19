#include "themehost/export/VTSaveArchiveHandler.h"

#include "model/DocumentFixtures.h"
#include "model/VTBookmarkData.h"
#include "model/VTDocumentFile.h"
#include "model/VTFileUtilities.h"
#include "platform/VTAtomicFile.h"
#include "platform/VTError.h"
#include "platform/VTHelperThreads.h"
#include "platform/VTIndexSet.h"
#include "platform/VTMainThread.h"
#include "platform/VTOperationQueue.h"
#include "platform/VTWorkerThreads.h"
#include "support/TestSupport.h"
#include "themehost/RecordedNotifications.h"
#include "themehost/ScratchDisks.h"

#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QUuid>

#include <optional>

#include <unistd.h>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace VTTest;

namespace {

// Writes down the archive callbacks, and whether any of them came off the GUI thread.
class ArchiveDocument : public RecordingDocument
{
public:
    void archiveStartedToURL(const QUrl &) override { note(QStringLiteral("started")); }
    void setArchiveProgress(double progress) override
    {
        note(QStringLiteral("progress"));
        progressValues << progress;
    }
    void archiveCompleteToURL(const QUrl &) override { note(QStringLiteral("complete")); }
    void archiveFailedToURL(const QUrl &) override { note(QStringLiteral("failed")); }

    bool ended() const { return archiveCalls.contains("complete") || archiveCalls.contains("failed"); }

    QStringList archiveCalls;
    QList<double> progressValues;
    bool calledOffTheGuiThread = false;

private:
    void note(const QString &call)
    {
        calledOffTheGuiThread = calledOffTheGuiThread || !VTMainThread::isCurrent();
        archiveCalls << call;
    }
};

QString writeFile(const QString &path, const QByteArray &contents)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(contents);
    return path;
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class SaveArchiveHandlerTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QString path(const QString &relative) const { return dir.path() + QLatin1Char('/') + relative; }

    // One image per path; each file holds its own path, so a copy shows where it came from.
    void makeGallery(const QStringList &relativePaths)
    {
        VTImageCollection::Images images;
        for (const QString &relative : relativePaths)
            images << VTImage::createWithFilePath(writeFile(path(relative), relative.toUtf8()));
        auto collection = VTImageCollection::create();
        collection->insertImages(images, VTIndexSet::range(0, images.size()), false);
        VTError error;
        data = VTDocumentData::create(collection, TestThemeId, &error, &testThemes());
        ASSERT_TRUE(data) << error.localizedDescription().toStdString();
        document.setDocumentData(data);
    }

    std::shared_ptr<VTSaveArchiveHandler> makeJob(const QString &destination)
    {
        auto job = VTSaveArchiveHandler::create(&document, *data, QUrl::fromLocalFile(destination));
        job->setNotificationController(notifications.controller.get());
        job->setQuestion([this](const QString &message, const QList<VTError> &missingImages) {
            questions << message;
            QStringList named;
            for (const VTError &image : missingImages)
                named << image.localizedDescription() + " at " + image.userInfo().value(VTError::FilePathKey).toString();
            namedImages << named;
            return answer(*currentJob);
        });
        currentJob = job.get();
        return job;
    }

    std::shared_ptr<VTSaveArchiveHandler> runArchive(const QString &destination)
    {
        auto job = makeJob(destination);
        job->archive();
        EXPECT_TRUE(waitUntil([&] { return document.ended(); }, 30000));
        spinEventLoopOnce();
        return job;
    }

    // The open gallery's images as the window shows them: "found" or "missing".
    QStringList liveStatuses() const
    {
        QStringList statuses;
        for (const auto &image : data->imageCollection()->images())
            statuses << (image->fileStatus() == VTImageFileStatusFound ? "found" : "missing");
        return statuses;
    }

    // Hidden work folders left anywhere below the test folder.
    QStringList leftoverWorkFolders() const
    {
        QStringList found;
        QDirIterator it(dir.path(), {".*.archive-*"}, QDir::Dirs | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            found << it.next();
        return found;
    }

    QTemporaryDir dir;
    ArchiveDocument document;
    std::shared_ptr<VTDocumentData> data;
    RecordedNotifications notifications;
    std::function<bool(VTSaveArchiveHandler &)> answer = [](VTSaveArchiveHandler &) { return true; };
    VTSaveArchiveHandler *currentJob = nullptr;
    QStringList questions;
    QList<QStringList> namedImages; // per question: "name: reason at path"
};

TEST_F(SaveArchiveHandlerTest, WritesTheDocumentAndUniquelyNamedCopiesInImageOrder)
{
    struct Case
    {
        const char *name;
        QString documentFile; // empty: never saved
        QStringList images;
        QStringList listing;
        QList<double> progress;
    };
    const Case cases[] = {
        {"unsaved, two files of one name", QString(), {"a/IMG_1.jpg", "b/IMG_1.jpg"},
         {"Trip.vistrel", "images/", "images/IMG_1.jpg", "images/IMG_1_1.jpg"}, {0.5, 1.0}},
        {"saved, empty gallery", path("docs/Summer walk.vistrel"), {}, {"Summer walk.vistrel", "images/"}, {}},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        makeGallery(testCase.images);
        document.setFileURL(testCase.documentFile.isEmpty() ? QUrl() : QUrl::fromLocalFile(testCase.documentFile));
        document.archiveCalls.clear();
        document.progressValues.clear();
        notifications.clear();
        const QString out = path(QStringLiteral("out-%1/Trip").arg(testCase.images.size()));
        QDir().mkpath(QFileInfo(out).path());

        runArchive(out);
        EXPECT_EQ(fileListing(out), testCase.listing);
        EXPECT_EQ(document.progressValues, testCase.progress);
        EXPECT_EQ(document.archiveCalls.first(), "started");
        EXPECT_EQ(document.archiveCalls.last(), "complete");
        EXPECT_FALSE(document.calledOffTheGuiThread);
        EXPECT_TRUE(questions.isEmpty());
        EXPECT_EQ(notifications.titles(), QStringList{"Save Archive Finished"});
        EXPECT_EQ(notifications.lastText(), "Click to open in the file manager");
        for (qsizetype i = 0; i < testCase.images.size(); ++i)
            EXPECT_EQ(readFile(out + "/" + testCase.listing.at(i + 2)), testCase.images.at(i).toUtf8());
        EXPECT_TRUE(leftoverWorkFolders().isEmpty());
    }
}

TEST_F(SaveArchiveHandlerTest, OneMissingImageOfFiveIsAskedAboutOnce)
{
    struct Case
    {
        const char *name;
        std::function<bool(VTSaveArchiveHandler &)> answer;
        bool quitting; // the question cannot be asked: it counts as Cancel
        QStringList calls;
        QStringList copies; // empty: no archive folder
        QStringList posted;
    };
    const auto ok = [](VTSaveArchiveHandler &) { return true; };
    const Case cases[] = {
        {"OK", ok, false, {"started", "progress", "progress", "progress", "progress", "complete"},
         {"1.jpg", "2.jpg", "4.jpg", "5.jpg"}, {"Save Archive Finished"}},
        {"Cancel", [](VTSaveArchiveHandler &) { return false; }, false, {"started", "failed"}, {}, {}},
        {"OK, then cancelled from the progress window",
         [](VTSaveArchiveHandler &job) {
             job.cancelArchive();
             return true;
         },
         false, {"started", "failed"}, {}, {}},
        {"quitting", ok, true, {"started", "failed"}, {}, {}},
    };
    makeGallery({"src/1.jpg", "src/2.jpg", "src/3.jpg", "src/4.jpg", "src/5.jpg"});
    QFile::remove(path("src/3.jpg"));
    int run = 0;
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        answer = testCase.answer;
        questions.clear();
        namedImages.clear();
        document.archiveCalls.clear();
        document.progressValues.clear();
        notifications.clear();
        const QString out = path(QStringLiteral("out%1").arg(++run));

        VTMainThread::setShuttingDown(testCase.quitting);
        auto job = runArchive(out);
        VTMainThread::setShuttingDown(false);
        EXPECT_EQ(document.archiveCalls, testCase.calls);
        EXPECT_EQ(questions, testCase.quitting ? QStringList()
                                               : QStringList{VTSaveArchiveHandler::missingImagesBeforeMessage()});
        if (!testCase.quitting)
            EXPECT_EQ(namedImages, QList<QStringList>{{"3.jpg: missing at " + path("src/3.jpg")}});
        // Whatever the answer, the open gallery shows the photo the job found gone, with nothing
        // to undo for it.
        EXPECT_EQ(liveStatuses(), (QStringList{"found", "found", "missing", "found", "found"}));
        EXPECT_FALSE(document.undo.canUndo());
        EXPECT_EQ(notifications.titles(), testCase.posted);
        if (testCase.copies.isEmpty()) {
            EXPECT_FALSE(QFileInfo::exists(out));
        } else {
            EXPECT_EQ(document.progressValues, (QList<double>{0.25, 0.5, 0.75, 1.0}));
            EXPECT_EQ(QDir(out + "/images").entryList(QDir::Files), testCase.copies);
            EXPECT_EQ(job->documentData()->imageCollection()->imageCount(), 4u);
        }
        EXPECT_TRUE(leftoverWorkFolders().isEmpty());
        // The open gallery still has all five.
        EXPECT_EQ(data->imageCollection()->imageCount(), 5u);
    }
}

TEST_F(SaveArchiveHandlerTest, AFileGoneSinceTheSurveyIsLeftOutWithoutAskingAgain)
{
    makeGallery({"src/1.jpg", "src/2.jpg", "src/3.jpg", "src/4.jpg"});
    QFile::remove(path("src/2.jpg"));
    // While the user reads the question, another file goes.
    answer = [this](VTSaveArchiveHandler &) { return QFile::remove(path("src/3.jpg")); };
    auto job = runArchive(path("out"));
    EXPECT_EQ(document.archiveCalls.last(), "complete") << notifications.lastText().toStdString();
    EXPECT_EQ(questions.size(), 1);
    EXPECT_EQ(document.progressValues, (QList<double>{1.0 / 3, 2.0 / 3, 1.0}));
    EXPECT_EQ(QDir(path("out/images")).entryList(QDir::Files), (QStringList{"1.jpg", "4.jpg"}));
    EXPECT_EQ(job->documentData()->imageCollection()->imageCount(), 2u);
    EXPECT_EQ(namedImages, QList<QStringList>{{"2.jpg: missing at " + path("src/2.jpg")}});
    EXPECT_EQ(liveStatuses(), (QStringList{"found", "missing", "missing", "found"}));

    // Both put back: the next archive finds them, and so does the open gallery.
    writeFile(path("src/2.jpg"), "src/2.jpg");
    writeFile(path("src/3.jpg"), "src/3.jpg");
    document.archiveCalls.clear();
    answer = [](VTSaveArchiveHandler &) { return true; };
    runArchive(path("again"));
    EXPECT_EQ(document.archiveCalls.last(), "complete") << notifications.lastText().toStdString();
    EXPECT_EQ(liveStatuses(), (QStringList{"found", "found", "found", "found"}));
    EXPECT_EQ(questions.size(), 1) << "nothing more to ask";
    EXPECT_FALSE(document.undo.canUndo());
}

TEST_F(SaveArchiveHandlerTest, AGalleryWhoseImagesAreAllMissingFailsSayingSo)
{
    makeGallery({"src/1.jpg", "src/2.jpg"});
    QDir(path("src")).removeRecursively();
    runArchive(path("out"));
    EXPECT_EQ(document.archiveCalls, (QStringList{"started", "failed"}));
    EXPECT_TRUE(questions.isEmpty());
    EXPECT_EQ(notifications.titles(), QStringList{"Save Archive Failed"});
    EXPECT_TRUE(notifications.lastText().contains("could be found")) << notifications.lastText().toStdString();
    EXPECT_FALSE(QFileInfo::exists(path("out")));
}

// No thread to be had for it (a process limit reached): the archive ends at once, failed, saying
// why. A photo whose file became a named pipe fails the archive naming it, rather than holding it
// for ever or leaving the photo out.
TEST_F(SaveArchiveHandlerTest, AnArchiveEndsWithoutAThreadAndWithANamedPipeForAPhoto)
{
    makeGallery({"src/1.jpg", "src/2.jpg"});
    {
        VTWorkerThreads::endIdleThreads();
        const VTHelperThreads::ScopedStartFailure refused(0);
        runArchive(path("refused"));
    }
    EXPECT_EQ(document.archiveCalls, QStringList{"failed"});
    EXPECT_EQ(notifications.titles(), QStringList{"Save Archive Failed"});
    EXPECT_TRUE(notifications.lastText().contains("refused it a thread (Resource temporarily unavailable)"))
        << notifications.lastText().toStdString();
    EXPECT_FALSE(QFileInfo::exists(path("refused")));

    ASSERT_TRUE(QFile::remove(path("src/2.jpg")));
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("src/2.jpg")).constData(), 0600), 0);
    document.archiveCalls.clear();
    runArchive(path("out"));
    EXPECT_EQ(document.archiveCalls.last(), "failed");
    EXPECT_TRUE(notifications.lastText().contains("2.jpg” could not be copied into the archive: not a plain file"))
        << notifications.lastText().toStdString();
    EXPECT_FALSE(QFileInfo::exists(path("out")));
    EXPECT_TRUE(leftoverWorkFolders().isEmpty());
}

TEST_F(SaveArchiveHandlerTest, TheArchiveOpensElsewhereWhileTheOpenDocumentStaysAsItWas)
{
    makeGallery({"src/a.jpg", "src/more/a.jpg", "src/b.jpg"});
    document.setFileURL(QUrl::fromLocalFile(path("src/Gallery.vistrel")));
    const QStringList livePaths{path("src/a.jpg"), path("src/more/a.jpg"), path("src/b.jpg")};
    QDir().mkpath(path("out"));
    runArchive(path("out/Holiday"));
    ASSERT_EQ(document.archiveCalls.last(), "complete") << notifications.lastText().toStdString();

    // The open document: no undo step, not edited, its images still at their own files.
    EXPECT_FALSE(document.undo.canUndo());
    EXPECT_FALSE(document.calls.contains("edited"));
    EXPECT_TRUE(document.saveLocation().isEmpty());
    QStringList live;
    for (const auto &image : data->imageCollection()->images())
        live << image->fileURL().toLocalFile();
    EXPECT_EQ(live, livePaths);

    // Read where it was written, each image is found by its bookmark as the very copy it names,
    // although the copies were bookmarked before their folder was moved into place.
    const QStringList copies{path("out/Holiday/images/a.jpg"), path("out/Holiday/images/a_1.jpg"),
                             path("out/Holiday/images/b.jpg")};
    {
        RecordingDocument inPlace;
        VTError error;
        ASSERT_TRUE(VTDocumentFile(&testThemes()).readFromURL(
            inPlace, QUrl::fromLocalFile(path("out/Holiday/Gallery.vistrel")), &error))
            << error.localizedDescription().toStdString();
        QStringList resolved;
        for (const auto &image : inPlace.documentData()->imageCollection()->images()) {
            const VTBookmarkData::Resolution found = VTBookmarkData::resolve(image->fileBookmark()->bookmarkData());
            EXPECT_EQ(found.match, VTBookmarkData::Match::Unchanged);
            resolved << found.path;
            EXPECT_EQ(image->filePath(), found.path);
        }
        EXPECT_EQ(resolved, copies);
    }

    // Carried somewhere else, without its originals, the archive still finds every copy.
    ASSERT_TRUE(QDir().rename(path("out/Holiday"), path("elsewhere")));
    ASSERT_TRUE(QDir().rename(path("src"), path("gone")));
    RecordingDocument reopened;
    VTError error;
    ASSERT_TRUE(VTDocumentFile(&testThemes()).readFromURL(reopened, QUrl::fromLocalFile(path("elsewhere/Gallery.vistrel")),
                                                         &error))
        << error.localizedDescription().toStdString();
    QStringList found;
    for (const auto &image : reopened.documentData()->imageCollection()->images())
        found << image->fileURL().toLocalFile();
    EXPECT_EQ(found, (QStringList{path("elsewhere/images/a.jpg"), path("elsewhere/images/a_1.jpg"),
                                  path("elsewhere/images/b.jpg")}));
}

TEST_F(SaveArchiveHandlerTest, ADestinationHoldingTheGallerysFilesIsRefusedAndLeftAlone)
{
    makeGallery({"src/a.jpg", "src/more/b.jpg"});
    writeFile(path("docs/Gallery.vistrel"), "the document");
    document.setFileURL(QUrl::fromLocalFile(path("docs/Gallery.vistrel")));
    for (const QString &destination : {path("src"), path("src/more"), path("docs"), dir.path()}) {
        SCOPED_TRACE(destination.toStdString());
        document.archiveCalls.clear();
        notifications.clear();
        const QStringList before = fileListing(dir.path());
        runArchive(destination);
        EXPECT_EQ(document.archiveCalls, (QStringList{"started", "failed"}));
        EXPECT_EQ(notifications.titles(), QStringList{"Save Archive Failed"});
        EXPECT_TRUE(notifications.lastText().contains(QDir::toNativeSeparators(destination)))
            << notifications.lastText().toStdString();
        EXPECT_EQ(fileListing(dir.path()), before);
    }
}

TEST_F(SaveArchiveHandlerTest, AReplacedFolderGoesToTheTrash)
{
    const ScopedEnvironmentVariable dataHome("XDG_DATA_HOME", path("data").toUtf8());
    makeGallery({"src/a.jpg"});
    const QByteArray marker = QUuid::createUuid().toByteArray();
    writeFile(path("out/Trip/old.txt"), marker);

    runArchive(path("out/Trip"));
    EXPECT_EQ(document.archiveCalls.last(), "complete") << notifications.lastText().toStdString();
    EXPECT_EQ(fileListing(path("out")), (QStringList{"Trip/", "Trip/Trip.vistrel", "Trip/images/", "Trip/images/a.jpg"}));
    QDirIterator it(path("data/Trash/files"), {"old.txt"}, QDir::Files, QDirIterator::Subdirectories);
    ASSERT_TRUE(it.hasNext());
    EXPECT_EQ(readFile(it.next()), marker);
}

TEST_F(SaveArchiveHandlerTest, AFailureLeavesTheOldFolderAsItWasAndNothingHalfWritten)
{
    struct Case
    {
        const char *name;
        std::function<void()> arrange;
        QString named;          // in the notification
        qint64 fileSizeLimit = 0; // a full disk: no file may grow past this
    };
    const Case cases[] = {
        {"an image cannot be copied",
         [&] {
             // A folder where a picture was: it is there, so leaving it out silently would lose it.
             QDir().mkpath(path("src/folder.jpg"));
             data->imageCollection()->insertImages({VTImage::createWithFilePath(path("src/folder.jpg"))},
                                                   VTIndexSet::range(1, 1), false);
         },
         QDir::toNativeSeparators(path("src/folder.jpg"))},
        // The disk fills while an image is copied, or only when the document is written last.
        {"the disk fills while copying",
         [&] {
             writeFile(path("src/large.jpg"), QByteArray(64 * 1024, 'x'));
             data->imageCollection()->insertImages({VTImage::createWithFilePath(path("src/large.jpg"))},
                                                   VTIndexSet::range(1, 1), false);
         },
         QStringLiteral("“%1” could not be copied into the archive: File too large.")
             .arg(QDir::toNativeSeparators(path("src/large.jpg"))),
         16 * 1024},
        {"the disk fills when the document is written", [] {},
         QStringLiteral("“%1” could not be written: File too large").arg(QDir::toNativeSeparators(path("out/Trip/Trip.vistrel"))),
         600},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        makeGallery({"src/a.jpg", "src/b.jpg"});
        document.setFileURL(QUrl());
        testCase.arrange();
        document.archiveCalls.clear();
        notifications.clear();
        QDir(path("out")).removeRecursively();
        writeFile(path("out/Trip/old.txt"), "kept");
        const QStringList before = fileListing(dir.path());

        {
            std::optional<ScopedFileSizeLimit> fullDisk;
            if (testCase.fileSizeLimit)
                fullDisk.emplace(testCase.fileSizeLimit);
            runArchive(path("out/Trip"));
        }
        EXPECT_EQ(document.archiveCalls.last(), "failed");
        EXPECT_FALSE(document.archiveCalls.contains("complete"));
        EXPECT_EQ(notifications.titles(), QStringList{"Save Archive Failed"});
        EXPECT_TRUE(notifications.lastText().contains(testCase.named)) << notifications.lastText().toStdString();
        EXPECT_FALSE(notifications.lastText().contains(".archive-")) << notifications.lastText().toStdString();
        EXPECT_EQ(fileListing(dir.path()), before);
        EXPECT_EQ(readFile(path("out/Trip/old.txt")), "kept");
    }
}

// A disk that fills up for real while the images are copied: the user reads why, in the words
// the export and the document's own saving use, and the disk is left as it was.
TEST_F(SaveArchiveHandlerTest, OnAFullDiskTheFailureSaysSo)
{
    ScratchDisks::TinyDisk disk(path("disk"), 256);
    if (!disk.mount())
        GTEST_SKIP() << disk.whyNot().toStdString();
    makeGallery({"src/a.jpg", "src/large.jpg"});
    writeFile(path("src/large.jpg"), QByteArray(512 * 1024, 'x'));

    runArchive(disk.path() + "/Trip");
    EXPECT_EQ(document.archiveCalls.last(), "failed");
    EXPECT_EQ(notifications.lastText().toStdString(),
              QStringLiteral("The image “%1” could not be copied into the archive: No space left on device.")
                  .arg(QDir::toNativeSeparators(path("src/large.jpg")))
                  .toStdString());
    EXPECT_TRUE(fileListing(disk.path()).isEmpty());
}

// The archive is built beside the folder it replaces, so a folder on a read-only disk fails
// before anything is written; it is there, and the user is told why it cannot be replaced.
TEST_F(SaveArchiveHandlerTest, AFolderOnAReadOnlyDiskIsSaidToBeReadOnlyNotMissing)
{
    ScratchDisks::TinyDisk disk(path("disk"), 256);
    if (!disk.mount())
        GTEST_SKIP() << disk.whyNot().toStdString();
    writeFile(disk.path() + "/Trip/old.txt", "kept");
    if (!disk.makeReadOnly())
        GTEST_SKIP() << disk.whyNot().toStdString();
    makeGallery({"src/a.jpg"});

    runArchive(disk.path() + "/Trip");
    EXPECT_EQ(document.archiveCalls.last(), "failed");
    EXPECT_EQ(notifications.lastText().toStdString(),
              QStringLiteral("The folder “%1” could not be replaced: Read-only file system.")
                  .arg(QDir::toNativeSeparators(disk.path() + "/Trip"))
                  .toStdString());
    EXPECT_EQ(readFile(disk.path() + "/Trip/old.txt"), "kept");
}

// On a FAT or exFAT stick, or an SMB share, Photo.jpg and photo.jpg are one file, so the archive
// numbers names that differ only in case, and each image finds its own copy when the archive is
// opened elsewhere.
TEST_F(SaveArchiveHandlerTest, NamesThatDifferOnlyInCaseGetCopiesOfTheirOwn)
{
    const QStringList originals{"src/a/Photo.jpg", "src/b/photo.jpg", "src/c/PHOTO.JPG", "src/c/other.jpg"};
    makeGallery(originals);
    QDir().mkpath(path("out"));
    runArchive(path("out/Trip"));
    ASSERT_EQ(document.archiveCalls.last(), "complete") << notifications.lastText().toStdString();
    EXPECT_EQ(fileListing(path("out/Trip/images")),
              (QStringList{"PHOTO_2.JPG", "Photo.jpg", "other.jpg", "photo_1.jpg"}));

    ASSERT_TRUE(QDir().rename(path("out/Trip"), path("elsewhere")));
    ASSERT_TRUE(QDir().rename(path("src"), path("gone")));
    RecordingDocument reopened;
    VTError error;
    ASSERT_TRUE(VTDocumentFile(&testThemes()).readFromURL(reopened, QUrl::fromLocalFile(path("elsewhere/Trip.vistrel")),
                                                         &error))
        << error.localizedDescription().toStdString();
    const QStringList copies{"Photo.jpg", "photo_1.jpg", "PHOTO_2.JPG", "other.jpg"};
    const auto images = reopened.documentData()->imageCollection()->images();
    ASSERT_EQ(images.size(), originals.size());
    for (qsizetype i = 0; i < images.size(); ++i) {
        SCOPED_TRACE(originals.at(i).toStdString());
        const QString found = images.at(i)->fileURL().toLocalFile();
        EXPECT_EQ(found, path("elsewhere/images/" + copies.at(i)));
        // Each copy holds the path of the file it was made from.
        EXPECT_EQ(readFile(found), originals.at(i).toUtf8());
    }
}

// Names a photo's own disk took may not fit the archive's: numbered, a name of 254 bytes is too
// long for ext4, and a gallery saved as "Rome: day 1.vistrel" cannot be named so on a stick. On
// a local disk and on an exFAT stick (which counts characters, not bytes) every photo is archived
// under a name that disk takes, and the archive opened there finds each one.
TEST_F(SaveArchiveHandlerTest, EveryNameFitsTheArchivesDiskInItsOwnUnits)
{
    const QString go = QStringLiteral("\u8A9E");
    const QString cjk254 = "x" + go.repeated(83) + ".jpg";
    const QString latin = QString(251, 'L') + ".jpg";
    const QStringList originals{"src/a/" + cjk254, "src/b/" + cjk254, "src/a/" + latin,
                                "src/b/" + latin.toLower(), "src/c/12:30.jpg", "src/c/12|30.jpg"};
    makeGallery(originals);
    document.setFileURL(QUrl::fromLocalFile(path("src/Rome: day 1.vistrel")));
    ScratchDisks::ExFatStick stick(path("exfat"), 64);
    const bool stickMounted = stick.mount();

    struct Case
    {
        const char *name;
        QString folder;
        QString numberedCjk;
    };
    const QList<Case> cases{
        {"local disk, counting bytes", path("local"), "x" + go.repeated(82) + "_1.jpg"},
        {"exFAT stick, counting UTF-16 units", stick.path(), "x" + go.repeated(83) + "_1.jpg"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.folder == stick.path() && !stickMounted) {
            std::cout << "exFAT not tried: " << stick.whyNot().toStdString() << '\n';
            continue;
        }
        document.archiveCalls.clear();
        QDir().mkpath(c.folder);
        // The archive's own folder is named at the limit too: the hidden folder it is built in
        // beside it must still fit.
        const QString archive = c.folder + "/" + QString(250, 'R');
        runArchive(archive);
        ASSERT_EQ(document.archiveCalls.last(), "complete") << notifications.lastText().toStdString();
        const QStringList copies{cjk254, c.numberedCjk, latin, QString(249, 'l') + "_1.jpg", "12_30.jpg", "12_30_1.jpg"};
        QStringList listing{"Rome_ day 1.vistrel", "images/"};
        for (const QString &copy : copies)
            listing << "images/" + copy;
        listing.sort();
        EXPECT_EQ(fileListing(archive), listing);

        RecordingDocument reopened;
        VTError error;
        ASSERT_TRUE(VTDocumentFile(&testThemes()).readFromURL(
            reopened, QUrl::fromLocalFile(archive + "/Rome_ day 1.vistrel"), &error))
            << error.localizedDescription().toStdString();
        const auto images = reopened.documentData()->imageCollection()->images();
        ASSERT_EQ(images.size(), originals.size());
        for (qsizetype i = 0; i < images.size(); ++i) {
            const QString found = images.at(i)->fileURL().toLocalFile();
            EXPECT_EQ(found, archive + "/images/" + copies.at(i));
            EXPECT_EQ(readFile(found), originals.at(i).toUtf8());
        }
        EXPECT_TRUE(leftoverWorkFolders().isEmpty());
    }

    // A gallery never saved is named after the archive's folder, whose name already takes all the
    // room the disk gives.
    document.setFileURL(QUrl());
    document.archiveCalls.clear();
    runArchive(path("local/") + QString(250, 'R'));
    ASSERT_EQ(document.archiveCalls.last(), "complete") << notifications.lastText().toStdString();
    EXPECT_TRUE(QFileInfo::exists(path("local/") + QString(250, 'R') + "/" + QString(247, 'R') + ".vistrel"));
}

// The same names on a real FAT disk: copied there as the archive copies, each lands as a file of
// its own, where the names as the files have them meet an earlier copy.
TEST_F(SaveArchiveHandlerTest, OnAFatDiskTheArchivesNamesEachMakeAFileOfTheirOwn)
{
    ScratchDisks::FatStick stick(path("fat"), 16384);
    if (!stick.mount())
        GTEST_SKIP() << stick.whyNot().toStdString();
    const QStringList originals{"src/a/Photo.jpg", "src/b/photo.jpg", "src/c/PHOTO.JPG"};
    QStringList names;
    for (const QString &original : originals)
        names << QFileInfo(writeFile(path(original), original.toUtf8())).fileName();

    struct Case
    {
        const char *name;
        QStringList copies;
        QStringList failures;
    };
    const Case cases[] = {
        {"as the archive names them", QLSUniqueFileNames(names, Qt::CaseInsensitive), {}},
        {"as the files are named", names, {"photo.jpg: File exists", "PHOTO.JPG: File exists"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = stick.path() + "/" + QString::fromLatin1(c.name).replace(' ', '-');
        ASSERT_TRUE(QDir().mkpath(folder));
        QStringList failures;
        for (qsizetype i = 0; i < originals.size(); ++i) {
            QString reason;
            if (!VTAtomicFile::copyNew(path(originals.at(i)), folder + "/" + c.copies.at(i), &reason))
                failures << c.copies.at(i) + ": " + reason;
        }
        EXPECT_EQ(failures, c.failures);
        if (c.failures.isEmpty())
            for (qsizetype i = 0; i < originals.size(); ++i)
                EXPECT_EQ(readFile(folder + "/" + c.copies.at(i)), originals.at(i).toUtf8());
    }
}

TEST_F(SaveArchiveHandlerTest, AJobCancelledBeforeItStartsStillEndsForTheDocument)
{
    makeGallery({"src/a.jpg"});
    const QStringList before = fileListing(dir.path());
    auto job = makeJob(path("out"));
    job->cancelArchive();
    job->archive();
    job->cancelArchive();
    ASSERT_TRUE(waitUntil([&] { return document.ended(); }));
    spinEventLoopOnce();
    EXPECT_EQ(document.archiveCalls, QStringList{"failed"});
    EXPECT_FALSE(document.calledOffTheGuiThread);
    EXPECT_TRUE(notifications.backend->posts.isEmpty());
    EXPECT_EQ(fileListing(dir.path()), before);

    std::weak_ptr<VTSaveArchiveHandler> weakJob = job;
    job.reset();
    EXPECT_TRUE(waitUntil([&] { return weakJob.expired(); }));
}

} // namespace

TEST_F(SaveArchiveHandlerTest, HiddenFoldersOfKilledJobsGoWithTheNextCompletedArchive)
{
    makeGallery({"src/a.jpg"});
    // A process that has ended: what it left can no longer be in use.
    const qint64 ended = endedProcessId();
    const QString killed = QStringLiteral("out/.Trip.archive-%1-abcDEF").arg(ended);
    const QString running = QStringLiteral("out/.Trip.archive-%1-abcDEF").arg(::getpid());
    writeFile(path(killed + "/images/a.jpg"), "half");
    writeFile(path(running + "/images/a.jpg"), "in use");
    // The user's own folders, however alike in name, and another destination's leftovers.
    const QStringList kept{running, "out/.Trip.archive-notes", QStringLiteral("out/.Other.archive-%1-abcDEF").arg(ended),
                           QStringLiteral("out/.Trip.export-%1-abcDEF").arg(ended)};
    for (const QString &folder : kept.mid(1))
        writeFile(path(folder + "/file"), "mine");

    runArchive(path("out/Trip"));
    ASSERT_EQ(document.archiveCalls.last(), "complete");
    EXPECT_FALSE(QFileInfo::exists(path(killed)));
    for (const QString &folder : kept)
        EXPECT_TRUE(QFileInfo(path(folder)).isDir()) << folder.toStdString();
}
