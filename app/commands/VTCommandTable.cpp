/*
 * Describes the menu commands in one table and answers questions about a command from its tag. The
 * table holds what is fixed, such as title, shortcut and submenu; what changes while the program
 * runs comes in through a VTCommandState filled by the caller. VTCommandEnabled and
 * VTCommandChecked look at the tag alone, so they also answer for a tag with no row, such as
 * VTCommandExportToolbarItem. A new command therefore needs a row and a look at each function that
 * tests tags, since a tag they do not name gets their fallback answer.
 */
#include "app/commands/VTCommandTable.h"

#include "platform/VTLocalizedString.h"

// Built on the first call and shared from then on, so the reference stays good for the rest of the
// run. The standard keys are resolved through the platform's theme at that moment, so the first
// call belongs after the application object exists.
const QList<VTCommand> &VTCommandTable()
{
    // A row reads: menu, tag, string key, English title, shortcut, two flags, the tag of the
    // submenu the row sits in (0 for none), and a second shortcut; columns left off the end take
    // their defaults. The second flag is set on exactly the rows whose tags VTCommandChecked has a
    // case for, so the two must change together. A submenu's own row comes before the rows that
    // name it. Thumbnail and large image aspects share string keys such as "menu.aspectSquare" but
    // have separate tags.
    static const QList<VTCommand> table{
        {VTMenu::File, VTCommandNew, "menu.new", "New", QKeySequence::New},
        {VTMenu::File, VTCommandOpen, "menu.open", "Open\u2026", QKeySequence::Open},
        {VTMenu::File, VTCommandOpenRecent, "menu.openRecent", "Open Recent", {}},
        {VTMenu::File, VTCommandClose, "menu.close", "Close", QKeySequence::Close, true},
        {VTMenu::File, VTCommandSave, "menu.save", "Save", QKeySequence::Save},
        {VTMenu::File, VTCommandSaveAs, "menu.saveAs", "Save As\u2026", QKeySequence(QStringLiteral("Ctrl+Shift+S"))},
        {VTMenu::File, VTCommandRevert, "menu.revertToSaved", "Revert to Saved", {}},
        {VTMenu::File, VTCommandImportImages, "menu.importImages", "Import Images\u2026",
         QKeySequence(QStringLiteral("Ctrl+Shift+I")), true},
        {VTMenu::File, VTCommandExportMenu, "menu.export", "Export", {}},
        {VTMenu::File, VTCommandExportToHTML, "menu.exportToHTML", "Web Site\u2026",
         QKeySequence(QStringLiteral("Ctrl+E")), false, false, VTCommandExportMenu},
        {VTMenu::File, VTCommandExportToBrimlock, "menu.exportToBrimlock", "Brimlock Package\u2026", {}, false, false,
         VTCommandExportMenu},
        {VTMenu::File, VTCommandExportToKestrix, "menu.exportToKestrix", "Kestrix Package\u2026", {}, false, false,
         VTCommandExportMenu},
        {VTMenu::File, VTCommandShowLastExport, "menu.showLastExport", "Show Last Export", {}},
        {VTMenu::File, VTCommandCancelExport, "menu.cancelExport", "Cancel Export", {}},
        {VTMenu::File, VTCommandSaveArchive, "menu.saveArchive", "Save Archive\u2026", {}, true},
        {VTMenu::File, VTCommandQuit, "menu.quit", "Quit", QKeySequence(QStringLiteral("Ctrl+Q")), true},
        {VTMenu::Edit, VTCommandUndo, "menu.undo", "Undo", QKeySequence::Undo},
        // The platform's Redo key is one of the two and which one depends on the desktop's
        // theme; users of either kind expect theirs to work.
        {VTMenu::Edit, VTCommandRedo, "menu.redo", "Redo", QKeySequence(QStringLiteral("Ctrl+Shift+Z")), false, false, 0,
         QKeySequence(QStringLiteral("Ctrl+Y"))},
        {VTMenu::Edit, VTCommandCut, "menu.cut", "Cut", QKeySequence::Cut, true},
        {VTMenu::Edit, VTCommandCopy, "menu.copy", "Copy", QKeySequence::Copy},
        {VTMenu::Edit, VTCommandPaste, "menu.paste", "Paste", QKeySequence::Paste},
        // No shortcut: the Delete keys belong to whatever has the focus (the grid takes them itself).
        {VTMenu::Edit, VTCommandDelete, "menu.delete", "Delete", {}},
        {VTMenu::Edit, VTCommandSelectAll, "menu.selectAll", "Select All", QKeySequence::SelectAll},
        {VTMenu::Edit, VTCommandCheckSpellingWhileTyping, "menu.checkSpellingWhileTyping",
         "Check Spelling While Typing", {}, true, true},
        {VTMenu::View, VTCommandShowThumbnails, "menu.showThumbnails", "Thumbnails",
         QKeySequence(QStringLiteral("Ctrl+1")), false, true},
        {VTMenu::View, VTCommandShowList, "menu.showList", "List", QKeySequence(QStringLiteral("Ctrl+2")), false, true},
        {VTMenu::View, VTCommandShowPreview, "menu.showPreview", "Preview", QKeySequence(QStringLiteral("Ctrl+3")),
         false, true},
        {VTMenu::View, VTCommandShowNextView, "menu.showNextView", "Next View", {}},
        {VTMenu::View, VTCommandShowThemes, "menu.showThemes", "Show Themes", {}, true},
        {VTMenu::View, VTCommandShowSettings, "menu.showSettings", "Show Settings", {}},
        {VTMenu::Image, VTCommandRotateClockwise, "menu.rotateClockwise", "Rotate Clockwise",
         QKeySequence(QStringLiteral("Ctrl+]"))},
        {VTMenu::Image, VTCommandRotateAnticlockwise, "menu.rotateAnticlockwise", "Rotate Anticlockwise",
         QKeySequence(QStringLiteral("Ctrl+["))},
        {VTMenu::Image, VTCommandCropThumbnail, "menu.cropThumbnail", "Crop Thumbnail", {}, true},
        {VTMenu::Image, VTCommandCropLargeImage, "menu.cropLargeImage", "Crop Large Image", {}},
        {VTMenu::Image, VTCommandResetThumbnailSettings, "menu.resetThumbnailSettings", "Reset Thumbnail", {}, true},
        {VTMenu::Image, VTCommandResetImageSettings, "menu.resetImageSettings", "Reset Large Image", {}},
        {VTMenu::Image, VTCommandThumbnailAspectMenu, "menu.thumbnailAspect", "Thumbnail Aspect Ratio", {}},
        {VTMenu::Image, VTCommandThumbAspectNone, "menu.aspectNone", "No Crop", {}, false, false,
         VTCommandThumbnailAspectMenu},
        {VTMenu::Image, VTCommandThumbAspectOriginal, "menu.aspectOriginal", "Original Crop", {}, false, false,
         VTCommandThumbnailAspectMenu},
        {VTMenu::Image, VTCommandThumbAspectSquare, "menu.aspectSquare", "Square", {}, true, false,
         VTCommandThumbnailAspectMenu},
        {VTMenu::Image, VTCommandThumbAspect4x3, "menu.aspect4x3", "4 : 3", {}, false, false,
         VTCommandThumbnailAspectMenu},
        {VTMenu::Image, VTCommandThumbAspect3x4, "menu.aspect3x4", "3 : 4", {}, false, false,
         VTCommandThumbnailAspectMenu},
        {VTMenu::Image, VTCommandThumbAspect6x4, "menu.aspect6x4", "6 : 4", {}, false, false,
         VTCommandThumbnailAspectMenu},
        {VTMenu::Image, VTCommandThumbAspect4x6, "menu.aspect4x6", "4 : 6", {}, false, false,
         VTCommandThumbnailAspectMenu},
        {VTMenu::Image, VTCommandThumbAspect16x9, "menu.aspect16x9", "16 : 9", {}, false, false,
         VTCommandThumbnailAspectMenu},
        {VTMenu::Image, VTCommandThumbAspect9x16, "menu.aspect9x16", "9 : 16", {}, false, false,
         VTCommandThumbnailAspectMenu},
        {VTMenu::Image, VTCommandThumbAspectMatchAll, "menu.aspectMatchAll", "Use for All Thumbnails", {}, true,
         false, VTCommandThumbnailAspectMenu},
        {VTMenu::Image, VTCommandLargeImageAspectMenu, "menu.largeImageAspect", "Large Image Aspect Ratio", {}},
        {VTMenu::Image, VTCommandLargeAspectNone, "menu.aspectNone", "No Crop", {}, false, false,
         VTCommandLargeImageAspectMenu},
        {VTMenu::Image, VTCommandLargeAspectOriginal, "menu.aspectOriginal", "Original Crop", {}, false, false,
         VTCommandLargeImageAspectMenu},
        {VTMenu::Image, VTCommandLargeAspectPaddedImageSize, "menu.aspectThemeCell", "Theme Image Size", {}, false, false,
         VTCommandLargeImageAspectMenu},
        {VTMenu::Image, VTCommandLargeAspectSquare, "menu.aspectSquare", "Square", {}, true, false,
         VTCommandLargeImageAspectMenu},
        {VTMenu::Image, VTCommandLargeAspect4x3, "menu.aspect4x3", "4 : 3", {}, false, false,
         VTCommandLargeImageAspectMenu},
        {VTMenu::Image, VTCommandLargeAspect3x4, "menu.aspect3x4", "3 : 4", {}, false, false,
         VTCommandLargeImageAspectMenu},
        {VTMenu::Image, VTCommandLargeAspect6x4, "menu.aspect6x4", "6 : 4", {}, false, false,
         VTCommandLargeImageAspectMenu},
        {VTMenu::Image, VTCommandLargeAspect4x6, "menu.aspect4x6", "4 : 6", {}, false, false,
         VTCommandLargeImageAspectMenu},
        {VTMenu::Image, VTCommandLargeAspect16x9, "menu.aspect16x9", "16 : 9", {}, false, false,
         VTCommandLargeImageAspectMenu},
        {VTMenu::Image, VTCommandLargeAspect9x16, "menu.aspect9x16", "9 : 16", {}, false, false,
         VTCommandLargeImageAspectMenu},
        {VTMenu::Image, VTCommandItemSettingsFromFileMenu, "menu.itemSettingsFromFile", "Texts from File", {}, true},
        {VTMenu::Image, VTCommandTitleFromFileName, "menu.titleFromFileName", "Title from File Name", {}, false, false,
         VTCommandItemSettingsFromFileMenu},
        {VTMenu::Image, VTCommandTitleFromMetadata, "menu.titleFromMetadata", "Title from Metadata", {}, false, false,
         VTCommandItemSettingsFromFileMenu},
        {VTMenu::Image, VTCommandDescriptionFromMetadata, "menu.descriptionFromMetadata", "Description from Metadata",
         {}, false, false, VTCommandItemSettingsFromFileMenu},
        {VTMenu::Image, VTCommandShowInFileManager, "menu.showInFileManager", "Show in File Manager", {}, true},
        {VTMenu::Help, VTCommandAbout, "application.aboutTitle", "About Vistrel", {}},
        {VTMenu::Help, VTCommandCheckForUpdates, "application.checkForUpdatesTitle", "Check for Updates...", {}},
        {VTMenu::Help, VTCommandAutomaticallyCheckForUpdates, "application.automaticallyCheckForUpdatesTitle",
         "Automatically Check for Updates", {}, true, true},
        {VTMenu::Help, VTCommandSupportAndCommunity, "application.supportAndCommunityTitle",
         "Vistrel Support and Community", {}},
        {VTMenu::Help, VTCommandInstallBrimlockAction, "application.installBrimlockActionTitle",
         "Install Brimlock Action for Vistrel", {}},
    };
    return table;
}

bool VTCommandHasSubmenu(int tag)
{
    // Four of these tags are named as parent by other rows of the table. VTCommandOpenRecent is
    // not: it counts as a submenu although no row of the table belongs to it.
    return tag == VTCommandOpenRecent || tag == VTCommandExportMenu || tag == VTCommandThumbnailAspectMenu
           || tag == VTCommandLargeImageAspectMenu || tag == VTCommandItemSettingsFromFileMenu;
}

QString VTMenuTitle(VTMenu menu)
{
    // There is no default case, so a compiler that warns about unhandled enumerators can point
    // here when a menu is added. The ampersand marks the letter Qt uses as the menu's mnemonic,
    // and a translation needs one of its own.
    switch (menu) {
    case VTMenu::File:
        return VTLocalizedString(QStringLiteral("menu.file"), QStringLiteral("&File"));
    case VTMenu::Edit:
        return VTLocalizedString(QStringLiteral("menu.edit"), QStringLiteral("&Edit"));
    case VTMenu::View:
        return VTLocalizedString(QStringLiteral("menu.view"), QStringLiteral("&View"));
    case VTMenu::Image:
        return VTLocalizedString(QStringLiteral("menu.image"), QStringLiteral("&Image"));
    case VTMenu::Help:
        return VTLocalizedString(QStringLiteral("menu.help"), QStringLiteral("&Help"));
    }
    // Reached only by a value that is none of the enumerators above.
    return QString();
}

QString VTCommandTitle(const VTCommand &command)
{
    // The key is plain ASCII, but the title may hold an ellipsis, which is three bytes in UTF-8;
    // read as Latin-1 it would show as three wrong characters.
    return VTLocalizedString(QString::fromLatin1(command.titleKey), QString::fromUtf8(command.title));
}

// Searches the table from the top and returns the plain title, without the Undo and Redo wording
// that VTCommandTitleInState can put in its place. A tag with no row gives an empty string.
QString VTLocalizedCommandTitle(int tag)
{
    for (const VTCommand &command : VTCommandTable()) {
        if (command.tag == tag)
            return VTCommandTitle(command);
    }
    return QString();
}

bool VTCommandIsThumbnailGridCommand(int tag)
{
    // The ranges compare tag numbers, not table rows, so they depend on the order in which the
    // tags are declared: a tag numbered inside a range becomes a grid command without any change
    // here, and reordering the tags can drop one. The two Original tags are named separately, so
    // they belong wherever their numbers fall.
    return (tag >= VTCommandRotateClockwise && tag <= VTCommandCropLargeImage)
           || (tag >= VTCommandCropThumbnail && tag <= VTCommandResetImageSettings)
           || (tag >= VTCommandThumbAspectNone && tag <= VTCommandThumbAspectMatchAll)
           || (tag >= VTCommandLargeAspectNone && tag <= VTCommandLargeAspect9x16) || tag == VTCommandThumbAspectOriginal
           || tag == VTCommandLargeAspectOriginal;
}

// A fixed list of the commands for which text still being typed has to be committed. It covers
// those that close, save, revert, export, archive, undo or redo, and those that fill in titles and
// descriptions. VTCommandQuit is not on it; VTApplication::terminate calls commitEditing on every
// open document itself.
bool VTCommandCommitsEditing(int tag)
{
    switch (tag) {
    case VTCommandClose:
    case VTCommandSave:
    case VTCommandSaveAs:
    case VTCommandRevert:
    case VTCommandExportToHTML:
    case VTCommandExportToBrimlock:
    case VTCommandExportToKestrix:
    case VTCommandSaveArchive:
    case VTCommandUndo:
    case VTCommandRedo:
    case VTCommandTitleFromFileName:
    case VTCommandTitleFromMetadata:
    case VTCommandDescriptionFromMetadata:
        return true;
    default:
        return false;
    }
}

bool VTCommandEnabled(int tag, const VTCommandState &state)
{
    // Grid commands are settled here and never reach the switch below, so a case added there for
    // one of them would have no effect.
    if (VTCommandIsThumbnailGridCommand(tag)) {
        // No callback, or a callback that returns nullopt, counts as disabled. The callback is
        // asked before hasDocument is looked at, so it has to cope with there being no document.
        const std::optional<bool> enabled =
            state.thumbnailGridCommandEnabled ? state.thumbnailGridCommandEnabled(tag) : std::nullopt;
        return state.hasDocument && enabled.value_or(false);
    }
    const bool hasImages = state.imageCount != 0;
    // Commands on the selected images need a selection and a panel other than the preview; a
    // selection that still exists while the preview is showing does not enable them.
    const bool itemCommand = state.hasSelection && state.visiblePanel != VTCommandShowPreview;
    switch (tag) {
    case VTCommandShowThemes:
        // In the preview, Show Themes and Show Settings are opposites: with the theme selector
        // visible, Themes is disabled and Settings enabled, and the other way round when it is
        // hidden. In the other panels both are enabled, unless a panel switch is under way.
        return state.hasDocument && !state.panelSwitchingInProgress
               && (state.visiblePanel != VTCommandShowPreview || !state.themeSelectorVisible);
    case VTCommandShowSettings:
        return state.hasDocument && !state.panelSwitchingInProgress
               && (state.visiblePanel != VTCommandShowPreview || state.themeSelectorVisible);
    case VTCommandShowPreview:
    case VTCommandShowList:
    case VTCommandShowThumbnails:
        // The panel already showing is disabled here while VTCommandChecked ticks it, so its item
        // appears both checked and greyed out. A switch is also held back while files are being
        // dragged in.
        return state.hasDocument && !state.panelSwitchingInProgress && state.visiblePanel != tag
               && !state.inFileImportDrag;
    case VTCommandImportImages:
        return state.hasDocument && !state.readOnly;
    case VTCommandExportToHTML:
    case VTCommandExportToBrimlock:
    case VTCommandExportToKestrix:
        // Starting an export and cancelling one exclude each other through state.exporting: one
        // needs it clear, the other needs it set.
        return state.hasDocument && hasImages && !state.exporting;
    case VTCommandShowLastExport:
        return state.hasDocument && state.hasLastExportLocation;
    case VTCommandCancelExport:
        return state.hasDocument && state.exporting;
    case VTCommandSaveArchive:
        // Looks at archiving and not at exporting, so an archive can be started while an export
        // runs, and the export cases likewise ignore a running archive.
        return state.hasDocument && hasImages && !state.archiving;
    case VTCommandExportToolbarItem:
        // While exporting it is the stop button, which works whatever the gallery holds now.
        return state.hasDocument && (hasImages || state.exporting);
    case VTCommandShowInFileManager:
        // Changes nothing in the document, so unlike the title and description commands below it
        // is allowed when the document is read-only.
        return state.hasDocument && itemCommand;
    case VTCommandTitleFromFileName:
    case VTCommandTitleFromMetadata:
    case VTCommandDescriptionFromMetadata:
        return state.hasDocument && !state.readOnly && itemCommand;
    case VTCommandShowNextView:
        return state.hasDocument && !state.panelSwitchingInProgress;
    case VTCommandAutomaticallyCheckForUpdates:
        // Nothing here checks: the system's package manager updates Vistrel.
        return false;
    case VTCommandSupportAndCommunity:
        // Neither this nor the Brimlock command needs an open document; each depends on a flag the
        // caller sets.
        return state.hasSupportAddress;
    case VTCommandInstallBrimlockAction:
        return state.hasBrimlockAction;
    case VTCommandClose:
    case VTCommandSave:
    case VTCommandSaveAs:
        // Saving does not depend on state.edited, so an unchanged document can be saved too.
        return state.hasDocument;
    case VTCommandRevert:
        // Only a saved file can be gone back to, and only when there is something to lose.
        return state.hasDocument && state.hasFile && state.edited;
    case VTCommandUndo:
        return state.hasDocument && state.canUndo;
    case VTCommandRedo:
        return state.hasDocument && state.canRedo;
    case VTCommandCut:
        return state.hasDocument && state.canCut;
    case VTCommandCopy:
        return state.hasDocument && state.canCopy;
    case VTCommandPaste:
        return state.hasDocument && state.canPaste;
    case VTCommandDelete:
        return state.hasDocument && state.canDelete;
    case VTCommandSelectAll:
        return state.hasDocument && state.canSelectAll;
    default:
        // Tags without a case are enabled even when no document is open. That suits New, Open,
        // Quit, About and the rows that only open a submenu, but a new command that needs a
        // document must be given a case above.
        return true;
    }
}

QString VTCommandTitleInState(const VTCommand &command, const VTCommandState &state)
{
    // A title supplied by the state is shown exactly as it comes, so it must already be
    // translated. An empty one falls back to the plain title from the table.
    if (command.tag == VTCommandUndo && !state.undoTitle.isEmpty())
        return state.undoTitle;
    if (command.tag == VTCommandRedo && !state.redoTitle.isEmpty())
        return state.redoTitle;
    return VTCommandTitle(command);
}

bool VTCommandChecked(int tag, const VTCommandState &state)
{
    switch (tag) {
    case VTCommandAutomaticallyCheckForUpdates:
        return state.automaticallyChecksForUpdates;
    case VTCommandCheckSpellingWhileTyping:
        return state.continuousSpellChecking;
    case VTCommandShowThumbnails:
    case VTCommandShowList:
    case VTCommandShowPreview:
        // Panels are identified by the tag of the command that shows them, so at most one of the
        // three is ticked at a time, and none when visiblePanel holds some other value.
        return state.visiblePanel == tag;
    default:
        return false;
    }
}
