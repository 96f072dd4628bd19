// Images whose files left their place: moved to another folder, their folder renamed or moved,
// or copied to another disk with the originals gone, found again within a bounded search.

#include "DocumentFixtures.h"
#include "ImageFixtures.h"

#include "model/VTBookmarkData.h"
#include "model/VTDocumentFile.h"
#include "model/VTFileNeighbourhood.h"
#include "model/VTMovedFileSearch.h"
#include "model/VTSecurityBookmark.h"
#include "model/VTURLAdditions.h"
#include "platform/VTError.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

using namespace VTTest;

namespace {

void move(const QString &from, const QString &to)
{
    QDir().mkpath(QFileInfo(to).path());
    ASSERT_EQ(::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()), 0)
        << from.toStdString() << " -> " << to.toStdString();
}

// Sets the modification time of `path` to that of `model` plus `shiftSeconds`.
void setTime(const QString &path, const QString &model, int shiftSeconds = 0)
{
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(model).constData(), &info), 0);
    timespec times[2] = {info.st_atim, info.st_mtim};
    times[1].tv_sec += shiftSeconds;
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

// A copy that keeps the original's time, as file managers and `cp -p` make.
void copyKeepingTime(const QString &from, const QString &to)
{
    QDir().mkpath(QFileInfo(to).path());
    ASSERT_TRUE(QFile::copy(from, to)) << to.toStdString();
    setTime(to, from);
}

void copyFolderKeepingTimes(const QString &from, const QString &to)
{
    for (const QString &name : QDir(from).entryList(QDir::Files))
        copyKeepingTime(QDir(from).filePath(name), QDir(to).filePath(name));
}

QUrl folderURL(const QString &path)
{
    return QUrl::fromLocalFile(path.endsWith('/') ? path : path + '/');
}

// A folder on another file system than the temporary folder, or an empty string.
QString otherFileSystemFolder()
{
    struct stat temporary {}, shared {};
    if (::stat(QFile::encodeName(QDir::tempPath()).constData(), &temporary) != 0
        || ::stat("/dev/shm", &shared) != 0 || temporary.st_dev == shared.st_dev || ::access("/dev/shm", W_OK) != 0)
        return {};
    return QStringLiteral("/dev/shm");
}

const VTDocumentFile &documentFile()
{
    static const VTDocumentFile file(&testThemes());
    return file;
}

// Saves a gallery of sampleCollection's three images from `photos` as `documentPath`.
void saveGallery(const QString &documentPath, const QString &photos)
{
    RecordingDocument writing;
    writing.setDocumentData(VTDocumentData::create(sampleCollection(photos), TestThemeId, nullptr, {}, nullptr,
                                                   &testThemes()));
    VTError error;
    ASSERT_TRUE(documentFile().writeToURL(writing, QUrl::fromLocalFile(documentPath), VTSaveOperation::SaveAs, &error))
        << error.localizedDescription().toStdString();
}

// Opens the gallery and answers where each image was found, a line each (empty for a missing one).
std::string openAndLocateImages(RecordingDocument &reading, const QString &documentPath)
{
    VTError error;
    EXPECT_TRUE(documentFile().readFromURL(reading, QUrl::fromLocalFile(documentPath), &error))
        << error.localizedDescription().toStdString();
    QStringList found;
    if (reading.documentData()) {
        for (const std::shared_ptr<VTImage> &image : reading.documentData()->imageCollection()->images())
            found << (image->fileStatus() == VTImageFileStatusFound ? image->filePath() : QString());
    }
    return found.join('\n').toStdString();
}

std::string photosIn(const QString &folder)
{
    return QStringList({folder + "/one.png", folder + "/two ü.png", folder + "/three.png"}).join('\n').toStdString();
}

} // namespace

TEST(MovedFiles, AreFoundNearTheirLastPlaceOrTheDocument)
{
    // The photo was bookmarked in <root>/Pictures/Trip; the gallery lives in a folder of its own.
    struct Case {
        const char *name;
        std::function<void(const QString &root, const QString &photo, const QString &gallery)> change;
        const char *foundAt; // relative to root, "gallery/..." for the gallery's folder, nullptr for missing
    };
    const Case cases[] = {
        {"moved to a sibling folder",
         [](const QString &root, const QString &photo, const QString &) { move(photo, root + "/Pictures/Best/a.jpg"); },
         "Pictures/Best/a.jpg"},
        {"moved to a sibling folder and renamed",
         [](const QString &root, const QString &photo, const QString &) { move(photo, root + "/Pictures/Best/beach.jpg"); },
         "Pictures/Best/beach.jpg"},
        {"its folder renamed",
         [](const QString &root, const QString &, const QString &) {
             move(root + "/Pictures/Trip", root + "/Pictures/Trip 2024");
         },
         "Pictures/Trip 2024/a.jpg"},
        {"its folder moved into another",
         [](const QString &root, const QString &, const QString &) {
             move(root + "/Pictures/Trip", root + "/Pictures/2024/Summer/Trip");
         },
         "Pictures/2024/Summer/Trip/a.jpg"},
        {"moved beside the gallery",
         [](const QString &, const QString &photo, const QString &gallery) { move(photo, gallery + "/photos/a.jpg"); },
         "gallery/photos/a.jpg"},
        {"copied with its time, the original deleted",
         [](const QString &root, const QString &photo, const QString &) {
             copyKeepingTime(photo, root + "/Backup/a.jpg");
             ASSERT_TRUE(QFile::remove(photo));
         },
         "Backup/a.jpg"},
        {"moved, with a copy of it nearer by: the file itself wins",
         [](const QString &root, const QString &photo, const QString &gallery) {
             copyKeepingTime(photo, gallery + "/a.jpg");
             move(photo, root + "/Pictures/Best/a.jpg");
         },
         "Pictures/Best/a.jpg"},
        {"deleted, another picture of that name and size but not that time left",
         [](const QString &root, const QString &photo, const QString &) {
             writeFile(root + "/Backup/a.jpg", "photo of a beach");
             setTime(root + "/Backup/a.jpg", photo, -3600);
             ASSERT_TRUE(QFile::remove(photo));
         },
         nullptr},
        {"moved deeper than the search reaches",
         [](const QString &root, const QString &photo, const QString &) { move(photo, root + "/1/2/3/4/5/a.jpg"); },
         nullptr},
        {"deleted", [](const QString &, const QString &photo, const QString &) { ASSERT_TRUE(QFile::remove(photo)); },
         nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir root;
        QTemporaryDir gallery;
        const QString photo = writeFile(root.filePath("Pictures/Trip/a.jpg"), "photo of a beach");
        const auto bookmark = VTSecurityBookmark::withSecurityBookmark(
            VTBookmarkData::create(photo), VTURL::withURL(QUrl::fromLocalFile(photo)),
            VTURLAdditions::relativeURLFromDirectoryURL(QUrl::fromLocalFile(photo), folderURL(gallery.path())));
        c.change(root.path(), photo, gallery.path());

        QString expected;
        if (c.foundAt) {
            const QString at = QString::fromUtf8(c.foundAt);
            expected = at.startsWith("gallery/") ? gallery.filePath(at.mid(8)) : root.filePath(at);
        }
        EXPECT_EQ(bookmark->securityURL().toLocalFile().toStdString(), expected.toStdString());
        // The new place is remembered; a file not found keeps its last place.
        EXPECT_EQ(bookmark->cachedURL().toLocalFile().toStdString(), (expected.isEmpty() ? photo : expected).toStdString());
    }
}

TEST(MovedFiles, WhereTheSearchLooks)
{
    struct Case {
        const char *bookmarked, *lastFound, *documentFolder;
        QStringList folders;
    };
    const Case cases[] = {
        {"/home/ann/Pictures/2024/Trip/a.jpg", "/home/ann/Pictures/2024/Trip/a.jpg", "/home/ann/Galleries",
         {"/home/ann/Pictures/2024/Trip", "/home/ann/Galleries", "/home/ann/Pictures/2024", "/home/ann/Pictures",
          "/home/ann"}},
        // Found elsewhere once: both last places and their parents, nearest first.
        {"/home/ann/Old/Trip/a.jpg", "/home/ann/New/Trip/a.jpg", "",
         {"/home/ann/New/Trip", "/home/ann/Old/Trip", "/home/ann/New", "/home/ann/Old", "/home/ann"}},
        // Never the file system's root or the folders just below it.
        {"/media/a.jpg", "", "/", {}},
        {"/srv/photos/a.jpg", "", "/tmp", {"/srv/photos"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(VTMovedFileSearch::startFolders(c.bookmarked, c.lastFound, c.documentFolder, 3).join(' ').toStdString(),
                  c.folders.join(' ').toStdString());
}

TEST(MovedFiles, TheSearchStaysWithinItsBounds)
{
    // <start> holds 300 files, then folders: the file 2 levels down, one 5 levels down, one in a
    // hidden folder, one behind a link to a folder elsewhere, and a link looping back to <start>.
    QTemporaryDir root;
    const QString start = root.filePath("start");
    for (int i = 0; i < 300; ++i)
        writeFile(QStringLiteral("%1/crowd-%2.jpg").arg(start).arg(i), "x");
    const QString near = writeFile(start + "/a/b/near.jpg", "near");
    const QString deep = writeFile(start + "/a/b/c/d/e/deep.jpg", "deep");
    const QString hidden = writeFile(start + "/.cache/hidden.jpg", "hidden");
    const QString linked = writeFile(root.filePath("elsewhere/linked.jpg"), "linked");
    ASSERT_EQ(::symlink("../elsewhere", QFile::encodeName(start + "/link").constData()), 0);
    ASSERT_EQ(::symlink(".", QFile::encodeName(start + "/loop").constData()), 0);

    const auto identity = [](const QString &path) { return *VTBookmarkData::identityOf(QFile::encodeName(path)); };
    using Limits = VTFileNeighbourhood::Limits;
    struct Case {
        const char *name;
        Limits limits;
        QStringList found;
        bool complete;
    };
    const Case cases[] = {
        {"the usual bounds: four levels down, no hidden folders, no links to folders", {}, {near}, true},
        {"five levels down", {5, 20000, std::chrono::milliseconds(1000)}, {near, deep}, true},
        {"fewer entries than the first folder holds", {4, 100, std::chrono::milliseconds(1000)}, {}, false},
        {"no time", {4, 20000, std::chrono::milliseconds(0)}, {}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const VTFileNeighbourhood neighbourhood = VTFileNeighbourhood::list(start, c.limits);
        QStringList found;
        for (const QString &file : {near, deep, hidden, linked}) {
            if (neighbourhood.findSameFile(identity(file)) == file)
                found << file;
        }
        EXPECT_EQ(found.join(' ').toStdString(), c.found.join(' ').toStdString());
        EXPECT_EQ(neighbourhood.isComplete(), c.complete);
        EXPECT_LE(neighbourhood.entriesRead(), c.limits.maxEntries);
        EXPECT_LT(neighbourhood.entriesRead(), 320) << "each folder is read once, the loop not followed";
    }

    // One time budget holds for the whole search, however many folders it starts from.
    move(near, start + "/moved/near.jpg");
    const VTBookmarkData::Record bookmarked{near, identity(start + "/moved/near.jpg")};
    VTMovedFileSearch::Limits noTime;
    noTime.neighbourhood.maxDuration = std::chrono::milliseconds(0);
    EXPECT_EQ(VTMovedFileSearch::find(bookmarked, near, start, noTime).toStdString(), "");
    EXPECT_EQ(VTMovedFileSearch::find(bookmarked, near, start).toStdString(), (start + "/moved/near.jpg").toStdString());
}

TEST(MovedFiles, AGalleryFindsItsPhotosAfterTheirFolderWasRenamed)
{
    QTemporaryDir root;
    const QString gallery = root.filePath("Galleries/Holiday.vistrel");
    QDir().mkpath(root.filePath("Galleries"));
    saveGallery(gallery, root.filePath("Pictures/Trip"));
    move(root.filePath("Pictures/Trip"), root.filePath("Pictures/Trip 2024"));

    RecordingDocument reading;
    EXPECT_EQ(openAndLocateImages(reading, gallery), photosIn(root.filePath("Pictures/Trip 2024")));

    // Saved again, the gallery keeps the new places and finds them straight away.
    VTError error;
    ASSERT_TRUE(documentFile().writeToURL(reading, QUrl::fromLocalFile(gallery), VTSaveOperation::Save, &error));
    RecordingDocument again;
    EXPECT_EQ(openAndLocateImages(again, gallery), photosIn(root.filePath("Pictures/Trip 2024")));
}

// The photos were given new names in their folder (a batch rename, or a tool that saves by
// renaming), many at once, so that opening looks for many in one folder side by side.
TEST(MovedFiles, AGalleryFindsItsPhotosAfterABatchRenameAndSavesTheirNewNames)
{
    QTemporaryDir root;
    const QString photos = root.filePath("Pictures/Trip");
    const QString gallery = root.filePath("Trip.vistrel");
    VTImageCollection::Images images;
    QStringList renamed;
    for (int i = 0; i < 40; ++i) {
        const QString name = QStringLiteral("IMG_%1.png").arg(i, 4, 10, QLatin1Char('0'));
        images << VTImage::createWithFilePath(writePng(photos + "/" + name));
        renamed << photos + "/2026-" + name;
    }
    {
        auto collection = VTImageCollection::create();
        collection->insertImages(images, VTIndexSet::range(0, images.size()), false);
        RecordingDocument writing;
        writing.setDocumentData(VTDocumentData::create(collection, TestThemeId, nullptr, {}, nullptr, &testThemes()));
        VTError error;
        ASSERT_TRUE(documentFile().writeToURL(writing, QUrl::fromLocalFile(gallery), VTSaveOperation::SaveAs, &error));
    }
    for (const QString &name : QDir(photos).entryList(QDir::Files))
        move(photos + "/" + name, photos + "/2026-" + name);

    RecordingDocument reading;
    EXPECT_EQ(openAndLocateImages(reading, gallery), renamed.join('\n').toStdString());
    // Finding the photos is no edit.
    EXPECT_FALSE(reading.calls.contains("edited"));

    // Saved again, the gallery's bookmarks name the new places, so the next opening finds each
    // photo where its bookmark says instead of searching the folder for it.
    VTError error;
    ASSERT_TRUE(documentFile().writeToURL(reading, QUrl::fromLocalFile(gallery), VTSaveOperation::Save, &error));
    EXPECT_FALSE(reading.calls.contains("edited"));
    RecordingDocument again;
    EXPECT_EQ(openAndLocateImages(again, gallery), renamed.join('\n').toStdString());
    QStringList named;
    for (const std::shared_ptr<VTImage> &image : again.documentData()->imageCollection()->images()) {
        const std::optional<VTBookmarkData::Record> record = VTBookmarkData::read(image->fileBookmark()->bookmarkData());
        named << (record ? record->path : QString());
    }
    EXPECT_EQ(named.join('\n').toStdString(), renamed.join('\n').toStdString());
}

TEST(MovedFiles, AGalleryOnAnotherDiskFindsPhotosCopiedBesideIt)
{
    const QString otherDisk = otherFileSystemFolder();
    if (otherDisk.isEmpty())
        GTEST_SKIP() << "no second writable file system (/dev/shm) is available";
    QTemporaryDir work;
    QTemporaryDir stick(otherDisk + "/vistrel-moved-XXXXXX");
    ASSERT_TRUE(stick.isValid());

    // The gallery is saved on the other disk with its photos on the work disk; the photos are
    // then copied beside the gallery under a name of their own and the originals deleted.
    const QString gallery = stick.filePath("Holiday.vistrel");
    saveGallery(gallery, work.filePath("Pictures/Trip"));
    copyFolderKeepingTimes(work.filePath("Pictures/Trip"), stick.filePath("Trip photos"));
    ASSERT_TRUE(QDir(work.filePath("Pictures")).removeRecursively());

    RecordingDocument reading;
    EXPECT_EQ(openAndLocateImages(reading, gallery), photosIn(stick.filePath("Trip photos")));
}
