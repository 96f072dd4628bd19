// A new gallery from nothing: import a folder of photos with a broken file among them, select
// with the keys, delete, undo and redo, copy and paste, save, and open it again.

#include "JourneyTest.h"

#include "app/commands/VTCommandTable.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>

using namespace VTAppTest;

namespace {

class GalleryJourney : public JourneyTest
{
protected:
    QStringList fileNames() const { return imageFileNames(*frontDocument()); }
    QList<qsizetype> selection() const { return contents()->selectedItemIndexes(); }
};

TEST_F(GalleryJourney, ImportSelectDeleteUndoCopyPasteSaveAndReopen)
{
    // Six photos in the formats people have, and a file that only claims to be one.
    QDir(folder.path()).mkdir(QStringLiteral("Trip"));
    const QString trip = folder.filePath(QStringLiteral("Trip"));
    const char *formats[] = {"jpg", "png", "tiff", "webp", "bmp", "jpeg"};
    for (int i = 0; i < 6; ++i)
        ASSERT_TRUE(QFile::copy(photos.photo(i, formats[i]),
                                trip + QStringLiteral("/%1-photo.%2").arg(i).arg(QLatin1String(formats[i]))));
    ASSERT_TRUE(QFile::copy(photos.brokenPhoto(QStringLiteral("broken.jpg")), trip + QStringLiteral("/broken.jpg")));

    ASSERT_TRUE(start());
    EXPECT_EQ(window->visiblePanel(), 405) << "a new document shows its thumbnails";

    // Import Images: the folder is chosen in the dialog by name, as a user types it.
    answerNextFileDialog(
        [&](QFileDialog *dialog) { typeIntoOpenDialog(dialog, folder.path(), QStringLiteral("Trip")); });
    ScriptedMessageBoxes alerts({QMessageBox::Ok});
    key(Qt::Key_I, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(VTTest::waitUntil([&] { return fileNames().size() == 6; }));
    ASSERT_TRUE(VTTest::waitUntil([&] { return !alerts.seen().isEmpty(); }));
    EXPECT_TRUE(alerts.seen().first().contains(QStringLiteral("broken.jpg"))) << alerts.seen().first().toStdString();
    EXPECT_EQ(alerts.seen().size(), 1) << "one alert for the one bad file";
    const QStringList imported = fileNames();
    EXPECT_EQ(imported.size(), 6);
    EXPECT_FALSE(imported.contains(QStringLiteral("broken.jpg")));

    // A click on the first photo, then the keys.
    // Keys only, as a new user goes on: the grid has them, the new photos are selected with the
    // last one last; Return and Escape go in and out of the large-image crop, Tab stays.
    EXPECT_EQ(frontWindow()->focusWidget(), grid()) << "the window gives the keys back to the grid";
    EXPECT_EQ(selection().size(), 6);
    EXPECT_EQ(contents()->lastSelectedItemIndex(), 5);
    key(Qt::Key_Return);
    EXPECT_TRUE(grid()->inImageCropping()) << "Return crops the large image";
    key(Qt::Key_Escape);
    EXPECT_FALSE(grid()->inImageCropping());
    key(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), grid()) << "Tab stays in the grid";
    for (int step = 0; step < 5; ++step)
        key(Qt::Key_Left);
    EXPECT_EQ(selection(), QList<qsizetype>{0});
    key(Qt::Key_Right);
    EXPECT_EQ(selection(), QList<qsizetype>{1});
    key(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(selection(), (QList<qsizetype>{1, 2}));
    key(Qt::Key_Delete);
    EXPECT_EQ(fileNames(), (QStringList{imported.at(0), imported.at(3), imported.at(4), imported.at(5)}));
    keys(QKeySequence::Undo);
    EXPECT_EQ(fileNames(), imported) << "Undo brings both back in their places";
    keys(QKeySequence::Redo);
    EXPECT_EQ(fileNames().size(), 4) << "Redo deletes them again";
    keys(QKeySequence::Undo);
    ASSERT_EQ(fileNames(), imported);

    // Copy the first photo, paste it after the last.
    click(grid(), cellCentre(0));
    EXPECT_EQ(selection(), QList<qsizetype>{0});
    keys(QKeySequence::Copy);
    for (int step = 0; step < 5; ++step)
        key(Qt::Key_Right);
    EXPECT_EQ(selection(), QList<qsizetype>{5});
    keys(QKeySequence::Paste);
    ASSERT_TRUE(VTTest::waitUntil([&] { return fileNames().size() == 7; })) << "the copy goes in once read";
    EXPECT_EQ(fileNames().last(), imported.first());
    const QStringList gallery = fileNames();

    // Save: an untitled document asks where.
    const QString saved = folder.filePath(QStringLiteral("Trip.vistrel"));
    answerNextFileDialog([&](QFileDialog *dialog) { typeNameAndSave(dialog, saved); });
    keys(QKeySequence::Save);
    ASSERT_TRUE(VTTest::waitUntil([&] { return QFile::exists(saved); }));
    EXPECT_FALSE(frontDocument()->isDocumentEdited());

    // Close it and open the file again from a new window.
    keys(QKeySequence::New);
    ASSERT_EQ(VTDocumentController::shared().documents().size(), 2u);
    VTDocumentWindow *first = VTDocumentController::shared().documents().first()->window();
    first->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(first));
    keys(QKeySequence::Close);
    ASSERT_TRUE(VTTest::waitUntil([] { return VTDocumentController::shared().documents().size() == 1; }));
    QTest::qWaitForWindowActive(frontWindow());
    answerNextFileDialog(
        [&](QFileDialog *dialog) { typeIntoOpenDialog(dialog, folder.path(), QStringLiteral("Trip.vistrel")); });
    keys(QKeySequence::Open);
    ASSERT_TRUE(VTTest::waitUntil([&] {
        for (VTAppDocument *document : VTDocumentController::shared().documents()) {
            if (document->fileURL() == QUrl::fromLocalFile(saved))
                return true;
        }
        return false;
    }));
    VTAppDocument *reopened = nullptr;
    for (VTAppDocument *document : VTDocumentController::shared().documents()) {
        if (document->fileURL() == QUrl::fromLocalFile(saved))
            reopened = document;
    }
    QStringList reopenedNames;
    for (const auto &image : reopened->documentData()->imageCollection()->images()) {
        EXPECT_FALSE(image->fileURL().isEmpty()) << "every photo is found";
        reopenedNames << QFileInfo(image->cachedFileURL().toLocalFile()).fileName();
    }
    EXPECT_EQ(reopenedNames, gallery);
}

} // namespace
