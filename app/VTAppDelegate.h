#pragma once

#include <QStringList>

class QWidget;

// The application's start-up: registers the defaults, asks leave to post notifications, opens
// the files named on the command line (or recovered after a crash), else one untitled document,
// once. Also answers the Help menu's commands.
namespace VTAppDelegate {

// Before the first document: defaults and notification permission.
void applicationWillFinishLaunching();
// Opens `paths`, the recovery copies, or else one untitled document. Returns how many documents
// are open afterwards.
int applicationDidFinishLaunching(const QStringList &paths);

// Empty when the first theme loads; otherwise what is wrong, naming the folder searched.
QString themeProblem();
// Tells the user on a display; on the offscreen platform the message on stderr is all there is.
void showFatalError(const QString &message);

bool automaticallyChecksForUpdates();
void setAutomaticallyChecksForUpdates(bool checks);

// About, updates, support and community, the Brimlock action.
void performHelpCommand(int tag, QWidget *parent);

} // namespace VTAppDelegate
