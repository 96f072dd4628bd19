#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>

// Every menu command by tag. Tags the design fixes keep their numbers (1 and 2 in Help, the
// panels 403 to 405); the others are the application's own.
enum VTCommandTag : int {
    VTCommandAbout = 1,
    VTCommandAutomaticallyCheckForUpdates = 2,
    VTCommandCheckForUpdates = 3,
    VTCommandSupportAndCommunity = 4,
    VTCommandInstallBrimlockAction = 5,
    VTCommandShowPreview = 403,
    VTCommandShowList = 404,
    VTCommandShowThumbnails = 405,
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
};

enum class VTMenu { File, Edit, View, Help };

// One menu item: where it goes, its tag, its title (localisation key and English text) and
// shortcut; `separatorBefore` puts a separator above it.
struct VTCommand {
    VTMenu menu;
    int tag;
    const char *titleKey;
    const char *title;
    QKeySequence shortcut;
    bool separatorBefore = false;
    bool checkable = false;
};

// The menus' items in order.
const QList<VTCommand> &VTCommandTable();
QString VTMenuTitle(VTMenu menu);
QString VTCommandTitle(const VTCommand &command);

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
};

// Whether a command can run in that state, its title there, and whether it shows a check mark.
bool VTCommandEnabled(int tag, const VTCommandState &state);
QString VTCommandTitleInState(const VTCommand &command, const VTCommandState &state);
bool VTCommandChecked(int tag, const VTCommandState &state);
