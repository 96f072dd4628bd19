// An import reads its files in the background: the window answers meanwhile and shows how far it
// has got; Stop, closing the window and quitting leave the gallery as it was; what the gallery
// became meanwhile decides where the images go; pastes and drops asked for meanwhile follow it in
// order, and a gesture under way is never cut by it.

#include "AppTestSupport.h"

#include "app/commands/VTCommandTable.h"
#include "app/document/VTAppDocument.h"
#include "app/document/VTDocumentController.h"
#include "app/panels/VTSettingsContainerView.h"
#include "app/panels/VTSettingsHeaderView.h"
#include "app/panels/VTSettingsPropertyView.h"
#include "app/panels/VTSettingsSection.h"
#include "app/panels/VTSettingsView.h"
#include "app/panels/VTSettingsViewDocumentView.h"
#include "app/window/VTDocumentWindow.h"
#include "app/window/VTImportProgressView.h"
#include "app/window/VTPreviewEnvironment.h"
#include "app/window/VTToolbar.h"
#include "browser/VTGridViewLayoutItem.h"
#include "browser/VTItemMetadataView.h"
#include "browser/VTItemViewContents.h"
#include "browser/VTListView.h"
#include "browser/VTListViewTableView.h"
#include "browser/VTThumbnailViewGridView.h"
#include "model/VTDocumentData.h"
#include "preview/VTPreviewSchemeHandler.h"
#include "model/VTFileUtilities.h"
#include "model/VTImage.h"
#include "model/VTImageCollection.h"
#include "platform/VTHelperThreads.h"
#include "platform/VTUndoManager.h"
#include "platform/VTWorkerThreads.h"
#include "support/FileWorkGate.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <chrono>

#include <sys/stat.h>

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
        chooseTripInTheImportDialog();
        ASSERT_NO_FATAL_FAILURE(activateWindowAgain());
    }
    void chooseTripInTheImportDialog()
    {
        answerNextFileDialog([this](QFileDialog *dialog) { chooseAndAccept(dialog, folder.path(), {"Trip"}); });
        press(Qt::ControlModifier | Qt::ShiftModifier | Qt::Key_I);
    }
    // The dialog gone, the window is the active one again (a window manager's part).
    void activateWindowAgain()
    {
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }
    QPoint cellCentre(qsizetype index) const
    {
        return grid->layoutItems().at(index)->externalLayoutRect().center().toPoint();
    }
    void clickItem(qsizetype index)
    {
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, grid->mapTo(window, cellCentre(index)));
    }
    // A click on a selected item keeps the selection (it may be dragged): a click into the empty
    // part of the grid first.
    void selectOnly(qsizetype index)
    {
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {},
                          grid->mapTo(window, QPoint(10, grid->height() - 10)));
        clickItem(index);
        ASSERT_EQ(contents->selectedContentItems(), QList<qsizetype>{index});
    }
    // Where a drag over the grid opens the gap before the item: near the left edge of its cell,
    // since a gap opened in a short row that is centred moves the row's cells by half a cell.
    QPoint gapBefore(qsizetype index) const
    {
        const QRectF cell = grid->layoutItems().at(index)->externalLayoutRect();
        return grid->mapTo(window, QPointF(cell.left() + cell.width() / 8, cell.center().y()).toPoint());
    }
    // A file copied in a file manager, then Paste by its keys.
    void pasteFile(const QString &path)
    {
        auto *data = new QMimeData;
        data->setUrls({QUrl::fromLocalFile(path)});
        QGuiApplication::clipboard()->setMimeData(data);
        press(Qt::ControlModifier | Qt::Key_V);
    }
    // A file dragged from a file manager and dropped at `at` in the window. Offscreen Qt has no
    // drag and drop of its own, so the events go where Qt sends them: to the widget under the
    // pointer that takes drops, entered anew when that changes (the drag overlay rises over the
    // list at the first enter).
    void dropFile(QPoint at, const QString &path)
    {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        QPointer<QWidget> target;
        const auto moveTo = [&] {
            QWidget *under = window->childAt(at);
            while (under && !under->acceptDrops())
                under = under->parentWidget();
            ASSERT_TRUE(under);
            if (under != target) {
                if (target) {
                    QDragLeaveEvent leave;
                    QApplication::sendEvent(target, &leave);
                }
                target = under;
                QDragEnterEvent enter(target->mapFrom(window, at), Qt::CopyAction, &data, Qt::LeftButton, {});
                QApplication::sendEvent(target, &enter);
            }
            QDragMoveEvent move(target->mapFrom(window, at), Qt::CopyAction, &data, Qt::LeftButton, {});
            QApplication::sendEvent(target, &move);
        };
        ASSERT_NO_FATAL_FAILURE(moveTo());
        ASSERT_NO_FATAL_FAILURE(moveTo());
        QDropEvent drop(QPointF(target->mapFrom(window, at)), Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(target, &drop);
    }
    QString photoName(int index) { return QFileInfo(photos.photo(index)).fileName(); }
    VTImage::Framing thumbFramingOf(const QString &name) const
    {
        const qsizetype index = fileNames().indexOf(name);
        return index < 0 ? VTImage::Framing()
                         : document->documentData()->imageCollection()->imageAtIndex(index)->thumbFraming();
    }
    void removeEveryItem()
    {
        contents->selectAllItems();
        contents->removeSelectedItems();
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

    // From the rows, one Undo takes the whole import back; the title typed meanwhile is a step of
    // its own. (In the title, Ctrl+Z would undo the field's own typing first.)
    QLabel *thumbnail = document->listView()->tableView()->viewForRow(0)->imageView();
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      thumbnail->mapTo(window, thumbnail->rect().center()));
    ASSERT_EQ(QApplication::focusWidget(), document->listView()->tableView());
    press(Qt::ControlModifier | Qt::Key_Z);
    EXPECT_EQ(contents->itemCount(), 3);
    EXPECT_EQ(contents->itemAtIndex(0)->title(), QStringLiteral("Dunes"));
}

// Typing on in a list row while an import lands, with the keys in the window or still away after
// the dialog: the rows elsewhere change, the row being edited keeps its field, focus, cursor and
// text, and Backspace stays a key of the field.
TEST_F(BackgroundImportTest, TypingInAListRowGoesOnWhileTheImportLands)
{
    for (const bool windowActiveWhenItLands : {true, false}) {
        SCOPED_TRACE(windowActiveWhenItLands ? "the window has the keys" : "the keys come back after it landed");
        gate.reset();
        contents->selectAllItems();
        contents->removeSelectedItems();
        ASSERT_NO_FATAL_FAILURE(addThreePhotos());
        holdFileWork();
        press(Qt::ControlModifier | Qt::Key_2);
        ASSERT_TRUE(waitForSwitchToEnd());
        VTListViewTableView *table = document->listView()->tableView();
        ASSERT_TRUE(table->viewForRow(0));
        QLineEdit *title = table->viewForRow(0)->titleField();
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                          title->mapTo(window, title->rect().center()));
        ASSERT_EQ(QApplication::focusWidget(), title);
        ASSERT_EQ(contents->selectedContentItems(), QList<qsizetype>{0});
        title->clear();
        for (const char key : {'D', 'u', 'n'})
            QTest::keyClick(window->windowHandle(), key);

        chooseTripInTheImportDialog();
        if (windowActiveWhenItLands) {
            ASSERT_NO_FATAL_FAILURE(activateWindowAgain());
            ASSERT_EQ(QApplication::focusWidget(), title) << "the window gives the field its focus back";
        }
        gate->open();
        ASSERT_TRUE(waitForImports(*document));
        ASSERT_EQ(contents->itemCount(), 3 + TripSize);
        if (!windowActiveWhenItLands)
            ASSERT_NO_FATAL_FAILURE(activateWindowAgain());

        EXPECT_EQ(QApplication::focusWidget(), title);
        ASSERT_TRUE(table->viewForRow(0));
        EXPECT_EQ(table->viewForRow(0)->titleField(), title) << "the row kept its view";
        EXPECT_EQ(title->text(), QStringLiteral("Dun"));
        EXPECT_EQ(title->cursorPosition(), 3);
        EXPECT_TRUE(table->isRowVisible(0)) << "the list did not scroll the row being edited away";
        EXPECT_EQ(contents->selectedContentItems().size(), TripSize) << "the new photos are chosen, as after any import";
        EXPECT_EQ(fileNames().at(1), QStringLiteral("trip-000.jpg"));

        for (const char key : {'e', 's'})
            QTest::keyClick(window->windowHandle(), key);
        press(Qt::Key_Backspace);
        EXPECT_EQ(title->text(), QStringLiteral("Dune"));
        EXPECT_EQ(QApplication::focusWidget(), title);
        EXPECT_EQ(contents->itemCount(), 3 + TripSize) << "Backspace deleted no photo";
        press(Qt::Key_Return);
        EXPECT_EQ(contents->itemAtIndex(0)->title(), QStringLiteral("Dune"));
    }
}

TEST_F(BackgroundImportTest, TheKeysOnTheStopButtonMoveOnWhenTheImportEnds)
{
    ASSERT_NO_FATAL_FAILURE(addThreePhotos());
    holdFileWork();
    press(Qt::ControlModifier | Qt::Key_2);
    ASSERT_TRUE(waitForSwitchToEnd());
    chooseTripInTheImportDialog();
    ASSERT_NO_FATAL_FAILURE(activateWindowAgain());
    VTImportProgressView *progress = document->importProgressView();
    ASSERT_TRUE(progress);
    ASSERT_TRUE(VTTest::waitUntil([&] { return progress->isShown(); }));
    for (int i = 0; i < 40 && QApplication::focusWidget() != progress->stopButton(); ++i)
        press(Qt::ShiftModifier | Qt::Key_Backtab);
    ASSERT_EQ(QApplication::focusWidget(), progress->stopButton()) << "Shift+Tab reaches Stop";

    gate->open();
    ASSERT_TRUE(waitForImports(*document));
    ASSERT_EQ(contents->itemCount(), 3 + TripSize);
    QWidget *keys = QApplication::focusWidget();
    ASSERT_TRUE(keys) << "the keys went nowhere when the item went";
    EXPECT_TRUE(keys->isVisible());
    EXPECT_TRUE(window->isAncestorOf(keys));

    // A press into a row's field chooses that row, as it does whenever the window has the keys.
    VTListViewTableView *table = document->listView()->tableView();
    qsizetype row = 0;
    while (row < contents->itemCount() && !(table->viewForRow(row) && table->isRowVisible(row)))
        ++row;
    ASSERT_LT(row, contents->itemCount()) << "a row in sight";
    QLineEdit *title = table->viewForRow(row)->titleField();
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      title->mapTo(window, title->rect().center()));
    EXPECT_EQ(QApplication::focusWidget(), title);
    EXPECT_EQ(contents->selectedContentItems(), QList<qsizetype>{row});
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

// A folder holding a named pipe beside a photo: the import takes the photo and names the pipe as
// no image. It never waits on the pipe (one with no writer holds its reader for ever), so the
// imports after it go on.
TEST_F(BackgroundImportTest, AFolderWithANamedPipeImportsItsPhotoAndNamesThePipe)
{
    const QString shared = folder.filePath(QStringLiteral("Shared"));
    QDir().mkpath(shared);
    ASSERT_TRUE(QFile::copy(photos.photo(0), shared + QStringLiteral("/beach.jpg")));
    ASSERT_EQ(::mkfifo(QFile::encodeName(shared + QStringLiteral("/pipe.jpg")).constData(), 0600), 0);
    const ScriptedMessageBoxes alerts({QMessageBox::Ok});

    answerNextFileDialog([this](QFileDialog *dialog) { chooseAndAccept(dialog, folder.path(), {"Shared"}); });
    press(Qt::ControlModifier | Qt::ShiftModifier | Qt::Key_I);
    ASSERT_NO_FATAL_FAILURE(activateWindowAgain());
    ASSERT_TRUE(waitForImports(*document)) << "the import stuck on the pipe";
    EXPECT_EQ(fileNames(), QStringList{"beach.jpg"});
    ASSERT_TRUE(VTTest::waitUntil([&] { return !alerts.seen().isEmpty(); }));
    EXPECT_TRUE(alerts.seen().first().contains("pipe.jpg: not an image")) << alerts.seen().first().toStdString();

    EXPECT_EQ(importAndWait(*document, trip()), TripSize);
}

// A photo on a server that stopped answering (its file work held for good): the toolbar says which
// file the import waits for. Stop lets what was asked after the import go in at once and names
// the file; later imports and files pasted from a file manager go in as usual.
TEST_F(BackgroundImportTest, StopLeavesAnImportStuckOnAFileBehindAndSaysWhichFile)
{
    ASSERT_NO_FATAL_FAILURE(addThreePhotos());
    const QString server = folder.filePath(QStringLiteral("Server"));
    QDir().mkpath(server);
    ASSERT_TRUE(QFile::copy(photos.photo(3), server + QStringLiteral("/harbour.jpg")));
    gate = std::make_unique<VTTest::FileWorkGate>(VTTest::FileWorkGate::HoldOnlyFolders);
    gate->hold(server);
    ASSERT_TRUE(document->importURLs({QUrl::fromLocalFile(server)}));
    // Meanwhile a photo of the gallery is copied and pasted: it waits for the import.
    ASSERT_NO_FATAL_FAILURE(selectOnly(0));
    press(Qt::ControlModifier | Qt::Key_C);
    press(Qt::ControlModifier | Qt::Key_V);
    ASSERT_TRUE(waitForProgress());
    QLabel *label = document->importProgressView()->label();
    ASSERT_TRUE(VTTest::waitUntil([&] { return label->text().contains("Waiting for “harbour.jpg”"); }, 10000))
        << label->text().toStdString();
    EXPECT_EQ(contents->itemCount(), 3) << "the paste waits for the import asked before it";

    const ScriptedMessageBoxes alerts({QMessageBox::Ok});
    QTest::mouseClick(document->importProgressView()->stopButton(), Qt::LeftButton);
    ASSERT_TRUE(waitForImports(*document)) << "nothing waits for the file any more";
    EXPECT_EQ(fileNames(), (QStringList{photoName(0), photoName(0), photoName(1), photoName(2)}));
    ASSERT_EQ(alerts.seen().size(), 1);
    EXPECT_EQ(alerts.seen().first(), "Vistrel: The import was stopped while “harbour.jpg” did not answer. | Vistrel "
                                     "no longer waits for it. It may be on a disk or a server that stopped responding.")
        << alerts.seen().first().toStdString();

    EXPECT_EQ(importAndWait(*document, trip()), TripSize);
    ASSERT_NO_FATAL_FAILURE(activateWindowAgain());
    pasteFile(photos.photo(4));
    ASSERT_TRUE(waitForImports(*document));
    EXPECT_EQ(fileNames().size(), 4 + TripSize + 1);
    EXPECT_EQ(fileNames().indexOf(photoName(4)), 2 + TripSize) << "after the photos imported last";
    EXPECT_FALSE(fileNames().contains("harbour.jpg"));
}

// No thread to be had for the import's file work (a process limit reached): the window says so,
// and the gallery stays as it was; once threads can be had again, imports run as usual.
TEST_F(BackgroundImportTest, AnImportNoThreadCanBeHadForSaysSoAndChangesNothing)
{
    ASSERT_NO_FATAL_FAILURE(addThreePhotos());
    const QStringList before = fileNames();
    const ScriptedMessageBoxes alerts({QMessageBox::Ok});
    // The preview renders the photos it shows on the same threads: a render still under way
    // would lend the import its thread. The page asks for its images once it has laid out.
    VTPreviewSchemeHandler *previewHandler = VTPreviewEnvironment::shared().handler();
    ASSERT_TRUE(previewHandler->waitForRenders(QDeadlineTimer(20000)));
    VTTest::waitUntil([] { return false; }, 300);
    ASSERT_TRUE(previewHandler->waitForRenders(QDeadlineTimer(20000)));
    {
        VTWorkerThreads::endIdleThreads();
        const VTHelperThreads::ScopedStartFailure refused(0);
        ASSERT_NO_FATAL_FAILURE(importTripThroughTheDialog());
        ASSERT_TRUE(waitForImports(*document));
        ASSERT_TRUE(VTTest::waitUntil([&] { return !alerts.seen().isEmpty(); }, 20000))
            << "no alert; the gallery holds " << fileNames().join(", ").toStdString();
    }
    EXPECT_TRUE(alerts.seen().first().contains("The photos could not be imported: the system refused the import a "
                                               "thread (Resource temporarily unavailable)."))
        << alerts.seen().first().toStdString();
    EXPECT_EQ(fileNames(), before);
    EXPECT_EQ(importAndWait(*document, trip()), TripSize);
}

// Quitting while an import runs asks first, as for an export; "No" keeps the import and the window.
TEST_F(BackgroundImportTest, QuitWhileAnImportRunsAsksAndNoKeepsItRunning)
{
    holdFileWork();
    ASSERT_TRUE(document->importURLs(trip()));
    const ScriptedMessageBoxes answers({QMessageBox::No});
    press(Qt::ControlModifier | Qt::Key_Q);
    ASSERT_TRUE(VTTest::waitUntil([&] { return !answers.seen().isEmpty(); }));
    EXPECT_EQ(answers.seen(), QStringList{"Imports in progress: Would you like to cancel all ongoing import operations?"});
    EXPECT_EQ(VTDocumentController::shared().documents().size(), 1);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(document->isImporting());
    gate->open();
    ASSERT_TRUE(waitForImports(*document));
    EXPECT_EQ(contents->itemCount(), TripSize);
}

// Pasting many photos of the gallery reads them in the background, as an import's files are: the
// window has them once read, chosen, as one undo step.
TEST_F(BackgroundImportTest, PastedPhotosAreReadInTheBackgroundAndGoInAsOneStep)
{
    ASSERT_EQ(importAndWait(*document, trip()), TripSize);
    press(Qt::ControlModifier | Qt::Key_A);
    press(Qt::ControlModifier | Qt::Key_C);
    press(Qt::ControlModifier | Qt::Key_V);
    EXPECT_EQ(contents->itemCount(), TripSize) << "nothing of the paste was read on the GUI thread";
    EXPECT_TRUE(document->isImporting());
    ASSERT_TRUE(waitForImports(*document));
    ASSERT_EQ(contents->itemCount(), 2 * TripSize);
    const QList<qsizetype> chosen = contents->selectedContentItems();
    ASSERT_EQ(chosen.size(), TripSize);
    EXPECT_EQ(chosen.first(), TripSize) << "after the photo chosen last";
    EXPECT_EQ(fileNames().mid(TripSize), fileNames().mid(0, TripSize));
    VTTest::spinEventLoopOnce();
    press(Qt::ControlModifier | Qt::Key_Z);
    EXPECT_EQ(contents->itemCount(), TripSize);
}

// Closing the window or quitting while a file does not answer (a photo on a server that stopped
// answering: its file work held for good): by the window's close button, by Quit and "Yes" to its
// question. The window goes at once, without waiting for the file, and nothing goes in.
class LeavingDuringImportTest : public BackgroundImportTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P(LeavingDuringImportTest, GoesAtOnceAndInsertsNothing)
{
    const bool quitting = GetParam();
    holdFileWork();
    const std::shared_ptr<VTImageCollection> collection = document->documentData()->imageCollection();
    QPointer<VTAppDocument> open(document);
    QSignalSpy finished(document, &VTAppDocument::importFinished);
    ASSERT_TRUE(document->importURLs(trip()));
    ASSERT_TRUE(waitForProgress());

    QElapsedTimer leaving;
    leaving.start();
    if (quitting) {
        const ScriptedMessageBoxes answers({QMessageBox::Yes});
        press(Qt::ControlModifier | Qt::Key_Q);
        ASSERT_TRUE(VTTest::waitUntil([&] { return !open; })) << "the document went";
        EXPECT_EQ(answers.seen(), QStringList{"Imports in progress: Would you like to cancel all ongoing import operations?"});
    } else {
        window->close();
        ASSERT_TRUE(VTTest::waitUntil([&] { return !open; })) << "the document went";
    }
    EXPECT_LT(leaving.elapsed(), 3000) << "the window did not wait for the file that does not answer";
    document = nullptr;
    window = nullptr;
    EXPECT_GT(VTWorkerThreads::busyCount(), 0) << "the file work is left behind, still held";
    gate->open();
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
        VTInsertionPlacement placement;
        std::function<void(VTItemViewContents &)> meanwhile;
        qsizetype expectedAt;
    } cases[] = {
        {"after the item selected last, chosen meanwhile", VTInsertionPlacement::afterLastSelected(),
         [](VTItemViewContents &items) {
             items.setSelectedContentItems({0});
             items.setLastSelectedItemIndex(0);
         },
         1},
        {"at the end when nothing is selected any more", VTInsertionPlacement::afterLastSelected(),
         [](VTItemViewContents &items) { items.selectNone(); }, 3},
        {"an index past the items left", VTInsertionPlacement::atIndex(3),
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
        ASSERT_TRUE(document->importURLs({QUrl::fromLocalFile(photo)}, each.placement));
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

namespace {

// Pastes and drops asked for while an import reads its files go in after it, in the order asked,
// each where it would have gone had those before it already been in: "at the end" and "after the
// selection" as the gallery then is, a gap in the grid before the item it opened at.
TEST_F(BackgroundImportTest, InsertionsAskedWhileAnImportReadsGoInInTheOrderAsked)
{
    QStringList trip;
    for (int i = 0; i < TripSize; ++i)
        trip.append(QStringLiteral("trip-%1.jpg").arg(i, 3, 10, QLatin1Char('0')));
    const QString p0 = photoName(0), p1 = photoName(1), p2 = photoName(2), p5 = photoName(5), p6 = photoName(6);
    const auto onList = [this] { return document->listView()->mapTo(window, document->listView()->rect().center()); };
    const auto onPreview = [this] {
        QWidget *preview = window->panel(VTDocumentPanelPreview);
        return preview->mapTo(window, preview->rect().center());
    };
    // The drop waits for the paste to go in after the photo chosen, and leaves it chosen meanwhile.
    const auto pasteAfterTheFirstThenDropOn = [&](Qt::Key panelKey, const std::function<QPoint()> &at) {
        selectOnly(0);
        pasteFile(photos.photo(5));
        press(Qt::ControlModifier | panelKey);
        ASSERT_TRUE(waitForSwitchToEnd());
        ASSERT_NO_FATAL_FAILURE(dropFile(at(), photos.photo(6)));
        EXPECT_EQ(contents->selectedContentItems(), QList<qsizetype>{0});
    };
    const struct {
        const char *situation;
        bool emptyGallery;
        std::function<void()> ask;
        QStringList expected;
        qsizetype lastAskedAt;
    } cases[] = {
        {"a photo's file pasted while a folder is imported into a new gallery", true,
         [&] {
             ASSERT_NO_FATAL_FAILURE(importTripThroughTheDialog());
             pasteFile(photos.photo(5));
         },
         trip + QStringList{p5}, TripSize},
        {"two photos' files pasted one after the other, the second item selected", false,
         [&] {
             selectOnly(1);
             pasteFile(photos.photo(5));
             pasteFile(photos.photo(6));
         },
         {p0, p1, p5, p6, p2}, 3},
        {"two photos dropped on the list, each at the end", false,
         [&] {
             press(Qt::ControlModifier | Qt::Key_2);
             ASSERT_TRUE(waitForSwitchToEnd());
             ASSERT_NO_FATAL_FAILURE(dropFile(onList(), photos.photo(5)));
             ASSERT_NO_FATAL_FAILURE(dropFile(onList(), photos.photo(6)));
         },
         {p0, p1, p2, p5, p6}, 4},
        {"two photos dropped at one gap of the grid", false,
         [&] {
             ASSERT_NO_FATAL_FAILURE(dropFile(gapBefore(1), photos.photo(5)));
             ASSERT_NO_FATAL_FAILURE(dropFile(gapBefore(1), photos.photo(6)));
         },
         {p0, p5, p6, p1, p2}, 2},
        {"a paste after the first item, then a drop at a gap further on", false,
         [&] {
             selectOnly(0);
             pasteFile(photos.photo(5));
             ASSERT_NO_FATAL_FAILURE(dropFile(gapBefore(2), photos.photo(6)));
         },
         {p0, p5, p1, p6, p2}, 3},
        {"a paste after the first item, then a drop on the list, which keeps the selection", false,
         [&] { pasteAfterTheFirstThenDropOn(Qt::Key_2, onList); }, {p0, p5, p1, p2, p6}, 4},
        {"a paste after the first item, then a drop on the preview, which keeps the selection", false,
         [&] { pasteAfterTheFirstThenDropOn(Qt::Key_3, onPreview); }, {p0, p5, p1, p2, p6}, 4},
        {"a photo's file pasted, then an item copied from the gallery and pasted", false,
         [&] {
             selectOnly(2);
             pasteFile(photos.photo(5));
             press(Qt::ControlModifier | Qt::Key_C);
             press(Qt::ControlModifier | Qt::Key_V);
         },
         {p0, p1, p2, p5, p2}, 4},
    };
    for (const auto &each : cases) {
        SCOPED_TRACE(each.situation);
        gate.reset();
        removeEveryItem();
        press(Qt::ControlModifier | Qt::Key_1);
        ASSERT_TRUE(waitForSwitchToEnd());
        if (!each.emptyGallery)
            ASSERT_NO_FATAL_FAILURE(addThreePhotos());
        const qsizetype before = contents->itemCount();
        holdFileWork();

        ASSERT_NO_FATAL_FAILURE(each.ask());
        EXPECT_EQ(contents->itemCount(), before) << "everything waits for the files being read";
        gate->open();
        ASSERT_TRUE(waitForImports(*document));
        VTTest::spinEventLoopOnce();
        EXPECT_EQ(fileNames(), each.expected);

        // Each went in as a step of its own.
        press(Qt::ControlModifier | Qt::Key_Z);
        QStringList withoutLast = each.expected;
        withoutLast.removeAt(each.lastAskedAt);
        EXPECT_EQ(fileNames(), withoutLast);
    }
    QGuiApplication::clipboard()->clear();
}

// A crop drag is one gesture: an import whose files are read meanwhile goes in once it has
// ended, as a step of its own, whether the picture was moving already or the button only held.
TEST_F(BackgroundImportTest, AnImportReadDuringACropDragGoesInAfterItAsAStepOfItsOwn)
{
    QWindow *handle = window->windowHandle();
    for (const bool movingAlready : {true, false}) {
        SCOPED_TRACE(movingAlready ? "the picture moving already" : "the button only held");
        gate.reset();
        removeEveryItem();
        ASSERT_NO_FATAL_FAILURE(addThreePhotos());
        holdFileWork();
        selectOnly(1);
        pasteFile(photos.photo(5));
        press(Qt::ShiftModifier | Qt::Key_Return);
        ASSERT_TRUE(grid->inThumbCropping());
        const QString cropped = photoName(1);
        const QPointF offsetBefore = thumbFramingOf(cropped).offset;

        const QPoint from = grid->mapTo(window, grid->croppingPictureRect().center().toPoint());
        QPoint at = from;
        const auto moveOn = [&](int steps) {
            for (int step = 0; step < steps; ++step) {
                at += QPoint(3, 2);
                QTest::mouseMove(handle, at);
            }
        };
        QTest::mouseMove(handle, from);
        QTest::mousePress(handle, Qt::LeftButton, {}, from);
        if (movingAlready)
            moveOn(4);
        gate->open();
        QTest::qWait(300);
        EXPECT_EQ(contents->itemCount(), 3) << "the files are read, but the drag goes on";
        EXPECT_TRUE(grid->inThumbCropping());
        moveOn(4);
        const QPointF offsetDragged = thumbFramingOf(cropped).offset;
        EXPECT_NE(offsetDragged, offsetBefore) << "the picture follows the pointer";
        QTest::mouseRelease(handle, Qt::LeftButton, {}, at);
        ASSERT_TRUE(waitForImports(*document));
        VTTest::spinEventLoopOnce();
        EXPECT_EQ(fileNames(), (QStringList{photoName(0), cropped, photoName(5), photoName(2)}));
        EXPECT_EQ(thumbFramingOf(cropped).offset, offsetDragged);

        press(Qt::ControlModifier | Qt::Key_Z);
        EXPECT_EQ(fileNames(), (QStringList{photoName(0), cropped, photoName(2)})) << "one Undo: the import";
        EXPECT_EQ(thumbFramingOf(cropped).offset, offsetDragged);
        press(Qt::ControlModifier | Qt::Key_Z);
        EXPECT_EQ(thumbFramingOf(cropped).offset, offsetBefore) << "the next: the drag";
        if (grid->inThumbCropping())
            press(Qt::Key_Escape);
    }
    QGuiApplication::clipboard()->clear();
}

// Quit reviews every gallery's unsaved changes. One that had none when its turn came and got
// some while another gallery's question was up (its import going in) is asked about too.
TEST_F(BackgroundImportTest, QuitAsksAboutAGalleryAnImportChangedDuringTheReview)
{
    VTAppDocument *edited = VTDocumentController::shared().newDocument();
    ASSERT_TRUE(edited);
    ASSERT_EQ(importAndWait(*edited, {QUrl::fromLocalFile(photos.photo(0))}), 1);
    ASSERT_TRUE(edited->isDocumentEdited());
    ASSERT_FALSE(document->isDocumentEdited());
    holdFileWork();
    ASSERT_TRUE(document->importURLs({QUrl::fromLocalFile(photos.photo(5))}));
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));

    // Quitting during an import asks about it first: Yes. The first question about changes stays
    // up until the import has gone in; "Don't Save" to it, then Cancel.
    QStringList askedAbout;
    QTimer answering;
    answering.setInterval(10);
    QObject::connect(&answering, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || box->property("vtAnswered").toBool())
            return;
        if (askedAbout.isEmpty()) {
            box->setProperty("vtAnswered", true);
            askedAbout.append(box->windowTitle());
            box->button(QMessageBox::Yes)->click();
            return;
        }
        if (askedAbout.size() == 1) {
            gate->open();
            if (!document->isDocumentEdited())
                return;
        }
        box->setProperty("vtAnswered", true);
        askedAbout.append(box->windowTitle());
        box->button(askedAbout.size() == 2 ? QMessageBox::Discard : QMessageBox::Cancel)->click();
    });
    answering.start();
    press(Qt::ControlModifier | Qt::Key_Q);
    answering.stop();

    EXPECT_EQ(askedAbout, (QStringList{"Imports in progress", edited->displayName(), document->displayName()}));
    EXPECT_EQ(VTDocumentController::shared().documents().size(), 2) << "Cancel: nothing closes";
    EXPECT_EQ(fileNames(), QStringList{photoName(5)});
}

// Passthrough switched on while the files are read: the warning about photos browsers cannot show
// comes when they go in.
TEST_F(BackgroundImportTest, PassthroughSwitchedOnWhileTheFilesAreReadWarnsWhenTheyGoIn)
{
    ASSERT_NO_FATAL_FAILURE(addThreePhotos());
    holdFileWork();
    ASSERT_TRUE(document->importURLs({QUrl::fromLocalFile(photos.photo(6, "tiff"))}));

    VTSettingsContainerView::setAnimationDuration(0);
    const auto restoreDuration = qScopeGuard([] { VTSettingsContainerView::setAnimationDuration(200); });
    press(Qt::ControlModifier | Qt::Key_3);
    ASSERT_TRUE(waitForSwitchToEnd());
    window->setThemeSelectorVisible(false);
    // The document settings' checkbox, its section opened and scrolled into sight.
    VTSettingsView *settings = document->settingsView();
    QCheckBox *passthrough = nullptr;
    for (const auto &section : settings->documentView()->settingSections()) {
        passthrough =
            section->containerView()->propertyView()->findChild<QCheckBox *>(QStringLiteral("imagePassthrough"));
        if (!passthrough)
            continue;
        if (!section->containerView()->isOpen())
            QTest::mouseClick(section->containerView()->headerView(), Qt::LeftButton, {}, QPoint(60, 17));
        settings->ensureWidgetVisible(passthrough);
        VTTest::spinEventLoopOnce();
        break;
    }
    ASSERT_TRUE(passthrough);
    ASSERT_TRUE(passthrough->isEnabled());
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {},
                      passthrough->mapTo(window, QPoint(8, passthrough->height() / 2)));
    ASSERT_TRUE(document->documentData()->imagePassthrough());

    ScriptedMessageBoxes answers({QMessageBox::Ok});
    gate->open();
    ASSERT_TRUE(waitForImports(*document));
    EXPECT_TRUE(VTTest::waitUntil([&] { return !answers.seen().isEmpty(); }));
    EXPECT_EQ(answers.seen(),
              QStringList{"Warning: Some images cannot be displayed by common browsers and will not be exported"});
    EXPECT_EQ(fileNames().size(), 4);
}

} // namespace
