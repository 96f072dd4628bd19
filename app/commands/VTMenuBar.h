#pragma once

class QMainWindow;
class QMenu;
class QWidget;
class VTAppDocument;

// The menu bar of a document window, made from the command table. Items are validated after
// each turn of the event loop in which the document's command state, the clipboard or the focus
// changed, each time their menu opens, before a shortcut is matched (the window sees to that),
// and again before a command runs.
namespace VTMenuBar {

void install(QMainWindow *window);
// Enables, titles and checks the window's items by its document's state.
void validate(QMainWindow *window);
// Runs a command for the document of the window it was chosen in (null: no document).
void perform(int tag, VTAppDocument *document);

// The export menu the toolbar's export button pops up: one menu for the process, its commands
// for the document it was last shown for (the active one). Its items claim no shortcuts.
QMenu *exportMenu();
VTAppDocument *exportMenuDocument();
// Shows the export menu under `anchor` for `document` (validated for it first).
void popUpExportMenu(VTAppDocument *document, QWidget *anchor);

} // namespace VTMenuBar
