/*
 * Registers a setting's old value for undo, then names the step in the user's language.
 */
#include "themehost/contract/VTUndoManagerAdditions.h"

#include "platform/VTLocalizedString.h"
#include "platform/VTUndoManager.h"

// For a change from 3 to 5, `value` is 3; undoing sets 3, and the setter then registers 5 for
// redo.
void prepareWithInvocationTarget(VTUndoManager &undoManager, QObject *target, const QVariant &value,
                                 const QString &key, const VTBundle *bundle, const QString &actionNameTableName,
                                 const QString &actionNameKey, const QString &actionNameValue,
                                 const QString &actionNameComment)
{
    Q_UNUSED(actionNameComment)
    undoManager.registerUndoSetValue(target, key, value);
    undoManager.setActionName(
        VTLocalizedStringFromTableInBundle(actionNameKey, actionNameValue, actionNameTableName, bundle));
}
