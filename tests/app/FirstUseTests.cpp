// A new user's first minutes in a new document window, by keyboard and by mouse: importing
// through the dialog, the keys reaching the grid without a click, and the commands that follow.

#include "AppTestSupport.h"

#include "app/commands/VTCommandTable.h"
#include "app/document/VTAppDocument.h"
#include "app/window/VTDocumentWindow.h"
#include "browser/VTGridViewLayoutItem.h"
#include "browser/VTItemViewContents.h"
#include "browser/VTListView.h"
#include "browser/VTThumbnailViewGridView.h"
#include "model/VTDocumentData.h"
#include "model/VTImage.h"
#include "model/VTImageCollection.h"
#include "platform/VTArrayAdditions.h"
#include "platform/VTUndoManager.h"
#include "platform/VTUserDefaults.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEngineView>

#include <gtest/gtest.h>

using namespace VTAppTest;

namespace {

// Drives a new document window as a user would, with keys and clicks sent to the window's handle
// so that shortcuts and focus decide where they go. A file dialog's answer is set up before the
// key or click that opens the dialog; the test then waits for the import to end and checks the
// items, the selection and the focus. Where a dialog has been open, the window is activated again
// before more keys are sent.
class FirstUseTest : public GridWindowTest
{
protected:
    // Answers the import dialog as a user does: opens the folder, types the names, presses Return.
    // A dialog still open afterwards is cancelled and the test fails, rather than waiting.
    void answerImportDialogWith(const QString &folder, const QString &typed)
    {
        // The folder and the name are captured by value, because the answer is given when the
        // dialog opens, after this method has returned.
        answerNextFileDialog(
            [folder, typed](QFileDialog *dialog) { typeIntoOpenDialog(dialog, folder, typed); });
    }
    // What the window's focused widget receives, as a user's key.
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(window->windowHandle(), Qt::Key(key), modifiers);
    }
    QStringList fileNames() const { return imageFileNames(*document); }
};

// The first Import and Export dialogs open in the user's own folders, wherever the program was
// started from (a terminal in the source tree, a launcher's folder); a remembered folder that has
// gone since counts as none.
TEST_F(FirstUseTest, TheFirstImportAndExportDialogsOpenInTheUsersFolders)
{
    ASSERT_EQ(importAndWait(*document, {QUrl::fromLocalFile(photos.photo(0))}), 1);
    // An empty folder becomes the current one, so a dialog that fell back on the current folder
    // would show it and fail the check below.
    QTemporaryDir startedIn;
    const QString wasCurrent = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(startedIn.path()));
    VTUserDefaults &defaults = VTUserDefaults::standardUserDefaults();
    // A machine running the tests may have no Pictures or Documents folder; the home folder is
    // what the dialog has to show then.
    const auto usersFolder = [](QStandardPaths::StandardLocation kind) {
        const QString folder = QStandardPaths::writableLocation(kind);
        return QFileInfo(folder).isDir() ? QDir(folder).absolutePath() : QDir::homePath();
    };
    QString gone;
    {
        // The temporary folder is deleted at the end of this block, which leaves a path that was
        // valid a moment ago and now leads nowhere.
        QTemporaryDir removed;
        gone = removed.path();
    }
    const struct {
        const char *name;
        QString key;
        QString remembered;
        QKeyCombination keys;
        QStandardPaths::StandardLocation usual;
    } dialogs[] = {
        {"import, first time", VTImportPathKey, QString(), QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_I),
         QStandardPaths::PicturesLocation},
        {"import, its folder gone", VTImportPathKey, gone, QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_I),
         QStandardPaths::PicturesLocation},
        {"export, first time", VTExportPathKey, QString(), QKeyCombination(Qt::ControlModifier, Qt::Key_E),
         QStandardPaths::DocumentsLocation},
        {"export, its folder gone", VTExportPathKey, gone, QKeyCombination(Qt::ControlModifier, Qt::Key_E),
         QStandardPaths::DocumentsLocation},
    };
    for (const auto &dialog : dialogs) {
        SCOPED_TRACE(dialog.name);
        // The remembered folder lives in the user defaults, beyond this test, so its value is kept
        // and put back at the end of the round. An invalid variant means there was none, and the
        // key is then removed again.
        const QVariant stored = defaults.objectForKey(dialog.key);
        if (dialog.remembered.isEmpty())
            defaults.removeObject(dialog.key);
        else
            defaults.setObject(dialog.remembered, dialog.key);
        QString shown;
        // Notes the folder and cancels the dialog, so nothing is imported or exported. The text
        // set here also ends the wait below.
        answerNextFileDialog([&](QFileDialog *fileDialog) {
            shown = fileDialog->directory().absolutePath();
            fileDialog->reject();
        });
        // The dialog of the round before took the activation with it, and the shortcut needs an
        // active window.
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        press(dialog.keys.key(), dialog.keys.keyboardModifiers());
        ASSERT_TRUE(VTTest::waitUntil([&] { return !shown.isEmpty(); }));
        EXPECT_EQ(shown, usersFolder(dialog.usual));
        EXPECT_NE(shown, QDir(startedIn.path()).absolutePath());
        if (stored.isValid())
            defaults.setObject(stored, dialog.key);
        else
            defaults.removeObject(dialog.key);
    }
    // Done before startedIn is destroyed at the end of the test, as it removes its folder and that
    // should not be the current one by then.
    QDir::setCurrent(wasCurrent);
}

TEST_F(FirstUseTest, KeysAloneImportAFolderCropDeleteAndUndo)
{
    // The paths are not needed here; asking for them puts the three photos into the folder that is
    // imported.
    for (int i = 0; i < 3; ++i)
        photos.photo(i);
    EXPECT_EQ(QApplication::focusWidget(), grid) << "the grid has the keys from the start";

    // The folder's name typed in its parent, while the dialog may still be listing that parent.
    const QDir folder(photos.path());
    // A folder such as /tmp/abc is split in two: the dialog is sent to /tmp and "abc" is typed in
    // quotes, the form in which the dialog takes names.
    answerImportDialogWith(QFileInfo(folder.absolutePath()).absolutePath(),
                           QStringLiteral("\"%1\"").arg(QFileInfo(folder.absolutePath()).fileName()));
    press(Qt::Key_I, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(waitForImports(*document));
    ASSERT_EQ(contents->itemCount(), 3);
    EXPECT_EQ(contents->selectedContentItems(), (QList<qsizetype>{0, 1, 2}));
    EXPECT_EQ(contents->lastSelectedItemIndex(), 2) << "the last new item, so that moves start there";
    // The window manager gives the window back its activation when the dialog has gone.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    ASSERT_EQ(QApplication::focusWidget(), grid) << "the keys are still the grid's";

    // The move starts at the last selected index, 2, and so arrives at 1; without Shift it
    // replaces the selection of three by that one item.
    press(Qt::Key_Left);
    EXPECT_EQ(contents->selectedContentItems(), QList<qsizetype>{1});
    press(Qt::Key_Return);
    EXPECT_TRUE(grid->inImageCropping()) << "Return crops the large image of the item";
    // Tab usually hands the focus to the next widget, after which Right and Delete below would
    // miss the grid.
    press(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), grid) << "Tab stays in the grid";
    press(Qt::Key_Right);
    EXPECT_EQ(contents->lastSelectedItemIndex(), 2);
    press(Qt::Key_Delete);
    EXPECT_EQ(contents->itemCount(), 2);
    const QStringList left = fileNames();
    EXPECT_FALSE(left.contains(QFileInfo(photos.photo(2)).fileName())) << "the item is gone";

    press(Qt::Key_Z, Qt::ControlModifier);
    ASSERT_EQ(contents->itemCount(), 3) << "Undo brings it back";
    // Undo has to put the item back at its old index, not merely restore the count.
    EXPECT_EQ(fileNames().at(2), QFileInfo(photos.photo(2)).fileName());
}

TEST_F(FirstUseTest, ASecondImportLandsAfterTheFirstAndMovesNeverLeaveTheItems)
{
    // Asked for at once, the second waits for the first.
    document->importURLs({QUrl::fromLocalFile(photos.photo(0)), QUrl::fromLocalFile(photos.photo(1))});
    // Called with no wait in between, so the first import is still to finish; the order of the
    // names below shows that the second did not overtake it.
    document->importURLs({QUrl::fromLocalFile(photos.photo(2))});
    ASSERT_TRUE(waitForImports(*document));
    EXPECT_EQ(fileNames(), (QStringList{QFileInfo(photos.photo(0)).fileName(), QFileInfo(photos.photo(1)).fileName(),
                                        QFileInfo(photos.photo(2)).fileName()}));
    EXPECT_EQ(contents->selectedContentItems(), QList<qsizetype>{2});

    // A selection whose last item is unknown counts as none for every move and for Delete.
    struct Case {
        int key;
        qsizetype selected;
    };
    // With no known place to start from, Right and Down begin at the first item, 0, and Left and
    // Up at the last, 2. Shift would normally extend the selection of 0 and 1, but here each move
    // leaves a single item.
    for (const Case &each : {Case{Qt::Key_Right, 0}, Case{Qt::Key_Down, 0}, Case{Qt::Key_Left, 2},
                             Case{Qt::Key_Up, 2}}) {
        contents->setSelectedContentItems({0, 1});
        contents->setLastSelectedItemIndex(VTNotFound);
        press(each.key, Qt::ShiftModifier);
        EXPECT_EQ(contents->selectedContentItems(), QList<qsizetype>{each.selected}) << each.key;
    }
    // The last round was Up, which selected item 2 alone, so Delete takes one item and leaves two.
    press(Qt::Key_Delete);
    EXPECT_EQ(contents->itemCount(), 2);
}

TEST_F(FirstUseTest, AClickIntoTheEmptyGridOpensTheImportDialog)
{
    photos.photo(0);
    // Set up before the click, because the click itself opens the dialog.
    answerImportDialogWith(photos.path(), QStringLiteral("\"%1\"").arg(QFileInfo(photos.photo(0)).fileName()));
    // The click goes to the window, so the point, halfway across the grid and 60 pixels down, is
    // converted from the grid's coordinates to the window's.
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      grid->mapTo(window, QPoint(grid->width() / 2, 60)));
    ASSERT_TRUE(waitForImports(*document));
    ASSERT_EQ(contents->itemCount(), 1);
    EXPECT_EQ(contents->selectedContentItems(), QList<qsizetype>{0});
}

TEST_F(FirstUseTest, TheShownPanelsViewHasTheKeysAfterEverySwitch)
{
    importAndWait(*document, {QUrl::fromLocalFile(photos.photo(0))});
    struct Case {
        qint32 panel;
        QWidget *expected;
    };
    // The thumbnails come twice, once after the list and once after the preview, as the grid must
    // get the keys back from either; ending with them also prepares the Delete below.
    for (const Case &each : {Case{VTDocumentPanelList, document->listView()}, Case{VTDocumentPanelThumbnails, grid},
                             Case{VTDocumentPanelPreview, window->previewWidget()},
                             Case{VTDocumentPanelThumbnails, grid}}) {
        document->showDocumentPanel(each.panel);
        ASSERT_TRUE(waitForSwitchToEnd());
        QWidget *focus = QApplication::focusWidget();
        // A view may pass the focus on, so three answers count: the view itself, a widget inside
        // it, or an ancestor of it that is its focus proxy.
        EXPECT_TRUE(focus == each.expected || (focus && each.expected->isAncestorOf(focus))
                    || (focus && focus->isAncestorOf(each.expected) && focus == each.expected->focusProxy()))
            << each.panel << ": " << (focus ? focus->metaObject()->className() : "nothing");
    }
    press(Qt::Key_Delete);
    EXPECT_EQ(contents->itemCount(), 0) << "Delete reached the grid without a click";
}

TEST_F(FirstUseTest, TextsFromTheFilesShowTheNewMetadata)
{
    importAndWait(*document, {QUrl::fromLocalFile(photos.photo(0))});
    ASSERT_EQ(contents->selectedContentItems(), QList<qsizetype>{0});
    VTTest::spinEventLoopOnce(); // the menus follow after the turn
    window->commandAction(VTCommandTitleFromFileName)->trigger();
    // The popover appears some time after the command, so the test waits for it to exist and be
    // visible.
    ASSERT_TRUE(VTTest::waitUntil([this] { return grid->metadataPopover() && grid->metadataPopover()->isVisible(); }))
        << "the grid shows the item's metadata with its new title";
    // Closed here so that it is not still open when the window is taken down.
    grid->hideMetadataPopover();
}

TEST_F(FirstUseTest, EveryEntryOfTheContextualMenusIsAMainMenuItem)
{
    // The grid's own tags and both variants of the thumbnail grid's menu are gathered into one
    // list, so one loop covers them all; a tag found in several is just looked up again.
    QList<int> tags = VTGridView::contextMenuTags();
    tags += VTThumbnailViewGridView::contextualMenuTags(false);
    tags += VTThumbnailViewGridView::contextualMenuTags(true);
    for (int tag : std::as_const(tags)) {
        // Tag 0 may occur in these lists without an action to its name and is passed over.
        if (tag != 0)
            EXPECT_TRUE(document->actionForTag(tag)) << "no main-menu item with tag " << tag;
    }
}

} // namespace
