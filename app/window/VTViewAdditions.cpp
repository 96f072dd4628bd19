/*
 * Stateless helpers that walk widget trees. Panel notices and the search for a row's focusable
 * widget go down through children; committing an edit, scrolling into view and the ancestor
 * lookups climb through parents. Most accept a null widget and answer with null, false or -1, or
 * do nothing.
 */
#include "app/window/VTViewAdditions.h"

#include "platform/VTEditor.h"

#include <QAbstractItemModel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QTableView>
#include <QWidget>

namespace {

// The member pointer picks which of the four notices is sent, and the call through it still
// reaches the listener's override. The cast is dynamic because VTDocumentPanelView is not a
// QObject.
void sendToTree(QWidget *view, void (VTDocumentPanelView::*message)())
{
    if (!view)
        return;
    if (auto *listener = dynamic_cast<VTDocumentPanelView *>(view))
        (listener->*message)();
    // The child list is walked live, so a listener must not add or remove siblings while it is
    // being told. Child windows, such as dialogs, are skipped with everything below them.
    for (QObject *child : view->children()) {
        if (auto *widget = qobject_cast<QWidget *>(child); widget && !widget->isWindow())
            sendToTree(widget, message);
    }
}

} // namespace

bool VTCommitEditing(QWidget *focus)
{
    // Editors come first, so a line field inside a VTEditor is committed by that editor and not by
    // the code below. The window itself is still checked before the climb stops.
    for (QWidget *widget = focus; widget; widget = widget->parentWidget()) {
        if (auto *editor = qobject_cast<VTEditor *>(widget))
            return editor->commitEditing();
        if (widget->isWindow())
            break;
    }
    // A line field's owner takes its text when its editing ends (Return, the focus leaving),
    // which a field whose validator refuses the text does not announce.
    if (auto *field = qobject_cast<QLineEdit *>(focus)) {
        if (!field->hasAcceptableInput())
            return false;
        // Emitted by hand because the focus stays where it is; directly connected owners have
        // taken the text by the time this returns.
        if (!field->isReadOnly())
            emit field->editingFinished();
    }
    return true;
}

void vrl_documentPanelWillBecomeVisible(QWidget *view)
{
    sendToTree(view, &VTDocumentPanelView::documentPanelWillBecomeVisible);
}

void vrl_documentPanelDidBecomeVisible(QWidget *view)
{
    sendToTree(view, &VTDocumentPanelView::documentPanelDidBecomeVisible);
}

void vrl_documentPanelWillBecomeHidden(QWidget *view)
{
    sendToTree(view, &VTDocumentPanelView::documentPanelWillBecomeHidden);
}

void vrl_documentPanelDidBecomeHidden(QWidget *view)
{
    sendToTree(view, &VTDocumentPanelView::documentPanelDidBecomeHidden);
}

QWidget *VTFirstRespondingSuperview(const QWidget *view)
{
    for (QWidget *parent = view ? view->parentWidget() : nullptr; parent; parent = parent->parentWidget()) {
        if (parent->focusPolicy() != Qt::NoFocus)
            return parent;
    }
    return nullptr;
}

bool VTIsReallyDescendantOf(const QWidget *view, const QWidget *ancestor)
{
    if (!view || !ancestor || view == ancestor)
        return false;
    // isAncestorOf() looks within one window only, so a dialog parented to the ancestor does not
    // count as lying below it.
    return ancestor->isAncestorOf(view);
}

QTableView *VTTableViewAncestor(const QWidget *view)
{
    for (QWidget *parent = view ? view->parentWidget() : nullptr; parent; parent = parent->parentWidget()) {
        if (auto *table = qobject_cast<QTableView *>(parent))
            return table;
    }
    return nullptr;
}

int VTRowOfViewInTable(const QWidget *view, const QTableView *table)
{
    if (!view || !table || !VTIsReallyDescendantOf(view, table->viewport()))
        return -1;
    // indexAt() expects viewport coordinates. The centre is used so that a view slightly off its
    // cell's edge still finds its row: with rows 30 high and no scrolling, a view at y 35 and 20
    // high has its centre at 44, in row 1. A point outside the rows gives an invalid index, whose
    // row is -1.
    const QPoint centre = view->mapTo(table->viewport(), view->rect().center());
    return table->indexAt(centre).row();
}

QWidget *VTFirstFocusableWidgetInRow(const QTableView *table, int row, bool first)
{
    const QAbstractItemModel *model = table ? table->model() : nullptr;
    if (!model || row < 0 || row >= model->rowCount())
        return nullptr;
    const int columns = model->columnCount();
    for (int step = 0; step < columns; ++step) {
        // Searching for the last widget runs the columns backwards: 2, 1, 0 for three columns.
        const int column = first ? step : columns - 1 - step;
        QWidget *cell = table->indexWidget(model->index(row, column));
        if (!cell)
            continue;
        // Widgets that take the focus by click alone do not count. The cell's own widget is tried
        // before its contents in both directions.
        if (cell->focusPolicy() & Qt::TabFocus)
            return cell;
        QList<QWidget *> inside = cell->findChildren<QWidget *>();
        if (!first)
            std::reverse(inside.begin(), inside.end());
        for (QWidget *widget : std::as_const(inside)) {
            if (widget->focusPolicy() & Qt::TabFocus)
                return widget;
        }
    }
    return nullptr;
}

void VTScrollToShow(QWidget *view)
{
    for (QWidget *ancestor = view ? view->parentWidget() : nullptr; ancestor; ancestor = ancestor->parentWidget()) {
        if (auto *scrollArea = qobject_cast<QScrollArea *>(ancestor)) {
            // Zero margins replace the default of 50 pixels, which would scroll further than
            // needed. Scroll areas further out are left as they are.
            scrollArea->ensureWidgetVisible(view, 0, 0);
            return;
        }
    }
}

void VTDrawKeyboardFocusFrame(QPainter &painter, const QWidget *view, const QRect &rect, const QColor &background,
                              bool onHighlight)
{
    QStyleOptionFocusRect frame;
    frame.initFrom(view);
    // Many styles leave the frame out unless the state says that the focus came by keyboard.
    frame.state |= QStyle::State_KeyboardFocusChange | QStyle::State_HasFocus;
    frame.rect = rect;
    frame.backgroundColor = background;
    // Only the option's copy of the palette changes, not the view's.
    if (onHighlight)
        frame.palette.setColor(QPalette::Highlight, view->palette().color(QPalette::HighlightedText));
    view->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &frame, &painter, view);
}
