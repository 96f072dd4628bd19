#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// The application's start-up: registers the defaults, asks leave to post notifications, opens
// the files named on the command line (or recovered after a crash), else one untitled document,
// once. Also answers the Help menu's commands.
namespace VTAppDelegate {

// Before the first document: defaults and notification permission.
void applicationWillFinishLaunching();
// Opens `paths` (the command line's: paths taken against the working directory, or file URLs),
// the recovery copies, or else one untitled document. Returns how many documents are open
// afterwards.
int applicationDidFinishLaunching(const QStringList &paths);

// Empty when the first theme loads; otherwise what is wrong, naming the folder searched.
QString themeProblem();
// Tells the user on a display; on the offscreen platform the message on stderr is all there is.
void showFatalError(const QString &message);

// Vistrel is updated by the system's package manager and never checks for updates itself.
bool automaticallyChecksForUpdates();

// Why a Help command can do nothing in this build (no updater, no support address in the
// Info.plist, no action bundle shipped), for its greyed-out item's tool tip; empty when it can run.
QString helpCommandUnavailableReason(int tag);
// About, updates, support and community, the Brimlock action.
void performHelpCommand(int tag, QWidget *parent);

} // namespace VTAppDelegate
