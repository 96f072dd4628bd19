/*
 * Sends the Edit menu's item commands of one window either to a text editor or to an item view.
 * Enabling and running resolve the target the same way: a focused text editor, else the item view
 * around the focus, else the visible one, so a command runs where its enabled state was asked as
 * long as the focus has not moved. Nothing is kept between calls, and a focus in another window
 * counts as none.
 */
#include "app/commands/VTEditCommandRouting.h"

#include "app/document/VTAppDocument.h"
#include "app/window/VTDocumentWindow.h"
#include "browser/VTItemView.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

#include <optional>

namespace {

std::optional<VTEditCommand> editCommandForTag(int tag)
{
    switch (tag) {
    case VTCommandCut:
        return VTEditCommand::Cut;
    case VTCommandCopy:
        return VTEditCommand::Copy;
    case VTCommandPaste:
        return VTEditCommand::Paste;
    case VTCommandDelete:
        return VTEditCommand::Delete;
    case VTCommandSelectAll:
        return VTEditCommand::SelectAll;
    default:
        return std::nullopt;
    }
}

// The widget with the focus, when it is inside the document's window.
QWidget *focusInWindow(VTAppDocument *document)
{
    // isAncestorOf stops at window boundaries, so a field in a separate dialog gives null here,
    // and the callers then fall back to the visible item view.
    QWidget *window = document ? document->window() : nullptr;
    QWidget *focus = QApplication::focusWidget();
    return window && focus && (focus == window || window->isAncestorOf(focus)) ? focus : nullptr;
}

bool isTextEditor(QWidget *widget)
{
    return qobject_cast<QLineEdit *>(widget) || qobject_cast<QTextEdit *>(widget)
           || qobject_cast<QPlainTextEdit *>(widget);
}

bool textEditorIsReadOnly(QWidget *widget)
{
    if (auto *line = qobject_cast<QLineEdit *>(widget))
        return line->isReadOnly();
    if (auto *text = qobject_cast<QTextEdit *>(widget))
        return text->isReadOnly();
    if (auto *plain = qobject_cast<QPlainTextEdit *>(widget))
        return plain->isReadOnly();
    return true;
}

VTItemView *itemViewFor(VTAppDocument *document, QWidget *focus)
{
    // The focus may be a child of the view, such as its viewport, hence the climb through the
    // parents. With no focus the loop does not run and the visible view is taken.
    for (QWidget *widget = focus; widget; widget = widget->parentWidget()) {
        if (auto *view = qobject_cast<VTItemView *>(widget))
            return view;
    }
    return document ? document->visibleItemView() : nullptr;
}

bool textEditorEnables(QWidget *editor, VTEditCommand command)
{
    switch (command) {
    // These two change no text, so a read-only editor allows them as well. The selection is not
    // asked: Copy stays enabled with nothing selected.
    case VTEditCommand::Copy:
    case VTEditCommand::SelectAll:
        return true;
    default:
        return !textEditorIsReadOnly(editor);
    }
}

void performInTextEditor(QWidget *editor, VTEditCommand command)
{
    const char *slot = nullptr;
    switch (command) {
    case VTEditCommand::Cut:
        slot = "cut";
        break;
    case VTEditCommand::Copy:
        slot = "copy";
        break;
    case VTEditCommand::Paste:
        slot = "paste";
        break;
    case VTEditCommand::SelectAll:
        slot = "selectAll";
        break;
    case VTEditCommand::Delete: {
        // The editors delete their selection (or the next character) on the Delete key.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
        QApplication::sendEvent(editor, &press);
        return;
    }
    }
    // The editor classes share these slots by name only, not through a common base, hence the call
    // by name. Delete has returned above, so the slot is set here.
    QMetaObject::invokeMethod(editor, slot);
}

} // namespace

namespace VTEditCommandRouting {

bool isEditCommand(int tag)
{
    return editCommandForTag(tag).has_value();
}

void fillCommandState(VTCommandState &state, VTAppDocument *document)
{
    QWidget *focus = focusInWindow(document);
    const auto enabled = [&](VTEditCommand command) {
        // A focused editor has the last word. When it refuses, as a read-only field does for Cut,
        // the item view is not asked, or the command would reach the photos while the user is in a
        // text.
        if (isTextEditor(focus))
            return textEditorEnables(focus, command);
        VTItemView *view = itemViewFor(document, focus);
        return view && view->validateEditCommand(command);
    };
    state.canCut = enabled(VTEditCommand::Cut);
    state.canCopy = enabled(VTEditCommand::Copy);
    state.canPaste = enabled(VTEditCommand::Paste);
    state.canDelete = enabled(VTEditCommand::Delete);
    state.canSelectAll = enabled(VTEditCommand::SelectAll);
}

bool perform(int tag, VTAppDocument *document)
{
    const std::optional<VTEditCommand> command = editCommandForTag(tag);
    if (!command || !document)
        return false;
    QWidget *focus = focusInWindow(document);
    if (isTextEditor(focus)) {
        if (!textEditorEnables(focus, *command))
            return false;
        performInTextEditor(focus, *command);
        return true;
    }
    VTItemView *view = itemViewFor(document, focus);
    if (!view)
        return false;
    // Photos copied or cut carry their texts: one still being typed (in a field of the window
    // that does not have the keys now) goes with them.
    if ((*command == VTEditCommand::Copy || *command == VTEditCommand::Cut) && !document->commitEditing())
        return false;
    return view->performEditCommand(*command);
}

} // namespace VTEditCommandRouting
