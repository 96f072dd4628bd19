// What the user meets of the photos' files themselves: photos deleted while the gallery is open,
// found gone by an export or Save Archive, named when the archive asks about them and shown as
// missing in the window; names a stick refuses; titles read from metadata older software wrote.

#include "JourneyTest.h"

#include "browser/VTGridViewItem.h"
#include "model/VTImageCache.h"
#include "themehost/ScratchDisks.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QTableWidget>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <exiv2/exiv2.hpp>
#pragma GCC diagnostic pop

using namespace VTAppTest;

namespace {

class PhotoFilesJourney : public JourneyTest
{
protected:
    // "found" or "missing" for each item, as the thumbnail grid draws it.
    QStringList shownStatuses() const
    {
        QStringList statuses;
        for (qsizetype i = 0; i < contents()->itemCount(); ++i) {
            VTGridViewItem *item = contents()->itemAtIndex(i);
            const bool missing =
                item->fileStatus() == VTImageFileStatusMissing && item->thumb() == VTImageCache::missingThumb();
            statuses << (missing ? QStringLiteral("missing") : QStringLiteral("found"));
        }
        return statuses;
    }

    void exportSite(const QString &destination)
    {
        answerNextFileDialog([&](QFileDialog *dialog) { typeNameAndSave(dialog, destination); });
        chooseMenuItem({"File", "Export", "Web Site\u2026"});
        ASSERT_TRUE(VTTest::waitUntil([&] { return !frontDocument()->isExporting(); }, 60000));
        readJobAlert();
    }

    // With no notification service (as here), what a job must tell comes as an alert on the
    // window: read and closed with its button, as a user does.
    void readJobAlert()
    {
        VTTest::spinEventLoopOnce();
        auto *alert = frontWindow()->findChild<QMessageBox *>(QStringLiteral("jobNotShownAlert"));
        if (!alert || !alert->isVisible())
            return;
        jobAlerts << alert->text() + " | " + alert->informativeText();
        click(alert->buttons().first());
    }

    // Save Archive from the menu. The question about missing photos, when `answer` says one is
    // to come, is read (its texts and the paths in its table) and answered with that button.
    void saveArchive(const QString &destination, const QString &answer = QString())
    {
        answerNextFileDialog([&](QFileDialog *dialog) { typeNameAndSave(dialog, destination); });
        if (!answer.isEmpty())
            VTTest::answerNextModalWidget(
                [questions = questions, answer](QWidget *widget) {
                    auto *box = qobject_cast<QMessageBox *>(widget);
                    if (!box)
                        return false;
                    QStringList paths;
                    if (auto *table = box->findChild<QTableWidget *>())
                        for (int row = 0; row < table->rowCount(); ++row)
                            paths << table->item(row, 0)->text();
                    *questions << box->windowTitle() + ": " + box->text() + " | " + box->informativeText() + " | "
                                     + paths.join(", ");
                    for (QAbstractButton *button : box->buttons())
                        if (button->text() == answer)
                            click(button);
                    return true;
                },
                60000);
        chooseMenuItem({"File", "Save Archive\u2026"});
        ASSERT_TRUE(VTTest::waitUntil([&] { return !frontDocument()->isArchiving(); }, 60000));
        readJobAlert();
    }

    bool canUndo() const { return frontDocument()->undoManager()->canUndo(); }

    // Shared with the answering timer, which may outlive a failed test.
    std::shared_ptr<QStringList> questions = std::make_shared<QStringList>();
    QStringList jobAlerts;
};

// A photo deleted while the gallery is open shows as missing once an export has found it gone,
// and the next Save Archive names the one deleted since; one put back shows again once a job has
// found it. Nothing of it is an edit of the gallery.
TEST_F(PhotoFilesJourney, PhotosGoneWhileOpenShowAsMissingOnceAJobFindsThemAndTheArchiveNamesThem)
{
    ASSERT_TRUE(startWithGallery(QStringLiteral("Trip.vistrel"),
                                 {QStringLiteral("Dune"), QStringLiteral("Lake"), QStringLiteral("Pier")}));
    ASSERT_TRUE(VTTest::waitUntil([&] { return shownStatuses() == QStringList{"found", "found", "found"}; }, 20000));
    const QString lake = photos.path() + "/photo-1.jpg";
    const QString pier = photos.path() + "/photo-2.jpg";
    const QString kept = folder.filePath(QStringLiteral("kept.jpg"));
    ASSERT_TRUE(QFile::copy(lake, kept));
    ASSERT_TRUE(QFile::remove(lake));

    exportSite(folder.filePath(QStringLiteral("Site")));
    EXPECT_TRUE(QFileInfo::exists(folder.filePath(QStringLiteral("Site/index.html"))));
    EXPECT_EQ(jobAlerts, QStringList{"Export Finished | Export finished: 1 image was left out\nphoto-1.jpg: missing"});
    EXPECT_EQ(shownStatuses(), (QStringList{"found", "missing", "found"}));

    // Lake comes back, Pier goes.
    ASSERT_TRUE(QFile::copy(kept, lake));
    ASSERT_TRUE(QFile::remove(pier));
    const QString archive = folder.filePath(QStringLiteral("Archive"));
    saveArchive(archive, QStringLiteral("OK"));
    const QString asked = QStringLiteral("Save Archive: One or more images are missing and will not be included in "
                                         "the archived document if you continue | photo-2.jpg: missing | ")
                          + pier;
    EXPECT_EQ(*questions, QStringList{asked});
    EXPECT_EQ(VTTest::fileListing(archive + "/images"), (QStringList{"photo-0.jpg", "photo-1.jpg"}));
    EXPECT_EQ(shownStatuses(), (QStringList{"found", "found", "missing"}));
    EXPECT_EQ(titles(), (QStringList{"Dune", "Lake", "Pier"}));
    EXPECT_FALSE(frontDocument()->isDocumentEdited());
    EXPECT_FALSE(canUndo());

    // Cancel leaves no archive, and the photo still shows as it is.
    questions->clear();
    saveArchive(folder.filePath(QStringLiteral("Cancelled")), QStringLiteral("Cancel"));
    EXPECT_EQ(*questions, QStringList{asked});
    EXPECT_FALSE(QFileInfo::exists(folder.filePath(QStringLiteral("Cancelled"))));
    EXPECT_EQ(shownStatuses(), (QStringList{"found", "found", "missing"}));
}

// A stick formatted exFAT refuses "12:30.jpg" and "Sunset|Pier.jpg" as names. The archive and the
// export land on it whole, and the archive opened from the stick finds every photo.
TEST_F(PhotoFilesJourney, SaveArchiveAndExportOntoAnExFatStickTakePhotosWithNamesItRefuses)
{
    ScratchDisks::ExFatStick stick(folder.filePath(QStringLiteral("disk")), 64);
    if (!stick.mount())
        GTEST_SKIP() << stick.whyNot().toStdString();
    QStringList paths;
    const QStringList names{"12:30.jpg", "Sunset|Pier.jpg", "12_30.JPG"};
    for (int i = 0; i < names.size(); ++i) {
        paths << photos.path() + "/" + names.at(i);
        ASSERT_TRUE(QFile::rename(photos.photo(i), paths.last()));
    }
    const QString gallery = folder.filePath(QStringLiteral("Noon.vistrel"));
    ASSERT_FALSE(makeGalleryFile(gallery, paths).isEmpty());
    ASSERT_TRUE(start({gallery}));

    const QString archive = stick.path() + "/Noon";
    saveArchive(archive);
    EXPECT_TRUE(jobAlerts.isEmpty()) << jobAlerts.join("\n").toStdString();
    EXPECT_EQ(VTTest::fileListing(archive),
              (QStringList{"Noon.vistrel", "images/", "images/12_30.jpg", "images/12_30_1.JPG",
                           "images/Sunset_Pier.jpg"}));

    exportSite(stick.path() + "/Site");
    EXPECT_TRUE(QFileInfo::exists(stick.path() + "/Site/index.html"));
    EXPECT_TRUE(jobAlerts.isEmpty()) << jobAlerts.join("\n").toStdString();
    EXPECT_EQ(QDir(stick.path() + "/Site/image").entryList(QDir::Files).size(), 6);

    // Opened from the stick with the photos' own folder gone, the archive finds each photo.
    VTDocumentController::shared().discardAllDocuments();
    ASSERT_TRUE(QDir(photos.path()).removeRecursively());
    ASSERT_TRUE(start({archive + "/Noon.vistrel"}));
    const auto images = frontDocument()->documentData()->imageCollection()->images();
    ASSERT_EQ(images.size(), 3);
    const QStringList copies{"12_30.jpg", "Sunset_Pier.jpg", "12_30_1.JPG"};
    for (int i = 0; i < images.size(); ++i)
        EXPECT_EQ(images.at(i)->fileURL().toLocalFile(), archive + "/images/" + copies.at(i));
}

// Photos named as long as ext4 allows (84 Japanese characters are 252 bytes) in a gallery saved as
// "Rome: day 1.vistrel": the archive and the export land whole on the home disk, which counts
// bytes, and on an exFAT stick, which counts characters; the archive opened from the stick with
// the photos' own folder gone finds every photo.
TEST_F(PhotoFilesJourney, PhotosWithVeryLongNamesArchiveAndExportOntoTheHomeDiskAndAnExFatStick)
{
    const QString go = QStringLiteral("\u8A9E");
    const QStringList names{go.repeated(83) + ".jpg", "more/" + go.repeated(83) + ".jpg",
                            QString(251, 'L') + ".jpg", "more/" + QString(251, 'l') + ".jpg"};
    ASSERT_TRUE(QDir(photos.path()).mkdir(QStringLiteral("more")));
    QStringList paths;
    for (int i = 0; i < names.size(); ++i) {
        paths << photos.path() + "/" + names.at(i);
        ASSERT_TRUE(QFile::rename(photos.photo(i), paths.last())) << i;
    }
    const QString gallery = folder.filePath(QStringLiteral("Rome: day 1.vistrel"));
    ASSERT_FALSE(makeGalleryFile(gallery, paths).isEmpty());
    ASSERT_TRUE(start({gallery}));

    ScratchDisks::ExFatStick stick(folder.filePath(QStringLiteral("disk")), 64);
    const bool stickMounted = stick.mount();
    if (!stickMounted)
        std::cout << "exFAT not tried: " << stick.whyNot().toStdString() << '\n';
    QStringList places{folder.filePath(QStringLiteral("home"))};
    QDir().mkpath(places.first());
    if (stickMounted)
        places << stick.path();
    for (const QString &place : places) {
        SCOPED_TRACE(place.toStdString());
        saveArchive(place + "/Rome");
        exportSite(place + "/Site");
        EXPECT_TRUE(jobAlerts.isEmpty()) << jobAlerts.join("\n").toStdString();
        EXPECT_EQ(QDir(place + "/Rome/images").entryList(QDir::Files).size(), 4);
        EXPECT_TRUE(QFileInfo::exists(place + "/Rome/Rome_ day 1.vistrel"));
        EXPECT_TRUE(QFileInfo::exists(place + "/Site/index.html"));
        EXPECT_EQ(QDir(place + "/Site/image").entryList(QDir::Files).size(), 8);
    }
    if (!stickMounted)
        return;

    VTDocumentController::shared().discardAllDocuments();
    ASSERT_TRUE(QDir(photos.path()).removeRecursively());
    const QString archive = stick.path() + "/Rome";
    ASSERT_TRUE(start({archive + "/Rome_ day 1.vistrel"}));
    const auto images = frontDocument()->documentData()->imageCollection()->images();
    ASSERT_EQ(images.size(), 4);
    // exFAT takes the names as they were; the second of each pair is numbered.
    const QStringList copies{go.repeated(83) + ".jpg", go.repeated(83) + "_1.jpg", QString(251, 'L') + ".jpg",
                             QString(249, 'l') + "_1.jpg"};
    for (int i = 0; i < images.size(); ++i)
        EXPECT_EQ(images.at(i)->fileURL().toLocalFile(), archive + "/images/" + copies.at(i));
}

// Titles from the metadata of photos whose IPTC text older software wrote in Latin-1, without
// saying so: the letters come out as written, and a photo that also has the XMP title gets that.
TEST_F(PhotoFilesJourney, TitlesFromMetadataKeepTheLettersOlderSoftwareWrote)
{
    struct Photo
    {
        std::string iptcTitle; // as bytes
        std::string xmpTitle;  // UTF-8; empty: none
    };
    const Photo written[] = {
        {"Marienk\xe4" "fer", ""},
        {"Gr\xfc\xdf" "e aus K\xf6" "ln", "Gr\xc3\xbc\xc3\x9f" "e aus K\xc3\xb6" "ln am Rhein"},
    };
    QStringList paths;
    for (int i = 0; i < 2; ++i) {
        paths << photos.photo(i);
        auto image = Exiv2::ImageFactory::open(paths.last().toStdString());
        image->readMetadata();
        image->iptcData()["Iptc.Application2.ObjectName"] = written[i].iptcTitle;
        if (!written[i].xmpTitle.empty())
            image->xmpData()["Xmp.dc.title"] = "lang=x-default " + written[i].xmpTitle;
        image->writeMetadata();
    }
    const QString gallery = folder.filePath(QStringLiteral("Bugs.vistrel"));
    ASSERT_FALSE(makeGalleryFile(gallery, paths).isEmpty());
    ASSERT_TRUE(start({gallery}));

    chooseMenuItem({"Edit", "Select All"});
    chooseMenuItem({"Image", "Texts from File", "Title from Metadata"});
    EXPECT_EQ(titles(), (QStringList{QStringLiteral("Marienk\u00e4fer"),
                                     QStringLiteral("Gr\u00fc\u00dfe aus K\u00f6ln am Rhein")}));
}

} // namespace
