// Export to each of the three targets and Save Archive, all from the menus; the archived gallery
// opens with the same photos, every one found in the archive.

#include "JourneyTest.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

using namespace VTAppTest;

namespace {

using ExportJourney = JourneyTest;

// Takes one saved gallery through three exports and then an archive, each started from the File
// menu with its save dialog answered by a typed path. Everything lands in one "out" folder, so
// each result is looked up by its own name. The archive comes last because the check on it deletes
// the original photos, which the exports before it may still need.
TEST_F(ExportJourney, ExportEachTargetAndSaveArchiveThenOpenTheArchive)
{
    ASSERT_TRUE(startWithGallery(QStringLiteral("Trip.vistrel"),
                                 {QStringLiteral("Dune"), QStringLiteral("Lake"), QStringLiteral("Pier")}));
    QDir(folder.path()).mkdir(QStringLiteral("out"));
    const QString out = folder.filePath(QStringLiteral("out"));

    struct Target
    {
        QStringList menu;
        QString name;
    };
    const Target targets[] = {
        {{"File", "Export", "Web Site\u2026"}, "Site"},
        {{"File", "Export", "Brimlock Package\u2026"}, "Brimlock"},
        {{"File", "Export", "Kestrix Package\u2026"}, "Kestrix"},
    };
    for (const Target &target : targets) {
        SCOPED_TRACE(target.name.toStdString());
        answerNextFileDialog(
            [&](QFileDialog *dialog) { typeNameAndSave(dialog, out + QLatin1Char('/') + target.name); });
        chooseMenuItem(target.menu);
        // The flag is also down when an export never began, so the listing below is what shows
        // that something was made.
        ASSERT_TRUE(VTTest::waitUntil([&] { return !frontDocument()->isExporting(); }, 60000));
        // Matched by part of the name, since an export may add an extension to what was typed.
        // Exactly one match is required before its contents are listed.
        const QStringList made = QDir(out).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).filter(target.name);
        ASSERT_EQ(made.size(), 1) << QDir(out).entryList().join(QLatin1Char(' ')).toStdString();
        EXPECT_FALSE(VTTest::fileListing(out + QLatin1Char('/') + made.first()).isEmpty()) << "the export holds files";
    }
    EXPECT_TRUE(QFileInfo::exists(out + QStringLiteral("/Site/index.html")));

    const QString archive = out + QStringLiteral("/Archive");
    answerNextFileDialog([&](QFileDialog *dialog) { typeNameAndSave(dialog, archive); });
    chooseMenuItem({"File", "Save Archive\u2026"});
    ASSERT_TRUE(VTTest::waitUntil([&] { return !frontDocument()->isArchiving(); }, 60000));
    const QString archived = archive + QStringLiteral("/Trip.vistrel");
    ASSERT_TRUE(QFileInfo::exists(archived)) << VTTest::fileListing(archive).join(QLatin1Char(' ')).toStdString();

    // The archive stands on its own: with the photos' folder gone, it still finds every photo.
    VTDocumentController::shared().discardAllDocuments();
    // With the originals gone, a photo can no longer be found at its old place, so a path found
    // below has to come from the archive.
    ASSERT_TRUE(QDir(photos.path()).removeRecursively());
    ASSERT_TRUE(start({archived}));
    EXPECT_EQ(titles(), (QStringList{"Dune", "Lake", "Pier"}));
    for (const auto &image : frontDocument()->documentData()->imageCollection()->images()) {
        const QString found = image->fileURL().toLocalFile();
        EXPECT_TRUE(found.startsWith(archive)) << "found in the archive: " << found.toStdString();
    }
}

} // namespace
