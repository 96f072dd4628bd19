#pragma once

#include <QTextEdit>

class QWidget;

// The text editor of a window's editable fields. Whether spelling is checked while typing is
// one setting shared by every editor of every window, kept in the user default
// VTContinuousSpellCheckingEnabled for the next start. The platform's widgets have no spell
// checker, so the setting is kept and offered, and affects no drawing.
class VTFieldEditorTextView : public QTextEdit
{
    Q_OBJECT

public:
    // Takes the stored setting when the first editor of the process is made.
    explicit VTFieldEditorTextView(QWidget *parent = nullptr);

    static bool isContinuousSpellCheckingEnabled();
    // Stores the shared setting and the user default, and applies it to every editor.
    static void setContinuousSpellCheckingEnabled(bool enabled);
    // Applies the shared setting to the editors below `window` (made after the setting was read).
    static void applySharedSetting(QWidget *window);
};

inline const QString VTContinuousSpellCheckingEnabledKey = QStringLiteral("VTContinuousSpellCheckingEnabled");
