#include "app/commands/VTCommandTable.h"

#include "platform/VTLocalizedString.h"

const QList<VTCommand> &VTCommandTable()
{
    static const QList<VTCommand> table{
        {VTMenu::File, VTCommandNew, "menu.new", "New", QKeySequence::New},
        {VTMenu::File, VTCommandOpen, "menu.open", "Open\u2026", QKeySequence::Open},
        {VTMenu::File, VTCommandOpenRecent, "menu.openRecent", "Open Recent", {}},
        {VTMenu::File, VTCommandClose, "menu.close", "Close", QKeySequence::Close, true},
        {VTMenu::File, VTCommandSave, "menu.save", "Save", QKeySequence::Save},
        {VTMenu::File, VTCommandSaveAs, "menu.saveAs", "Save As\u2026", QKeySequence(QStringLiteral("Ctrl+Shift+S"))},
        {VTMenu::File, VTCommandRevert, "menu.revertToSaved", "Revert to Saved", {}},
        {VTMenu::File, VTCommandQuit, "menu.quit", "Quit", QKeySequence(QStringLiteral("Ctrl+Q")), true},
        {VTMenu::Edit, VTCommandUndo, "menu.undo", "Undo", QKeySequence::Undo},
        {VTMenu::Edit, VTCommandRedo, "menu.redo", "Redo", QKeySequence::Redo},
        {VTMenu::View, VTCommandShowThumbnails, "menu.showThumbnails", "Thumbnails", {}, false, true},
        {VTMenu::View, VTCommandShowList, "menu.showList", "List", {}, false, true},
        {VTMenu::View, VTCommandShowPreview, "menu.showPreview", "Preview", {}, false, true},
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

QString VTMenuTitle(VTMenu menu)
{
    switch (menu) {
    case VTMenu::File:
        return VTLocalizedString(QStringLiteral("menu.file"), QStringLiteral("&File"));
    case VTMenu::Edit:
        return VTLocalizedString(QStringLiteral("menu.edit"), QStringLiteral("&Edit"));
    case VTMenu::View:
        return VTLocalizedString(QStringLiteral("menu.view"), QStringLiteral("&View"));
    case VTMenu::Help:
        return VTLocalizedString(QStringLiteral("menu.help"), QStringLiteral("&Help"));
    }
    return QString();
}

QString VTCommandTitle(const VTCommand &command)
{
    return VTLocalizedString(QString::fromLatin1(command.titleKey), QString::fromUtf8(command.title));
}

bool VTCommandEnabled(int tag, const VTCommandState &state)
{
    switch (tag) {
    case VTCommandClose:
    case VTCommandSave:
    case VTCommandSaveAs:
    case VTCommandShowThumbnails:
    case VTCommandShowList:
    case VTCommandShowPreview:
        return state.hasDocument;
    case VTCommandRevert:
        // Only a saved file can be gone back to, and only when there is something to lose.
        return state.hasDocument && state.hasFile && state.edited;
    case VTCommandUndo:
        return state.hasDocument && state.canUndo;
    case VTCommandRedo:
        return state.hasDocument && state.canRedo;
    default:
        return true;
    }
}

QString VTCommandTitleInState(const VTCommand &command, const VTCommandState &state)
{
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
    case VTCommandShowThumbnails:
    case VTCommandShowList:
    case VTCommandShowPreview:
        return state.visiblePanel == tag;
    default:
        return false;
    }
}
