#pragma once

#include "app/commands/VTCommandTable.h"

class VTAppDocument;

// Where the Edit menu's item commands (cut, copy, paste, delete, select all) go in a document
// window: to a text field that is being edited, so that its text is what is copied or deleted;
// else to the item view (grid or list) that has the focus; else to the item view of the visible
// panel. A disabled command leaves its keys to the widget with the focus.
namespace VTEditCommandRouting {

bool isEditCommand(int tag);
// Fills the state's canCut ... canSelectAll for the document's window.
void fillCommandState(VTCommandState &state, VTAppDocument *document);
// Runs the command where it goes; false when nothing took it.
bool perform(int tag, VTAppDocument *document);

} // namespace VTEditCommandRouting
