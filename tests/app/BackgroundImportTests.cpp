// An import reads its files in the background: the window answers meanwhile and shows how far it
// has got; Stop, closing the window and quitting leave the gallery as it was; what the gallery
// became meanwhile decides where the images go.

#include "AppTestSupport.h"

#include "app/commands/VTCommandTable.h"
#include "app/document/VTAppDocument.h"
#include "app/document/VTDocumentController.h"
#include "app/window/VTDocumentWindow.h"
#include "app/window/VTImportProgressView.h"
#include "app/window/VTToolbar.h"
#include "browser/VTItemViewContents.h"
#include "browser/VTListView.h"
#include "browser/VTListViewTableView.h"
#include "browser/VTItemMetadataView.h"
#include "model/VTDocumentData.h"
#include "model/VTFileUtilities.h"
#include "model/VTImage.h"
#include "model/VTImageCollection.h"
#include "platform/VTUndoManager.h"
#include "support/FileWorkGate.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <chrono>

using namespace VTAppTest;

namespace {

class BackgroundImportTest : public GridWindowTest
{
protected:
    void SetUp() override
    {
        GridWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        // Small photos in a folder of their own, as a user's camera folder.
        QDir(folder.path()).mkdir(QStringLiteral("Trip"));
        for (int i = 0; i < TripSize; ++i) {
            QImage image(32, 24, QImage::Format_RGB32);
            image.fill(QColor::fromHsv((i * 37) % 360, 160, 200));
            ASSERT_TRUE(image.save(tripPath() + QStringLiteral("/trip-%1.jpg").arg(i, 3, 10, QLatin1Char('0'))));
        }
    }
    void TearDown() override
    {
        if (gate)
            gate->open();
        if (document) {
            EXPECT_TRUE(waitForImports(*document));
        }
        gate.reset();
        GridWindowTest::TearDown();
    }

    // From now on, every import's file work waits for gate->open().
    void holdFileWork()
    {
        gate.reset();
        gate = std::make_unique<VTTest::FileWorkGate>();
    }

    QString tripPath() const { return folder.filePath(QStringLiteral("Trip")); }
    QList<QUrl> trip() const { return {QUrl::fromLocalFile(tripPath())}; }
    // The gallery three photos big, as the user left it before the import.
    void addThreePhotos()
    {
        ASSERT_EQ(importAndWait(*document, {QUrl::fromLocalFile(photos.photo(0)), QUrl::fromLocalFile(photos.photo(1)),
                                            QUrl::fromLocalFile(photos.photo(2))}),
                  3);
    }
    QStringList fileNames() const { return imageFileNames(*document); }
    void press(QKeyCombination keys) { QTest::keyClick(window->windowHandle(), keys.key(), keys.keyboardModifiers()); }
    // Import Images… by its keys, the Trip folder chosen in the dialog.
    void importTripThroughTheDialog()
    {
        answerNextFileDialog([this](QFileDialog *dialog) { chooseAndAccept(dialog, folder.path(), {"Trip"}); });
        press(Qt::ControlModifier | Qt::ShiftModifier | Qt::Key_I);
        // The dialog gone, the window is the active one again (a window manager's part).
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }
    bool waitForProgress()
    {
        return VTTest::waitUntil([this] {
            return document->importProgressView() && document->importProgressView()->isVisible();
        });
    }

    static constexpr int TripSize = 120;
    QTemporaryDir folder;
    std::unique_ptr<VTTest::FileWorkGate> gate;
};

TEST_F(BackgroundImportTest, TheWindowAnswersWhileTheFilesAreReadAndTheImportIsOneUndoStep)
{
    ASSERT_NO_FATAL_FAILURE(addThreePhotos());
    holdFileWork();

    ASSERT_NO_FATAL_FAILURE(importTripThroughTheDialog());
    ASSERT_TRUE(document->isImporting());
    ASSERT_TRUE(waitForProgress()) << "a running import shows itself in the toolbar";
    VTImportProgressView *progress = document->importProgressView();
    EXPECT_TRUE(window->toolbar()->isAncestorOf(progress));
    EXPECT_EQ(progress->label()->text(), QStringLiteral("Importing 0 of %1 photos…").arg(TripSize))
        << progress->label()->text().toStdString();
    EXPECT_TRUE(progress->stopButton()->isVisible());

    // Meanwhile the keys work: a panel switch, then typing into an item's title in the list.
    press(Qt::ControlModifier | Qt::Key_2);
    ASSERT_TRUE(waitForSwitchToEnd());
    EXPECT_EQ(document->visibleDocumentPanel(), VTDocumentPanelList);
    QLineEdit *title = document->listView()->tableView()->viewForRow(0)->titleField();
    QTest::mouseClick(title, Qt::LeftButton);
    ASSERT_TRUE(title->hasFocus());
    title->selectAll();
    for (const char key : {'D', 'u', 'n', 'e', 's'})
        QTest::keyClick(window->windowHandle(), key);
    EXPECT_EQ(title->text(), QStringLiteral("Dunes"));
    press(Qt::Key_Return);
    EXPECT_EQ(contents->itemAtIndex(0)->title(), QStringLiteral("Dunes"));
    EXPECT_EQ(contents->itemCount(), 3) << "nothing went in yet";
    EXPECT_TRUE(document->isImporting());

    gate->open();
    ASSERT_TRUE(waitForImports(*document));
    EXPECT_EQ(contents->itemCount(), 3 + TripSize);
    EXPECT_EQ(fileNames().at(1), QStringLiteral("trip-000.jpg")) << "after the item worked on meanwhile";
    EXPECT_EQ(contents->selectedContentItems().size(), TripSize) << "the new photos are selected";
    EXPECT_TRUE(VTTest::waitUntil([&] { return !progress->isVisible(); })) << "the progress goes with the import";

    // One Undo takes the whole import back; the title typed meanwhile is a step of its own.
    press(Qt::ControlModifier | Qt::Key_Z);
    EXPECT_EQ(contents->itemCount(), 3);
    EXPECT_EQ(contents->itemAtIndex(0)->title(), QStringLiteral("Dunes"));
}

TEST_F(BackgroundImportTest, StopLeavesTheGalleryAsItWas)
{
    ASSERT_NO_FATAL_FAILURE(addThreePhotos());
    holdFileWork();
    const QStringList before = fileNames();
    QSignalSpy finished(document, &VTAppDocument::importFinished);

    ASSERT_NO_FATAL_FAILURE(importTripThroughTheDialog());
    // A second import asked for meanwhile waits for the first, and stops with it.
    ASSERT_TRUE(document->importURLs({QUrl::fromLocalFile(photos.photo(3))}));
    ASSERT_TRUE(waitForProgress());
    QTest::mouseClick(document->importProgressView()->stopButton(), Qt::LeftButton);
    EXPECT_FALSE(document->isImporting());
    EXPECT_TRUE(VTTest::waitUntil([this] { return !document->importProgressView()->isVisible(); }));

    gate->open();
    ASSERT_TRUE(VTTest::waitUntil([&] { return finished.size() == 2; }));
    EXPECT_EQ(finished.at(0).first().value<qsizetype>(), 0);
    EXPECT_EQ(finished.at(1).first().value<qsizetype>(), 0);
    VTTest::spinEventLoopOnce();
    EXPECT_EQ(fileNames(), before);
    // The last step is still the first import's.
    document->undoManager()->undo();
    EXPECT_EQ(contents->itemCount(), 0);

    // The next import runs as usual.
    EXPECT_EQ(importAndWait(*document, trip()), TripSize);
}

// Closing the window or quitting while the files are read: by the window's close button, by Quit.
class LeavingDuringImportTest : public BackgroundImportTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P(LeavingDuringImportTest, InsertsNothing)
{
    const bool quitting = GetParam();
    holdFileWork();
    const std::shared_ptr<VTImageCollection> collection = document->documentData()->imageCollection();
    QPointer<VTAppDocument> open(document);
    QSignalSpy finished(document, &VTAppDocument::importFinished);
    ASSERT_TRUE(document->importURLs(trip()));
    ASSERT_TRUE(waitForProgress());

    // The files under way are let go while the window closes, which waits for them.
    gate->openAfter(std::chrono::milliseconds(200));
    if (quitting)
        press(Qt::ControlModifier | Qt::Key_Q);
    else
        window->close();
    ASSERT_TRUE(VTTest::waitUntil([&] { return !open; })) << "the document went";
    document = nullptr;
    window = nullptr;
    QTest::qWait(100);
    EXPECT_EQ(collection->imageCount(), 0);
    EXPECT_TRUE(finished.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(ByCloseButtonOrQuit, LeavingDuringImportTest, ::testing::Bool());

// What the gallery became while the files were read decides where they go.
TEST_F(BackgroundImportTest, TheImagesGoWhereTheGalleryThenSays)
{
    const QString photo = photos.photo(5);
    const QString name = QFileInfo(photo).fileName();
    const struct {
        const char *situation;
        qsizetype index;
        std::function<void(VTItemViewContents &)> meanwhile;
        qsizetype expectedAt;
    } cases[] = {
        {"after the item selected last, chosen meanwhile", -1,
         [](VTItemViewContents &items) {
             items.setSelectedContentItems({0});
             items.setLastSelectedItemIndex(0);
         },
         1},
        {"at the end when nothing is selected any more", -1, [](VTItemViewContents &items) { items.selectNone(); }, 3},
        {"an index past the items left", 3,
         [](VTItemViewContents &items) {
             items.setSelectedContentItems({1, 2});
             items.removeSelectedItems();
         },
         1},
    };
    for (const auto &each : cases) {
        SCOPED_TRACE(each.situation);
        gate.reset();
        ASSERT_NO_FATAL_FAILURE(addThreePhotos());
        holdFileWork();
        QSignalSpy finished(document, &VTAppDocument::importFinished);
        ASSERT_TRUE(document->importURLs({QUrl::fromLocalFile(photo)}, each.index));
        each.meanwhile(*contents);
        gate->open();
        ASSERT_TRUE(VTTest::waitUntil([&] { return !finished.isEmpty(); }));
        EXPECT_EQ(finished.first().first().value<qsizetype>(), 1);
        EXPECT_EQ(fileNames().indexOf(name), each.expectedAt) << fileNames().join(", ").toStdString();
        EXPECT_EQ(contents->selectedContentItems(), QList<qsizetype>{each.expectedAt});
        contents->selectAllItems();
        contents->removeSelectedItems();
    }
}

} // namespace

// A drag of a crop or a slider keeps its undo step open across many turns: an import ending
// meanwhile must not become part of it.
TEST_F(BackgroundImportTest, AnImportEndingDuringADragGoesInAfterItAsAStepOfItsOwn)
{
    ASSERT_NO_FATAL_FAILURE(addThreePhotos());
    holdFileWork();
    ASSERT_TRUE(document->importURLs({QUrl::fromLocalFile(photos.photo(5))}));
    VTUndoManager *undo = document->undoManager();
    const QString title = contents->itemAtIndex(0)->title();
    undo->beginUndoGrouping();
    contents->itemAtIndex(0)->setTitle(QStringLiteral("Dune"));
    gate->open();
    QTest::qWait(300);
    EXPECT_EQ(contents->itemCount(), 3) << "the files are read, but the drag goes on";
    contents->itemAtIndex(0)->setTitle(QStringLiteral("Dunes"));
    undo->endUndoGrouping();
    ASSERT_TRUE(waitForImports(*document));
    EXPECT_EQ(contents->itemCount(), 4);

    undo->undo();
    ASSERT_EQ(contents->itemCount(), 3);
    EXPECT_EQ(contents->itemAtIndex(0)->title(), QStringLiteral("Dunes")) << "the drag's step is its own";
    undo->undo();
    ASSERT_EQ(contents->itemCount(), 3);
    EXPECT_EQ(contents->itemAtIndex(0)->title(), title);
}
