/*
 * A text edit that attaches spell checking to itself when built, passes the spelling switch to one
 * shared object, and screens pasted data before Qt handles it.
 */
#include "app/window/VTFieldEditorTextView.h"

#include "browser/VTContinuousSpellChecking.h"
#include "browser/VTSpellCheckedField.h"

#include <QMimeData>

VTFieldEditorTextView::VTFieldEditorTextView(QWidget *parent) : QTextEdit(parent)
{
    VTSpellCheckedField::attach(this);
}

bool VTFieldEditorTextView::isContinuousSpellCheckingEnabled()
{
    return VTContinuousSpellChecking::shared().isEnabled();
}

void VTFieldEditorTextView::setContinuousSpellCheckingEnabled(bool enabled)
{
    VTContinuousSpellChecking::shared().setEnabled(enabled);
}

void VTFieldEditorTextView::insertFromMimeData(const QMimeData *source)
{
    // A null source is dropped as well as one without formats.
    if (source && !source->formats().isEmpty())
        QTextEdit::insertFromMimeData(source);
}
