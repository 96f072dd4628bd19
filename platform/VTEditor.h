#pragma once

#include <QObject>

// A control whose text is the user's data before it reaches the model: what is typed into it is
// taken when its editing ends (Return, Tab, the focus leaving), not key by key. Code that reads or
// writes the whole document (save, close, quit, export) first asks the editor with the focus to
// hand its text over, so that what the user sees typed is what is saved or asked about.
//
// A QObject implements it and lists it with Q_INTERFACES(VTEditor); it is found with
// qobject_cast<VTEditor *> from the focused widget or one of its parents.
class VTEditor
{
public:
    virtual ~VTEditor() = default;

    // Hands the text being edited to the model the way Return does: the same validation, one undo
    // step, the focus staying where it is. False when the text is refused: the editor then keeps
    // the text for the user to mend and says why, and whoever asked does not go on.
    virtual bool commitEditing() = 0;
};

#define VTEditor_iid "org.vistrel.VTEditor"
Q_DECLARE_INTERFACE(VTEditor, VTEditor_iid)
