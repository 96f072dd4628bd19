// The command table's validation as one pure function of the document's state, the menu
// helpers that find items by tag, and how often a window validates while a user works.

#include "AppTestSupport.h"

#include "app/commands/VTCommandTable.h"
#include "app/commands/VTMenuAdditions.h"
#include "app/document/VTAppDocument.h"
#include "app/document/VTDocumentController.h"
#include "app/panels/VTThemeSelectorSection.h"
#include "app/panels/VTThemeSelectorSectionView.h"
#include "app/panels/VTThemeSelectorView.h"
#include "app/panels/VTThemeSelectorViewDocumentView.h"
#include "app/window/VTDocumentWindow.h"
#include "browser/VTItemView.h"
#include "browser/VTItemViewContents.h"
#include "model/VTDocumentData.h"
#include "model/VTImage.h"
#include "model/VTImageCollection.h"
#include "support/TestSupport.h"
#include "themehost/contract/VTThemeIdentifiers.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using namespace VTAppTest;

namespace {

// A document with a file, three images and a selection, the thumbnails on screen, idle.
VTCommandState idleDocument()
{
    // The exporting, archiving, panel-switching, import-drag and read-only flags are left at the
    // defaults of VTCommandState, and the cases below count on those defaults meaning "not
    // happening".
    VTCommandState state;
    state.hasDocument = true;
    state.hasFile = true;
    state.imageCount = 3;
    state.hasSelection = true;
    state.visiblePanel = VTCommandShowThumbnails;
    state.themeSelectorVisible = true;
    return state;
}

// One row of the table: `change` edits a fresh idle state, then each listed tag is checked. The
// lists are partial, so a tag in neither of them is not tested for that situation.
struct ValidationCase {
    const char *situation;
    std::function<void(VTCommandState &)> change;
    QList<int> enabled;
    QList<int> disabled;
};

// Needs no window or event loop, since VTCommandEnabled is asked directly with a tag and a
// hand-made state.
TEST(CommandValidationTest, EachCommandFollowsTheDocumentState)
{
    const QList<ValidationCase> cases{
        {"idle, thumbnails shown",
         [](VTCommandState &) {},
         {101, 102, 103, 107, 106, 99104, 309, 360, 361, 362, 401, 402, 403, 404, 2004},
         {104, 105, 405}},
        {"empty gallery",
         [](VTCommandState &s) {
             // Count and selection change together, because an empty gallery has nothing that
             // could be selected.
             s.imageCount = 0;
             s.hasSelection = false;
         },
         {101, 403, 404},
         {102, 103, 107, 106, 99104, 309, 360, 361, 362}},
        {"exporting",
         [](VTCommandState &s) { s.exporting = true; },
         {105, 106, 99104},
         {102, 103, 107}},
        {"exporting, every image removed since",
         [](VTCommandState &s) {
             // Separates what depends on the images from what depends on the running export.
             // Against the plain exporting case only 106 flips to disabled, while 99104, disabled
             // in an empty idle gallery, stays enabled because an export runs.
             s.exporting = true;
             s.imageCount = 0;
             s.hasSelection = false;
         },
         {105, 99104},
         {102, 103, 107, 106}},
        {"archiving",
         [](VTCommandState &s) { s.archiving = true; },
         {102, 103, 107, 99104},
         {106}},
        {"after an export",
         [](VTCommandState &s) { s.hasLastExportLocation = true; },
         {104},
         {105}},
        {"preview shown with the theme selector",
         [](VTCommandState &s) { s.visiblePanel = VTCommandShowPreview; },
         {402, 404, 405},
         {401, 403, 309, 360, 361, 362}},
        {"preview shown with the settings",
         [](VTCommandState &s) {
             // Only themeSelectorVisible differs from the case before, and it swaps the pair: 402
             // on and 401 off with the selector, 401 on and 402 off without it.
             s.visiblePanel = VTCommandShowPreview;
             s.themeSelectorVisible = false;
         },
         {401},
         {402}},
        {"panel switch running",
         [](VTCommandState &s) { s.panelSwitchingInProgress = true; },
         {101, 102},
         {401, 402, 403, 404, 405, 3201}},
        {"file drag over the window",
         [](VTCommandState &s) { s.inFileImportDrag = true; },
         {401, 402},
         {403, 404, 405}},
        {"no selection",
         [](VTCommandState &s) { s.hasSelection = false; },
         {101, 102},
         {309, 360, 361, 362}},
        {"read-only",
         [](VTCommandState &s) { s.readOnly = true; },
         {102, 309},
         {101, 360, 361, 362}},
        {"no window at all",
         [](VTCommandState &s) { s = VTCommandState(); },
         {3001, 3002, 3008, 1},
         {101, 102, 105, 106, 403, 3201, 3005}},
    };
    for (const ValidationCase &each : cases) {
        // A new baseline for every case, so changes do not add up from row to row. The last case
        // overwrites the baseline altogether with a default state.
        VTCommandState state = idleDocument();
        each.change(state);
        // EXPECT rather than ASSERT, so one wrong tag does not hide the others; the message names
        // the situation and the tag.
        for (int tag : each.enabled)
            EXPECT_TRUE(VTCommandEnabled(tag, state)) << each.situation << ": " << tag << " should be enabled";
        for (int tag : each.disabled)
            EXPECT_FALSE(VTCommandEnabled(tag, state)) << each.situation << ": " << tag << " should be disabled";
    }
}

TEST(CommandValidationTest, ItemWithTagSearchesSubmenusFirstDepthFirst)
{
    QMenu menu;
    QAction *own = menu.addAction(QStringLiteral("own"));
    // Three items share tag 7, one at each depth, so the item returned reveals the search order.
    // Tag 8 exists only inside the second submenu, and tag 9 nowhere.
    own->setData(7);
    QMenu *first = menu.addMenu(QStringLiteral("first"));
    QMenu *nested = first->addMenu(QStringLiteral("nested"));
    QAction *deep = nested->addAction(QStringLiteral("deep"));
    deep->setData(7);
    QAction *shallow = first->addAction(QStringLiteral("shallow"));
    shallow->setData(7);
    QMenu *second = menu.addMenu(QStringLiteral("second"));
    QAction *later = second->addAction(QStringLiteral("later"));
    later->setData(8);

    EXPECT_EQ(VTItemWithTag(&menu, 7, false), own);
    // `own` comes first in the menu and `shallow` sits higher than `deep`, yet both lose: at each
    // level the submenus are searched before the level's own items.
    EXPECT_EQ(VTItemWithTag(&menu, 7, true), deep) << "the deepest item of the first submenu wins";
    EXPECT_EQ(VTItemWithTag(&menu, 8, true), later);
    // Without the submenu flag the search stays on the top level, so the item that the line above
    // found is out of reach.
    EXPECT_EQ(VTItemWithTag(&menu, 8, false), nullptr);
    EXPECT_EQ(VTItemWithTag(&menu, 9, true), nullptr);

    QMenuBar bar;
    // The bar does not take ownership of the menu. As `bar` is declared after `menu`, it is
    // destroyed first and never refers to a dead menu.
    bar.addMenu(&menu);
    EXPECT_EQ(VTItemWithTag(&bar, 8, true), later);
}

TEST(CommandValidationTest, ShortcutsAreClaimedOnceAndTheExportSubmenuHoldsTheThreeExports)
{
    QList<QKeySequence> shortcuts;
    QList<int> exportItems;
    for (const VTCommand &command : VTCommandTable()) {
        // Both shortcuts of a command go into the same list, so a clash is caught between two
        // commands as well as between a command's own main and alternative keys.
        for (const QKeySequence &shortcut : {command.shortcut, command.alternativeShortcut}) {
            // Empty sequences are skipped, as otherwise the second command without a shortcut
            // would count as a duplicate.
            if (!shortcut.isEmpty()) {
                EXPECT_FALSE(shortcuts.contains(shortcut)) << command.title;
                shortcuts.append(shortcut);
            }
        }
        if (command.submenuOf == VTCommandExportMenu)
            exportItems.append(command.tag);
    }
    // List equality includes the order, so moving these rows in the command table fails here too.
    EXPECT_EQ(exportItems, (QList<int>{102, 103, 107}));
    EXPECT_EQ(VTLocalizedCommandTitle(VTCommandShowThumbnails), QStringLiteral("Thumbnails"));
}

// A gallery of some hundreds of photos in its window, the thumbnails shown and focused.
class WindowValidationTest : public ::testing::Test
{
protected:
    // Far above the limit of 3 validations per step, so even one validation per photo would be
    // noticed.
    static constexpr int PhotoCount = 300;

    void SetUp() override
    {
        // A static setting that outlives this fixture, which is why TearDown sets durations again
        // for the tests that follow.
        VTAppDocument::setPanelAnimationDurations(0, 0);
        QStringList titles;
        for (int i = 0; i < PhotoCount; ++i)
            titles << QStringLiteral("Photo %1").arg(i);
        const QUrl url = makeGalleryFile(folder.filePath(QStringLiteral("Many.vistrel")), photos, titles);
        document = VTDocumentController::shared().openDocument(url);
        ASSERT_TRUE(document);
        window = document->window();
        window->show();
        window->activateWindow();
        // Key presses go to the window and from there to shortcuts or the focused view, so the
        // window has to be active first.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        showPanel(VTDocumentPanelThumbnails);
    }
    void TearDown() override
    {
        VTAppDocument::setPanelAnimationDurations(350, 150);
        VTDocumentController::shared().discardAllDocuments();
    }

    void showPanel(qint32 tag)
    {
        // The focus is set only once the switch has ended, and settling comes last so that
        // validations caused by the switch or the focus change are not left waiting.
        document->showDocumentPanel(tag);
        ASSERT_TRUE(VTTest::waitUntil([this] { return !document->panelSwitchingInProgress(); }));
        if (tag != VTDocumentPanelPreview)
            document->itemViewForPanel(tag)->setFocus();
        settle();
    }
    // Sent to the native window rather than to a widget, so the keys take the usual route through
    // shortcuts and focus.
    void press(QKeyCombination keys) { QTest::keyClick(window->windowHandle(), keys.key(), keys.keyboardModifiers()); }
    // A disabled action ignores trigger(), so callers must check the effect, as the `done`
    // functions below do.
    void choose(int tag) { window->commandAction(tag)->trigger(); }
    // Runs the event loop until no validation is waiting, and a few turns more.
    void settle()
    {
        // Runs at least 3 turns and at most 100. With nothing waiting it stops after 3; if
        // validation kept being requested, the cap ends the loop instead of hanging the test.
        for (int turn = 0; turn < 100 && (turn < 3 || window->needsCommandValidation()); ++turn)
            VTTest::spinEventLoopOnce();
    }
    const VTImage &image(qsizetype index) const
    {
        // The index must be below imageCount(), so this cannot be used while the gallery is empty
        // after the delete step.
        return *document->documentData()->imageCollection()->imageAtIndex(index);
    }
    qsizetype imageCount() const { return document->documentData()->imageCollection()->imageCount(); }

    PhotoFolder photos;
    QTemporaryDir folder;
    VTAppDocument *document = nullptr;
    VTDocumentWindow *window = nullptr;
};

// A command changes the state once per image it touches (an undo step, a selection change each);
// the window validates its commands once after that, not every time: with a few hundred photos
// every command below validated hundreds to thousands of times, seconds of a frozen window.
TEST_F(WindowValidationTest, OneCommandValidatesTheCommandsAFewTimesAtMost)
{
    ASSERT_EQ(imageCount(), PhotoCount);
    // When no row carries the theme nothing is clicked, and the step then fails on its `done`
    // check.
    const auto clickTheme = [this](const QString &themeId) {
        for (VTThemeSelectorSectionView *row : document->themeSelectorView()->documentView()->sections()) {
            if (row->section().themeId() == themeId)
                QTest::mouseClick(row, Qt::LeftButton);
        }
    };
    // Read before any step runs. The last photo stands for the whole selection: if it changed, the
    // command got as far as the end.
    const qint64 rotationBefore = image(PhotoCount - 1).thumbRotation();
    // `before` prepares without being counted, `run` is the measured part, and `done` proves that
    // the command took effect.
    struct Step {
        const char *command;
        std::function<void()> before;
        std::function<void()> run;
        std::function<bool()> done;
    };
    // The order matters, as each step builds on the state left by earlier ones: rotating and
    // titling use the selection made by Select All, and each Undo reverts the step just before it.
    const QList<Step> steps{
        {"Select All by its keys", [] {}, [this] { press(QKeySequence(QKeySequence::SelectAll)[0]); },
         [this] { return document->itemViewContents()->selectedContentItems().size() == PhotoCount; }},
        {"Rotate Clockwise by its keys, all selected", [] {}, [this] { press(Qt::CTRL | Qt::Key_BracketRight); },
         [&] { return image(PhotoCount - 1).thumbRotation() != rotationBefore; }},
        {"Title from File Name, all selected", [] {}, [this] { choose(VTCommandTitleFromFileName); },
         [this] { return image(PhotoCount - 1).title() == QStringLiteral("photo-%1").arg(PhotoCount - 1); }},
        {"a click on PhotoSwipe in the theme selector",
         [this] {
             // Switching panels and showing the selector can cause validations of their own, so
             // they belong in `before`, outside the count for the click.
             showPanel(VTDocumentPanelPreview);
             window->setThemeSelectorVisible(true);
         },
         [&] { clickTheme(VTThemeIdentifierPhotoSwipe); },
         [this] { return document->documentData()->themeId() == VTThemeIdentifierPhotoSwipe; }},
        {"Undo of the theme change", [] {}, [this] { choose(VTCommandUndo); },
         [this] { return document->documentData()->themeId() == VTThemeIdentifierTessal; }},
        {"Delete by its key, all selected",
         [this] {
             // The theme step left the preview showing. Returning to the thumbnails also gives
             // them the focus, which the Select All and Delete keys need.
             showPanel(VTDocumentPanelThumbnails);
             press(QKeySequence(QKeySequence::SelectAll)[0]);
             settle();
         },
         [this] { press(Qt::Key_Delete); }, [this] { return imageCount() == 0; }},
        {"Undo of the delete by its keys", [] {}, [this] { press(QKeySequence(QKeySequence::Undo)[0]); },
         [this] { return imageCount() == PhotoCount; }},
    };
    QSignalSpy validations(window, &VTDocumentWindow::commandsValidated);
    for (const Step &step : steps) {
        SCOPED_TRACE(step.command);
        step.before();
        // Settling before the clear keeps validations still waiting from the preparation out of
        // the count; settling again after the run lets the command's own validation arrive before
        // it is counted.
        settle();
        validations.clear();
        step.run();
        settle();
        // Checked before the count, because a command that did nothing would pass the limit with 0
        // validations. It is fatal since later steps depend on this one.
        ASSERT_TRUE(step.done()) << "the command did not run";
        EXPECT_LE(validations.size(), 3);
    }
}

} // namespace
