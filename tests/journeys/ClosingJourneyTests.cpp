// Closing a window with unsaved changes, with each answer; quitting while an export runs.

#include "JourneyTest.h"
#include "support/JobGate.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

using namespace VTAppTest;

namespace {

// Covers two ways of leaving with work unfinished, and checks the result on disk as well as in the
// open documents. Each test builds a gallery, starts the application on it and scripts the answer
// before pressing the keys that raise the question. The close test reads the gallery file back
// after each answer; the quit test holds an export in progress so that both answers meet it still
// running.
class ClosingJourney : public JourneyTest
{
protected:
    // Returns the path only when the gallery was written and an empty string otherwise, so callers
    // assert on it before starting. A count of 3 gives the titles Photo 0, Photo 1 and Photo 2.
    QString makeGallery(const QString &name, int photoCount)
    {
        QStringList titles;
        for (int i = 0; i < photoCount; ++i)
            titles << QStringLiteral("Photo %1").arg(i);
        const QString path = folder.filePath(name);
        return makeGalleryFile(path, photos, titles).isEmpty() ? QString() : path;
    }
    // An edit a user makes: the first photo turned a quarter by its keys.
    void editByKeys()
    {
        click(grid(), cellCentre(0));
        key(Qt::Key_BracketRight, Qt::ControlModifier);
    }

};

TEST_F(ClosingJourney, CloseWithUnsavedChangesAsksAndEachAnswerDoesWhatItSays)
{
    struct Answer
    {
        const char *name;
        int button;
        bool windowStays;
        bool fileHasTheEdit;
    };
    const Answer answers[] = {
        {"Cancel", QMessageBox::Cancel, true, false},
        {"Don't Save", QMessageBox::Discard, false, false},
        {"Save", QMessageBox::Save, false, true},
    };
    for (const Answer &answer : answers) {
        SCOPED_TRACE(answer.name);
        // The button's value in the name gives each answer its own file, so a turn saved in one
        // round cannot be found in another.
        const QString path = makeGallery(QStringLiteral("Close-%1.vistrel").arg(answer.button), 3);
        ASSERT_FALSE(path.isEmpty());
        ASSERT_TRUE(start({path}));
        editByKeys();
        ASSERT_TRUE(frontDocument()->isDocumentEdited());
        // Read now, because two of the three answers close the document.
        const qint64 editedRotation =
            frontDocument()->documentData()->imageCollection()->imageAtIndex(0)->thumbRotation();

        ScriptedMessageBoxes boxes({answer.button});
        keys(QKeySequence::Close);
        ASSERT_TRUE(VTTest::waitUntil([&] { return !boxes.seen().isEmpty(); }));
        EXPECT_TRUE(boxes.seen().first().contains(QStringLiteral("Do you want to save the changes")))
            << boxes.seen().first().toStdString();
        // The expectation below judges the outcome; this only gives it time. For Cancel the
        // condition holds at once, as the document is still open; for the other answers it waits
        // up to two seconds for the list to empty.
        VTTest::waitUntil([&] { return VTDocumentController::shared().documents().isEmpty() != answer.windowStays; },
                          2000);
        EXPECT_EQ(!VTDocumentController::shared().documents().isEmpty(), answer.windowStays);
        if (answer.windowStays)
            EXPECT_TRUE(frontDocument()->isDocumentEdited()) << "Cancel keeps the changes in the window";

        std::unique_ptr<VTAppDocument> onDisk = VTAppDocument::createFromURL(QUrl::fromLocalFile(path), nullptr);
        ASSERT_TRUE(onDisk);
        const qint64 stored = onDisk->documentData()->imageCollection()->imageAtIndex(0)->thumbRotation();
        // The turn makes the edited rotation differ from the one first saved, so equal values mean
        // the edit reached the file, which only Save should bring about.
        EXPECT_EQ(stored == editedRotation, answer.fileHasTheEdit);
        VTDocumentController::shared().discardAllDocuments();
    }
}

TEST_F(ClosingJourney, QuitWhileAnExportRunsAsksWhetherToCancelItFirst)
{
    VTTest::JobGate gate; // the export runs until it is cancelled, however fast the machine
    const QString path = makeGallery(QStringLiteral("Exporting.vistrel"), 4);
    ASSERT_FALSE(path.isEmpty());
    ASSERT_TRUE(start({path}));
    const QString site = folder.filePath(QStringLiteral("Site"));
    answerNextFileDialog([&](QFileDialog *dialog) { typeNameAndSave(dialog, site); });
    key(Qt::Key_E, Qt::ControlModifier);
    ASSERT_TRUE(gate.waitUntilHeld(1));
    ASSERT_TRUE(VTTest::waitUntil([&] { return frontDocument()->isExporting(); }));

    // "No": the export goes on, and so does the application.
    {
        ScriptedMessageBoxes boxes({QMessageBox::No});
        key(Qt::Key_Q, Qt::ControlModifier);
        ASSERT_EQ(boxes.seen().size(), 1);
        EXPECT_TRUE(boxes.seen().first().startsWith(QStringLiteral("Exports or archives in progress")));
    }
    ASSERT_EQ(VTDocumentController::shared().documents().size(), 1u);
    EXPECT_TRUE(frontDocument()->isExporting()) << "No keeps the export running";

    // "Yes": the export is cancelled, nothing half-made stays, the documents close.
    {
        ScriptedMessageBoxes boxes({QMessageBox::Yes});
        key(Qt::Key_Q, Qt::ControlModifier);
        EXPECT_EQ(boxes.seen().size(), 1) << "a saved document closes without a question";
    }
    EXPECT_TRUE(VTDocumentController::shared().documents().isEmpty());
    // The filter matches any name containing "Site", and hidden entries are listed too, so a
    // partly written folder under a longer or dotted name would also show up.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).filter(
                  QStringLiteral("Site")),
              QStringList{}) << "no export folder, finished or hidden, is left";
}

} // namespace
