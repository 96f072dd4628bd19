// The Edit menu's item commands in a document window: where they go and when they are enabled.

#include "AppTestSupport.h"

#include "app/commands/VTCommandTable.h"
#include "app/document/VTAppDocument.h"
#include "app/document/VTDocumentController.h"
#include "app/window/VTDocumentWindow.h"
#include "browser/VTGridView.h"
#include "browser/VTGridViewPasteboard.h"
#include "browser/VTItemViewContents.h"
#include "model/VTDocumentData.h"
#include "model/VTImage.h"
#include "model/VTImageCollection.h"
#include "model/VTImageInfoKeys.h"
#include "platform/VTKeyedArchiver.h"
#include "platform/VTUndoManager.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace VTAppTest;

namespace {

class EditMenuTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QGuiApplication::clipboard()->clear();
        VTAppDocument::setPanelAnimationDurations(0, 0);
        const QUrl url = makeGalleryFile(folder.filePath(QStringLiteral("Gallery.vistrel")), photos,
                                         {QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three")});
        document = VTDocumentController::shared().openDocument(url);
        ASSERT_TRUE(document);
        contents = document->itemViewContents();
        window = document->window();
        // The thumbnails panel's grid, as the window will show it.
        grid = new VTGridView(contents.get(), window->panel(VTDocumentPanelThumbnails));
        document->setItemViewForPanel(VTDocumentPanelThumbnails, grid);
        document->showDocumentPanel(VTDocumentPanelThumbnails);
        window->show();
        grid->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        ASSERT_TRUE(VTTest::waitUntil([this] { return !document->panelSwitchingInProgress(); }));
    }
    void TearDown() override
    {
        VTAppDocument::setPanelAnimationDurations(350, 150);
        VTDocumentController::shared().discardAllDocuments();
        QGuiApplication::clipboard()->clear();
    }

    QAction *action(int tag) const { return window->commandAction(tag); }
    QStringList titles() const
    {
        QStringList list;
        for (const std::shared_ptr<VTImage> &image : document->documentData()->imageCollection()->images())
            list.append(image->title());
        return list;
    }

    QTemporaryDir folder;
    PhotoFolder photos;
    VTAppDocument *document = nullptr;
    VTDocumentWindow *window = nullptr;
    std::shared_ptr<VTItemViewContents> contents;
    VTGridView *grid = nullptr;
};

} // namespace

TEST_F(EditMenuTest, CopyAndPasteGoToTheVisibleGridAndPasteIsOneUndoStep)
{
    for (int tag : {VTCommandCut, VTCommandCopy, VTCommandPaste, VTCommandDelete, VTCommandSelectAll})
        ASSERT_TRUE(action(tag)) << tag;
    contents->addItemsToSelection(VTIndexSet{1}, false);
    window->validateCommands();
    EXPECT_TRUE(action(VTCommandCopy)->isEnabled());
    EXPECT_TRUE(action(VTCommandCut)->isEnabled());
    EXPECT_TRUE(action(VTCommandDelete)->isEnabled());
    EXPECT_TRUE(action(VTCommandSelectAll)->isEnabled());
    EXPECT_FALSE(action(VTCommandPaste)->isEnabled()) << "nothing on the clipboard";

    action(VTCommandCopy)->trigger();
    ASSERT_TRUE(VTGridViewPasteboard::itemPropertiesFromMimeData(QGuiApplication::clipboard()->mimeData()));
    VTTest::spinEventLoopOnce();
    EXPECT_TRUE(action(VTCommandPaste)->isEnabled()) << "the clipboard's change revalidates";
    action(VTCommandPaste)->trigger();
    EXPECT_EQ(titles(), (QStringList{"One", "Two", "Two", "Three"}));
    EXPECT_EQ(contents->selectedContentItems(), QList<qsizetype>{2});
    document->undoManager()->undo();
    EXPECT_EQ(titles(), (QStringList{"One", "Two", "Three"}));

    // Nothing selected: the item commands but select all and paste go grey.
    contents->selectNone();
    window->validateCommands();
    EXPECT_FALSE(action(VTCommandCopy)->isEnabled());
    EXPECT_FALSE(action(VTCommandDelete)->isEnabled());
    EXPECT_TRUE(action(VTCommandSelectAll)->isEnabled());
    action(VTCommandSelectAll)->trigger();
    EXPECT_EQ(contents->selectedContentItems().size(), 3);
}

TEST_F(EditMenuTest, ATextFieldBeingEditedTakesTheCommandsInsteadOfTheItems)
{
    contents->addItemsToSelection(VTIndexSet{0}, false);
    auto *field = new QLineEdit(QStringLiteral("caption"), window->panel(VTDocumentPanelThumbnails));
    field->show();
    field->setFocus();
    ASSERT_TRUE(field->hasFocus());
    field->selectAll();
    window->validateCommands();
    action(VTCommandCopy)->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("caption"));
    action(VTCommandDelete)->trigger();
    EXPECT_TRUE(field->text().isEmpty());
    EXPECT_EQ(titles(), (QStringList{"One", "Two", "Three"})) << "no item was deleted";

    // Back in the grid, Delete removes the selected item.
    grid->setFocus();
    ASSERT_TRUE(grid->hasFocus());
    window->validateCommands();
    ASSERT_TRUE(action(VTCommandDelete)->isEnabled());
    action(VTCommandDelete)->trigger();
    EXPECT_EQ(titles(), (QStringList{"Two", "Three"}));
}

TEST_F(EditMenuTest, WithoutAGridToActOnTheCommandsAreDisabled)
{
    contents->addItemsToSelection(VTIndexSet{0}, false);
    document->showDocumentPanel(VTDocumentPanelPreview);
    ASSERT_TRUE(VTTest::waitUntil([this] { return !document->panelSwitchingInProgress(); }));
    window->validateCommands();
    for (int tag : {VTCommandCut, VTCommandCopy, VTCommandPaste, VTCommandDelete, VTCommandSelectAll})
        EXPECT_FALSE(action(tag)->isEnabled()) << tag;
}

TEST_F(EditMenuTest, TheListPanelTakesTheItemCommandsToo)
{
    document->showDocumentPanel(VTDocumentPanelList);
    ASSERT_TRUE(VTTest::waitUntil([this] { return !document->panelSwitchingInProgress(); }));
    QWidget *list = document->itemViewForPanel(VTDocumentPanelList);
    ASSERT_TRUE(list);
    list->setFocus();
    contents->addItemsToSelection(VTIndexSet{1}, false);
    window->validateCommands();
    for (int tag : {VTCommandCut, VTCommandCopy, VTCommandDelete, VTCommandSelectAll})
        EXPECT_TRUE(action(tag)->isEnabled()) << tag;

    action(VTCommandCopy)->trigger();
    window->validateCommands();
    ASSERT_TRUE(action(VTCommandPaste)->isEnabled());
    action(VTCommandPaste)->trigger();
    EXPECT_EQ(titles(), (QStringList{"One", "Two", "Two", "Three"}));
    action(VTCommandDelete)->trigger();
    EXPECT_EQ(titles(), (QStringList{"One", "Two", "Three"}));
    action(VTCommandSelectAll)->trigger();
    EXPECT_EQ(contents->selectedContentItems().size(), 3);
}

// Undo by its keys makes Redo available at once: the menu follows the history, not only the
// selection (Redo stayed disabled after an undo, so its shortcut did nothing).
TEST_F(EditMenuTest, UndoAndRedoByTheirKeysFollowTheHistory)
{
    document->documentData()->imageCollection()->imageAtIndex(0)->setTitle(QStringLiteral("Changed"));
    VTTest::spinEventLoopOnce();
    const auto press = [this](QKeySequence::StandardKey command) {
        const QKeyCombination keys = QKeySequence(command)[0];
        QTest::keyClick(window->windowHandle(), keys.key(), keys.keyboardModifiers());
        VTTest::spinEventLoopOnce();
    };
    for (int round = 0; round < 2; ++round) {
        press(QKeySequence::Undo);
        EXPECT_EQ(titles(), (QStringList{"One", "Two", "Three"}));
        EXPECT_TRUE(action(VTCommandRedo)->isEnabled());
        press(QKeySequence::Redo);
        EXPECT_EQ(titles(), (QStringList{"Changed", "Two", "Three"}));
        EXPECT_EQ(action(VTCommandUndo)->text(), document->undoManager()->undoMenuItemTitle());
    }
}

// Keys typed in a row, before the window has brought its menus up to date (which it does once
// after each turn of the event loop), still find their commands enabled: Copy at once after
// Select All, Redo at once after Undo. Keys typed while a long command ran arrive like that, all
// in one turn (QTest's key clicks run the event loop after each key, so they are sent here).
TEST_F(EditMenuTest, KeysTypedInARowFindTheirCommandsEnabled)
{
    const auto typeInOneTurn = [](const QList<QKeySequence::StandardKey> &commands) {
        for (QKeySequence::StandardKey command : commands) {
            const QKeyCombination keys = QKeySequence(command)[0];
            QKeyEvent press(QEvent::KeyPress, keys.key(), keys.keyboardModifiers());
            QKeyEvent release(QEvent::KeyRelease, keys.key(), keys.keyboardModifiers());
            QApplication::sendEvent(QApplication::focusWidget(), &press);
            QApplication::sendEvent(QApplication::focusWidget(), &release);
        }
    };
    grid->setFocus();
    contents->selectNone();
    document->documentData()->imageCollection()->imageAtIndex(0)->setTitle(QStringLiteral("Changed"));
    VTTest::spinEventLoopOnce();
    ASSERT_FALSE(action(VTCommandCopy)->isEnabled()) << "nothing selected yet";
    ASSERT_FALSE(action(VTCommandRedo)->isEnabled());

    typeInOneTurn({QKeySequence::SelectAll, QKeySequence::Copy});
    const auto copied = VTGridViewPasteboard::itemPropertiesFromMimeData(QGuiApplication::clipboard()->mimeData());
    ASSERT_TRUE(copied) << "Copy did not run";
    EXPECT_EQ(copied->size(), 3);

    typeInOneTurn({QKeySequence::Undo, QKeySequence::Redo, QKeySequence::Undo});
    EXPECT_EQ(titles(), (QStringList{"One", "Two", "Three"}));
    typeInOneTurn({QKeySequence::Redo});
    EXPECT_EQ(titles(), (QStringList{"Changed", "Two", "Three"}));
}

// A pasted photo takes the size its copy measured rather than reading its file again; a size no
// photo has (another program's data under our format) is measured from the file instead.
TEST_F(EditMenuTest, APastedPhotoHasItsFilesSizeWhateverTheClipboardClaims)
{
    const std::shared_ptr<VTImageCollection> collection = document->documentData()->imageCollection();
    collection->imageAtIndex(1)->ensureSourceSize();
    const QSizeF real = collection->imageAtIndex(1)->sourceSize();
    ASSERT_TRUE(collection->imageAtIndex(1)->hasMeasuredSourceSize());
    grid->setFocus();
    contents->addItemsToSelection(VTIndexSet{1}, false);
    QTest::keySequence(window->windowHandle(), QKeySequence::Copy);
    const auto copied = VTGridViewPasteboard::itemPropertiesFromMimeData(QGuiApplication::clipboard()->mimeData());
    ASSERT_TRUE(copied && copied->size() == 1) << "Copy did not run";
    ASSERT_TRUE(copied->first().contains(VTImageInfoSourceSizeKey)) << "the copy carries no size";

    const QVariant asCopied = copied->first().value(VTImageInfoSourceSizeKey);
    const auto archived = [](QSizeF size) { return QVariant(VTKeyedArchiver::archivedDataWithRootObject(size)); };
    for (const QVariant &claimed : {asCopied, archived(QSizeF(1e12, 1)), archived(QSizeF(-5, 10)), QVariant()}) {
        QVariantMap item = copied->first();
        if (claimed.isValid())
            item.insert(VTImageInfoSourceSizeKey, claimed);
        else
            item.remove(VTImageInfoSourceSizeKey);
        auto *data = new QMimeData;
        data->setData(VTItemPropertiesMimeType, VTGridViewPasteboard::encodeItemProperties({item}));
        QGuiApplication::clipboard()->setMimeData(data);
        VTTest::spinEventLoopOnce();
        QTest::keySequence(window->windowHandle(), QKeySequence::Paste);
        ASSERT_EQ(collection->imageCount(), 4);
        ASSERT_EQ(contents->selectedContentItems(), QList<qsizetype>{2});
        const std::shared_ptr<VTImage> pasted = collection->imageAtIndex(2);
        pasted->ensureSourceSize();
        EXPECT_EQ(pasted->sourceSize(), real);
        document->undoManager()->undo();
        ASSERT_EQ(collection->imageCount(), 3);
        contents->setSelectedContentItems({1});
        contents->setLastSelectedItemIndex(1);
    }
}
