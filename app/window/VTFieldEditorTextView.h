#pragma once

#include <QTextEdit>

class QWidget;

// The text editor of a window's editable fields. Whether spelling is checked while typing is
// one setting shared by every field of every window (VTContinuousSpellChecking), kept in the
// user default VTContinuousSpellCheckingEnabled for the next start.
class VTFieldEditorTextView : public QTextEdit
{
    Q_OBJECT

public:
    explicit VTFieldEditorTextView(QWidget *parent = nullptr);

    static bool isContinuousSpellCheckingEnabled();
    // Stores the shared setting and the user default; every field follows at once.
    static void setContinuousSpellCheckingEnabled(bool enabled);
};
