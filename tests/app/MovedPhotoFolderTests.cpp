// A user who moved their photo folder opens their gallery: the window shows the photos, in the
// grid and on the preview page, as if nothing had happened.
#include "AppTestSupport.h"

#include "app/document/VTAppDocument.h"
#include "app/document/VTDocumentController.h"
#include "app/window/VTDocumentWindow.h"
#include "browser/VTGridViewItem.h"
#include "browser/VTItemViewContents.h"
#include "model/VTDocumentData.h"
#include "model/VTImage.h"
#include "model/VTImageCache.h"
#include "model/VTImageCollection.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace VTAppTest;

TEST(MovedPhotoFolder, TheReopenedGalleryShowsThePhotosFromTheirNewFolder)
{
    QTemporaryDir folder;
    QString photosFolder;
    QUrl gallery;
    {
        PhotoFolder photos;
        gallery = makeGalleryFile(folder.filePath("Holiday.vistrel"), photos, {"Beach", "Harbour"});
        ASSERT_FALSE(gallery.isEmpty());
        // The user moves the whole photo folder into the gallery's folder under a new name.
        photosFolder = folder.filePath("Holiday photos");
        ASSERT_TRUE(QDir().rename(photos.path(), photosFolder));
    }

    VTAppDocument *document = VTDocumentController::shared().openDocument(gallery);
    ASSERT_TRUE(document);
    QStringList paths;
    for (const std::shared_ptr<VTImage> &image : document->documentData()->imageCollection()->images()) {
        EXPECT_EQ(image->fileStatus(), VTImageFileStatusFound);
        paths << image->filePath();
    }
    EXPECT_EQ(paths, QStringList({photosFolder + "/photo-0.jpg", photosFolder + "/photo-1.jpg"}));

    // The grid makes real thumbnails, not the missing-file picture.
    document->window()->resize(1000, 700);
    document->showDocumentPanel(VTDocumentPanelThumbnails);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(document->window()));
    const std::shared_ptr<VTItemViewContents> contents = document->itemViewContents();
    ASSERT_EQ(contents->itemCount(), 2);
    const auto thumbnailsMade = [&contents] {
        for (int i = 0; i < contents->itemCount(); ++i) {
            if (contents->itemAtIndex(i)->thumb().isNull())
                return false;
        }
        return true;
    };
    ASSERT_TRUE(VTTest::waitUntil(thumbnailsMade, 20000));
    for (int i = 0; i < contents->itemCount(); ++i) {
        EXPECT_EQ(contents->itemAtIndex(i)->fileStatus(), VTImageFileStatusFound);
        EXPECT_NE(contents->itemAtIndex(i)->thumb(), VTImageCache::missingThumb());
    }

    // The page shows both photos: a missing file would have left its picture off.
    const QString titles = QStringLiteral(
        "Array.from(document.querySelectorAll('.tessal-thumb-title')).map(e => e.textContent).join(',')");
    EXPECT_TRUE(VTTest::waitUntil([&] { return evaluateInPreview(*document, titles).toString() == "Beach,Harbour"; },
                                  20000));
    VTDocumentController::shared().discardAllDocuments();
}
