#pragma once

#include <QKeySequence>

#include <functional>
#include <optional>
#include <QList>
#include <QString>

// Every menu command by tag. Tags the design fixes keep their numbers (1 and 2 in Help, the
// import, export and archive commands 101 to 107, the item commands 309 and 360 to 362, the
// side areas 401 and 402, the panels 403 to 405, the Export submenu 2004 and the toolbar's
// export button 99104); the others are the application's own.
enum VTCommandTag : int {
    VTCommandAbout = 1,
    VTCommandAutomaticallyCheckForUpdates = 2,
    VTCommandCheckForUpdates = 3,
    VTCommandSupportAndCommunity = 4,
    VTCommandInstallBrimlockAction = 5,
    VTCommandImportImages = 101,
    VTCommandExportToHTML = 102,
    VTCommandExportToBrimlock = 103,
    VTCommandShowLastExport = 104,
    VTCommandCancelExport = 105,
    VTCommandSaveArchive = 106,
    VTCommandExportToKestrix = 107,
    // An item command whose menu item comes with the item views; validated here already.
    // The thumbnail grid's framing commands: quarter turns, the two crop modes, the resets.
    VTCommandRotateClockwise = 301,
    VTCommandRotateAnticlockwise = 302,
    VTCommandCropLargeImage = 303,
    VTCommandCropThumbnail = 306,
    VTCommandResetThumbnailSettings = 307,
    VTCommandResetImageSettings = 308,
    VTCommandItemSelectionCommand = 309,
    VTCommandTitleFromFileName = 360,
    VTCommandTitleFromMetadata = 361,
    VTCommandDescriptionFromMetadata = 362,
    VTCommandShowThemes = 401,
    VTCommandShowSettings = 402,
    VTCommandShowPreview = 403,
    VTCommandShowList = 404,
    VTCommandShowThumbnails = 405,
    VTCommandExportMenu = 2004,
    VTCommandExportToolbarItem = 99104,
    VTCommandNew = 3001,
    VTCommandOpen = 3002,
    VTCommandOpenRecent = 3003,
    VTCommandClose = 3004,
    VTCommandSave = 3005,
    VTCommandSaveAs = 3006,
    VTCommandRevert = 3007,
    VTCommandQuit = 3008,
    VTCommandUndo = 3101,
    VTCommandRedo = 3102,
    VTCommandCheckSpellingWhileTyping = 3103,
    VTCommandCut = 3104,
    VTCommandCopy = 3105,
    VTCommandPaste = 3106,
    VTCommandDelete = 3107,
    VTCommandSelectAll = 3108,
    VTCommandShowNextView = 3201,
    // The aspect-ratio submenus of the thumbnail (1000) and the large image (1001), and their
    // items. The two families mirror each other; 341 is the theme's padded cell and has no
    // thumbnail twin, 328 matches the other thumbnails and has no large-image twin.
    VTCommandThumbnailAspectMenu = 1000,
    VTCommandLargeImageAspectMenu = 1001,
    VTCommandThumbAspectNone = 320,
    VTCommandThumbAspectSquare = 321,
    VTCommandThumbAspect4x3 = 322,
    VTCommandThumbAspect3x4 = 323,
    VTCommandThumbAspect6x4 = 324,
    VTCommandThumbAspect4x6 = 325,
    VTCommandThumbAspect16x9 = 326,
    VTCommandThumbAspect9x16 = 327,
    VTCommandThumbAspectMatchAll = 328,
    VTCommandThumbAspectOriginal = 351,
    VTCommandLargeAspectNone = 340,
    VTCommandLargeAspectThemeCell = 341,
    VTCommandLargeAspectSquare = 342,
    VTCommandLargeAspect4x3 = 343,
    VTCommandLargeAspect3x4 = 344,
    VTCommandLargeAspect6x4 = 345,
    VTCommandLargeAspect4x6 = 346,
    VTCommandLargeAspect16x9 = 347,
    VTCommandLargeAspect9x16 = 348,
    VTCommandLargeAspectOriginal = 352,
};

enum class VTMenu { File, Edit, View, Image, Help };

// One menu item: where it goes, its tag, its title (localisation key and English text) and
// shortcut; `separatorBefore` puts a separator above it. An item with a `submenuOf` tag goes
// into the submenu of that item, which precedes it in the table.
struct VTCommand {
    VTMenu menu;
    int tag;
    const char *titleKey;
    const char *title;
    QKeySequence shortcut;
    bool separatorBefore = false;
    bool checkable = false;
    int submenuOf = 0;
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

// The framing commands and crop presets, which the thumbnail grid enables and runs.
bool VTCommandIsThumbnailGridCommand(int tag);

// Whether a command can run in that state: one table for menu items, toolbar items and
// shortcuts alike, applied on every change of the state, before a menu shows and again when a
// command fires. Its title there, and whether it shows a check mark.
bool VTCommandEnabled(int tag, const VTCommandState &state);
QString VTCommandTitleInState(const VTCommand &command, const VTCommandState &state);
bool VTCommandChecked(int tag, const VTCommandState &state);
