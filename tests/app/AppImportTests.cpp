// Importing images into an open gallery, and filling titles and descriptions from the files.

#include "AppTestSupport.h"

#include "app/commands/VTCommandTable.h"
#include "app/document/VTAppDocument.h"
#include "app/document/VTDocumentController.h"
#include "app/window/VTDocumentWindow.h"
#include "browser/VTDragOverlayView.h"
#include "browser/VTItemView.h"
#include "browser/VTItemViewContents.h"
#include "model/VTDocumentData.h"
#include "model/VTImage.h"
#include "model/VTImageCollection.h"
#include "platform/VTError.h"
#include "platform/VTUndoManager.h"
#include "platform/VTUserDefaults.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QMimeData>
#include <QCoreApplication>
#include <QFileDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>

#include <exiv2/exiv2.hpp>

#include <gtest/gtest.h>

using namespace VTAppTest;

namespace {

// Runs imports end to end against a gallery of three titled photos, through URLs, drops, pastes
// and the import dialog, and then through the commands that fill in titles and descriptions. Each
// test starts from a freshly opened document, writes its source files into a separate temporary
// tree and waits for the import before checking anything. The original photos hold indexes 0 to 2,
// so appended images are read from index 3 on. Unreadable files go to a reporter that collects
// them in the fixture; a test that wants the real alert removes the reporter first.
class AppImportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // With zero durations a panel switch has no animation to sit through. The setting is
        // static and outlives the test, so TearDown sets it again.
        VTAppDocument::setPanelAnimationDurations(0, 0);
        // One list is appended per call, so the size of reports counts how often the user would
        // have been told, not how many files were left out.
        VTAppDocument::setUnreadableFilesReporter([this](const QList<VTError> &files, QWidget *) {
            QStringList paths;
            for (const VTError &file : files)
                paths.append(file.userInfo().value(VTError::FilePathKey).toString());
            reports.append(paths);
        });
        const QUrl url = makeGalleryFile(folder.filePath(QStringLiteral("Gallery.vistrel")), photos,
                                         {QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three")});
        document = VTDocumentController::shared().openDocument(url);
        ASSERT_TRUE(document);
        contents = document->itemViewContents();
        // The tests' literal indexes rest on this count; failing here keeps a test body from
        // running against a gallery that did not load.
        ASSERT_EQ(contents->itemCount(), 3);
    }
    void TearDown() override
    {
        // The reporter captures this fixture, so it must be gone before the fixture is destroyed.
        VTAppDocument::setUnreadableFilesReporter(nullptr);
        VTAppDocument::setPanelAnimationDurations(350, 150);
        VTDocumentController::shared().discardAllDocuments();
    }

    // Writes a small valid image below the tree, creating parent folders as needed, and returns
    // its full path. A failed save is recorded as a test failure but does not stop the test.
    QString writeImage(const QString &relativePath, const char *format)
    {
        const QString path = tree.filePath(relativePath);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QImage image(32, 24, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        EXPECT_TRUE(image.save(path, format)) << relativePath.toStdString();
        return path;
    }
    // Writes the bytes unchanged whatever the extension says, which is how a test gets a .jpg that
    // cannot be decoded.
    QString writeBytes(const QString &relativePath, const QByteArray &bytes)
    {
        const QString path = tree.filePath(relativePath);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    // A folder tree with a TIFF, a text file, a damaged JPEG and two sound images.
    void makeTree()
    {
        writeImage(QStringLiteral("a.tif"), "TIFF");
        writeImage(QStringLiteral("sub/b.jpg"), "JPEG");
        // The content opens with the two bytes that start a JPEG and has no picture data after
        // them, so the file looks like a photo by name and by its beginning but fails to read.
        writeBytes(QStringLiteral("sub/broken.jpg"), QByteArray("\xff\xd8 not really a photo", 22));
        writeBytes(QStringLiteral("sub/notes.txt"), "a note");
        writeImage(QStringLiteral("sub/deeper/c.png"), "PNG");
    }
    // Names come in gallery order, so mid(3) leaves just what an import appended.
    QStringList fileNames() const { return imageFileNames(*document); }

    QTemporaryDir folder;
    // Kept apart from the gallery's folder, so importing the whole tree cannot pick up the gallery
    // file.
    QTemporaryDir tree;
    PhotoFolder photos;
    // Not deleted here; TearDown has the document controller discard it.
    VTAppDocument *document = nullptr;
    std::shared_ptr<VTItemViewContents> contents;
    QList<QStringList> reports;
};

TEST_F(AppImportTest, AFolderTreeGivesItsImagesOnlyOneReportOfTheRestAndOnePassthroughWarning)
{
    makeTree();
    document->documentData()->setImagePassthrough(true);
    QCoreApplication::processEvents();
    ASSERT_TRUE(document->documentData()->imagePassthrough());

    ScriptedMessageBoxes answers({QMessageBox::Ok});
    // Three counts the TIFF, the JPEG and the PNG; the damaged photo and the text file are not
    // included.
    ASSERT_EQ(importAndWait(*document, {QUrl::fromLocalFile(tree.path())}), 3);
    EXPECT_EQ(fileNames().mid(3), (QStringList{"a.tif", "b.jpg", "c.png"}));
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(reports.first().contains(tree.filePath(QStringLiteral("sub/broken.jpg"))));
    // The list is searched for whole paths, so this shows that a sound file next to the damaged
    // one is not reported with it.
    EXPECT_FALSE(reports.first().contains(tree.filePath(QStringLiteral("sub/b.jpg"))));
    EXPECT_EQ(answers.seen(),
              QStringList{"Warning: Some images cannot be displayed by common browsers and will not be exported"})
        << "one warning for the TIFF found inside the folder";
    EXPECT_EQ(contents->selectedContentItems(), (QList<qsizetype>{3, 4, 5})) << "the new items are selected";

    // Only browser images: no warning; without passthrough: no warning either.
    ScriptedMessageBoxes none({});
    // Passthrough is still on here, so the file type alone keeps the warning away. The TIFF below
    // is imported after passthrough is turned off, which tests the other condition by itself.
    importAndWait(*document, {QUrl::fromLocalFile(tree.filePath(QStringLiteral("sub/b.jpg")))});
    document->documentData()->setImagePassthrough(false);
    importAndWait(*document, {QUrl::fromLocalFile(tree.filePath(QStringLiteral("a.tif")))});
    EXPECT_TRUE(none.seen().isEmpty());
    // Still the one report from the folder import, as both files imported since then are readable.
    EXPECT_EQ(reports.size(), 1);
}

TEST_F(AppImportTest, EveryWayFilesComeInReadsAndReportsThemAsTheImportDoes)
{
    makeTree();
    // Hides the fixture's member of the same name: in this test it is the list of URLs to bring
    // in, holding the single folder "sub".
    const QList<QUrl> folder{QUrl::fromLocalFile(tree.filePath(QStringLiteral("sub")))};
    // Plays a complete drag as Qt delivers it: enter, move, then drop. The events are sent
    // synchronously, so the mime data can live on the stack. The point is halfway across and five
    // pixels above the bottom edge.
    const auto dropOn = [&folder](QWidget *target) {
        QMimeData data;
        data.setUrls(folder);
        const QPoint at(target->width() / 2, target->height() - 5);
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &move);
        QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
    };
    // One route into the gallery: the panel that must be showing, and the action that delivers the
    // files there.
    struct Way {
        const char *name;
        qint32 panel;
        std::function<void()> bringIn;
    };
    VTDocumentWindow *window = document->window();
    const QList<Way> ways{
        {"a drop on the grid", VTDocumentPanelThumbnails,
         [&] { dropOn(document->itemViewForPanel(VTDocumentPanelThumbnails)); }},
        {"a drop on the list", VTDocumentPanelList, [&] { dropOn(document->itemViewForPanel(VTDocumentPanelList)); }},
        {"a drop over the preview", VTDocumentPanelPreview, [&] { dropOn(document->dragOverlayView()); }},
        {"a paste", VTDocumentPanelThumbnails,
         [&] {
             // The clipboard takes ownership of the mime data, so it is allocated on the heap and
             // not deleted here.
             auto *data = new QMimeData;
             data->setUrls(folder);
             QGuiApplication::clipboard()->setMimeData(data);
             // Triggering a disabled action does nothing, so the grid gets the focus and the
             // commands are validated before Paste is triggered.
             document->itemViewForPanel(VTDocumentPanelThumbnails)->setFocus();
             window->validateCommands();
             window->commandAction(VTCommandPaste)->trigger();
         }},
    };
    for (const Way &way : ways) {
        // Cleared for each route, so that the count of one below belongs to this route alone.
        reports.clear();
        document->showDocumentPanel(way.panel);
        // The target view is used only once the switch to its panel has finished.
        ASSERT_TRUE(VTTest::waitUntil([this] { return !document->panelSwitchingInProgress(); }));
        way.bringIn();
        ASSERT_TRUE(waitForImports(*document)) << way.name;
        QStringList added = fileNames().mid(3);
        // Sorted because this test is about which images arrive, not their order.
        added.sort();
        EXPECT_EQ(added, (QStringList{"b.jpg", "c.png"})) << way.name << ": only the readable images";
        ASSERT_EQ(reports.size(), 1) << way.name;
        EXPECT_TRUE(reports.first().contains(tree.filePath(QStringLiteral("sub/broken.jpg")))) << way.name;
        EXPECT_EQ(contents->selectedContentItems().size(), 2) << way.name << ": the new items are selected";
        // Besides checking the undo step, this brings the gallery back to three items, which the
        // next route's mid(3) relies on.
        document->undoManager()->undo();
        EXPECT_EQ(contents->itemCount(), 3) << way.name << ": one undo step";
    }
    // The clipboard belongs to the whole application, so the folder URL would otherwise still be
    // there for later tests.
    QGuiApplication::clipboard()->clear();
}

TEST_F(AppImportTest, WithoutAReporterTheMissingFilesAlertListsTheUnreadableFiles)
{
    // Removes the reporter installed by SetUp, so the document shows its own alert, which the
    // scripted box answers with OK.
    VTAppDocument::setUnreadableFilesReporter(nullptr);
    makeTree();
    ScriptedMessageBoxes answers({QMessageBox::Ok});
    importAndWait(*document, {QUrl::fromLocalFile(tree.filePath(QStringLiteral("sub")))});
    ASSERT_EQ(answers.seen().size(), 1);
    EXPECT_TRUE(answers.seen().first().contains(QStringLiteral("Some files could not be imported")));
    EXPECT_TRUE(answers.seen().first().contains(QStringLiteral("broken.jpg"))) << "named with its reason";
    EXPECT_EQ(fileNames().mid(3), (QStringList{"b.jpg", "c.png"}));
}

// The sentence over the files an import left out says what they have in common: only files that
// are no image at all are called that (a damaged photo is an image Vistrel reads), and "the others
// were imported" only when some were.
TEST_F(AppImportTest, TheAlertSaysWhatTheLeftOutFilesHaveInCommonAndWhetherOthersWentIn)
{
    VTAppDocument::setUnreadableFilesReporter(nullptr);
    writeImage(QStringLiteral("photo.jpg"), "JPEG");
    writeBytes(QStringLiteral("notes.txt"), "a note");
    writeBytes(QStringLiteral("broken.jpg"), QByteArray("\xff\xd8 not really a photo", 22));
    writeBytes(QStringLiteral("mixed/broken.jpg"), QByteArray("\xff\xd8 not really a photo", 22));
    writeBytes(QStringLiteral("mixed/notes.txt"), "a note");
    // A heading is one of the two reasons followed by one of the two outcomes. A text file chosen
    // with a photo gives "These files are not images Vistrel can read; the others were imported."
    const QString notImages = QStringLiteral("These files are not images Vistrel can read; ");
    const QString notImported = QStringLiteral("These files could not be imported, each for the reason given; ");
    const QString others = QStringLiteral("the others were imported.");
    const QString nothing = QStringLiteral("nothing was imported.");
    const struct {
        const char *situation;
        QStringList chosen;
        QString heading;
        QStringList reasons; // in any order
    } cases[] = {
        {"a text file beside a photo", {"photo.jpg", "notes.txt"}, notImages + others, {"notes.txt: not an image"}},
        {"a text file alone", {"notes.txt"}, notImages + nothing, {"notes.txt: not an image"}},
        {"a damaged photo beside a photo", {"photo.jpg", "broken.jpg"}, notImported + others, {"broken.jpg: damaged"}},
        {"a damaged photo alone", {"broken.jpg"}, notImported + nothing, {"broken.jpg: damaged"}},
        {"a folder of a damaged photo and a text file", {"mixed"}, notImported + nothing,
         {"broken.jpg: damaged", "notes.txt: not an image"}},
    };
    // Nothing is undone between cases, so photo.jpg is added again whenever it is chosen. That is
    // harmless because only the alert's text is compared.
    for (const auto &each : cases) {
        SCOPED_TRACE(each.situation);
        // The answer has to be set up before the command is triggered, since the command is what
        // opens the dialog.
        answerNextFileDialog([&](QFileDialog *dialog) { chooseAndAccept(dialog, tree.path(), each.chosen); });
        ScriptedMessageBoxes answers({QMessageBox::Ok});
        document->window()->commandAction(VTCommandImportImages)->trigger();
        ASSERT_TRUE(waitForImports(*document));
        ASSERT_TRUE(VTTest::waitUntil([&] { return !answers.seen().isEmpty(); }));
        // The first line holds the box title and heading, and each line after it names one file
        // with its reason. Only these lines are sorted, so a case with several reasons must list
        // them in sorted order, as "broken.jpg" before "notes.txt".
        QStringList lines = answers.seen().first().split(QLatin1Char('\n'));
        EXPECT_EQ(lines.takeFirst(), QStringLiteral(": Some files could not be imported | ") + each.heading);
        lines.sort();
        EXPECT_EQ(lines, each.reasons);
    }
}

TEST_F(AppImportTest, AFileThatGoesWhileTheFolderIsReadIsNamedInTheAlert)
{
    VTAppDocument::setUnreadableFilesReporter(nullptr);
    makeTree();
    // b.jpg is listed with its folder and removed just before it would be bookmarked.
    const QString gone = tree.filePath(QStringLiteral("sub/b.jpg"));
    const VTTest::ScopedVanishingFile vanishing(gone);
    answerNextFileDialog([this](QFileDialog *dialog) { chooseAndAccept(dialog, tree.path(), {"sub"}); });
    ScriptedMessageBoxes answers({QMessageBox::Ok});
    document->window()->commandAction(VTCommandImportImages)->trigger();
    ASSERT_TRUE(waitForImports(*document));

    // Confirms that the file really went during the import; otherwise the checks below would prove
    // nothing about a vanished file.
    EXPECT_FALSE(QFileInfo::exists(gone));
    EXPECT_EQ(fileNames().mid(3), QStringList{"c.png"});
    ASSERT_EQ(answers.seen().size(), 1);
    const QString alert = answers.seen().first();
    EXPECT_TRUE(alert.contains(QStringLiteral("Some files could not be imported"))) << alert.toStdString();
    EXPECT_TRUE(alert.contains(QStringLiteral("b.jpg: missing"))) << alert.toStdString();
    EXPECT_TRUE(alert.contains(QStringLiteral("broken.jpg"))) << alert.toStdString();
}

TEST_F(AppImportTest, AnItemsPropertiesTravelAsAPropertyListAndBack)
{
    std::shared_ptr<VTImage> image = document->documentData()->imageCollection()->imageAtIndex(1);
    // Gives the item a thumbnail offset and a crop of its own, so there is more than a title set
    // on it when its properties are converted.
    image->setThumbOffset(QPointF(3, 4));
    image->setLargeCrop(QSizeF(10, 20));
    const QVariantMap properties = document->propertiesForItemAtIndex(1);
    EXPECT_EQ(properties.value(QStringLiteral("VTImageInfoTitleKey")).toString(), QStringLiteral("Two"));
    image->ensureSourceSize();
    const QVariantMap propertyList = document->propertyListPropertiesForItemAtIndex(1);
    // Taking the size out of the map as it is checked leaves the remaining entries to be compared
    // with the original properties, which were read without it.
    QVariantMap roundTrip = document->propertiesFromPropertyList(propertyList);
    // The property list also carries the photo's measured size, for a paste to take.
    EXPECT_EQ(roundTrip.take(QStringLiteral("VTImageInfoSourceSizeKey")).toSizeF(), image->sourceSize());
    EXPECT_EQ(roundTrip, properties);
    EXPECT_TRUE(document->propertiesForItemAtIndex(7).isEmpty()) << "no such item";
}

// A selection to start from and the place where one new image should land. An index of -1 leaves
// the place to the selection; lastSelected of -1 means that no item was selected last.
struct InsertionCase {
    const char *situation;
    QList<qsizetype> selection;
    qsizetype lastSelected;
    qsizetype index;
    qsizetype expectedAt;
};

TEST_F(AppImportTest, NewImagesGoAfterTheItemSelectedLastOrAtTheEnd)
{
    const QString photo = writeImage(QStringLiteral("new.jpg"), "JPEG");
    // In the second case items 2 and 0 are selected with 0 last, so the image goes to 1; following
    // the highest selected item would give 3. In the final case the given index 0 wins over the
    // selected item 1.
    const QList<InsertionCase> cases{
        {"one selected", {0}, 0, -1, 1},
        {"selected last, not highest", {2, 0}, 0, -1, 1},
        {"last item selected", {2}, 2, -1, 3},
        {"nothing selected", {}, -1, -1, 3},
        {"an index given", {1}, 1, 0, 0},
    };
    for (const InsertionCase &each : cases) {
        contents->setSelectedContentItems(each.selection);
        contents->setLastSelectedItemIndex(each.lastSelected);
        importAndWait(*document, {QUrl::fromLocalFile(photo)}, each.index);
        // The expected order is rebuilt from the three original names each time, which works
        // because every round ends by undoing its import.
        QStringList expected{QFileInfo(photos.photo(0)).fileName(), QFileInfo(photos.photo(1)).fileName(),
                             QFileInfo(photos.photo(2)).fileName()};
        expected.insert(each.expectedAt, QStringLiteral("new.jpg"));
        EXPECT_EQ(fileNames(), expected) << each.situation;
        EXPECT_EQ(contents->selectedContentItems(), QList<qsizetype>{each.expectedAt}) << each.situation;
        document->undoManager()->undo();
        ASSERT_EQ(contents->itemCount(), 3) << each.situation << ": the import is one undo step";
    }
}

TEST_F(AppImportTest, TheImportDialogTakesFilesAndFoldersTogether)
{
    makeTree();
    // These checks run when the dialog opens, during the trigger below. The file mode is the one
    // for several existing files, yet the folder "sub" is chosen along with a file.
    answerNextFileDialog([this](QFileDialog *dialog) {
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Import Images"));
        EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFiles);
        chooseAndAccept(dialog, tree.path(), {"a.tif", "sub"});
    });
    document->window()->commandAction(VTCommandImportImages)->trigger();
    ASSERT_TRUE(waitForImports(*document));
    EXPECT_EQ(fileNames().mid(3), (QStringList{"a.tif", "b.jpg", "c.png"}));
    // The folder the choice was made in is remembered, not the chosen subfolder.
    EXPECT_EQ(VTUserDefaults::standardUserDefaults().stringForKey(VTImportPathKey), QDir(tree.path()).absolutePath());
    EXPECT_EQ(reports.size(), 1);
}

// Stores a title as IPTC and a caption as XMP in an existing image file; a null argument leaves
// that field untouched. Exiv2 reports failure by throwing, which fails the calling test.
void writeMetadata(const QString &path, const char *title, const char *caption)
{
    auto image = Exiv2::ImageFactory::open(path.toStdString());
    // Existing metadata is loaded first, so that writing back adds to it instead of replacing it.
    image->readMetadata();
    if (title)
        image->iptcData()["Iptc.Application2.ObjectName"] = title;
    // The description is a language alternative in XMP, and Exiv2 reads the "lang=x-default"
    // prefix as the language of the text that follows.
    if (caption)
        image->xmpData()["Xmp.dc.description"] = std::string("lang=x-default ") + caption;
    image->writeMetadata();
}

TEST_F(AppImportTest, TitlesAndDescriptionsFromTheFilesSkipFilesWithoutThemAndUndoAsOneStep)
{
    writeMetadata(photos.photo(0), "Harbour at dawn", "Boats leaving");
    // The third photo gets a caption without a title and the second gets neither, so each command
    // meets at least one file with nothing to offer.
    writeMetadata(photos.photo(2), nullptr, "Only a caption");
    // Read again, so the images see the files as they are now.
    contents->setSelectedContentItems({0, 1, 2});
    VTTest::spinEventLoopOnce(); // the menus follow after the turn
    // Establishes the starting panel, so that finding the list visible later shows the command
    // switched to it.
    EXPECT_EQ(document->visibleDocumentPanel(), VTDocumentPanelThumbnails);
    ASSERT_TRUE(document->window()->commandAction(VTCommandTitleFromMetadata)->isEnabled());

    // Reads the model anew on each call, so the same helper serves before and after a command or
    // an undo.
    const auto titles = [this] {
        QStringList list;
        for (const std::shared_ptr<VTImage> &image : document->documentData()->imageCollection()->images())
            list.append(image->title());
        return list;
    };
    const auto descriptions = [this] {
        QStringList list;
        for (const std::shared_ptr<VTImage> &image : document->documentData()->imageCollection()->images())
            list.append(image->imageDescription());
        return list;
    };
    document->window()->commandAction(VTCommandTitleFromMetadata)->trigger();
    EXPECT_EQ(titles(), (QStringList{"Harbour at dawn", "Two", "Three"})) << "files without a title keep the item's";
    EXPECT_TRUE(VTTest::waitUntil([this] { return !document->panelSwitchingInProgress(); }));
    EXPECT_EQ(document->visibleDocumentPanel(), VTDocumentPanelList) << "several items are shown in the list";

    // Calls the document directly instead of going through the menu action; the three items are
    // still the ones to act on.
    document->importItemSettings(VTCommandDescriptionFromMetadata);
    EXPECT_EQ(descriptions(), (QStringList{"Boats leaving", QString(), "Only a caption"}));
    // The steps come off in reverse: the first undo clears the descriptions, the second restores
    // the titles.
    document->undoManager()->undo();
    EXPECT_EQ(descriptions(), (QStringList{QString(), QString(), QString()}));
    document->undoManager()->undo();
    EXPECT_EQ(titles(), (QStringList{"One", "Two", "Three"})) << "one step per command";

    // From the file name; an item whose file is gone is left alone.
    QFile::remove(photos.photo(1));
    document->importItemSettings(VTCommandTitleFromFileName);
    const QStringList fromNames = titles();
    // The complete base name drops only the last suffix, so "a.b.jpg" would give "a.b".
    EXPECT_EQ(fromNames.at(0), QFileInfo(photos.photo(0)).completeBaseName());
    EXPECT_EQ(fromNames.at(1), QStringLiteral("Two"));
    EXPECT_EQ(fromNames.at(2), QFileInfo(photos.photo(2)).completeBaseName());

    // The preview has no item selection to act on.
    document->showDocumentPanel(VTDocumentPanelPreview);
    EXPECT_TRUE(VTTest::waitUntil([this] { return !document->panelSwitchingInProgress(); }));
    EXPECT_FALSE(document->window()->commandAction(VTCommandTitleFromFileName)->isEnabled());
}

} // namespace
