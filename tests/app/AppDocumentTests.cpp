// The application's document as a user meets it: the window with its live preview, editing,
// undo and redo reaching the page, save, reopen, revert and close.

#include "AppTestSupport.h"

#include "app/VTAppDelegate.h"
#include "app/commands/VTCommandTable.h"
#include "app/document/VTAppDocument.h"
#include "app/document/VTDocumentController.h"
#include "app/window/VTDocumentWindow.h"
#include "browser/VTGridViewItem.h"
#include "browser/VTItemViewContents.h"
#include "model/VTDocumentData.h"
#include "model/VTDocumentFile.h"
#include "model/VTImage.h"
#include "model/VTImageCollection.h"
#include "model/VTUndoableOperationTracker.h"
#include "platform/VTError.h"
#include "platform/VTKeyedArchiver.h"
#include "platform/VTNotificationCenter.h"
#include "preview/VTWebEngineView.h"
#include "support/TestSupport.h"
#include "themehost/plugins/VTPlugInManager.h"

#include <QDir>
#include <QAction>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEngineView>

#include <limits>

#include <gtest/gtest.h>

using namespace VTAppTest;

namespace {

// Drives real documents through the shared document controller and checks three places against
// each other: the model in memory, the page in the preview, and the gallery file on disk. A test
// typically opens the fixture gallery, edits an image through the model, lets the event loop turn
// so the undo step closes, and then polls the page or reads the file again. Dialog answers are set
// up before the call that opens the dialog. The controller outlives a test, so the fixture empties
// it afterwards. This script answers an empty string while the page has no title element, which
// polling treats as not there yet.
const QString FirstTitleScript = QStringLiteral(
    "(document.querySelector('.tessal-thumb-title') || {}).textContent || ''");

// Gives a test its own folder with a two-image gallery, and gathers the controller's errors in a
// list instead of showing them. Tests that check the alerts themselves take this presenter out
// first.
class AppDocumentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        galleryURL = makeGalleryFile(folder.filePath(QStringLiteral("Holiday.vistrel")), photos,
                                     {QStringLiteral("Beach"), QStringLiteral("Harbour")});
        // A fatal failure here skips the test body, but TearDown still runs.
        ASSERT_FALSE(galleryURL.isEmpty()) << "the fixture gallery could not be written";
        // The lambda holds this fixture, so it must not stay installed once the test is over.
        VTDocumentController::shared().setErrorPresenter([this](const VTError &error, QWidget *) {
            errors.append(error);
        });
    }
    void TearDown() override
    {
        // Documents go first, while the presenter that may still be called for them is valid.
        VTDocumentController::shared().discardAllDocuments();
        // An empty presenter removes the lambda before the fixture it points to is destroyed.
        VTDocumentController::shared().setErrorPresenter({});
    }

    // Opens the fixture gallery and gives its page time to show the first title, so that later
    // edits meet a loaded page. Returns null when the gallery does not open. The first image must
    // be titled "Beach", or the wait runs to its limit.
    VTAppDocument *openGallery()
    {
        VTAppDocument *document = VTDocumentController::shared().openDocument(galleryURL);
        if (document)
            waitForPreviewText(*document, FirstTitleScript, QStringLiteral("Beach"));
        return document;
    }

    // Polls the page until the script answers `expected`; the last answer otherwise.
    QString waitForPreviewText(VTAppDocument &document, const QString &script, const QString &expected)
    {
        // Kept outside the condition so that a timeout can still report what the page really said.
        QString last;
        VTTest::waitUntil(
            [&] {
                last = evaluateInPreview(document, script).toString();
                return last == expected;
            },
            20000);
        // Callers compare this with the expected text, so a failure prints the stale title rather
        // than just a timeout.
        return last;
    }

    // Removed with everything in it when the fixture is destroyed, which is after TearDown has
    // discarded the documents.
    QTemporaryDir folder;
    PhotoFolder photos;
    QUrl galleryURL;
    // Errors presented since SetUp, oldest first. It stays empty in tests that replace the
    // presenter.
    QList<VTError> errors;
};

// Checks the starting state the other tests build on: first theme, no images, nothing edited, and
// a visible window that offers the theme choice.
TEST_F(AppDocumentTest, ANewDocumentHasTheFirstThemeTheThumbnailsPanelAndTheThemeChoice)
{
    VTAppDocument *document = VTDocumentController::shared().newDocument();
    ASSERT_TRUE(document);
    EXPECT_EQ(document->documentData()->themeId(),
              VTPlugInManager::sharedPlugInManager().themeIdentifierAtIndex(0));
    EXPECT_EQ(document->documentData()->imageCollection()->imageCount(), 0);
    EXPECT_EQ(document->visibleDocumentPanel(), VTDocumentPanelThumbnails);
    ASSERT_TRUE(document->window());
    EXPECT_TRUE(document->window()->isVisible());
    EXPECT_TRUE(document->window()->themeSelectorVisible());
    EXPECT_FALSE(document->readOnly());
    EXPECT_FALSE(document->isDocumentEdited());
    // The answer depends on which panel is visible, not only on the widget: the preview widget
    // gives false here and true once its panel is shown.
    EXPECT_TRUE(document->isVisibleDocumentPanelAncestorOfView(document->window()->panel(VTDocumentPanelThumbnails)));
    EXPECT_FALSE(document->isVisibleDocumentPanelAncestorOfView(document->window()->previewWidget()));
    document->showDocumentPanel(VTDocumentPanelPreview);
    EXPECT_TRUE(document->isVisibleDocumentPanelAncestorOfView(document->window()->previewWidget()));
}

// The file reader hides the theme selector of the document it reads into: the window shows the
// gallery's settings however the document came to be read.
TEST_F(AppDocumentTest, AGalleryReadIntoAnUntitledDocumentShowsItsSettings)
{
    VTError error;
    // Owned by the test, not by the controller, so the gallery can be read into it without going
    // through openDocument().
    std::unique_ptr<VTAppDocument> document = VTAppDocument::createUntitled(&error);
    ASSERT_TRUE(document) << error.localizedDescription().toStdString();
    ASSERT_TRUE(VTDocumentFile().readFromURL(*document, galleryURL, &error))
        << error.localizedDescription().toStdString();
    // The window is made only after the read, so it has to take the selector's state from the
    // document and cannot rely on hearing it change.
    document->makeWindowAndShow();
    EXPECT_FALSE(document->window()->themeSelectorVisible());
    EXPECT_FALSE(document->themeSelectorVisible());
}

// Follows one title through edit, undo, redo and save. At each stage the edited state must agree
// with the distance from the last save, not with whether anything can be undone.
TEST_F(AppDocumentTest, EditsUndoAndRedoReachThePreviewAndTheEditedState)
{
    VTAppDocument *document = openGallery();
    ASSERT_TRUE(document);
    EXPECT_FALSE(document->window()->themeSelectorVisible()) << "an opened gallery shows its settings";
    EXPECT_EQ(document->displayName(), "Holiday");
    // This pointer is used again after undo and redo, which change the title on the same image
    // object.
    const std::shared_ptr<VTImage> image = document->documentData()->imageCollection()->imageAtIndex(0);

    image->setTitle(QStringLiteral("Sunset"));
    EXPECT_TRUE(document->isDocumentEdited());
    EXPECT_TRUE(document->window()->isWindowModified());
    // The page is updated asynchronously, so it is polled, while the edited state is checked at
    // once.
    EXPECT_EQ(waitForPreviewText(*document, FirstTitleScript, "Sunset"), "Sunset");

    VTTest::spinEventLoopOnce(); // the step closes at the end of the turn
    document->undoManager()->undo();
    // Undoing the only edit brings back the state that was opened, which counts as unedited.
    EXPECT_FALSE(document->isDocumentEdited());
    EXPECT_EQ(waitForPreviewText(*document, FirstTitleScript, "Beach"), "Beach");

    document->undoManager()->redo();
    EXPECT_TRUE(document->isDocumentEdited());
    EXPECT_EQ(waitForPreviewText(*document, FirstTitleScript, "Sunset"), "Sunset");

    // Moves the unedited point to "Sunset". From here undo leads away from it and redo leads back.
    ASSERT_TRUE(document->save());
    EXPECT_FALSE(document->isDocumentEdited());
    document->undoManager()->undo();
    EXPECT_TRUE(document->isDocumentEdited()) << "undone past the save";
    document->undoManager()->redo();
    EXPECT_FALSE(document->isDocumentEdited()) << "back at the saved state";
    document->undoManager()->undo();
    // A new edit after an undo throws away the redo branch, and the saved "Sunset" with it. The
    // undo below returns to "Beach", which is not what the file holds.
    image->setTitle(QStringLiteral("Elsewhere"));
    VTTest::spinEventLoopOnce();
    document->undoManager()->undo();
    EXPECT_TRUE(document->isDocumentEdited()) << "the saved state is no longer in the history";
}

// Changes a title and a document setting, saves under a new name and compares both documents as
// archives, so that a difference in a value not checked by name shows up too.
TEST_F(AppDocumentTest, SavedGalleryReopensEqual)
{
    VTAppDocument *document = openGallery();
    ASSERT_TRUE(document);
    document->documentData()->imageCollection()->imageAtIndex(1)->setTitle(QStringLiteral("Lighthouse"));
    document->documentData()->setHtmlOutputId(QStringLiteral("holiday"));
    const QUrl copy = QUrl::fromLocalFile(folder.filePath(QStringLiteral("Copy.vistrel")));
    ASSERT_TRUE(document->saveToURL(copy, nullptr));
    // Saving to another URL moves the document there: its name follows the new file.
    EXPECT_EQ(document->fileURL(), copy);
    EXPECT_EQ(document->displayName(), "Copy");

    VTError error;
    std::unique_ptr<VTAppDocument> reopened = VTAppDocument::createFromURL(copy, &error);
    ASSERT_TRUE(reopened) << error.localizedDescription().toStdString();
    EXPECT_EQ(reopened->documentData()->htmlOutputId(), "holiday");
    EXPECT_EQ(reopened->documentData()->imageCollection()->imageAtIndex(1)->title(), "Lighthouse");
    // Both are archived for the same URL, so only their contents can make the results differ.
    EXPECT_EQ(VTDocumentFile::archiveDocument(*reopened, reopened->documentData(), copy),
              VTDocumentFile::archiveDocument(*document, document->documentData(), copy));
}

// Covers a refused revert, a confirmed one and one without a question, then checks that the
// repeated reverts left no doubled connections behind.
TEST_F(AppDocumentTest, RevertReadsTheFileAgainKeepsTheViewsListAndWiresOnce)
{
    VTAppDocument *document = openGallery();
    ASSERT_TRUE(document);
    // Held to show that a revert refills the same list object, not a new one.
    const std::shared_ptr<VTItemViewContents> contents = document->itemViewContents();
    document->documentData()->imageCollection()->imageAtIndex(0)->setTitle(QStringLiteral("Changed"));
    VTTest::spinEventLoopOnce();

    // Set up before the call because the question is answered while revertToSaved() is still
    // running.
    answerNextMessageBox(QMessageBox::Cancel);
    EXPECT_FALSE(document->revertToSaved());
    EXPECT_EQ(document->documentData()->imageCollection()->imageAtIndex(0)->title(), "Changed");

    // The confirming button is picked by its label, with NoButton in place of a standard button.
    answerNextMessageBox(QMessageBox::NoButton, QStringLiteral("Revert"));
    ASSERT_TRUE(document->revertToSaved());
    EXPECT_EQ(document->documentData()->imageCollection()->imageAtIndex(0)->title(), "Beach");
    EXPECT_FALSE(document->isDocumentEdited());
    // Steps recorded before the revert refer to content that is gone, so the history must be
    // empty.
    EXPECT_FALSE(document->undoManager()->canUndo());
    EXPECT_EQ(document->itemViewContents(), contents);
    EXPECT_EQ(contents->itemCount(), 2);
    // The second revert in a row: connections made at each revert without dropping the old ones
    // would now exist more than once.
    ASSERT_TRUE(document->revertWithoutAsking(nullptr));

    // After two reverts a theme change still rebuilds the page once, not once per revert.
    VTTest::waitUntil([] { return false; }, 500);
    // Counting starts only after the pause above, so that loads caused by the reverts have had
    // time to finish and are not counted.
    int loads = 0;
    QObject::connect(document->previewView(), &VTWebEngineView::loadFinished, document, [&] { ++loads; });
    // Posts the notification itself without changing the theme, which isolates the reaction to it.
    VTNotificationCenter::defaultCenter().post(VTThemeChangedNotification, document->themeChangeOperationTracker());
    ASSERT_TRUE(VTTest::waitUntil([&] { return loads >= 1; }, 20000));
    // The condition is never true, so this runs for its full time and keeps events flowing. A
    // second load that ends later than the first is then still counted.
    VTTest::waitUntil([] { return false; }, 1000);
    EXPECT_EQ(loads, 1);

    // And edits still reach the page, once.
    document->documentData()->imageCollection()->imageAtIndex(0)->setTitle(QStringLiteral("Again"));
    EXPECT_EQ(waitForPreviewText(*document, FirstTitleScript, "Again"), "Again");
}

// Closes the window with an unsaved title once per answer, and compares what became of the
// document with what is in the file.
TEST_F(AppDocumentTest, ClosingAnEditedDocumentAsksSaveDontSaveOrCancel)
{
    // One answer to the question and its outcome: whether the document closes, and the first title
    // the file must hold afterwards.
    struct Case {
        int button;
        const char *text;
        bool closes;
        const char *titleOnDisk;
    };
    const QList<Case> cases{
        {QMessageBox::Cancel, "", false, "Beach"},
        {QMessageBox::Discard, "", true, "Beach"},
        {QMessageBox::Save, "", true, "Edited"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.titleOnDisk);
        // Writes the gallery anew so that every round starts from "Beach", whatever the round
        // before saved.
        makeGalleryFile(galleryURL.toLocalFile(), photos, {QStringLiteral("Beach"), QStringLiteral("Harbour")});
        VTAppDocument *document = openGallery();
        ASSERT_TRUE(document);
        int closed = 0;
        QObject::connect(document, &VTAppDocument::closed, [&] { ++closed; });
        document->documentData()->imageCollection()->imageAtIndex(0)->setTitle(QStringLiteral("Edited"));
        VTTest::spinEventLoopOnce();

        answerNextMessageBox(c.button);
        document->window()->close();
        EXPECT_EQ(closed == 1, c.closes);
        // The document may be gone by now, so its pointer is only compared with the list and not
        // followed.
        EXPECT_EQ(VTDocumentController::shared().documents().contains(document), !c.closes);

        // Reads the file into a separate document, since the one in memory says "Edited" whatever
        // the answer was.
        std::unique_ptr<VTAppDocument> onDisk = VTAppDocument::createFromURL(galleryURL, nullptr);
        ASSERT_TRUE(onDisk);
        EXPECT_EQ(onDisk->documentData()->imageCollection()->imageAtIndex(0)->title(), c.titleOnDisk);
        // A cancelled close leaves the document open. Opening the same URL in the next round would
        // then return that one with its edit instead of reading the file.
        VTDocumentController::shared().discardAllDocuments();
    }
}

TEST_F(AppDocumentTest, FilesThatCannotBeReadOpenNothingAndSayWhy)
{
    const QString damaged = folder.filePath(QStringLiteral("Damaged.vistrel"));
    QFile file(damaged);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Starts with the signature of a binary property list, so the first bytes look right and the
    // failure comes from what follows.
    file.write("bplist00 not really");
    file.close();

    EXPECT_FALSE(VTDocumentController::shared().openDocument(QUrl::fromLocalFile(damaged)));
    EXPECT_FALSE(VTDocumentController::shared().openDocument(QUrl::fromLocalFile(folder.filePath("Missing.vistrel"))));
    EXPECT_TRUE(VTDocumentController::shared().documents().isEmpty());
    // One error per failed open, in the order of the calls.
    ASSERT_EQ(errors.size(), 2);
    EXPECT_FALSE(errors.first().localizedDescription().isEmpty());
}

// The process's working directory for one scope.
class ScopedWorkingDirectory
{
public:
    // The member initializer below runs before this body, so the old directory is recorded before
    // it is left.
    explicit ScopedWorkingDirectory(const QString &path) { QDir::setCurrent(path); }
    // Runs on an early return from a failed ASSERT as well, so later tests do not inherit the
    // directory.
    ~ScopedWorkingDirectory() { QDir::setCurrent(m_saved); }

private:
    // Has to be set by its initializer: read after setCurrent() it would name the new directory.
    QString m_saved = QDir::currentPath();
};

// Starts the application once for each form of argument. A good path opens the gallery alone, and
// a bad one gives a single alert and leaves an untitled document.
TEST_F(AppDocumentTest, CommandLinePathsAreTakenAgainstTheWorkingDirectoryAndAFailedOpenNamesTheFile)
{
    // Takes out the fixture's collecting presenter, so that errors appear as message boxes whose
    // text can be checked.
    VTDocumentController::shared().setErrorPresenter({});
    // Serves two cases: the path that goes through the folder and back out, and the folder passed
    // as if it were a gallery.
    QDir(folder.path()).mkdir(QStringLiteral("Photos"));
    const QString missing = QDir(folder.path()).absoluteFilePath(QStringLiteral("Missing.vistrel"));
    struct Case {
        const char *argument;
        QString alert; // empty: the gallery opens without one
    };
    const QList<Case> cases{
        {"Holiday.vistrel", {}},
        {"./Photos/../Holiday.vistrel", {}},
        {"", {}}, // its file:// URL, filled in below
        {"Missing.vistrel",
         QStringLiteral("Vistrel: The document \u201cMissing.vistrel\u201d could not be opened. | There is no file "
                        "\u201c%1\u201d.")
             .arg(missing)},
        {"Photos",
         QStringLiteral("Vistrel: The document \u201cPhotos\u201d could not be opened. | \u201cPhotos\u201d is a "
                        "folder, not a Vistrel gallery.")},
        {"https://example.com/Holiday.vistrel",
         QStringLiteral("Vistrel: The document \u201chttps://example.com/Holiday.vistrel\u201d could not be "
                        "opened. | Vistrel opens galleries from files on this computer only.")},
    };
    // Declared after the fixture's folder, so the process leaves that folder before it is deleted.
    const ScopedWorkingDirectory inFolder(folder.path());
    for (const Case &each : cases) {
        // The empty entry stands for the gallery's URL, which is known only at run time.
        const QString argument =
            *each.argument ? QString::fromUtf8(each.argument) : galleryURL.toString(QUrl::FullyEncoded);
        SCOPED_TRACE(argument.toStdString());
        QStringList alerts;
        {
            // Must exist before the launch, since the alert appears during it. The texts are
            // copied out before the block ends.
            ScriptedMessageBoxes answers({QMessageBox::Ok});
            ASSERT_TRUE(startApplication({argument}));
            alerts = answers.seen();
        }
        const QList<VTAppDocument *> documents = VTDocumentController::shared().documents();
        // One document in either outcome, which is why the branches below tell them apart by file
        // URL.
        ASSERT_EQ(documents.size(), 1);
        if (each.alert.isEmpty()) {
            EXPECT_TRUE(alerts.isEmpty()) << alerts.join(QLatin1Char('\n')).toStdString();
            // The plain name, the path with dots and the URL must all come to the same URL.
            EXPECT_EQ(documents.first()->fileURL(), galleryURL);
            EXPECT_EQ(documents.first()->documentData()->imageCollection()->imageCount(), 2);
        } else {
            EXPECT_EQ(alerts, QStringList{each.alert});
            EXPECT_TRUE(documents.first()->fileURL().isEmpty()) << "only an untitled document is open";
        }
        // The next round launches again in the same process and counts documents from none.
        VTDocumentController::shared().discardAllDocuments();
    }
}

// A file that is no gallery is called that, in a sentence a user can act on; what the reader met
// stays under the alert's details. A gallery of a newer version keeps its own message.
TEST_F(AppDocumentTest, AFileThatIsNoGalleryIsCalledThatWithTheReaderReasonAsDetail)
{
    VTDocumentController::shared().setErrorPresenter({});
    // Returns the name so that a file can be written right where its table row names it. The local
    // QFile closes on return, which puts the bytes on disk before anything opens them.
    const auto write = [&](const QString &name, const QByteArray &bytes) {
        QFile file(folder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return name;
    };
    QFile gallery(galleryURL.toLocalFile());
    ASSERT_TRUE(gallery.open(QIODevice::ReadOnly));
    const QByteArray galleryBytes = gallery.readAll();
    QFile photo(photos.photo(0));
    ASSERT_TRUE(photo.open(QIODevice::ReadOnly));
    // Holds a version one above the current one, a revision and nothing else, so the message can
    // only come from the version and not from damaged content.
    VTKeyedArchiver future;
    future.encodeInt32(VTDocumentFile::Version + 1, VTDocumentFile::VersionKey);
    future.encodeInt32(0, VTDocumentFile::RevisionKey);
    const QString notAGallery = QStringLiteral("\u201c%1\u201d is not a Vistrel gallery, or it is damaged.");
    struct Case {
        QString name;
        QString informative;
        QString detail;
    };
    // A real gallery with a 64 KB data object appended, referenced 4,096 times: 70 KB on disk,
    // 256 MB once parsed (the parser copies a shared value at every reference).
    QFile unfolding(VTTest::fixturePath(QStringLiteral("../fuzz/corpus/document/shared-data-unfolds-to-256-mb.vistrel")));
    ASSERT_TRUE(unfolding.open(QIODevice::ReadOnly));
    // The cut file keeps its opening signature but loses the trailer, which a binary property list
    // has at its end. Whatever lies at the cut is read as one, hence the complaint about integer
    // sizes.
    const QList<Case> cases{
        {write("Empty.vistrel", {}), notAGallery.arg("Empty.vistrel"), "Not a keyed archive: not a binary property list."},
        {write("Unfolding.vistrel", unfolding.readAll()), notAGallery.arg("Unfolding.vistrel"),
         "The archive is too large to read: its strings and data come to more than 128 MB, shared ones counted at "
         "each use."},
        {write("Photo.vistrel", photo.readAll()), notAGallery.arg("Photo.vistrel"),
         "Not a keyed archive: not a binary property list."},
        {write("Cut.vistrel", galleryBytes.left(galleryBytes.size() / 2)), notAGallery.arg("Cut.vistrel"),
         "Not a keyed archive: bad integer sizes in the trailer."},
        {write("Future.vistrel", future.finishEncoding()),
         "Cannot open this document because it was created with a newer version of the application.", ""},
    };
    // Started without arguments to get a window whose Open command can be triggered, along with
    // the one document counted at the end of each round.
    VTDocumentWindow *window = startApplication();
    ASSERT_TRUE(window);
    for (const Case &each : cases) {
        SCOPED_TRACE(each.name.toStdString());
        // Both texts go in with one call, so a percent sign in the message is not taken for
        // another placeholder.
        const QString alert =
            QStringLiteral("Vistrel: The document \u201c%1\u201d could not be opened. | %2").arg(each.name, each.informative);
        // From the command line, and from File > Open.
        {
            ScriptedMessageBoxes answers({QMessageBox::Ok});
            // Calls the launch handler directly with the path, in the application already running.
            VTAppDelegate::applicationDidFinishLaunching({folder.filePath(each.name)});
            EXPECT_EQ(answers.seen(), QStringList{alert});
            EXPECT_EQ(answers.details(), QStringList{each.detail});
        }
        {
            ScriptedMessageBoxes answers({QMessageBox::Ok});
            // The dialog runs inside trigger(), so the typing has to be arranged first.
            answerNextFileDialog([&](QFileDialog *dialog) { typeIntoOpenDialog(dialog, folder.path(), each.name); });
            window->commandAction(VTCommandOpen)->trigger();
            EXPECT_EQ(answers.seen(), QStringList{alert});
            EXPECT_EQ(answers.details(), QStringList{each.detail});
        }
        // Neither route may leave a half-read document behind or replace the one that was open.
        EXPECT_EQ(VTDocumentController::shared().documents().size(), 1) << "nothing opened";
    }
}

// A gallery file may hold any number in a framing (another program wrote it, or it is damaged):
// it opens at once with framings the views can draw, and the window answers. Whole quarter turns
// of any size come into one turn; other rotations, and zooms, offsets and crops that are no finite
// numbers, read as unset; finite numbers beyond any framing's are brought within range. Turning
// every photo both ways by the keys then keeps every number finite.
TEST_F(AppDocumentTest, AGalleryWithFramingsOutOfRangeOpensDrawableAndTheWindowAnswers)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    const double far = VTFraming::MaximumExtent;
    // A framing as it is written to the file, and the framing the opened document must report for
    // it.
    struct Case {
        VTFraming stored;
        VTFraming opened;
    };
    // Entries alternate between thumbnail and large framing, two to a photo. 2^60 leaves 136 over
    // whole turns, no quarter, so it reads as 0. Its negative less 44 leaves -180 and opens as
    // 180. The largest qint64 less 97 leaves -90 and opens as 270. One bad part of a pair resets
    // the pair: the offset (infinity, 4) becomes (0, 0), as does the crop (-5, 5).
    const Case cases[] = {
        {{nan, QPointF(3, 4), qint64(1) << 60, QSizeF(10, 20)}, {1.0, QPointF(3, 4), 0, QSizeF(10, 20)}},
        {{infinity, QPointF(infinity, 4), -(qint64(1) << 60) - 44, QSizeF(nan, 20)}, {1.0, QPointF(), 180, QSizeF(0, 0)}},
        {{-2, QPointF(), std::numeric_limits<qint64>::max() - 97, QSizeF(infinity, 1)}, {1.0, QPointF(), 270, QSizeF(0, 0)}},
        {{2, QPointF(nan, 0), std::numeric_limits<qint64>::min(), QSizeF(-5, 5)}, {2.0, QPointF(), 0, QSizeF(0, 0)}},
        {{1e-45, QPointF(1e300, -1e308), 0, QSizeF(1e300, 30)},
         {VTFraming::MinimumZoom, QPointF(far, -far), 0, QSizeF(far, 30)}},
        {{1e30, QPointF(-5, 7), 90, QSizeF(5, 1e-300)}, {VTFraming::MaximumZoom, QPointF(-5, 7), 90, QSizeF(0, 0)}},
    };
    // Six framings make three photos. The table must keep an even number of entries.
    constexpr int kImages = int(std::size(cases)) / 2;
    const QString path = folder.filePath(QStringLiteral("Turned.vistrel"));
    {
        // Lives only in this block, so the application opens the file with no other document
        // holding it.
        std::unique_ptr<VTAppDocument> made = VTAppDocument::createUntitled(nullptr);
        ASSERT_TRUE(made);
        VTImageCollection::Images images;
        for (int i = 0; i < kImages; ++i)
            images.append(VTImage::createWithFilePath(photos.photo(i), QStringLiteral("Framed %1").arg(i), QString(),
                                                      QString(), cases[2 * i].stored, cases[2 * i + 1].stored));
        made->documentData()->imageCollection()->insertImages(images, VTIndexSet::range(0, kImages));
        ASSERT_TRUE(made->saveToURL(QUrl::fromLocalFile(path), nullptr));
    }
    VTDocumentWindow *window = startApplication({path});
    ASSERT_TRUE(window);
    VTAppDocument *document = VTDocumentController::shared().documents().first();
    // Makes sure this is the gallery and not the untitled document a failed launch leaves.
    ASSERT_EQ(document->fileURL(), QUrl::fromLocalFile(path));
    const std::shared_ptr<VTImageCollection> images = document->documentData()->imageCollection();
    ASSERT_EQ(images->imageCount(), kImages);
    // Photo k / 2, thumbnail for even k and large for odd: k 3 is the large framing of the second
    // photo.
    for (int k = 0; k < 2 * kImages; ++k) {
        SCOPED_TRACE(k);
        const VTImage &image = *images->imageAtIndex(k / 2);
        const VTFraming &opened = cases[k].opened;
        const bool thumb = k % 2 == 0;
        EXPECT_EQ(thumb ? image.thumbZoom() : image.largeZoom(), opened.zoom);
        EXPECT_EQ(thumb ? image.thumbOffset() : image.largeOffset(), opened.offset);
        EXPECT_EQ(thumb ? image.thumbRotation() : image.largeRotation(), opened.rotation);
        EXPECT_EQ(thumb ? image.thumbCrop() : image.largeCrop(), opened.crop);
        // The browser's item carries its own rotation, which must agree with the model's.
        const VTGridViewItem &item = *document->itemViewContents()->itemAtIndex(k / 2);
        EXPECT_EQ(thumb ? item.thumbRotation() : item.largeRotation(), opened.rotation);
    }
    // Select All and the turning keys go to the window, so the panel with the photos has to be the
    // one showing.
    document->showDocumentPanel(VTDocumentPanelThumbnails);
    QTest::keySequence(window->windowHandle(), QKeySequence::SelectAll);
    EXPECT_EQ(document->itemViewContents()->selectedContentItems(), (QList<qsizetype>{0, 1, 2}));

    // Rotations are left out because they are integers and cannot be infinite or NaN.
    const auto finite = [](const VTImage &image) {
        return std::isfinite(image.thumbZoom()) && std::isfinite(image.thumbOffset().x())
            && std::isfinite(image.thumbOffset().y()) && std::isfinite(image.thumbCrop().width())
            && std::isfinite(image.thumbCrop().height()) && std::isfinite(image.largeZoom())
            && std::isfinite(image.largeOffset().x()) && std::isfinite(image.largeOffset().y())
            && std::isfinite(image.largeCrop().width()) && std::isfinite(image.largeCrop().height());
    };
    for (const QKeyCombination turn : {Qt::CTRL | Qt::Key_BracketRight, Qt::CTRL | Qt::Key_BracketLeft}) {
        // Taken again before each key, so the second turn is compared with the result of the first
        // and not with the opened value.
        QList<qint64> before;
        for (int i = 0; i < kImages; ++i)
            before << images->imageAtIndex(i)->thumbRotation();
        QTest::keyClick(window->windowHandle(), turn.key(), turn.keyboardModifiers());
        // Lets the turn's undo step close before the results are read.
        VTTest::spinEventLoopOnce();
        for (int i = 0; i < kImages; ++i) {
            EXPECT_TRUE(finite(*images->imageAtIndex(i))) << "photo " << i << " after a turn";
            EXPECT_NE(images->imageAtIndex(i)->thumbRotation(), before.at(i)) << "photo " << i << " turned";
        }
        EXPECT_TRUE(document->undoManager()->canUndo());
    }
}

// A gallery's name typed without its extension, or with another one after it, still names that
// gallery: Save As asks before replacing it, as it does for the whole name, and No leaves it as it
// was.
TEST_F(AppDocumentTest, SaveAsUnderAGallerysNameTypedWithoutItsExtensionAsksBeforeReplacingIt)
{
    VTAppDocument *document = openGallery();
    ASSERT_TRUE(document);
    VTDocumentWindow *window = document->window();
    window->show();
    // "2024" is not the gallery extension, so it stays part of the name and the target is
    // Other.2024.vistrel.
    for (const QString &typed : {QStringLiteral("Other"), QStringLiteral("Other.2024")}) {
        SCOPED_TRACE(typed.toStdString());
        // As a window manager gives the window back its activation when a dialog closes.
        window->activateWindow();
        // The shortcut below needs an active window, and the dialog of the previous round took the
        // activation away.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        const QString other = folder.filePath(typed + QStringLiteral(".vistrel"));
        // Its single title tells this file from the open gallery, whose first title is "Beach".
        ASSERT_FALSE(makeGalleryFile(other, photos, {QStringLiteral("Kept")}).isEmpty());
        ScriptedMessageBoxes boxes({QMessageBox::No});
        answerNextFileDialog([&](QFileDialog *dialog) {
            typeNameAndPressReturn(dialog, typed);
            // Refusing the replacement can leave the file dialog open. Escape ends it, or Save As
            // would not return.
            if (dialog->isVisible())
                QTest::keyClick(dialog->windowHandle(), Qt::Key_Escape);
        });
        pressKey(window, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier); // Save As
        ASSERT_TRUE(VTTest::waitUntil([&] { return !boxes.seen().isEmpty(); }));
        EXPECT_TRUE(boxes.seen().first().contains(QStringLiteral("already exists")))
            << boxes.seen().join(u'\n').toStdString();
        std::unique_ptr<VTAppDocument> onDisk = VTAppDocument::createFromURL(QUrl::fromLocalFile(other), nullptr);
        ASSERT_TRUE(onDisk);
        EXPECT_EQ(onDisk->documentData()->imageCollection()->imageAtIndex(0)->title(), QStringLiteral("Kept"));
        // An abandoned Save As must not move the document to the name that was typed.
        EXPECT_EQ(document->fileURL(), galleryURL);
    }
}

// Opening the same URL twice must give the same document, and adding more recent files than the
// list holds must push out the oldest.
TEST_F(AppDocumentTest, OpeningAnOpenFileRaisesItAndTheRecentListKeepsTenNewestFirst)
{
    VTDocumentController &controller = VTDocumentController::shared();
    // The list is shared beyond this test, so entries from earlier ones are dropped first.
    controller.clearRecentDocuments();
    VTAppDocument *document = openGallery();
    EXPECT_EQ(controller.openDocument(galleryURL), document);
    EXPECT_EQ(controller.documents().size(), 1);
    // Added from g0 to g11, so g11 is the newest and must come first. No such files exist: an
    // entry needs only a URL.
    for (int i = 0; i < 12; ++i)
        controller.noteRecentDocument(QUrl::fromLocalFile(folder.filePath(QStringLiteral("g%1.vistrel").arg(i))));
    const QStringList recent = controller.recentDocumentPaths();
    ASSERT_EQ(recent.size(), VTDocumentController::MaximumRecentDocuments);
    EXPECT_TRUE(recent.first().endsWith("g11.vistrel"));
    // Also keeps these made-up paths from staying in the list after the test.
    controller.clearRecentDocuments();
    EXPECT_TRUE(controller.recentDocumentPaths().isEmpty());
}

TEST_F(AppDocumentTest, UntitledDocumentsAreNumbered)
{
    VTDocumentController &controller = VTDocumentController::shared();
    VTAppDocument *first = controller.newDocument();
    VTAppDocument *second = controller.newDocument();
    ASSERT_TRUE(first && second);
    EXPECT_NE(first->displayName(), second->displayName());
    // The names differ but share their first word, as in a plain name followed by the same one
    // with a number.
    EXPECT_TRUE(second->displayName().startsWith(first->displayName().section(' ', 0, 0)));
}

} // namespace

namespace {

// Follows a recovery copy through its life: written beside an unsaved edit, deleted by a save,
// written again, left behind as by a crash, reopened, and deleted when the recovered document is
// discarded.
TEST_F(AppDocumentTest, RecoveryCopyKeepsEditsApartFromTheFileAndReopensAfterACrash)
{
    // Copies left by other documents would be reopened as well and spoil the count of one below.
    QDir(VTAppDocument::recoveryFolder()).removeRecursively();
    // The interval is shared by all documents, so the old value is kept and put back once the copy
    // has appeared.
    const int interval = VTAppDocument::autosaveInterval();
    VTAppDocument::setAutosaveInterval(50);
    VTAppDocument *document = openGallery();
    ASSERT_TRUE(document);
    document->documentData()->imageCollection()->imageAtIndex(0)->setTitle(QStringLiteral("Unsaved"));
    // Waits for the file and not just its path, since the path alone does not prove that anything
    // was written.
    ASSERT_TRUE(VTTest::waitUntil([&] { return !document->recoveryPath().isEmpty()
                                                   && QFile::exists(document->recoveryPath()); }));
    VTAppDocument::setAutosaveInterval(interval);
    EXPECT_TRUE(document->isDocumentEdited()) << "a recovery copy is not a save";
    {
        // The gallery itself must still hold the old title while the edit exists only in the
        // recovery copy.
        std::unique_ptr<VTAppDocument> onDisk = VTAppDocument::createFromURL(galleryURL, nullptr);
        ASSERT_TRUE(onDisk);
        EXPECT_EQ(onDisk->documentData()->imageCollection()->imageAtIndex(0)->title(), "Beach");
    }

    // Saving makes the copy pointless.
    const QString firstCopy = document->recoveryPath();
    ASSERT_TRUE(document->save());
    EXPECT_FALSE(QFile::exists(firstCopy));

    // A crash leaves the copy behind: simulated by keeping it past the document's end.
    document->documentData()->imageCollection()->imageAtIndex(1)->setTitle(QStringLiteral("Crashed"));
    ASSERT_TRUE(document->writeRecoveryCopy());
    // Writing goes on after writeRecoveryCopy() returns, and a copy taken too early could be
    // incomplete.
    ASSERT_TRUE(VTTest::waitUntil([&] { return !document->isWritingRecoveryCopy(); }));
    const QString copy = document->recoveryPath();
    const QString kept = folder.filePath("kept.vistrel");
    // Discarding deletes the document's recovery file, so a duplicate is set aside and then moved
    // back under the same name, where the reopening looks for it.
    ASSERT_TRUE(QFile::copy(copy, kept));
    VTDocumentController::shared().discardAllDocuments();
    EXPECT_FALSE(QFile::exists(copy)) << "a document that goes takes its copy with it";
    ASSERT_TRUE(QFile::rename(kept, copy));

    ASSERT_EQ(VTDocumentController::shared().reopenRecoveredDocuments(), 1);
    VTAppDocument *recovered = VTDocumentController::shared().documents().first();
    // With no URL of its own, the recovered document cannot silently overwrite the gallery it came
    // from.
    EXPECT_TRUE(recovered->fileURL().isEmpty()) << "recovered documents are saved anew";
    EXPECT_TRUE(recovered->isDocumentEdited());
    EXPECT_EQ(recovered->documentData()->imageCollection()->imageAtIndex(1)->title(), "Crashed");

    answerNextMessageBox(QMessageBox::Discard);
    recovered->window()->close();
    // Discarding is a final answer, so the copy must not return at the next start.
    EXPECT_FALSE(QFile::exists(copy));
}

} // namespace

#include "themehost/export/VTExportHandler.h"

namespace {

// Closes the window while an export is running, and checks that the document closes once, that the
// job has ended by then, and that the destination is empty.
TEST_F(AppDocumentTest, ClosingDuringAnExportCancelsItAndLeavesNothingBehind)
{
    QStringList titles;
    // Forty photos give the export enough work to be still running when the window is closed.
    for (int i = 0; i < 40; ++i)
        titles.append(QStringLiteral("Photo %1").arg(i));
    const QUrl big = makeGalleryFile(folder.filePath("Big.vistrel"), photos, titles);
    VTAppDocument *document = VTDocumentController::shared().openDocument(big);
    ASSERT_TRUE(document);
    // The export writes to a subfolder, so looking into this parent afterwards finds the site
    // folder itself and anything left next to it.
    QTemporaryDir destinationParent;
    const QUrl destination = QUrl::fromLocalFile(destinationParent.filePath("Site"));
    // Shared ownership keeps the handler usable for the checks after its document has closed.
    const std::shared_ptr<VTExportHandler> handler =
        VTExportHandler::create(document, *document->documentData(), destination, VTExportTargetWebSite);
    // Rendering one photo at a time slows the export, which makes it likelier that the close
    // arrives in the middle.
    handler->setMaximumConcurrentRenders(1);
    // Set before the start, so the document knows of the export when it is asked to close.
    document->setCurrentExportHandler(handler);
    int closed = 0;
    QObject::connect(document, &VTAppDocument::closed, [&] { ++closed; });
    handler->startExport();
    ASSERT_TRUE(VTTest::waitUntil([&] { return document->isExporting(); }));

    // Closing asks once whether to cancel the export; Yes cancels it and closes.
    answerNextMessageBox(QMessageBox::Yes);
    document->window()->close();
    EXPECT_EQ(closed, 1);
    // A deadline of zero does not wait: it is true only if the job had already ended when close()
    // returned.
    EXPECT_TRUE(handler->waitUntilFinished(QDeadlineTimer(0))) << "closing waited for the job to end";
    // Hidden entries are included so that temporary dot files count as leftovers too.
    EXPECT_TRUE(QDir(destinationParent.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                    .isEmpty());
    VTTest::waitUntil([] { return false; }, 300); // late callbacks find the document gone
}

} // namespace
