#include "themehost/export/VTExportHandler.h"

#include "model/VTImageDecoder.h"

#include "model/DocumentFixtures.h"
#include "model/VTDocumentFile.h"
#include "model/VTFileUtilities.h"
#include "model/VTImageInfoKeys.h"
#include "model/VTPixelMemory.h"
#include "model/VTSecurityBookmark.h"
#include "themehost/contract/VTThemeIdentifiers.h"
#include "model/VTDecodingBudget.h"
#include "model/VTImageSource.h"
#include "themehost/export/VTImageInformation.h"
#include "themehost/export/VTSaveArchiveHandler.h"
#include "themehost/plugins/VTPlugInManager.h"
#include "platform/VTBundle.h"
#include "platform/VTError.h"
#include "platform/VTGlobalThreadPool.h"
#include "platform/VTHelperThreads.h"
#include "platform/VTWorkerThreads.h"
#include "platform/VTStringsTable.h"
#include "platform/VTIndexSet.h"
#include "platform/VTUndoManager.h"
#include "platform/VTUserDefaults.h"
#include "themehost/contract/VTPlugInDocument.h"
#include "support/TestSupport.h"
#include "ExportImageFixtures.h"
#include "themehost/RecordedNotifications.h"
#include "themehost/ScratchDisks.h"
#include "platform/VTFileNameRules.h"

#include <QDirIterator>
#include <QFile>
#include <QScopeGuard>
#include <QImage>
#include <QImageReader>
#include <QMutex>
#include <QPainter>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUuid>

#include <optional>

#include <sys/stat.h>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <exiv2/exiv2.hpp>
#pragma GCC diagnostic pop

#include <gtest/gtest.h>

using namespace VTTest;

QByteArray pngDamagedInside();

namespace {

using FakeBackend = FakeNotificationBackend;

// Writes down the export callbacks, which arrive on the job's thread.
class ExportDocument : public VTDocument
{
public:
    void exportStartedToURL(const QUrl &, qint32) override { note(QStringLiteral("started")); }
    void setExportProgress(double progress) override
    {
        note(QStringLiteral("progress"));
        {
            QMutexLocker lock(&mutex);
            lastProgress = progress;
        }
        if (onProgress)
            onProgress();
    }
    void exportCompleteToURL(const QUrl &, qint32, const QList<VTError> &leftOut) override
    {
        {
            QMutexLocker lock(&mutex);
            leftOutImages = leftOut;
        }
        note(QStringLiteral("complete"));
    }
    void exportFailedToURL(const QUrl &, qint32) override { note(QStringLiteral("failed")); }
    void archiveCompleteToURL(const QUrl &) override { note(QStringLiteral("archive complete")); }
    void archiveFailedToURL(const QUrl &) override { note(QStringLiteral("archive failed")); }

    // A list of its own, not a shared copy: the job thread appends to `calls` while the caller
    // reads, and the shared list's detach is decided by a relaxed load no sanitizer can order.
    QStringList callList() const
    {
        QMutexLocker lock(&mutex);
        QStringList copy;
        copy.reserve(calls.size());
        for (const QString &call : calls)
            copy << call;
        return copy;
    }
    bool ended() const
    {
        const QStringList list = callList();
        return list.contains(QStringLiteral("complete")) || list.contains(QStringLiteral("failed"));
    }

    std::function<void()> onProgress;
    QList<VTError> leftOutImages;
    mutable QMutex mutex;
    QStringList calls;
    double lastProgress = 0;

private:
    void note(const QString &call)
    {
        QMutexLocker lock(&mutex);
        calls << call;
    }
};

QString writeJpeg(const QString &path, QSize size, Qt::GlobalColor colour = Qt::darkCyan)
{
    QDir().mkpath(QFileInfo(path).path());
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    image.save(path, "JPEG", 90);
    return path;
}

void addGPS(const QString &path)
{
    auto image = Exiv2::ImageFactory::open(path.toStdString());
    image->readMetadata();
    Exiv2::ExifData &exif = image->exifData();
    exif["Exif.Image.Make"] = "Vistrel Test Camera";
    exif["Exif.GPSInfo.GPSLatitudeRef"] = "N";
    exif["Exif.GPSInfo.GPSLatitude"] = std::string("46/1 57/1 0/1");
    exif["Exif.GPSInfo.GPSLongitudeRef"] = "E";
    exif["Exif.GPSInfo.GPSLongitude"] = std::string("7/1 26/1 0/1");
    image->writeMetadata();
}

QStringList gpsKeys(const QString &path)
{
    auto image = Exiv2::ImageFactory::open(path.toStdString());
    image->readMetadata();
    QStringList keys;
    for (const auto &datum : image->exifData())
        if (datum.groupName() == "GPSInfo" || datum.key() == "Exif.Image.GPSTag")
            keys << QString::fromStdString(datum.key());
    return keys;
}

QString exifMake(const QString &path)
{
    auto image = Exiv2::ImageFactory::open(path.toStdString());
    image->readMetadata();
    const auto it = image->exifData().findKey(Exiv2::ExifKey("Exif.Image.Make"));
    return it == image->exifData().end() ? QString() : QString::fromStdString(it->toString());
}

QString readText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

class ExportHandlerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        auto backend = std::make_unique<FakeBackend>();
        notifications = backend.get();
        controller = std::make_unique<VTNotificationController>(std::move(backend));
        controller->setIsAuthorizationGranted(true);
        VTUserDefaults::standardUserDefaults().removeObject(QStringLiteral("VTOutputForRetina"));
    }
    void TearDown() override { VTUserDefaults::standardUserDefaults().removeObject(QStringLiteral("VTOutputForRetina")); }

    QString path(const QString &relative) const { return dir.path() + QLatin1Char('/') + relative; }

    // Three 4:3 images, two of which share a file name in different folders.
    void makeGallery(QList<std::shared_ptr<VTImage>> images = {})
    {
        if (images.isEmpty()) {
            images = {VTImage::createWithFilePath(writeJpeg(path("src/a.jpg"), {400, 300}), QStringLiteral("A")),
                      VTImage::createWithFilePath(writeJpeg(path("src/b.jpg"), {400, 300}), QStringLiteral("B")),
                      VTImage::createWithFilePath(writeJpeg(path("src/more/a.jpg"), {400, 300}),
                                                  QStringLiteral("Second A"))};
        }
        auto collection = VTImageCollection::create();
        collection->insertImages(images, VTIndexSet::range(0, images.size()), false);
        VTError error;
        data = VTDocumentData::create(collection, TestThemeId, &error, &testThemes());
        ASSERT_TRUE(data) << error.localizedDescription().toStdString();
        document.setDocumentData(data);
    }

    void setThemeProperty(const char *name, bool value) { data->themeDocument()->setProperty(name, value); }

    std::shared_ptr<VTExportHandler> startExport(VTExportTarget target, const QString &destination)
    {
        auto job = VTExportHandler::create(&document, *data, QUrl::fromLocalFile(destination), target);
        job->setNotificationController(controller.get());
        job->setMaximumConcurrentRenders(2);
        job->startExport();
        return job;
    }

    std::shared_ptr<VTExportHandler> runExport(VTExportTarget target, const QString &destination)
    {
        auto job = startExport(target, destination);
        EXPECT_TRUE(waitUntil([&] { return document.ended(); }, 30000));
        // Notifications are handed to the GUI thread before the document hears the end.
        spinEventLoopOnce();
        return job;
    }

    QStringList notificationTitles() const
    {
        QStringList titles;
        for (const auto &post : notifications->posts)
            titles << post.title;
        return titles;
    }
    QString lastNotificationText() const
    {
        return notifications->posts.isEmpty() ? QString() : notifications->posts.last().informativeText;
    }

    QStringList themeCalls(const VTExportHandler &job) const
    {
        return job.documentData()->themeDocument()->property("exportCalls").toStringList();
    }

    QTemporaryDir dir;
    ExportDocument document;
    std::shared_ptr<VTDocumentData> data;
    FakeBackend *notifications = nullptr;
    std::unique_ptr<VTNotificationController> controller;
};

struct ListingCase
{
    VTExportTarget target;
    QStringList expected;
};

TEST_F(ExportHandlerTest, EachTargetWritesItsFilesAndFoldersAndNothingBeside)
{
    const QStringList images{"vistid_a.jpg", "vistid_a1.jpg", "vistid_a_thumb.jpg", "vistid_a_thumb1.jpg",
                             "vistid_b.jpg", "vistid_b_thumb.jpg"};
    auto inFolder = [&](const QString &folder) {
        QStringList list{folder + "/"};
        for (const QString &image : images)
            list << folder + "/" + image;
        return list;
    };
    QStringList web = inFolder("image");
    web << "VistrelExport.html" << "index.html" << "css/" << "css/vistid_testtheme.css" << "js/"
        << "js/vistid_testtheme.js" << "theme/" << "theme/background.svg";
    QStringList resources = inFolder("Resources");
    resources << "Resources/vistid_testtheme.css" << "Resources/vistid_testtheme.js" << "Resources/background.svg";
    QStringList brimlock = resources;
    brimlock << "head" << "body" << "minimumActionVersion" << "version" << "htmlOutputId";
    QStringList kestrix = resources;
    kestrix << "markup.html" << "version" << "outputId" << "description" << "info";
    const ListingCase cases[] = {{VTExportTargetWebSite, web},
                                 {VTExportTargetBrimlock, brimlock},
                                 {VTExportTargetKestrix, kestrix}};

    makeGallery();
    setThemeProperty("writesEveryKindOfFile", true);
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.target);
        document.calls.clear();
        notifications->posts.clear();
        const QString out = path(QStringLiteral("out%1").arg(testCase.target));
        auto job = runExport(testCase.target, out);

        QStringList expected = testCase.expected;
        expected.sort();
        EXPECT_EQ(fileListing(out), expected);
        EXPECT_EQ(document.callList().first(), "started");
        EXPECT_EQ(document.callList().last(), "complete");
        EXPECT_EQ(document.callList().count("progress"), 3);
        EXPECT_DOUBLE_EQ(document.lastProgress, 1.0);
        EXPECT_EQ(notificationTitles(), QStringList{"Export Finished"});

        // Gallery order, with the second "a" numbered after the first.
        const auto info = job->exportInformation();
        ASSERT_EQ(info->thumbCount(), 3);
        ASSERT_EQ(info->imageCount(), 3);
        EXPECT_EQ(info->thumbAtIndex(0)->filename(), "vistid_a_thumb.jpg");
        EXPECT_EQ(info->thumbAtIndex(2)->filename(), "vistid_a_thumb1.jpg");
        EXPECT_EQ(info->imageAtIndex(1)->filename(), "vistid_b.jpg");
        EXPECT_EQ(info->imageAtIndex(2)->filename(), "vistid_a1.jpg");
        EXPECT_EQ(info->imageAtIndex(2)->title(), "Second A");
    }
    // No work folder is left beside the exports.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{"out0", "out1", "out2", "src"}));

    EXPECT_EQ(readText(path("out2/markup.html")), "<body>\n\t<div></div>\n</body>");
    EXPECT_EQ(readText(path("out2/outputId")), "vistid");
    EXPECT_EQ(readText(path("out2/description")), "Vistrel Test Theme gallery");
    EXPECT_EQ(readText(path("out1/body")), "<div></div>");
    EXPECT_EQ(readText(path("out1/htmlOutputId")), "vistid");
    EXPECT_TRUE(readText(path("out1/version")).startsWith("Vistrel "));

    const QString index = readText(path("out0/index.html"));
    EXPECT_TRUE(index.contains("<title>Test Theme</title>"));
    EXPECT_TRUE(index.contains("<div></div>"));
    EXPECT_FALSE(index.contains("__VT_"));
    // The theme's message names a placeholder: it is shown as written, not filled in again.
    const QString instructions = readText(path("out0/VistrelExport.html"));
    EXPECT_TRUE(instructions.contains(
        "<div class=\"message\">Paste below __VT_EXPORT_DOCUMENT_PREVIEW_FILENAME__</div>"));
    EXPECT_EQ(instructions.count("__VT_"), 1);
    EXPECT_TRUE(instructions.contains("css, js, image, and theme"));
}

TEST_F(ExportHandlerTest, ThemeHearsTheExportCallsInContractOrder)
{
    makeGallery();
    auto web = runExport(VTExportTargetWebSite, path("web"));
    EXPECT_EQ(themeCalls(*web),
              (QStringList{"outputsThemeResourceFiles", "outputsJavaScriptFiles", "outputsCSSFiles",
                           "thumbIndexesRequired", "imageIndexesRequired", "beginExport", "outputsThemeResourceFiles",
                           "outputsJavaScriptFiles", "outputsCSSFiles", "cssFiles", "exportPreviewHeadTags",
                           "exportPreviewBodyTags", "exportHeadTags", "exportBodyTags", "headTagMessage",
                           "bodyTagMessage", "endExport"}));

    document.calls.clear();
    auto package = runExport(VTExportTargetKestrix, path("package"));
    EXPECT_EQ(themeCalls(*package),
              (QStringList{"thumbIndexesRequired", "imageIndexesRequired", "beginExport", "outputsThemeResourceFiles",
                           "outputsJavaScriptFiles", "outputsCSSFiles", "cssFiles", "exportPreviewHeadTags",
                           "exportPreviewBodyTags", "exportHeadTags", "exportBodyTags", "endExport"}));
    // The live theme document is never asked.
    EXPECT_TRUE(data->themeDocument()->property("exportCalls").toStringList().isEmpty());
}

// The placeholders stand in for a gallery without images, as in the preview. A gallery whose
// images are all missing or cannot be made is exported without them, each image named as left
// out: stock pictures the user never chose are not published in their place.
TEST_F(ExportHandlerTest, OnlyAGalleryWithoutImagesIsExportedWithThePlaceholders)
{
    const QStringList names{"desert", "lake", "sea", "sky", "submerged", "trees", "yosemite"};
    QStringList placeholderFiles;
    for (const QString &name : names)
        placeholderFiles << "vistid_" + name + ".jpg" << "vistid_" + name + "_thumb.jpg";
    placeholderFiles.sort();

    struct Case
    {
        const char *name;
        QList<std::shared_ptr<VTImage>> images;
        QStringList exported;
        QStringList leftOut;
    };
    auto missing = VTImage::createWithFilePath(writeJpeg(path("src/gone.jpg"), {40, 30}));
    QFile text(path("src/notes.jpg"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a picture");
    text.close();
    auto notAnImage = VTImage::createWithFilePath(path("src/notes.jpg"));
    auto found = VTImage::createWithFilePath(writeJpeg(path("src/b.jpg"), {40, 30}));
    const Case cases[] = {
        {"empty", {}, placeholderFiles, {}},
        {"every image missing", {missing}, {}, {"gone.jpg: missing"}},
        {"every image left out", {notAnImage}, {}, {"notes.jpg: not an image"}},
        {"one image missing", {missing, found}, {"vistid_b.jpg", "vistid_b_thumb.jpg"}, {"gone.jpg: missing"}},
    };
    // Adding the placeholders to the job's copy is no edit of the user's gallery.
    VTUndoManager undo;
    document.setUndoManager(&undo);
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        document.calls.clear();
        notifications->posts.clear();
        auto collection = VTImageCollection::create();
        collection->insertImages(testCase.images, VTIndexSet::range(0, testCase.images.size()), false);
        if (testCase.images.contains(missing)) {
            QFile::remove(path("src/gone.jpg"));
            missing->fileURL(); // looks for the file, which marks it missing
        }
        data = VTDocumentData::create(collection, TestThemeId, nullptr, &testThemes());
        ASSERT_TRUE(data);
        document.setDocumentData(data);
        const QString out = path(testCase.name);
        auto job = runExport(VTExportTargetWebSite, out);
        ASSERT_EQ(document.callList().last(), "complete");
        EXPECT_EQ(fileListing(out + "/image"), testCase.exported);
        QStringList leftOut;
        for (const VTError &image : job->leftOutImages())
            leftOut << image.localizedDescription();
        EXPECT_EQ(leftOut, testCase.leftOut);
        if (!testCase.leftOut.isEmpty()) {
            EXPECT_TRUE(lastNotificationText().contains(testCase.leftOut.first()))
                << lastNotificationText().toStdString();
        }
        // Only the job's copy holds them.
        EXPECT_EQ(data->imageCollection()->imageCount(), quint64(testCase.images.size()));
        spinEventLoopOnce();
        EXPECT_FALSE(undo.canUndo()) << undo.undoMenuItemTitle().toStdString();
    }
    document.setUndoManager(nullptr);
}

// Placeholder pictures that cannot be made (a damaged installation) end the export with a failure
// that says so; left out, they would leave the gallery empty and be added again, for ever.
TEST_F(ExportHandlerTest, PlaceholdersThatCannotBeMadeFailTheExport)
{
    struct Case
    {
        const char *name;
        QByteArray picture; // every placeholder's file; empty: none there
        QString named;
    };
    const Case cases[] = {{"damaged inside", pngDamagedInside(), "“yosemite.jpg” could not be made (damaged)"},
                          {"not an image", "a note", "“yosemite.jpg” could not be made (not an image)"},
                          {"absent", QByteArray(), "“yosemite.jpg” could not be made (missing)"}};
    const QString previous = VTBundle::mainBundle()->bundlePath();
    makeGallery({VTImage::createWithFilePath(writeJpeg(path("src/a.jpg"), {40, 30}))});
    data->imageCollection()->removeImages(VTIndexSet::range(0, 1), false);
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        QTemporaryDir bundle;
        QDir().mkpath(bundle.filePath("Resources"));
        for (qsizetype i = 0; i < VTImageInformation::placeholderImageCount() && !testCase.picture.isEmpty(); ++i) {
            QFile picture(bundle.filePath("Resources/" + VTImageInformation::placeholderImageName(i)));
            ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
            picture.write(testCase.picture);
        }
        VTBundle::setMainBundlePath(bundle.path());
        document.calls.clear();
        notifications->posts.clear();
        runExport(VTExportTargetWebSite, path(testCase.name));
        VTBundle::setMainBundlePath(previous);
        EXPECT_EQ(document.callList().last(), "failed");
        EXPECT_EQ(notificationTitles(), QStringList{"Export Failed"});
        EXPECT_TRUE(lastNotificationText().contains(testCase.named)) << lastNotificationText().toStdString();
        EXPECT_FALSE(QFileInfo::exists(path(testCase.name)));
    }
}

// On a FAT or exFAT stick or an SMB share names that differ only in case are one file: the
// second image is numbered as a second file of the same name would be.
TEST_F(ExportHandlerTest, NamesThatDifferOnlyInCaseAreNumbered)
{
    makeGallery({VTImage::createWithFilePath(writeJpeg(path("src/Photo.jpg"), {400, 300}), "Upper"),
                 VTImage::createWithFilePath(writeJpeg(path("src/photo.jpg"), {400, 300}), "Lower")});
    auto job = runExport(VTExportTargetWebSite, path("out"));
    ASSERT_EQ(document.callList().last(), "complete") << lastNotificationText().toStdString();
    EXPECT_EQ(fileListing(path("out/image")), (QStringList{"vistid_Photo.jpg", "vistid_Photo_thumb.jpg",
                                                             "vistid_photo1.jpg", "vistid_photo_thumb1.jpg"}));
    const auto info = job->exportInformation();
    ASSERT_EQ(info->imageCount(), 2);
    EXPECT_EQ(info->imageAtIndex(1)->filename(), "vistid_photo1.jpg");
    EXPECT_EQ(info->thumbAtIndex(1)->filename(), "vistid_photo_thumb1.jpg");
}

// A photo named with 253 bytes, which ext4 takes, failed the whole export once the prefix and
// "_thumb.jpg" were added. On a local disk and on an exFAT stick (which counts characters, not
// bytes) every image is written under a name that disk takes, numbered where a shorter or cleaner
// name meets another, and the export information, from which the pages name the files, lists
// exactly the files written.
TEST_F(ExportHandlerTest, EveryImageNameFitsTheDestinationsDiskInItsOwnUnits)
{
    const QString go = QStringLiteral("\u8A9E");
    const QString cjk = go.repeated(83); // with ".jpg", 253 bytes
    const QString upper = QString(251, 'L');
    const QString lower = QString(251, 'l');
    makeGallery({VTImage::createWithFilePath(writeJpeg(path("src/a/" + cjk + ".jpg"), {400, 300})),
                 VTImage::createWithFilePath(writeJpeg(path("src/b/" + cjk + ".jpg"), {400, 300})),
                 VTImage::createWithFilePath(writeJpeg(path("src/a/" + upper + ".jpg"), {400, 300})),
                 VTImage::createWithFilePath(writeJpeg(path("src/b/" + lower + ".jpg"), {400, 300})),
                 VTImage::createWithFilePath(writeJpeg(path("src/a|b.jpg"), {400, 300})),
                 VTImage::createWithFilePath(writeJpeg(path("src/a<b.jpg"), {400, 300}))});
    const QStringList latinNames{"vistid_" + upper.left(244) + ".jpg", "vistid_" + upper.left(238) + "_thumb.jpg",
                                 "vistid_" + lower.left(243) + "1.jpg", "vistid_" + lower.left(237) + "_thumb1.jpg",
                                 "vistid_a_b.jpg", "vistid_a_b_thumb.jpg", "vistid_a_b1.jpg", "vistid_a_b_thumb1.jpg"};
    ScratchDisks::ExFatStick stick(path("exfat"), 64);
    const bool stickMounted = stick.mount();
    struct Case
    {
        const char *name;
        QString folder;
        VTFileNameRules rules;
        QStringList cjkNames; // the two photos': large, thumbnail, large, thumbnail
    };
    const QList<Case> cases{
        {"local disk, counting bytes", path("local"), VTFileNameRules(255, VTFileNameRules::Unit::Bytes),
         {"vistid_" + go.repeated(81) + ".jpg", "vistid_" + go.repeated(79) + "_thumb.jpg",
          "vistid_" + go.repeated(81) + "1.jpg", "vistid_" + go.repeated(79) + "_thumb1.jpg"}},
        {"exFAT stick, counting UTF-16 units", stick.path(), VTFileNameRules(255, VTFileNameRules::Unit::Utf16Units),
         {"vistid_" + cjk + ".jpg", "vistid_" + cjk + "_thumb.jpg", "vistid_" + cjk + "1.jpg",
          "vistid_" + cjk + "_thumb1.jpg"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.folder == stick.path() && !stickMounted) {
            std::cout << "exFAT not tried: " << stick.whyNot().toStdString() << '\n';
            continue;
        }
        document.calls.clear();
        QDir().mkpath(c.folder);
        // The destination is named at the limit too: the hidden folder beside it must still fit.
        const QString out = c.folder + "/" + QString(250, 'S');
        auto job = runExport(VTExportTargetWebSite, out);
        ASSERT_EQ(document.callList().last(), "complete") << lastNotificationText().toStdString();
        QStringList expected = c.cjkNames + latinNames;
        expected.sort();
        const QStringList written = QDir(out + "/image").entryList(QDir::Files, QDir::Name);
        EXPECT_EQ(written, expected);
        for (const QString &name : written)
            EXPECT_TRUE(c.rules.fits(name)) << name.toStdString();
        const auto info = job->exportInformation();
        QStringList recorded;
        for (qsizetype i = 0; i < info->imageCount(); ++i)
            recorded << info->imageAtIndex(i)->filename();
        for (qsizetype i = 0; i < info->thumbCount(); ++i)
            recorded << info->thumbAtIndex(i)->filename();
        recorded.sort();
        EXPECT_EQ(recorded, expected);
    }

    // Exported again, the export it replaces goes to the trash, or where there is none stays
    // beside it, under a name cut to fit. (Qt never returns from trashing a name too long for the
    // trash's record of it.)
    QFile blocker(path("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString site = path("local/") + QString(250, 'S');
    for (const bool trashUsable : {true, false}) {
        SCOPED_TRACE(trashUsable ? "with a trash" : "without a trash");
        const QString dataHome = trashUsable ? path("data") : path("blocker/data");
        const ScopedEnvironmentVariable trash("XDG_DATA_HOME", dataHome.toUtf8());
        document.calls.clear();
        runExport(VTExportTargetWebSite, site);
        ASSERT_EQ(document.callList().last(), "complete") << lastNotificationText().toStdString();
        const QString replaced = trashUsable ? dataHome + "/Trash/files" : path("local");
        const QStringList aside = QDir(replaced).entryList({"S* (replaced by export *"}, QDir::Dirs);
        ASSERT_EQ(aside.size(), 1) << fileListing(replaced).join(", ").toStdString();
        EXPECT_TRUE(QFileInfo::exists(replaced + "/" + aside.first() + "/index.html"));
    }
}

// The HTML output id is the user's, of any length, and the theme's own files are named after it:
// the files are written under names every disk takes, where the pages look for them.
TEST_F(ExportHandlerTest, ALongOutputIdStillGivesThemeFilesNamesThePagesFind)
{
    makeGallery();
    data->setHtmlOutputId(QString(300, 'g'));
    setThemeProperty("writesEveryKindOfFile", true);
    auto job = runExport(VTExportTargetWebSite, path("out"));
    ASSERT_EQ(document.callList().last(), "complete") << lastNotificationText().toStdString();
    const auto info = job->exportInformation();
    for (const QString &written : {info->relativePathForJavaScript("test_theme.js", false),
                                   info->relativePathForCSS("test_theme.css", false)}) {
        EXPECT_TRUE(QFileInfo::exists(path("out/") + written)) << written.toStdString();
        EXPECT_TRUE(VTFileNameRules().fits(QFileInfo(written).fileName())) << written.toStdString();
    }
    EXPECT_TRUE(info->relativePathForCSS("test_theme.css", false).endsWith("g_testtheme.css"));
    for (const QString &image : QDir(path("out/image")).entryList(QDir::Files))
        EXPECT_TRUE(VTFileNameRules().fits(image)) << image.toStdString();
}

TEST_F(ExportHandlerTest, ImagesHaveTheThemesSizesAndDoubleSizeIsRecordedAtSingleSize)
{
    struct Case
    {
        const char *name;
        bool retina;
        VTImageOptimiseForOption option;
        QSize thumbPixels;
        QSize largePixels;
        QSizeF largeRecorded;
    };
    // The test theme trims thumbnails to 4:3 in a 192-point cell and fits large images into the
    // document's size choice (101: 1024 x 1024; 104: the source's own size, never doubled).
    const Case cases[] = {
        {"single size", false, 101, {192, 144}, {1024, 768}, {1024, 768}},
        {"double size", true, 101, {384, 288}, {2048, 1536}, {1024, 768}},
        {"double size, original size", true, 104, {384, 288}, {800, 600}, {800, 600}},
    };
    makeGallery({VTImage::createWithFilePath(writeJpeg(path("src/wide.jpg"), {800, 600}))});
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        document.calls.clear();
        VTUserDefaults::standardUserDefaults().setBool(testCase.retina, QStringLiteral("VTOutputForRetina"));
        data->setImageOptimiseForOption(testCase.option);
        const QString out = path(testCase.name);
        auto job = runExport(VTExportTargetWebSite, out);
        const auto info = job->exportInformation();
        ASSERT_EQ(info->thumbCount(), 1);
        ASSERT_EQ(info->imageCount(), 1);
        EXPECT_EQ(QImageReader(out + "/image/" + info->thumbAtIndex(0)->filename()).size(), testCase.thumbPixels);
        EXPECT_EQ(QImageReader(out + "/image/" + info->imageAtIndex(0)->filename()).size(), testCase.largePixels);
        EXPECT_EQ(info->thumbAtIndex(0)->size(), QSizeF(192, 144));
        EXPECT_EQ(info->imageAtIndex(0)->size(), testCase.largeRecorded);
    }
}

TEST_F(ExportHandlerTest, PassThroughLeavesOutImagesBrowsersCannotShow)
{
    const QString bitmap = path("src/scan.bmp");
    QDir().mkpath(path("src"));
    QImage scan(40, 30, QImage::Format_RGB32);
    scan.fill(Qt::gray);
    ASSERT_TRUE(scan.save(bitmap, "BMP"));
    // A JPEG known by its content; its odd extension must not end up in the page's links.
    const QString odd = writeJpeg(path("src/b.jpeg#2?"), {400, 300});
    makeGallery({VTImage::createWithFilePath(writeJpeg(path("src/a.jpg"), {400, 300})),
                 VTImage::createWithFilePath(bitmap), VTImage::createWithFilePath(odd)});
    data->setImagePassthrough(true);
    auto job = runExport(VTExportTargetWebSite, path("out"));
    ASSERT_EQ(document.callList().last(), "complete");
    EXPECT_EQ(fileListing(path("out/image")),
              (QStringList{"vistid_a.jpg", "vistid_a_thumb.jpg", "vistid_b.jpeg2", "vistid_b_thumb.jpg"}));
    EXPECT_EQ(job->exportInformation()->thumbCount(), 2);
    EXPECT_EQ(job->exportInformation()->imageCount(), 2);
    EXPECT_EQ(job->exportInformation()->imageAtIndex(1)->filename(), "vistid_b.jpeg2");
}

TEST_F(ExportHandlerTest, PassThroughCopiesTheFileAndRemovesItsLocationWhenAsked)
{
    const QString source = writeJpeg(path("src/trip.jpg"), {640, 480});
    addGPS(source);
    ASSERT_FALSE(gpsKeys(source).isEmpty());
    QFile sourceFile(source);
    ASSERT_TRUE(sourceFile.open(QIODevice::ReadOnly));
    const QByteArray sourceBytes = sourceFile.readAll();

    makeGallery({VTImage::createWithFilePath(source)});
    data->setImagePassthrough(true);
    for (const bool removeGeolocation : {true, false}) {
        SCOPED_TRACE(removeGeolocation);
        document.calls.clear();
        data->setRemoveGeolocation(removeGeolocation);
        const QString out = path(removeGeolocation ? "without" : "with");
        auto job = runExport(VTExportTargetWebSite, out);
        ASSERT_EQ(document.callList().last(), "complete");
        const QString copy = out + "/image/vistid_trip.jpg";
        ASSERT_TRUE(QFileInfo::exists(copy));
        EXPECT_EQ(job->exportInformation()->imageAtIndex(0)->size(), QSizeF(640, 480));
        EXPECT_EQ(QImageReader(copy).size(), QSize(640, 480));
        if (removeGeolocation) {
            EXPECT_TRUE(gpsKeys(copy).isEmpty()) << gpsKeys(copy).join(", ").toStdString();
            EXPECT_EQ(exifMake(copy), "Vistrel Test Camera"); // only the location goes
        } else {
            QFile copied(copy);
            ASSERT_TRUE(copied.open(QIODevice::ReadOnly));
            EXPECT_EQ(copied.readAll(), sourceBytes);
        }
        // The thumbnail is still rendered, and carries no metadata at all.
        EXPECT_TRUE(gpsKeys(out + "/image/vistid_trip_thumb.jpg").isEmpty());
    }
}

TEST_F(ExportHandlerTest, LocationRemovalNeverPassesOffAFailureAsData)
{
    const QString plain = writeJpeg(path("plain.jpg"), {64, 48});
    QFile plainFile(plain);
    ASSERT_TRUE(plainFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(VTExportHandler::imageDataWithoutGPS(plain), plainFile.readAll()); // nothing to remove

    {
        QFile damaged(path("damaged.jpg"));
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
        damaged.write("no image format at all");
    }
    const struct {
        const char *name;
        qint64 code;
    } cases[] = {{"missing.jpg", VTExportSourceReadError}, {"damaged.jpg", VTExportMetadataError}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        VTError error;
        EXPECT_TRUE(VTExportHandler::imageDataWithoutGPS(path(c.name), &error).isEmpty());
        EXPECT_EQ(error.domain(), VTErrorDomain);
        EXPECT_EQ(error.code(), c.code);
        EXPECT_TRUE(error.localizedDescription().contains(path(c.name))) << error.localizedDescription().toStdString();
    }
}

TEST_F(ExportHandlerTest, AFolderHoldingTheGallerysImagesIsRefusedAndLeftAlone)
{
    makeGallery();
    for (const QString &destination : {path("src"), path("src/more"), dir.path()}) {
        SCOPED_TRACE(destination.toStdString());
        document.calls.clear();
        notifications->posts.clear();
        const QStringList before = fileListing(dir.path());
        runExport(VTExportTargetWebSite, destination);
        EXPECT_EQ(document.callList(), (QStringList{"started", "failed"}));
        EXPECT_EQ(notificationTitles(), QStringList{"Export Failed"});
        EXPECT_TRUE(lastNotificationText().contains(QDir::toNativeSeparators(destination)))
            << lastNotificationText().toStdString();
        EXPECT_EQ(fileListing(dir.path()), before);
    }
}

TEST_F(ExportHandlerTest, AReplacedFolderIsMovedAsideNotDeleted)
{
    // The user's data folder (and so the trash) is one of the test's own: usable, or a path
    // below a regular file where no trash can be made.
    struct Case
    {
        const char *name;
        QString dataHome;
        bool trashUsable;
        QString trailing = QString(); // after the destination's name
    };
    QFile blocker(path("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // A destination written with a trailing slash names the same folder, not a place inside it.
    const Case cases[] = {{"with a trash", path("data"), true},
                          {"without a trash", path("blocker/data"), false},
                          {"named with a trailing slash", path("data-slash"), true, "/"}};
    const QByteArray savedDataHome = qgetenv("XDG_DATA_HOME");
    makeGallery();
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        qputenv("XDG_DATA_HOME", testCase.dataHome.toUtf8());
        document.calls.clear();
        const QString site = path(QStringLiteral("site-%1%2").arg(testCase.trashUsable).arg(testCase.trailing.size()));
        const QString out = site + "/out";
        const QString marker = QUuid::createUuid().toString(QUuid::WithoutBraces);
        QDir().mkpath(out);
        {
            QFile old(out + "/old.txt");
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write(marker.toUtf8());
        }
        runExport(VTExportTargetWebSite, out + testCase.trailing);
        ASSERT_EQ(document.callList().last(), "complete") << lastNotificationText().toStdString();
        EXPECT_FALSE(QFileInfo::exists(out + "/old.txt"));
        EXPECT_TRUE(QFileInfo::exists(out + "/index.html"));

        const QStringList aside = QDir(site).entryList({"out (replaced by export *"}, QDir::Dirs);
        if (testCase.trashUsable) {
            EXPECT_TRUE(aside.isEmpty());
            QDirIterator it(testCase.dataHome + "/Trash/files", {"old.txt"}, QDir::Files, QDirIterator::Subdirectories);
            ASSERT_TRUE(it.hasNext());
            EXPECT_EQ(readText(it.next()), marker);
        } else {
            ASSERT_EQ(aside.size(), 1) << fileListing(site).join(", ").toStdString();
            EXPECT_EQ(readText(site + "/" + aside.first() + "/old.txt"), marker);
        }
    }
    if (savedDataHome.isNull())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", savedDataHome);
}

// A published folder is for others to read: a web server's user, another account. It is built
// in a private hidden folder, whose mode must not survive the move into place.
TEST_F(ExportHandlerTest, TheFinishedExportAndArchiveHaveTheModeOfANewFolderOrOfTheFolderTheyReplace)
{
    struct Case
    {
        const char *name;
        bool archive;
        std::optional<QFile::Permissions> replaced; // the folder already there, if any
        QFile::Permissions expected;
    };
    const QFile::Permissions everyoneReads = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser
                                             | QFile::WriteUser | QFile::ExeUser | QFile::ReadGroup | QFile::ExeGroup
                                             | QFile::ReadOther | QFile::ExeOther;
    const QFile::Permissions groupWrites = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser
                                           | QFile::WriteUser | QFile::ExeUser | QFile::ReadGroup | QFile::WriteGroup
                                           | QFile::ExeGroup;
    const Case cases[] = {{"new export folder", false, std::nullopt, everyoneReads},
                          {"export replacing a folder", false, groupWrites, groupWrites},
                          {"new archive folder", true, std::nullopt, everyoneReads},
                          {"archive replacing a folder", true, groupWrites, groupWrites}};
    const auto restoreMask = qScopeGuard([mask = ::umask(022)] { ::umask(mask); });
    const VTTest::ScopedEnvironmentVariable dataHome("XDG_DATA_HOME", path("data").toUtf8()); // the replaced folders' trash
    makeGallery();
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        document.calls.clear();
        const QString out = path(QString::fromLatin1(testCase.name).replace(' ', '-'));
        if (testCase.replaced) {
            ASSERT_TRUE(QDir().mkdir(out));
            ASSERT_TRUE(QFile::setPermissions(out, *testCase.replaced));
        }
        if (testCase.archive) {
            auto job = VTSaveArchiveHandler::create(&document, *data, QUrl::fromLocalFile(out));
            job->setNotificationController(controller.get());
            job->archive();
            ASSERT_TRUE(waitUntil([&] { return document.callList().contains("archive complete"); }, 30000));
            EXPECT_TRUE(QFileInfo(out + "/images").permissions() & QFile::ReadOther);
        } else {
            runExport(VTExportTargetWebSite, out);
            ASSERT_EQ(document.callList().last(), "complete");
            EXPECT_TRUE(QFileInfo(out + "/index.html").permissions() & QFile::ReadOther);
        }
        EXPECT_EQ(QFileInfo(out).permissions(), testCase.expected);
    }
}

// A web folder its group shares is setgid, so that what is put there stays the group's: a folder
// made there with mkdir keeps the bit, and so must a site or an archive.
TEST_F(ExportHandlerTest, InAFolderItsGroupSharesTheExportAndArchiveKeepTheSetgidBit)
{
    auto isSetgid = [](const QString &folder) {
        struct stat info {};
        return ::stat(QFile::encodeName(folder).constData(), &info) == 0 && (info.st_mode & S_ISGID);
    };
    ASSERT_TRUE(QDir().mkpath(path("www")));
    ASSERT_EQ(::chmod(QFile::encodeName(path("www")).constData(), 02775), 0);
    ASSERT_TRUE(QDir().mkdir(path("www/plain")));
    if (!isSetgid(path("www/plain")))
        GTEST_SKIP() << "this file system does not hand the setgid bit down to new folders";
    makeGallery();

    runExport(VTExportTargetWebSite, path("www/site"));
    ASSERT_EQ(document.callList().last(), "complete");
    EXPECT_TRUE(isSetgid(path("www/site")));
    EXPECT_TRUE(isSetgid(path("www/site/image")));

    auto job = VTSaveArchiveHandler::create(&document, *data, QUrl::fromLocalFile(path("www/archive")));
    job->setNotificationController(controller.get());
    job->archive();
    ASSERT_TRUE(waitUntil([&] { return document.callList().contains("archive complete"); }, 30000));
    EXPECT_TRUE(isSetgid(path("www/archive")));
    EXPECT_TRUE(isSetgid(path("www/archive/images")));
}

TEST_F(ExportHandlerTest, AFailedWriteFailsTheExportNamesTheFileAndLeavesNoPartialOutput)
{
    struct Case
    {
        const char *name;
        std::function<void()> arrange;
        QString destination;
        QString named;          // in the notification
        qint64 fileSizeLimit = 0; // a full disk: no file may grow past this
    };
    writeJpeg(path("src/a.jpg"), {400, 300});
    QFile regular(path("plain-file"));
    ASSERT_TRUE(regular.open(QIODevice::WriteOnly));
    regular.close();
    // A folder that was there stays untouched when the export fails.
    QDir().mkpath(path("existing"));
    QFile keep(path("existing/keep.txt"));
    ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
    keep.close();

    const Case cases[] = {
        {"destination below a regular file", [] {}, path("plain-file/out"), path("plain-file/out")},
        {"theme style sheet", [this] { setThemeProperty("failsToWriteStyleSheet", true); }, path("existing"),
         QDir::toNativeSeparators(path("existing/css/vistid_missing/testtheme.css"))},
        {"theme that throws", [this] { setThemeProperty("throwsDuringExport", true); }, path("existing"),
         "style sheet fault in the test theme"},
        // The file named is where it would have been, not in the hidden folder the export built.
        {"disk full", [] {}, path("existing"),
         QStringLiteral("“%1” could not be written: File too large")
             .arg(QDir::toNativeSeparators(path("existing/image/vistid_a_thumb.jpg"))),
         1024},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        makeGallery({VTImage::createWithFilePath(path("src/a.jpg"))});
        testCase.arrange();
        document.calls.clear();
        notifications->posts.clear();
        const QStringList before = fileListing(dir.path());
        {
            std::optional<ScopedFileSizeLimit> fullDisk;
            if (testCase.fileSizeLimit)
                fullDisk.emplace(testCase.fileSizeLimit);
            runExport(VTExportTargetWebSite, testCase.destination);
        }
        EXPECT_EQ(document.callList().last(), "failed");
        EXPECT_FALSE(document.callList().contains("complete"));
        EXPECT_EQ(notificationTitles(), QStringList{"Export Failed"});
        EXPECT_TRUE(lastNotificationText().contains(testCase.named)) << lastNotificationText().toStdString();
        // The hidden folder the export was built in is gone and means nothing to the user.
        EXPECT_FALSE(lastNotificationText().contains(".export-")) << lastNotificationText().toStdString();
        EXPECT_EQ(fileListing(dir.path()), before);
    }
}

TEST_F(ExportHandlerTest, CancellingMidwayStopsBeforeTheNextImageAndLeavesNothing)
{
    QList<std::shared_ptr<VTImage>> images;
    for (int i = 0; i < 6; ++i)
        images << VTImage::createWithFilePath(writeJpeg(path(QStringLiteral("src/%1.jpg").arg(i)), {400, 300}));
    makeGallery(images);
    // Cancelled after the first image, and after the last one (before the theme's files): only
    // the image already rendering is finished (each image is decoded once).
    const int workers = 1;
    for (const int cancelAfter : {1, 6}) {
        SCOPED_TRACE(cancelAfter);
        document.calls.clear();
        const quint64 decodesBefore = VTImageDecoder::decodeCount();
        const QStringList before = fileListing(dir.path());
        std::shared_ptr<VTExportHandler> job;
        document.onProgress = [&] {
            if (document.callList().count("progress") == cancelAfter)
                job->cancelExport();
        };
        job = VTExportHandler::create(&document, *data, QUrl::fromLocalFile(path("out")), VTExportTargetWebSite);
        job->setNotificationController(controller.get());
        job->setMaximumConcurrentRenders(workers);
        job->startExport();
        ASSERT_TRUE(waitUntil([&] { return document.ended(); }, 30000));
        spinEventLoopOnce();

        EXPECT_EQ(document.callList().last(), "failed");
        EXPECT_EQ(document.callList().count("progress"), cancelAfter);
        EXPECT_LE(VTImageDecoder::decodeCount() - decodesBefore, quint64(std::min(6, cancelAfter + workers)));
        EXPECT_TRUE(notifications->posts.isEmpty());
        EXPECT_FALSE(themeCalls(*job).contains("beginExport"));
        EXPECT_FALSE(themeCalls(*job).contains("endExport"));
        EXPECT_EQ(fileListing(dir.path()), before);
    }
}

TEST_F(ExportHandlerTest, CancellingBeforeTheStartStillEndsTheExportForTheDocument)
{
    makeGallery();
    const QStringList before = fileListing(dir.path());
    auto job = VTExportHandler::create(&document, *data, QUrl::fromLocalFile(path("out")), VTExportTargetWebSite);
    job->setNotificationController(controller.get());
    job->cancelExport();
    job->startExport();
    job->cancelExport();
    ASSERT_TRUE(waitUntil([&] { return document.ended(); }));
    spinEventLoopOnce();
    EXPECT_EQ(document.callList().count("failed"), 1);
    EXPECT_FALSE(document.callList().contains("complete"));
    EXPECT_TRUE(notifications->posts.isEmpty());
    EXPECT_EQ(fileListing(dir.path()), before);

    // Once the document has heard the end, the job lives only as long as its owner keeps it.
    std::weak_ptr<VTExportHandler> weakJob = job;
    job.reset();
    EXPECT_TRUE(waitUntil([&] { return weakJob.expired(); }));
}

} // namespace

// A PNG whose header is sound and whose compressed pixels are not: only a decode finds out.
QByteArray pngDamagedInside()
{
    QImage noise(64, 64, QImage::Format_RGB32);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            noise.setPixel(x, y, qRgb((x * 37 + y * 11) % 256, (x * y) % 256, (x ^ y) * 4 % 256));
    QByteArray png = ExportFixtures::encode(noise, "png");
    const qsizetype data = png.indexOf("IDAT") + 4;
    const qsizetype length = (quint8(png[data - 8]) << 24) | (quint8(png[data - 7]) << 16)
                             | (quint8(png[data - 6]) << 8) | quint8(png[data - 5]);
    png.replace(data + 2, length - 8, QByteArray(length - 8, '\xFF'));
    return png;
}

TEST_F(ExportHandlerTest, ImagesThatCannotBeMadeAreLeftOutOfEveryListAndNamed)
{
    QDir().mkpath(path("src"));
    auto write = [this](const QString &name, const QByteArray &bytes) {
        QFile file(path("src/" + name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path("src/" + name);
    };
    const QByteArray huge = ExportFixtures::gifClaimingSide(60000);
    QImage photo(400, 300, QImage::Format_RGB32);
    photo.fill(Qt::darkCyan);
    const QString broken = write("broken.png", pngDamagedInside());
    ASSERT_TRUE(QImageReader(broken).size().isValid());
    ASSERT_TRUE(QImageReader(broken).read().isNull()) << "the fixture must fail only when decoded";

    makeGallery({VTImage::createWithFilePath(writeJpeg(path("src/a.jpg"), {400, 300}), "A"),
                 VTImage::createWithFilePath(write("notes.jpg", "shopping list")),
                 VTImage::createWithFilePath(
                     write("cut.jpg", ExportFixtures::cutShort(ExportFixtures::encode(photo, "jpeg")))),
                 VTImage::createWithFilePath(broken),
                 VTImage::createWithFilePath(writeJpeg(path("src/b.jpg"), {400, 300}), "B"),
                 VTImage::createWithFilePath(write("huge.gif", huge))});
    auto job = runExport(VTExportTargetWebSite, path("out"));

    ASSERT_EQ(document.callList().last(), "complete");
    QStringList reasons;
    for (const VTError &image : document.leftOutImages)
        reasons << image.localizedDescription();
    // Those found by reading headers first, in gallery order; the one a decode found last.
    const QStringList expected{"notes.jpg: not an image", "cut.jpg: damaged",
                               "huge.gif: too large (60000 x 60000 pixels)", "broken.png: damaged"};
    EXPECT_EQ(reasons, expected);
    EXPECT_EQ(job->leftOutImages().size(), 4);
    EXPECT_EQ(notificationTitles(), QStringList{"Export Finished"});
    EXPECT_TRUE(lastNotificationText().startsWith("Export finished: 4 images were left out\n"
                                                  + expected.join("\n")))
        << lastNotificationText().toStdString();

    // Thumbnails and large images pair up, and each record's information names its own place.
    const auto info = job->exportInformation();
    ASSERT_EQ(info->thumbCount(), 2);
    ASSERT_EQ(info->imageCount(), 2);
    for (qsizetype i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(info->thumbAtIndex(i)->title(), i == 0 ? "A" : "B");
        EXPECT_EQ(info->imageAtIndex(i)->title(), i == 0 ? "A" : "B");
        EXPECT_EQ(info->thumbAtIndex(i)->imageInfo().value(VTImageInfoIndexKey).toLongLong(), i);
        EXPECT_EQ(info->imageAtIndex(i)->imageInfo().value(VTImageInfoIndexKey).toLongLong(), i);
    }
    EXPECT_EQ(fileListing(path("out/image")),
              (QStringList{"vistid_a.jpg", "vistid_a_thumb.jpg", "vistid_b.jpg", "vistid_b_thumb.jpg"}));
    // The theme was asked again once the decode had found the damaged PNG.
    EXPECT_EQ(themeCalls(*job).count("thumbIndexesRequired"), 2);
    // The user's gallery keeps every image.
    EXPECT_EQ(data->imageCollection()->imageCount(), 6u);
}

// Memory that runs out for one photo's pixels leaves that photo out with the reason, as a file
// that cannot be read is: nothing recorded for files never written, no white picture passed off
// as the photo.
TEST_F(ExportHandlerTest, AnImageForWhichMemoryRunsOutIsLeftOutWithThatReason)
{
    // Only the portrait photo's pictures are portrait, from its decode to its resized copies.
    auto portraitOnly = [](VTPixelMemory::Step step) {
        return [step](VTPixelMemory::Step made, const QImage &image) {
            return made == step && image.height() > image.width();
        };
    };
    const std::pair<const char *, VTPixelMemory::Step> steps[] = {
        {"converting the decode", VTPixelMemory::Step::Conversion},
        {"resizing", VTPixelMemory::Step::Resize},
    };
    makeGallery({VTImage::createWithFilePath(writeJpeg(path("src/a.jpg"), {400, 300}), "A"),
                 VTImage::createWithFilePath(writeJpeg(path("src/tall.jpg"), {1500, 2000}), "Tall"),
                 VTImage::createWithFilePath(writeJpeg(path("src/b.jpg"), {400, 300}), "B")});
    for (const auto &[name, step] : steps) {
        SCOPED_TRACE(name);
        document.calls.clear();
        const QString out = path(QString::fromLatin1(name).replace(' ', '-'));
        std::shared_ptr<VTExportHandler> job;
        {
            const VTPixelMemory::ScopedFailure outOfMemory(portraitOnly(step));
            job = runExport(VTExportTargetWebSite, out);
        }
        ASSERT_EQ(document.callList().last(), "complete") << lastNotificationText().toStdString();
        QStringList reasons;
        for (const VTError &image : job->leftOutImages())
            reasons << image.localizedDescription();
        EXPECT_EQ(reasons, QStringList{"tall.jpg: not enough memory"});
        EXPECT_TRUE(lastNotificationText().contains("tall.jpg: not enough memory")) << lastNotificationText().toStdString();
        const auto info = job->exportInformation();
        ASSERT_EQ(info->imageCount(), 2);
        EXPECT_EQ(info->imageAtIndex(1)->title(), "B");
        EXPECT_EQ(fileListing(out + "/image"),
                  (QStringList{"vistid_a.jpg", "vistid_a_thumb.jpg", "vistid_b.jpg", "vistid_b_thumb.jpg"}));
    }
}

// Files made to break a reader, beside one sound photo, exported with every image rendered and
// with the originals copied and their location removed (exiv2 then rewrites their metadata):
// each ends as its own image left out with its reason, or made from its pixels where only its
// metadata is nonsense. No hang, no crash, and nothing decoded at the size a header claims.
TEST_F(ExportHandlerTest, HostileFilesAreEachLeftOutWithTheirReason)
{
    using namespace ExportFixtures;
    QImage photo(64, 48, QImage::Format_RGB32);
    photo.fill(Qt::darkCyan);
    const QByteArray jpeg = encode(photo, "jpeg"), png = encode(photo, "png");
    // The least a large JPEG can be: one colour, progressive, its codes made as short as they go.
    QImage flat(4096, 4096, QImage::Format_RGB32);
    flat.fill(Qt::darkCyan);
    QByteArray flatJpeg;
    {
        QBuffer buffer(&flatJpeg);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpeg");
        writer.setQuality(10);
        writer.setProgressiveScanWrite(true);
        writer.setOptimizedWrite(true);
        ASSERT_TRUE(writer.write(flat));
    }
    struct Case
    {
        const char *file;
        QByteArray bytes;
        const char *rendered; // the reason it is left out; null: exported
        const char *copied;
    };
    const Case cases[] = {
        {"bomb.jpg", jpegClaimingSize(jpeg, 60000, 60000), "damaged", "damaged"},
        {"bomb.png", pngClaimingSize(png, 60000, 60000), "damaged", "damaged"},
        {"cut.png", cutShort(png), "damaged", "damaged"},
        {"cut-exif.jpg", cutShort(withSegment(jpeg, exifWithLoops()), 0.3), "damaged", "damaged"},
        // Only the metadata is nonsense: the pixels are made (the readers skip what they cannot
        // follow), and a copy has its location removed all the same.
        {"loops.jpg", withSegment(jpeg, exifWithLoops()), nullptr, nullptr},
        {"absurd.jpg", withSegment(jpeg, exifWithAbsurdValues()), nullptr, nullptr},
        {"flat.jpg", flatJpeg, nullptr, nullptr},
        // Lines of pixels, thinner than a pixel of any cell: drawn a pixel thick.
        {"line.png", encode(QImage(4000, 1, QImage::Format_RGB32), "png"), nullptr, nullptr},
        {"column.png", encode(QImage(1, 4000, QImage::Format_RGB32), "png"), nullptr, nullptr},
    };
    QList<std::shared_ptr<VTImage>> images{VTImage::createWithFilePath(writeJpeg(path("src/sound.jpg"), {64, 48}))};
    for (const Case &c : cases) {
        QFile file(path("src/") + c.file);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.bytes);
        images << VTImage::createWithFilePath(file.fileName());
    }
    makeGallery(images);

    for (const bool copied : {false, true}) {
        SCOPED_TRACE(copied ? "copied" : "rendered");
        data->setImagePassthrough(copied);
        data->setRemoveGeolocation(copied);
        document.calls.clear();
        auto job = runExport(VTExportTargetWebSite, path(copied ? "copied" : "rendered"));
        ASSERT_EQ(document.callList().last(), "complete") << lastNotificationText().toStdString();

        QStringList expected{"sound"}, reasons;
        for (const Case &c : cases) {
            const char *reason = copied ? c.copied : c.rendered;
            if (reason)
                expected << QStringLiteral("%1: %2").arg(c.file, reason);
            else
                expected << QFileInfo(c.file).completeBaseName();
        }
        for (const VTError &image : job->leftOutImages())
            reasons << image.localizedDescription();
        for (qsizetype i = 0; i < job->exportInformation()->imageCount(); ++i)
            reasons << job->exportInformation()->imageAtIndex(i)->filename().section('.', 0, 0).mid(7);
        expected.sort();
        reasons.sort();
        EXPECT_EQ(reasons.join(" | ").toStdString(), expected.join(" | ").toStdString());
        EXPECT_EQ(VTDecodingBudget::shared().bytesInUse(), 0);
        EXPECT_LT(VTDecodingBudget::shared().peakBytesInUse(), VTDecodingBudget::shared().capacity());
    }
}

// A file that goes, or is replaced or cut short, after the export has looked at it and before
// its turn comes: it is left out with its reason, and every list the theme was given leaves it
// out too.
TEST_F(ExportHandlerTest, AFileThatChangesOrGoesDuringTheExportIsLeftOutWithItsReason)
{
    QImage photo(400, 300, QImage::Format_RGB32);
    photo.fill(Qt::darkCyan);
    const QStringList names{"first", "second", "gone", "text", "cut", "last"};
    QList<std::shared_ptr<VTImage>> images;
    for (const QString &name : names)
        images << VTImage::createWithFilePath(writeJpeg(path("src/" + name + ".jpg"), {400, 300}), name);
    makeGallery(images);
    VTUndoManager undo;
    document.setUndoManager(&undo);
    // Once the first image is done: one worker, so only the second has been opened yet.
    document.onProgress = [this] {
        if (document.callList().count("progress") != 1)
            return;
        QFile::remove(path("src/gone.jpg"));
        QFile text(path("src/text.jpg"));
        text.open(QIODevice::WriteOnly | QIODevice::Truncate);
        text.write("no longer a photo");
        QFile cut(path("src/cut.jpg"));
        cut.resize(cut.size() / 2);
    };
    auto job = VTExportHandler::create(&document, *data, QUrl::fromLocalFile(path("out")), VTExportTargetWebSite);
    job->setNotificationController(controller.get());
    job->setMaximumConcurrentRenders(1);
    job->startExport();
    ASSERT_TRUE(waitUntil([&] { return document.ended(); }, 30000));
    spinEventLoopOnce();
    ASSERT_EQ(document.callList().last(), "complete") << lastNotificationText().toStdString();

    QStringList reasons;
    for (const VTError &image : job->leftOutImages())
        reasons << image.localizedDescription();
    EXPECT_EQ(reasons.join(" | ").toStdString(), "gone.jpg: unreadable | text.jpg: not an image | cut.jpg: damaged");
    const auto info = job->exportInformation();
    ASSERT_EQ(info->imageCount(), 3);
    ASSERT_EQ(info->thumbCount(), 3);
    EXPECT_EQ(info->imageAtIndex(2)->title(), "last");
    EXPECT_EQ(info->thumbAtIndex(2)->title(), "last");
    EXPECT_EQ(fileListing(path("out/image")),
              (QStringList{"vistid_first.jpg", "vistid_first_thumb.jpg", "vistid_last.jpg", "vistid_last_thumb.jpg",
                           "vistid_second.jpg", "vistid_second_thumb.jpg"}));
    // The user's gallery keeps every image, and shows the one whose file went as missing, with
    // nothing to undo for it.
    EXPECT_EQ(data->imageCollection()->imageCount(), 6u);
    QStringList missing;
    for (const auto &image : data->imageCollection()->images())
        if (image->fileStatus() == VTImageFileStatusMissing)
            missing << image->title();
    EXPECT_EQ(missing, QStringList{"gone"});
    EXPECT_FALSE(undo.canUndo());
    document.setUndoManager(nullptr);
}

// Under an address-space or process limit the system refuses new threads. The export's helpers
// that cannot start are not waited for: it ends with every image, made on the threads there are.
TEST_F(ExportHandlerTest, WhenTheSystemRefusesThreadsTheExportStillEndsWithEveryImage)
{
    makeGallery();
    for (const int allowed : {0, 1}) {
        SCOPED_TRACE(allowed);
        const QString out = path(QStringLiteral("out%1").arg(allowed));
        // The export's own thread and Qt's image threads are there already, as they are in the
        // application; only the export's helpers are refused.
        ASSERT_TRUE(VTGlobalThreadPool::secure());
        VTWorkerThreads::start([] {});
        ASSERT_TRUE(VTWorkerThreads::waitForIdle(QDeadlineTimer(5000)));
        {
            const VTHelperThreads::ScopedStartFailure refused(allowed);
            document.calls.clear();
            runExport(VTExportTargetWebSite, out);
        }
        ASSERT_EQ(document.callList().last(), "complete") << lastNotificationText().toStdString();
        EXPECT_EQ(fileListing(out + "/image"),
                  (QStringList{"vistid_a.jpg", "vistid_a1.jpg", "vistid_a_thumb.jpg", "vistid_a_thumb1.jpg",
                               "vistid_b.jpg", "vistid_b_thumb.jpg"}));
    }
}

// Under a process limit reached before the export starts no thread can be had for it: it ends at
// once, failed, saying why, instead of waiting for ever for a start that never comes. A photo
// whose file became a named pipe is left out as no image, never opened in a way that waits.
TEST_F(ExportHandlerTest, AnExportEndsWithoutAThreadAndWithANamedPipeForAPhoto)
{
    makeGallery();
    {
        VTWorkerThreads::endIdleThreads();
        const VTHelperThreads::ScopedStartFailure refused(0);
        runExport(VTExportTargetWebSite, path("refused"));
    }
    EXPECT_EQ(document.callList(), QStringList{"failed"});
    EXPECT_EQ(notificationTitles(), QStringList{"Export Failed"});
    EXPECT_TRUE(lastNotificationText().contains("refused it a thread (Resource temporarily unavailable)"))
        << lastNotificationText().toStdString();
    EXPECT_FALSE(QFileInfo::exists(path("refused")));

    ASSERT_TRUE(QFile::remove(path("src/b.jpg")));
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("src/b.jpg")).constData(), 0600), 0);
    document.calls.clear();
    const auto job = runExport(VTExportTargetWebSite, path("out"));
    ASSERT_EQ(document.callList().last(), "complete") << lastNotificationText().toStdString();
    ASSERT_EQ(job->leftOutImages().size(), 1);
    EXPECT_EQ(job->leftOutImages().first().localizedDescription(), "b.jpg: not an image");
    EXPECT_EQ(fileListing(path("out/image")),
              (QStringList{"vistid_a.jpg", "vistid_a1.jpg", "vistid_a_thumb.jpg", "vistid_a_thumb1.jpg"}));
}

// A folder of the files people have, exported through Tessal: every readable image comes out
// upright and in its colours; the two files that are no image are named with their reasons.
TEST_F(ExportHandlerTest, AFolderOfEveryCommonFormatExportsThroughTessal)
{
    using namespace ExportFixtures;
    static VTPlugInManager themes(QStringList{QStringLiteral(VISTREL_PLUGINS_DIR)});
    ASSERT_TRUE(themes.themeForIdentifier(VTThemeIdentifierTessal)) << "the Tessal bundle is not built";

    const QString folder = path("photos");
    QDir().mkpath(folder);
    auto save = [&](const QString &name, const QByteArray &bytes) {
        QFile file(folder + "/" + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    // Each picture shows two colours side by side, as it is meant to be seen.
    auto halves = [](QSize size, QColor left, QColor right, QImage::Format format = QImage::Format_ARGB32) {
        QImage image(size, format);
        image.fill(right);
        QPainter painter(&image);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(0, 0, size.width() / 2, size.height(), left);
        return image;
    };
    const QColor red(200, 30, 30), blue(30, 60, 200), green(40, 170, 60), white(255, 255, 255);
    struct Expected {
        QColor left, right;
    };
    QMap<QString, Expected> expected;
    auto add = [&](const QString &name, const QByteArray &bytes, Expected colours) {
        save(name, bytes);
        expected.insert(QFileInfo(name).completeBaseName(), colours);
    };
    add("progressive.jpg", encode(halves({600, 400}, red, blue, QImage::Format_RGB32), "jpeg", 92, true), {red, blue});
    const QColor cmyk = cmykOnScreen(0.0, 0.5, 1.0, 0.2);
    add("cmyk.jpg", cmykJPEG({300, 200}, 0.0, 0.5, 1.0, 0.2), {cmyk, cmyk});
    QImage grey(300, 200, QImage::Format_Grayscale8);
    grey.fill(90);
    add("grey.jpg", encode(grey, "jpeg"), {QColor(90, 90, 90), QColor(90, 90, 90)});
    add("alpha.png", encode(halves({300, 200}, Qt::transparent, green), "png"), {white, green});
    add("deep.png", encode(halves({300, 200}, red, green, QImage::Format_RGBA64), "png"), {red, green});
    add("palette.gif", gif(40, 20, {red, blue}, [](int x, int) { return x < 20 ? 0 : 1; }), {red, blue});
    add("scan.tif", encode(halves({300, 200}, blue, red, QImage::Format_RGB32), "tiff"), {blue, red});
    add("phone.webp", encode(halves({300, 200}, green, blue, QImage::Format_RGB32), "webp", 95), {green, blue});
    add("paint.bmp", encode(halves({300, 200}, red, green, QImage::Format_RGB32), "bmp"), {red, green});
    add("panorama.jpg", encode(halves({12000, 800}, blue, green, QImage::Format_RGB32), "jpeg"), {blue, green});
    add("dot.jpg", encode(halves({1, 1}, red, red, QImage::Format_RGB32), "jpeg"), {red, red});
    // Stored sideways: orientation 6 turns it a quarter clockwise, so its bottom half shows left.
    QImage sideways(4000, 3000, QImage::Format_RGB32);
    sideways.fill(blue);
    QPainter(&sideways).fillRect(0, 1500, 4000, 1500, red);
    add("rotated.jpg", jpegWithOrientation(sideways, 6), {red, blue});
    save("cut.jpg", cutShort(encode(halves({600, 400}, red, blue, QImage::Format_RGB32), "jpeg")));
    save("notes.jpg", "a text file with an image's name");

    // The folder is collected as a drop of it would be.
    QList<std::shared_ptr<VTSecurityBookmark>> bookmarks;
    QStringList skipped;
    QLSCollectImageBookmarks(bookmarks, {QUrl::fromLocalFile(folder)}, std::nullopt, &skipped);
    EXPECT_TRUE(skipped.isEmpty()) << skipped.join(", ").toStdString();
    QList<std::shared_ptr<VTImage>> images;
    for (const auto &bookmark : bookmarks) {
        const QString file = bookmark->securityURL().toLocalFile();
        images << VTImage::createWithFilePath(file, QFileInfo(file).completeBaseName());
    }
    ASSERT_EQ(images.size(), 14);
    auto collection = VTImageCollection::create();
    collection->insertImages(images, VTIndexSet::range(0, images.size()), false);
    VTError error;
    data = VTDocumentData::create(collection, VTThemeIdentifierTessal, &error, &themes);
    ASSERT_TRUE(data) << error.localizedDescription().toStdString();
    document.setDocumentData(data);

    auto job = runExport(VTExportTargetWebSite, path("site"));
    ASSERT_EQ(document.callList().last(), "complete") << lastNotificationText().toStdString();
    QStringList reasons;
    for (const VTError &image : document.leftOutImages)
        reasons << image.localizedDescription();
    EXPECT_EQ(reasons, (QStringList{"cut.jpg: damaged", "notes.jpg: not an image"}));
    EXPECT_TRUE(lastNotificationText().startsWith("Export finished: 2 images were left out"));

    const auto info = job->exportInformation();
    ASSERT_EQ(info->imageCount(), expected.size());
    for (qsizetype i = 0; i < info->imageCount(); ++i) {
        const auto record = info->imageAtIndex(i);
        SCOPED_TRACE(record->title().toStdString());
        ASSERT_TRUE(expected.contains(record->title()));
        const QImage out(path("site/image/") + record->filename());
        ASSERT_FALSE(out.isNull());
        // Upright: wider than high exactly when the picture as seen is.
        const bool portrait = record->title() == "rotated";
        EXPECT_EQ(out.height() > out.width(), portrait) << out.width() << " x " << out.height();
        auto region = [&out](double from, double to) {
            const int x0 = int(out.width() * from), x1 = std::max(x0 + 1, int(out.width() * to));
            return meanColour(out.copy(x0, 0, x1 - x0, out.height()));
        };
        const Expected colours = expected.value(record->title());
        EXPECT_TRUE(near(region(0.05, 0.4), colours.left, 12));
        EXPECT_TRUE(near(region(0.6, 0.95), colours.right, 12));
    }
}

// The export's texts come from the string tables: the shipped table reads without a fault (one
// slip would silently turn the whole table off), and a table's text is what the user sees.
TEST(ExportTexts, ComeFromTheApplicationsStringTables)
{
    VTError error;
    const VTStringsTable shipped = VTStringsTable::fromFile(
        QStringLiteral(VISTREL_TEST_FIXTURES_DIR "/../../resources/en.lproj/Localizable.strings"), &error);
    EXPECT_TRUE(error.isNull()) << error.localizedDescription().toStdString();
    EXPECT_EQ(shipped.value("export.leftOut.damaged"), "damaged");

    QTemporaryDir bundle;
    QDir().mkpath(bundle.filePath("Resources/en.lproj"));
    QFile table(bundle.filePath("Resources/en.lproj/Localizable.strings"));
    ASSERT_TRUE(table.open(QIODevice::WriteOnly));
    table.write("\"export.leftOut.damaged\" = \"broken beyond repair\";\n");
    table.close();
    const QString previous = VTBundle::mainBundle()->bundlePath();
    VTBundle::setMainBundlePath(bundle.path());
    EXPECT_EQ(VTImageSource::damaged("/photos/a.jpg").localizedDescription(), "a.jpg: broken beyond repair");
    VTBundle::setMainBundlePath(previous);
}

TEST_F(ExportHandlerTest, EditsWhileAnExportAndAnArchiveRunChangeNeitherOutputNorTheUndoHistory)
{
    QList<std::shared_ptr<VTImage>> images;
    QStringList titles;
    for (int k = 0; k < 150; ++k) {
        titles << QStringLiteral("Title %1").arg(k);
        images << VTImage::createWithFilePath(writeJpeg(path(QStringLiteral("src/p%1.jpg").arg(k)), {64, 48}),
                                              titles.last());
    }
    makeGallery(images);
    VTUndoManager undo;
    document.setUndoManager(&undo);
    const auto titlesOf = [](const VTDocumentData &gallery) {
        QStringList list;
        for (const auto &image : gallery.imageCollection()->images())
            list << image->title();
        return list;
    };
    // What the export writes for the gallery as it is now.
    runExport(VTExportTargetWebSite, path("reference"));
    ASSERT_TRUE(document.callList().contains("complete"));
    document.calls.clear();

    auto exportJob = startExport(VTExportTargetWebSite, path("site"));
    auto archiveJob = VTSaveArchiveHandler::create(&document, *data, QUrl::fromLocalFile(path("archive")));
    archiveJob->setNotificationController(controller.get());
    archiveJob->setQuestion([](const QString &, const QList<VTError> &) { return true; });
    archiveJob->archive();
    const auto bothEnded = [&] {
        const QStringList calls = document.callList();
        return (calls.contains("complete") || calls.contains("failed"))
               && (calls.contains("archive complete") || calls.contains("archive failed"));
    };

    // The user keeps working: each kind of edit, one undo and one redo per round, each its own
    // step (the event loop turns between them).
    VTImageCollection &collection = *data->imageCollection();
    int steps = 0;
    int rounds = 0;
    const std::function<void()> edits[] = {
        [&] { collection.insertImages({VTImage::createWithFilePath(path("src/p0.jpg"), "Inserted")}, VTIndexSet::range(0, 1)); },
        [&] { collection.removeImages(VTIndexSet::range(collection.images().size() - 1, 1)); },
        [&] { collection.moveImages(VTIndexSet::range(0, 2), 5); },
        [&] { collection.images().at(3)->setTitle(QStringLiteral("Retitled %1").arg(rounds)); },
        [&] { data->themeDocument()->setProperty("columns", 10 + rounds); },
    };
    while (!bothEnded() && rounds < 2000) {
        for (const auto &edit : edits) {
            edit();
            ++steps;
            spinEventLoopOnce();
        }
        undo.undo();
        spinEventLoopOnce();
        undo.redo();
        spinEventLoopOnce();
        ++rounds;
    }
    ASSERT_TRUE(waitUntil(bothEnded, 60000));
    spinEventLoopOnce();
    RecordProperty("edit_rounds_during_jobs", rounds);
    ASSERT_TRUE(document.callList().contains("complete")) << lastNotificationText().toStdString();
    ASSERT_TRUE(document.callList().contains("archive complete")) << lastNotificationText().toStdString();

    // The export is the one the gallery gave before the edits, byte for byte.
    const QStringList files = fileListing(path("reference"));
    EXPECT_EQ(fileListing(path("site")), files);
    for (const QString &file : files) {
        if (file.endsWith(QLatin1Char('/')))
            continue;
        QFile reference(path("reference/" + file)), written(path("site/" + file));
        ASSERT_TRUE(reference.open(QIODevice::ReadOnly) && written.open(QIODevice::ReadOnly));
        EXPECT_EQ(written.readAll(), reference.readAll()) << file.toStdString();
    }
    // So is the archived document.
    VTDocument archived;
    VTError error;
    ASSERT_TRUE(VTDocumentFile(&testThemes()).readFromURL(archived, QUrl::fromLocalFile(path("archive/archive.vistrel")),
                                                          &error))
        << error.localizedDescription().toStdString();
    EXPECT_EQ(titlesOf(*archived.documentData()), titles);

    // The history holds the user's steps and nothing else: undoing them all gives the gallery back.
    int undone = 0;
    while (undo.canUndo() && undone <= steps) {
        undo.undo();
        spinEventLoopOnce();
        ++undone;
    }
    EXPECT_EQ(undone, steps);
    EXPECT_EQ(titlesOf(*data), titles);
}

