/*
 * The same test for text answers whether data can be inserted and guards the insertion itself.
 */
#include "browser/VTPlainTextField.h"

#include <QMimeData>

VTPlainTextField::VTPlainTextField(QWidget *parent) : QPlainTextEdit(parent) {}

bool VTPlainTextField::offersPlainText(const QMimeData *data)
{
    return data && data->hasText();
}

bool VTPlainTextField::canInsertFromMimeData(const QMimeData *source) const
{
    return offersPlainText(source);
}

void VTPlainTextField::insertFromMimeData(const QMimeData *source)
{
    // Never handed on to QPlainTextEdit: see the class comment.
    if (isReadOnly() || !offersPlainText(source))
        return;
    const QString text = source->text();
    // Inserting an empty string would still delete the selected text, so empty text has to stop
    // here.
    if (text.isEmpty())
        return;
    insertPlainText(text);
    ensureCursorVisible();
}
