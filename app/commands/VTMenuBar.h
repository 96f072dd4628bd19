#pragma once

class QMainWindow;
class VTAppDocument;

// The menu bar of a document window, made from the command table. Items are validated each time
// their menu opens and before their shortcut runs.
namespace VTMenuBar {

void install(QMainWindow *window);
// Runs a command for the document of the window it was chosen in (null: no document).
void perform(int tag, VTAppDocument *document);

} // namespace VTMenuBar
