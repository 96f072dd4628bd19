// The command table's validation as one pure function of the document's state, and the menu
// helpers that find items by tag.

#include "app/commands/VTCommandTable.h"
#include "app/commands/VTMenuAdditions.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include <gtest/gtest.h>

#include <functional>

namespace {

// A document with a file, three images and a selection, the thumbnails on screen, idle.
VTCommandState idleDocument()
{
    VTCommandState state;
    state.hasDocument = true;
    state.hasFile = true;
    state.imageCount = 3;
    state.hasSelection = true;
    state.visiblePanel = VTCommandShowThumbnails;
    state.themeSelectorVisible = true;
    return state;
}

struct ValidationCase {
    const char *situation;
    std::function<void(VTCommandState &)> change;
    QList<int> enabled;
    QList<int> disabled;
};

TEST(CommandValidationTest, EachCommandFollowsTheDocumentState)
{
    const QList<ValidationCase> cases{
        {"idle, thumbnails shown",
         [](VTCommandState &) {},
         {101, 102, 103, 107, 106, 99104, 309, 360, 361, 362, 401, 402, 403, 404, 2004},
         {104, 105, 405}},
        {"empty gallery",
         [](VTCommandState &s) {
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
        VTCommandState state = idleDocument();
        each.change(state);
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
    EXPECT_EQ(VTItemWithTag(&menu, 7, true), deep) << "the deepest item of the first submenu wins";
    EXPECT_EQ(VTItemWithTag(&menu, 8, true), later);
    EXPECT_EQ(VTItemWithTag(&menu, 8, false), nullptr);
    EXPECT_EQ(VTItemWithTag(&menu, 9, true), nullptr);

    QMenuBar bar;
    bar.addMenu(&menu);
    EXPECT_EQ(VTItemWithTag(&bar, 8, true), later);
}

TEST(CommandValidationTest, ShortcutsAreClaimedOnceAndTheExportSubmenuHoldsTheThreeExports)
{
    QList<QKeySequence> shortcuts;
    QList<int> exportItems;
    for (const VTCommand &command : VTCommandTable()) {
        if (!command.shortcut.isEmpty()) {
            EXPECT_FALSE(shortcuts.contains(command.shortcut)) << command.title;
            shortcuts.append(command.shortcut);
        }
        if (command.submenuOf == VTCommandExportMenu)
            exportItems.append(command.tag);
    }
    EXPECT_EQ(exportItems, (QList<int>{102, 103, 107}));
    EXPECT_EQ(VTLocalizedCommandTitle(VTCommandShowThumbnails), QStringLiteral("Thumbnails"));
}

} // namespace
