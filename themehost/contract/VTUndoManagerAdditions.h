#pragma once

#include <QString>
#include <QVariant>

class QObject;
class VTBundle;
class VTUndoManager;

// How a theme registers one change of a setting as a named undo step: undoing sets the property
// `key` of `target` back to `value` (the value before the change) through its Q_PROPERTY setter,
// which registers the opposite step in the same way; the step is named with the text for
// `actionNameKey` in the string table `actionNameTableName` of `bundle` (the default table when
// empty), or `actionNameValue` when the bundle, table or key is missing. The comment is for
// translators only. The caller stores the new value afterwards. GUI thread only.
void prepareWithInvocationTarget(VTUndoManager &undoManager, QObject *target, const QVariant &value,
                                 const QString &key, const VTBundle *bundle, const QString &actionNameTableName,
                                 const QString &actionNameKey, const QString &actionNameValue,
                                 const QString &actionNameComment);
