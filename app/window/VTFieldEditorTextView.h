#pragma once

#include <QTextEdit>

class QMimeData;
class QWidget;

// The text editor of a window's editable fields. Whether spelling is checked while typing is
// one setting shared by every field of every window (VTContinuousSpellChecking), kept in the
// user default VTContinuousSpellCheckingEnabled for the next start.
//
// Pasting data without a single format (an X clipboard nobody owns) inserts nothing: Qt 6.4 reads
// the first format of the data it pastes without looking whether there is one.
class VTFieldEditorTextView : public QTextEdit
{
    Q_OBJECT

public:
    explicit VTFieldEditorTextView(QWidget *parent = nullptr);

    static bool isContinuousSpellCheckingEnabled();
    // Stores the shared setting and the user default; every field follows at once.
    static void setContinuousSpellCheckingEnabled(bool enabled);

protected:
    void insertFromMimeData(const QMimeData *source) override;
};
