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
#include "platform/VTError.h"
#include "platform/VTKeyedArchiver.h"
#include "platform/VTUndoManager.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <vector>

using namespace VTAppTest;

namespace {

// Fixture for a real document window on a gallery file holding the three photos One, Two and
// Three. Each test changes the selection or focus through the shared item contents, the grid or a
// field, runs a command by its action or its keys, and then reads the result back from the model,
// the selection or the clipboard. The clipboard and the animation durations belong to the whole
// process, so SetUp and TearDown both set them. The asserts that wait in SetUp matter: focus and
// keys need an active window whose panel switch has ended.
class EditMenuTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Text or items left by an earlier test would enable Paste where a test expects it grey.
        QGuiApplication::clipboard()->clear();
        // With both durations at 0 a panel switch has no animation to sit through; TearDown sets
        // them to 350 and 150 again, since the setting outlives this fixture.
        VTAppDocument::setPanelAnimationDurations(0, 0);
        const QUrl url = makeGalleryFile(folder.filePath(QStringLiteral("Gallery.vistrel")), photos,
                                         {QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three")});
        document = VTDocumentController::shared().openDocument(url);
        ASSERT_TRUE(document);
        contents = document->itemViewContents();
        window = document->window();
        // The thumbnails panel's grid, as the window will show it.
        grid = new VTGridView(contents.get(), window->panel(VTDocumentPanelThumbnails));
        // The grid is handed over before the panel is shown, so that the switch brings up this
        // grid and the commands have it to act on.
        document->setItemViewForPanel(VTDocumentPanelThumbnails, grid);
        document->showDocumentPanel(VTDocumentPanelThumbnails);
        window->show();
        grid->show();
        window->activateWindow();
        // Qt gives a widget the keyboard focus only in an active window, so without this wait the
        // later focus checks and key presses would depend on the window manager's speed.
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
    // Not owned here: the controller discards the document in TearDown, after which this pointer
    // and the window's must not be used.
    VTAppDocument *document = nullptr;
    VTDocumentWindow *window = nullptr;
    std::shared_ptr<VTItemViewContents> contents;
    // A child of the thumbnails panel, which deletes it; the fixture only borrows it.
    VTGridView *grid = nullptr;
};

} // namespace

TEST_F(EditMenuTest, CopyAndPasteGoToTheVisibleGridAndPasteIsOneUndoStep)
{
    // The tests call straight through the pointers these lookups return, so a missing action must
    // stop the test here, with its tag in the message.
    for (int tag : {VTCommandCut, VTCommandCopy, VTCommandPaste, VTCommandDelete, VTCommandSelectAll})
        ASSERT_TRUE(action(tag)) << tag;
    contents->addItemsToSelection(VTIndexSet{1}, false);
    // Called directly because the window otherwise revalidates after the current turn of the event
    // loop, and the checks below read the state at once.
    window->validateCommands();
    EXPECT_TRUE(action(VTCommandCopy)->isEnabled());
    EXPECT_TRUE(action(VTCommandCut)->isEnabled());
    EXPECT_TRUE(action(VTCommandDelete)->isEnabled());
    EXPECT_TRUE(action(VTCommandSelectAll)->isEnabled());
    EXPECT_FALSE(action(VTCommandPaste)->isEnabled()) << "nothing on the clipboard";

    action(VTCommandCopy)->trigger();
    ASSERT_TRUE(VTGridViewPasteboard::itemPropertiesFromMimeData(QGuiApplication::clipboard()->mimeData()));
    // One turn of the event loop instead of a call to validateCommands: Paste has to become
    // enabled through the clipboard's own change.
    VTTest::spinEventLoopOnce();
    EXPECT_TRUE(action(VTCommandPaste)->isEnabled()) << "the clipboard's change revalidates";
    action(VTCommandPaste)->trigger();
    // Read in the background, as an import's files are.
    ASSERT_TRUE(waitForImports(*document));
    // The paste lands right after the selected item: with index 1 selected the copy goes in at
    // index 2, and Three moves on to 3. The selection then moves to the new item.
    EXPECT_EQ(titles(), (QStringList{"One", "Two", "Two", "Three"}));
    EXPECT_EQ(contents->selectedContentItems(), QList<qsizetype>{2});
    // A single undo has to take the whole paste back, although its file was read in the background
    // and the item arrived after the command had returned.
    document->undoManager()->undo();
    EXPECT_EQ(titles(), (QStringList{"One", "Two", "Three"}));

    // Nothing selected: the item commands but select all and paste go grey.
    contents->selectNone();
    window->validateCommands();
    EXPECT_FALSE(action(VTCommandCopy)->isEnabled());
    EXPECT_FALSE(action(VTCommandDelete)->isEnabled());
    EXPECT_TRUE(action(VTCommandSelectAll)->isEnabled());
    // Select All needs items but no selection, so it still works from the empty one and takes all
    // three.
    action(VTCommandSelectAll)->trigger();
    EXPECT_EQ(contents->selectedContentItems().size(), 3);
}

TEST_F(EditMenuTest, ATextFieldBeingEditedTakesTheCommandsInsteadOfTheItems)
{
    // An item is selected as well, so that the commands would have something to act on in the grid
    // if they went to the wrong place.
    contents->addItemsToSelection(VTIndexSet{0}, false);
    auto *field = new QLineEdit(QStringLiteral("caption"), window->panel(VTDocumentPanelThumbnails));
    field->show();
    field->setFocus();
    ASSERT_TRUE(field->hasFocus());
    // Copy and Delete act on the field's selected text; with all of it selected, Copy yields the
    // whole word and Delete leaves the field empty.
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
    // With an item selected, the disabled commands below can be put down to the panel and not to
    // an empty selection.
    contents->addItemsToSelection(VTIndexSet{0}, false);
    document->showDocumentPanel(VTDocumentPanelPreview);
    ASSERT_TRUE(VTTest::waitUntil([this] { return !document->panelSwitchingInProgress(); }));
    window->validateCommands();
    // Select All is in the list too: in the grid it stays enabled without a selection, but here
    // there is no view of items for it to act on, although the document still has three.
    for (int tag : {VTCommandCut, VTCommandCopy, VTCommandPaste, VTCommandDelete, VTCommandSelectAll})
        EXPECT_FALSE(action(tag)->isEnabled()) << tag;
}

TEST_F(EditMenuTest, TheListPanelTakesTheItemCommandsToo)
{
    document->showDocumentPanel(VTDocumentPanelList);
    ASSERT_TRUE(VTTest::waitUntil([this] { return !document->panelSwitchingInProgress(); }));
    // This view comes from the document itself, unlike the grid, which the fixture makes and
    // installs.
    QWidget *list = document->itemViewForPanel(VTDocumentPanelList);
    ASSERT_TRUE(list);
    list->setFocus();
    contents->addItemsToSelection(VTIndexSet{1}, false);
    window->validateCommands();
    // Paste is left out because the clipboard is still empty here; it is checked after the Copy
    // below.
    for (int tag : {VTCommandCut, VTCommandCopy, VTCommandDelete, VTCommandSelectAll})
        EXPECT_TRUE(action(tag)->isEnabled()) << tag;

    action(VTCommandCopy)->trigger();
    window->validateCommands();
    ASSERT_TRUE(action(VTCommandPaste)->isEnabled());
    action(VTCommandPaste)->trigger();
    ASSERT_TRUE(waitForImports(*document));
    EXPECT_EQ(titles(), (QStringList{"One", "Two", "Two", "Three"}));
    // No new selection is made between Paste and Delete. The titles show that one of the two items
    // called Two went, not which one.
    action(VTCommandDelete)->trigger();
    EXPECT_EQ(titles(), (QStringList{"One", "Two", "Three"}));
    action(VTCommandSelectAll)->trigger();
    EXPECT_EQ(contents->selectedContentItems().size(), 3);
}

// Undo by its keys makes Redo available at once: the menu follows the history, not only the
// selection (Redo stayed disabled after an undo, so its shortcut did nothing).
TEST_F(EditMenuTest, UndoAndRedoByTheirKeysFollowTheHistory)
{
    // Setting the title is the one undoable change of this test: undo goes back to One, redo to
    // Changed.
    document->documentData()->imageCollection()->imageAtIndex(0)->setTitle(QStringLiteral("Changed"));
    VTTest::spinEventLoopOnce();
    // Takes the first key combination the platform binds to the standard command, so the test
    // holds no fixed keys. The key goes to the window's handle, as a typed one would, and not
    // straight to a widget or an action; the turn of the event loop afterwards lets the menus
    // catch up.
    const auto press = [this](QKeySequence::StandardKey command) {
        const QKeyCombination keys = QKeySequence(command)[0];
        QTest::keyClick(window->windowHandle(), keys.key(), keys.keyboardModifiers());
        VTTest::spinEventLoopOnce();
    };
    // The second round shows that a redo puts the step back on the undo side, so that the pair can
    // be repeated.
    for (int round = 0; round < 2; ++round) {
        press(QKeySequence::Undo);
        EXPECT_EQ(titles(), (QStringList{"One", "Two", "Three"}));
        EXPECT_TRUE(action(VTCommandRedo)->isEnabled());
        press(QKeySequence::Redo);
        EXPECT_EQ(titles(), (QStringList{"Changed", "Two", "Three"}));
        // The menu's text must name the same step as the undo manager, so a stale title fails even
        // where the action itself works.
        EXPECT_EQ(action(VTCommandUndo)->text(), document->undoManager()->undoMenuItemTitle());
    }
}

// Keys typed in a row, before the window has brought its menus up to date (which it does once
// after each turn of the event loop), still find their commands enabled: Copy at once after
// Select All, Redo at once after Undo. Keys typed while a long command ran arrive like that, all
// in one turn (QTest's key clicks run the event loop after each key, so they are sent here).
TEST_F(EditMenuTest, KeysTypedInARowFindTheirCommandsEnabled)
{
    // sendEvent delivers at once and returns without running the event loop, so no menu update
    // comes between the keys. The focused widget is looked up for each event, since a command may
    // have moved the focus. The events live on the stack, which is fine because sendEvent does not
    // take them over.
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
    // Lets the window bring its menus up to date once, so that Copy and Redo are really disabled
    // when the keys below arrive.
    VTTest::spinEventLoopOnce();
    ASSERT_FALSE(action(VTCommandCopy)->isEnabled()) << "nothing selected yet";
    ASSERT_FALSE(action(VTCommandRedo)->isEnabled());

    // Three copied items show that Copy ran and that it saw the selection Select All had made just
    // before it.
    typeInOneTurn({QKeySequence::SelectAll, QKeySequence::Copy});
    const auto copied = VTGridViewPasteboard::itemPropertiesFromMimeData(QGuiApplication::clipboard()->mimeData());
    ASSERT_TRUE(copied) << "Copy did not run";
    EXPECT_EQ(copied->size(), 3);

    // The title goes from Changed to One, to Changed and to One again within one turn; the Redo
    // after it then has a step to bring back.
    typeInOneTurn({QKeySequence::Undo, QKeySequence::Redo, QKeySequence::Undo});
    EXPECT_EQ(titles(), (QStringList{"One", "Two", "Three"}));
    typeInOneTurn({QKeySequence::Redo});
    EXPECT_EQ(titles(), (QStringList{"Changed", "Two", "Three"}));
}

// A pasted photo takes the size its copy carried only when this program made the copy and the
// file is untouched since. Any other program may write our format, with any size in it, however
// believable; and a photo edited between Copy and Paste has a size of its own by then.
TEST_F(EditMenuTest, APastedPhotoHasItsFilesSizeWhateverTheClipboardClaims)
{
    const std::shared_ptr<VTImageCollection> collection = document->documentData()->imageCollection();
    // The size has to be measured from the file before it is read, as it is the value most cases
    // below must come back to.
    collection->imageAtIndex(1)->ensureSourceSize();
    const QSizeF real = collection->imageAtIndex(1)->sourceSize();
    ASSERT_EQ(real, QSizeF(320, 240));
    ASSERT_TRUE(collection->imageAtIndex(1)->hasMeasuredSourceSize());
    grid->setFocus();
    // Selects the photo at index 1, copies it by the keys and returns the properties found on the
    // clipboard. The last selected index is set along with the selection because the grid's keys
    // work from both. A failed copy is an EXPECT with an empty map, since an ASSERT cannot be used
    // in a lambda that returns a value.
    const auto copy = [&] {
        contents->setSelectedContentItems({1});
        contents->setLastSelectedItemIndex(1);
        QTest::keySequence(window->windowHandle(), QKeySequence::Copy);
        const auto copied = VTGridViewPasteboard::itemPropertiesFromMimeData(QGuiApplication::clipboard()->mimeData());
        EXPECT_TRUE(copied && copied->size() == 1) << "Copy did not run";
        return copied ? copied->first() : QVariantMap();
    };
    // If a genuine copy carried no size, the cases that replace or remove it would prove nothing.
    ASSERT_TRUE(copy().contains(VTImageInfoSourceSizeKey)) << "the copy carries no size";
    const QString photo = photos.photo(1);

    const auto archived = [](QSizeF size) { return QVariant(VTKeyedArchiver::archivedDataWithRootObject(size)); };
    // Starts from a genuine copy, so that the item is complete and differs in its size alone, then
    // puts it on the clipboard anew. An invalid variant means that the size is taken out
    // altogether.
    const auto fromAnotherProgram = [&](const QVariant &claimed) {
        QVariantMap item = copy();
        if (claimed.isValid())
            item.insert(VTImageInfoSourceSizeKey, claimed);
        else
            item.remove(VTImageInfoSourceSizeKey);
        // The clipboard takes ownership of the data, so it must come from the heap and is not
        // deleted here.
        auto *data = new QMimeData;
        data->setData(VTItemPropertiesMimeType, VTGridViewPasteboard::encodeItemProperties({item}));
        QGuiApplication::clipboard()->setMimeData(data);
    };
    // The step that fills the clipboard, and the size the pasted photo must have after it.
    struct Case {
        const char *name;
        std::function<void()> beforePaste;
        QSizeF expected;
    };
    // The order counts: the last case overwrites the photo's file with one of 200 by 300, and the
    // cases before it expect the file's 320 by 240. Within that case Copy comes before the save,
    // so that the size on the clipboard is out of date when Paste reads it.
    const std::vector<Case> cases{
        {"our own copy", [&] { copy(); }, real},
        {"a believable size", [&] { fromAnotherProgram(archived(QSizeF(1000, 500))); }, real},
        {"the size turned", [&] { fromAnotherProgram(archived(real.transposed())); }, real},
        {"an absurd size", [&] { fromAnotherProgram(archived(QSizeF(1e12, 1))); }, real},
        {"a negative size", [&] { fromAnotherProgram(archived(QSizeF(-5, 10))); }, real},
        {"no size", [&] { fromAnotherProgram(QVariant()); }, real},
        {"our own copy of a photo edited since",
         [&] {
             copy();
             QImage(200, 300, QImage::Format_RGB32).save(photo);
         },
         QSizeF(200, 300)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.beforePaste();
        VTTest::spinEventLoopOnce();
        // The paste and undo of the round before may have moved the selection; with index 1
        // selected again, the new photo lands at index 2, where the checks look for it.
        contents->setSelectedContentItems({1});
        contents->setLastSelectedItemIndex(1);
        QTest::keySequence(window->windowHandle(), QKeySequence::Paste);
        ASSERT_TRUE(waitForImports(*document));
        ASSERT_EQ(collection->imageCount(), 4);
        ASSERT_EQ(contents->selectedContentItems(), QList<qsizetype>{2});
        const std::shared_ptr<VTImage> pasted = collection->imageAtIndex(2);
        // Measures the pasted photo's size if that is still to be done, so that the check compares
        // a settled value.
        pasted->ensureSourceSize();
        EXPECT_EQ(pasted->sourceSize(), c.expected);
        // The contents behind the views must report the same size as the model's image.
        EXPECT_EQ(contents->itemAtIndex(2)->sourceSize(), c.expected);
        // Takes the pasted photo out again, so that each case starts from three photos and the
        // count of 4 stays valid.
        document->undoManager()->undo();
        ASSERT_EQ(collection->imageCount(), 3);
    }
}

// Another program's item properties may claim any rotation: a turn of 2^60 degrees, a real,
// NaN, an infinity. Paste comes back at once; whole quarter turns of any size come into one turn,
// anything else is no rotation.
TEST_F(EditMenuTest, PastedRotationsOfAnySizeComeDownToOneTurnAtOnce)
{
    const std::shared_ptr<VTImageCollection> collection = document->documentData()->imageCollection();
    grid->setFocus();
    contents->setSelectedContentItems({1});
    contents->setLastSelectedItemIndex(1);
    QTest::keySequence(window->windowHandle(), QKeySequence::Copy);
    // Decoded once, while the clipboard still holds the genuine copy; the loop below replaces what
    // is on it.
    const auto copied = VTGridViewPasteboard::itemPropertiesFromMimeData(QGuiApplication::clipboard()->mimeData());
    ASSERT_TRUE(copied && copied->size() == 1) << "Copy did not run";
    // The claim is a variant because the properties may carry an integer or a real, and both kinds
    // have to be handled.
    struct Case {
        const char *name;
        QVariant rotation;
        qint64 expected;
    };
    // Divided by 360, 2^60 leaves 136, so 44 more makes 180, and the negative of that is the same
    // half turn. 2^63 leaves 8, so the smallest integer plus 98 comes to -8 + 98 = 90. Plain 2^60
    // leaves 136, which is no multiple of 90, and counts as 0. The real 450.0 is one turn and 90.
    // A real such as 1e300 does not fit a 64-bit integer, so it has to be ruled out before any
    // conversion.
    const Case cases[] = {
        {"2^60 and a half turn more", (qint64(1) << 60) + 44, 180},
        {"as much the other way", -(qint64(1) << 60) - 44, 180},
        {"the smallest integer and a quarter turn", std::numeric_limits<qint64>::min() + 98, 90},
        {"2^60, no whole number of quarter turns", qint64(1) << 60, 0},
        {"a real", 450.0, 90},
        {"a real between quarter turns", 45.5, 0},
        {"a real beyond the integers", 1e300, 0},
        {"NaN", std::numeric_limits<double>::quiet_NaN(), 0},
        {"an infinity", -std::numeric_limits<double>::infinity(), 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each round begins with the genuine properties again, so no claim is carried over from
        // the case before.
        QVariantMap item = copied->first();
        // Both rotations get the same claim, since the thumbnail's and the large image's are kept
        // separately and each has to be brought into range.
        item.insert(VTImageInfoThumbRotationKey, c.rotation);
        item.insert(VTImageInfoLargeRotationKey, c.rotation);
        auto *data = new QMimeData;
        data->setData(VTItemPropertiesMimeType, VTGridViewPasteboard::encodeItemProperties({item}));
        QGuiApplication::clipboard()->setMimeData(data);
        VTTest::spinEventLoopOnce();
        contents->setSelectedContentItems({1});
        contents->setLastSelectedItemIndex(1);
        QTest::keySequence(window->windowHandle(), QKeySequence::Paste);
        ASSERT_TRUE(waitForImports(*document));
        ASSERT_EQ(collection->imageCount(), 4);
        const std::shared_ptr<VTImage> pasted = collection->imageAtIndex(2);
        EXPECT_EQ(pasted->thumbRotation(), c.expected);
        EXPECT_EQ(pasted->largeRotation(), c.expected);
        EXPECT_EQ(contents->itemAtIndex(2)->thumbRotation(), c.expected);
        EXPECT_EQ(contents->itemAtIndex(2)->largeRotation(), c.expected);
        document->undoManager()->undo();
        ASSERT_EQ(collection->imageCount(), 3);
    }
}

// A title or description holding a NUL (text pasted from somewhere) is kept whole through Paste,
// Copy and Paste again, Save and reopening.
TEST_F(EditMenuTest, TextsWithANulInsideSurvivePasteCopyAndSave)
{
    const std::shared_ptr<VTImageCollection> collection = document->documentData()->imageCollection();
    // A QString keeps its own length, so the NUL is an ordinary character in it; any step that
    // went through a C string would cut this title down to Beach.
    const QString title = QStringLiteral("Beach") + QChar(0) + QStringLiteral(" at noon");
    // The accented letter takes two bytes in UTF-8, so a length counted in characters where bytes
    // are meant would show up too.
    const QString description = QStringLiteral("Caf\u00e9") + QChar(0) + QStringLiteral(" by the sea");
    grid->setFocus();
    // The last item is the one copied, so the first paste lands at index 3 and the second at index
    // 4.
    contents->setSelectedContentItems({2});
    contents->setLastSelectedItemIndex(2);
    QTest::keySequence(window->windowHandle(), QKeySequence::Copy);
    const auto copied = VTGridViewPasteboard::itemPropertiesFromMimeData(QGuiApplication::clipboard()->mimeData());
    ASSERT_TRUE(copied && copied->size() == 1) << "Copy did not run";
    QVariantMap item = copied->first();
    item.insert(VTImageInfoTitleKey, title);
    item.insert(VTImageInfoDescriptionKey, description);
    auto *data = new QMimeData;
    data->setData(VTItemPropertiesMimeType, VTGridViewPasteboard::encodeItemProperties({item}));
    QGuiApplication::clipboard()->setMimeData(data);
    VTTest::spinEventLoopOnce();
    QTest::keySequence(window->windowHandle(), QKeySequence::Paste);
    ASSERT_TRUE(waitForImports(*document));
    ASSERT_EQ(collection->imageCount(), 4);
    EXPECT_EQ(collection->imageAtIndex(3)->title(), title);
    EXPECT_EQ(collection->imageAtIndex(3)->imageDescription(), description);

    // The paste has selected the new item, so this Copy takes the texts from the document's own
    // image and no longer from the properties built above.
    QTest::keySequence(window->windowHandle(), QKeySequence::Copy);
    VTTest::spinEventLoopOnce();
    QTest::keySequence(window->windowHandle(), QKeySequence::Paste);
    ASSERT_TRUE(waitForImports(*document));
    ASSERT_EQ(collection->imageCount(), 5);
    EXPECT_EQ(collection->imageAtIndex(4)->title(), title);
    EXPECT_EQ(collection->imageAtIndex(4)->imageDescription(), description);

    QTest::keySequence(window->windowHandle(), QKeySequence::Save);
    // The document counts as edited until the save has gone through; reading the file earlier
    // could find it without the pasted photos.
    ASSERT_TRUE(VTTest::waitUntil([&] { return !document->isDocumentEdited(); }));
    VTError error;
    // A second, separate document built from the saved file, so the texts checked below come from
    // the disk and not from the open document's memory.
    std::unique_ptr<VTAppDocument> reopened = VTAppDocument::createFromURL(document->fileURL(), &error);
    ASSERT_TRUE(reopened) << error.localizedDescription().toStdString();
    const std::shared_ptr<VTImageCollection> read = reopened->documentData()->imageCollection();
    ASSERT_EQ(read->imageCount(), 5);
    // Index 3 came from the made-up clipboard item and index 4 from the program's own copy of it;
    // both must have survived.
    for (qsizetype index : {3, 4}) {
        EXPECT_EQ(read->imageAtIndex(index)->title(), title) << index;
        EXPECT_EQ(read->imageAtIndex(index)->imageDescription(), description) << index;
    }
}
