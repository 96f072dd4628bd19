// A gallery saved, opened again and exported through Tessal by the real export job without ever
// being shown: the exported page takes its options from the gallery, not from a preview.

#include "TessalTestSupport.h"

#include "model/VTDocumentFile.h"
#include "model/VTImage.h"
#include "platform/VTError.h"
#include "platform/VTIndexSet.h"
#include "platform/VTUserDefaults.h"
#include "support/TestSupport.h"
#include "themehost/export/VTExportHandler.h"
#include "themehost/notifications/VTNotificationBackend.h"
#include "themehost/notifications/VTNotificationController.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <atomic>

namespace {

using namespace TessalTest;

// Builds a two-image gallery with Tessal, writes it to disk, reads it into a second document and
// runs an export job on that one, then looks for the saved options in the written files. The first
// document goes out of scope before the read, so the file is what carries the settings across. The
// job reports through the document's callbacks on its own thread, and the test waits for the
// outcome they set before it opens the output.
class SilentBackend : public VTNotificationBackend
{
public:
    bool isServerAvailable() override { return true; }
    void post(const VTNotificationRequest &) override {}
};

// Hears the end of an export, which arrives on the job's thread.
class ExportingDocument : public VTDocument
{
public:
    void exportCompleteToURL(const QUrl &, qint32) override { outcome = 1; }
    void exportFailedToURL(const QUrl &, qint32) override { outcome = 2; }
    // 0 means no callback has arrived yet, 1 a finished export and 2 a failed one. Atomic because
    // the job's thread writes it while the test's thread polls it.
    std::atomic<int> outcome{0};
};

QString text(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened reads as an empty string, so missing output shows up as a
    // failed contains check.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

TEST(TessalExportedGallery, TakesTheSavedOptionsAndTheSizeItsImagesWereWrittenAt)
{
    ASSERT_TRUE(tessalPrincipal()) << "the Tessal bundle did not load from " VISTREL_PLUGINS_DIR;
    QTemporaryDir dir;
    VTImageCollection::Images images;
    for (const char *name : {"one.jpg", "two.jpg"}) {
        QImage pixels(400, 300, QImage::Format_RGB32);
        pixels.fill(Qt::darkCyan);
        ASSERT_TRUE(pixels.save(dir.filePath(name), "JPEG"));
        images.append(VTImage::createWithFilePath(dir.filePath(name), QString::fromLatin1(name)));
    }
    const QUrl file = QUrl::fromLocalFile(dir.filePath("trip.vistrel"));
    const VTDocumentFile documentFile(&builtThemes());
    VTError error;
    {
        auto collection = VTImageCollection::create();
        collection->insertImages(images, VTIndexSet::range(0, images.size()), false);
        VTDocumentData::Settings settings;
        // The output id becomes part of the script's file name, which is why the check below opens
        // js/trip_tessal.js.
        settings.htmlOutputId = QStringLiteral("trip");
        settings.openLinksInNewWindow = true;
        VTDocument saved;
        saved.setDocumentData(VTDocumentData::create(collection, VTThemeIdentifierTessal, nullptr, settings, &error,
                                                     &builtThemes()));
        ASSERT_TRUE(saved.documentData()) << error.localizedDescription().toStdString();
        ASSERT_TRUE(documentFile.writeToURL(saved, file, VTSaveOperation::SaveAs, &error))
            << error.localizedDescription().toStdString();
    }

    ExportingDocument opened;
    ASSERT_TRUE(documentFile.readFromURL(opened, file, &error)) << error.localizedDescription().toStdString();
    // Set before the job is created, so it holds however early the export reads it. It is removed
    // after the wait because the shared defaults outlive this test.
    VTUserDefaults::standardUserDefaults().setBool(true, QStringLiteral("VTOutputForRetina"));
    VTNotificationController notifications(std::make_unique<SilentBackend>());
    const QString out = dir.filePath("site");
    auto job = VTExportHandler::create(&opened, *opened.documentData(), QUrl::fromLocalFile(out), VTExportTargetWebSite);
    job->setNotificationController(&notifications);
    job->startExport();
    ASSERT_TRUE(VTTest::waitUntil([&] { return opened.outcome != 0; }, 30000));
    VTUserDefaults::standardUserDefaults().removeObject(QStringLiteral("VTOutputForRetina"));
    // The wait above also ends on a failure, so the outcome still has to be told apart here before
    // the output is read.
    ASSERT_EQ(opened.outcome, 1);

    // Every image went out at double size, so the page halves them.
    EXPECT_TRUE(text(out + "/js/trip_tessal.js").contains(QStringLiteral("var RETINA = 1;")))
        << QDir(out + "/js").entryList().join(u' ').toStdString();
    EXPECT_TRUE(text(out + "/index.html").contains(QStringLiteral("openLinksInNewWindow:true")));
}
