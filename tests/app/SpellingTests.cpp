// Spelling in the windows' list panels, as a user meets it: misspelt titles are underlined, the
// Edit menu's "Check Spelling While Typing" switches that for every open window and the next
// start, and a guess picked from a title's menu becomes the image's title in one undo step. A
// screenshot of a misspelt title with its guesses goes to build/app-checks/.

#include "AppTestSupport.h"

#include "app/commands/VTCommandTable.h"
#include "app/document/VTAppDocument.h"
#include "app/document/VTDocumentController.h"
#include "app/window/VTDocumentWindow.h"
#include "browser/VTItemMetadataView.h"
#include "browser/VTListView.h"
#include "browser/VTListViewTableView.h"
#include "model/VTDocumentData.h"
#include "model/VTImage.h"
#include "model/VTImageCollection.h"
#include "platform/VTIndexSet.h"
#include "platform/VTUndoManager.h"
#include "platform/VTUserDefaults.h"
#include "support/SpellingTestSupport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QTest>

using namespace VTAppTest;

namespace {

// Drives real document windows and checks both ends of the path: the underline pixels drawn in a
// title field, and the value that reaches the user defaults or the VTImage. showInList fills a
// gallery and waits for its list panel, and only then does titleField look up a row's editor. One
// test flips the menu item from two windows in turn; the other takes a single title through
// typing, the context menu, Tab and undo.
class SpellingWindowTest : public DocumentWindowTest
{
protected:
    // A window showing `titles` in its list panel.
    void showInList(VTAppDocument *gallery, const QStringList &titles)
    {
        VTImageCollection::Images images;
        // The size is read before the append, so a title's photo number is its row: two titles
        // take photo(0) and photo(1).
        for (const QString &title : titles)
            images.append(VTImage::createWithFilePath(photos.photo(int(images.size())), title));
        gallery->documentData()->imageCollection()->insertImages(images, VTIndexSet::range(0, images.size()));
        gallery->showDocumentPanel(VTDocumentPanelList);
        // The rows are looked up right after this helper, so the panel switch has to be over
        // first.
        ASSERT_TRUE(VTTest::waitUntil([gallery] { return !gallery->panelSwitchingInProgress(); }));
    }
    QLineEdit *titleField(VTAppDocument *gallery, qsizetype row)
    {
        VTItemMetadataView *view = gallery->listView()->tableView()->viewForRow(row);
        return view ? view->titleField() : nullptr;
    }

    // Made before the window, so its fields use this test's checker.
    VTTest::ScopedSpelling spelling;
    PhotoFolder photos;
};

TEST_F(SpellingWindowTest, TheEditMenuSwitchesSpellingForEveryWindowAndTheNextStart)
{
    showInList(document, {"Sunsett over the bay", "Quiet harbor"});
    VTAppDocument *second = VTDocumentController::shared().newDocument();
    ASSERT_TRUE(second);
    second->window()->show();
    showInList(second, {"Mornnig fog"});
    QLineEdit *misspelt = titleField(document, 0);
    QLineEdit *correct = titleField(document, 1);
    QLineEdit *otherWindow = titleField(second, 0);
    // titleField gives null for a row without a view; stopping here keeps null out of the pixel
    // counts.
    ASSERT_TRUE(misspelt && correct && otherWindow);
    EXPECT_GT(VTTest::underlinePixels(misspelt), 0);
    // The control: zero here shows that the count comes from the spelling mark and not from the
    // text itself.
    EXPECT_EQ(VTTest::underlinePixels(correct), 0);
    EXPECT_GT(VTTest::underlinePixels(otherWindow), 0);

    QAction *item = window->commandAction(VTCommandCheckSpellingWhileTyping);
    ASSERT_TRUE(item);
    EXPECT_TRUE(item->isChecked());
    item->trigger();
    EXPECT_EQ(VTTest::underlinePixels(misspelt), 0);
    EXPECT_EQ(VTTest::underlinePixels(otherWindow), 0) << "every window follows";
    EXPECT_FALSE(VTUserDefaults::standardUserDefaults().boolForKey("VTContinuousSpellCheckingEnabled"))
        << "kept for the next start";
    // The first window's item was triggered, so this window's own action is brought up to date
    // before its check mark is read.
    second->window()->validateCommands();
    EXPECT_FALSE(second->window()->commandAction(VTCommandCheckSpellingWhileTyping)->isChecked());

    // Switching back from the other window shows that either item drives the same setting.
    second->window()->commandAction(VTCommandCheckSpellingWhileTyping)->trigger();
    EXPECT_GT(VTTest::underlinePixels(misspelt), 0);
    EXPECT_GT(VTTest::underlinePixels(otherWindow), 0);
    EXPECT_TRUE(VTUserDefaults::standardUserDefaults().boolForKey("VTContinuousSpellCheckingEnabled"));
}

TEST_F(SpellingWindowTest, AGuessPickedFromTheTitlesMenuBecomesTheTitleInOneUndoStep)
{
    window->resize(1000, 600);
    showInList(document, {"Harbor", "Gulls"});
    QLineEdit *title = titleField(document, 0);
    ASSERT_TRUE(title);
    QTest::mouseClick(title, Qt::LeftButton);
    // The click leaves the cursor where it landed; End makes the typed words follow "Harbor".
    QTest::keyClick(title, Qt::Key_End);
    QTest::keyClicks(title, " at sunsett");
    EXPECT_GT(VTTest::underlinePixels(title), 0) << "underlined as it is typed";

    const int wordStart = int(title->text().indexOf("sunsett"));
    // In "Harbor at sunsett" the word starts at 10, so the cursor goes to 13, between "sun" and
    // "sett", and its rectangle gives a point inside the word.
    title->setCursorPosition(wordStart + 3);
    const QPoint inWord(title->inputMethodQuery(Qt::ImCursorRectangle).toRect().center());
    // Sent to the window rather than the field, because Qt makes the context-menu event from a
    // right click at window level.
    QTest::mouseClick(window->windowHandle(), Qt::RightButton, {}, title->mapTo(window, inWord));
    QMenu *menu = nullptr;
    ASSERT_TRUE(VTTest::waitUntil([&] { return (menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())); }));
    ASSERT_FALSE(menu->actions().isEmpty());
    QAction *guess = menu->actions().first();
    EXPECT_EQ(guess->text(), "sunset");

    // The window with the menu open, as the user sees it.
    QPixmap screenshot = window->grab();
    QPainter painter(&screenshot);
    // The menu is a top-level popup that the window's grab leaves out, so it is painted in at its
    // global position mapped to the window.
    painter.drawPixmap(window->mapFromGlobal(menu->pos()), menu->grab());
    painter.end();
    const QString checks = QStringLiteral(VISTREL_BUILD_DIR "/app-checks");
    QDir().mkpath(checks);
    EXPECT_TRUE(screenshot.save(checks + "/spelling-suggestions.png"));

    guess->trigger();
    // Triggering an action from code leaves its popup open, and the Tab below is meant for the
    // field.
    menu->close();
    QTest::keyClick(title, Qt::Key_Tab);
    const std::shared_ptr<VTImage> image = document->documentData()->imageCollection()->imageAtIndex(0);
    EXPECT_EQ(image->title(), "Harbor at sunset");
    EXPECT_EQ(VTTest::underlinePixels(title), 0);
    // One undo must pass over "Harbor at sunsett": typing and guess share the step.
    document->undoManager()->undo();
    EXPECT_EQ(image->title(), "Harbor");
}

} // namespace
