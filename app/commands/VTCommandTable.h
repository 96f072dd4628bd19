#pragma once

#include "browser/VTCommandTag.h"

#include <QKeySequence>

#include <functional>
#include <optional>
#include <QList>
#include <QString>


enum class VTMenu { File, Edit, View, Image, Help };

// One menu item: where it goes, its tag, its title (localisation key and English text) and
// shortcut; `separatorBefore` puts a separator above it. An item with a `submenuOf` tag goes
// into the submenu of that item, which precedes it in the table. `alternativeShortcut` is a
// second key for an item whose key desktops disagree on.
struct VTCommand {
    VTMenu menu;
    int tag;
    const char *titleKey;
    const char *title;
    QKeySequence shortcut;
    bool separatorBefore = false;
    bool checkable = false;
    int submenuOf = 0;
    QKeySequence alternativeShortcut = {};
};

// Whether the command's item holds a submenu of the commands that name it.
bool VTCommandHasSubmenu(int tag);

// The menus' items in order.
const QList<VTCommand> &VTCommandTable();
QString VTMenuTitle(VTMenu menu);
QString VTCommandTitle(const VTCommand &command);
// The title of the command with that tag; empty for a tag the table does not hold.
QString VTLocalizedCommandTitle(int tag);

// What the commands of one window depend on.
struct VTCommandState {
    bool hasDocument = false;
    bool hasFile = false;
    bool edited = false;
    bool canUndo = false;
    bool canRedo = false;
    QString undoTitle;
    QString redoTitle;
    qint32 visiblePanel = 0;
    bool automaticallyChecksForUpdates = false;
    // What this build ships for the Help menu: a support address, the action bundle.
    bool hasSupportAddress = false;
    bool hasBrimlockAction = false;
    bool readOnly = false;
    qsizetype imageCount = 0;
    bool exporting = false;
    bool archiving = false;
    bool hasLastExportLocation = false;
    bool hasSelection = false;
    bool panelSwitchingInProgress = false;
    bool themeSelectorVisible = false;
    bool inFileImportDrag = false;
    bool continuousSpellChecking = false;
    // The Edit menu's item commands, as the view they go to answers them (VTEditCommandRouting).
    bool canCut = false;
    bool canCopy = false;
    bool canPaste = false;
    bool canDelete = false;
    bool canSelectAll = false;
    // The thumbnail grid's answer for its own commands while it is the view shown; nothing
    // (or no function) while it is not.
    std::function<std::optional<bool>(int tag)> thumbnailGridCommandEnabled;
};

// Whether the command reads or writes the whole gallery (saving, closing, exporting, reverting,
// undoing, texts from the files): what is typed in a field is handed over first, as Return would
// hand it, so that the command works on what the user sees. Quit does the same for every window;
// Cut and Copy only when they go to the photos.
bool VTCommandCommitsEditing(int tag);

// The framing commands and crop presets, which the thumbnail grid enables and runs.
bool VTCommandIsThumbnailGridCommand(int tag);

// Whether a command can run in that state: one table for menu items, toolbar items and
// shortcuts alike, applied on every change of the state, before a menu shows and again when a
// command fires. Its title there, and whether it shows a check mark.
bool VTCommandEnabled(int tag, const VTCommandState &state);
QString VTCommandTitleInState(const VTCommand &command, const VTCommandState &state);
bool VTCommandChecked(int tag, const VTCommandState &state);
