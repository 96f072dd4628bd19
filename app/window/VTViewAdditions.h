#pragma once

class QModelIndex;
class QColor;
class QPainter;
class QRect;
class QTableView;
class QWidget;

// What a widget implements to hear that the panel holding it is about to come in or go out of
// sight, or has; the thumbnail grid starts and stops its work this way.
class VTDocumentPanelView
{
public:
    virtual ~VTDocumentPanelView() = default;
    virtual void documentPanelWillBecomeVisible() {}
    virtual void documentPanelDidBecomeVisible() {}
    virtual void documentPanelWillBecomeHidden() {}
    virtual void documentPanelDidBecomeHidden() {}
};

// Each tells `view` and every widget below it that implements VTDocumentPanelView, parents
// before children.
void vrl_documentPanelWillBecomeVisible(QWidget *view);
void vrl_documentPanelDidBecomeVisible(QWidget *view);
void vrl_documentPanelWillBecomeHidden(QWidget *view);
void vrl_documentPanelDidBecomeHidden(QWidget *view);

// The nearest parent that takes the keyboard focus, or null.
QWidget *VTFirstRespondingSuperview(const QWidget *view);
// Whether `view` lies below `ancestor` (and is not `ancestor` itself).
bool VTIsReallyDescendantOf(const QWidget *view, const QWidget *ancestor);
// The nearest parent that is a table, or null.
QTableView *VTTableViewAncestor(const QWidget *view);
// The row of the table that `view` (a widget inside one of its cells) lies in; -1 when none.
int VTRowOfViewInTable(const QWidget *view, const QTableView *table);
// The first (or, with `first` false, the last) widget of a table row that takes the focus;
// null when the row has none. Rows are never made for this.
QWidget *VTFirstFocusableWidgetInRow(const QTableView *table, int row, bool first);

// Hands the text being edited in `focus` (a window's focused widget) over to the model the way
// Return does: through the nearest VTEditor at or above it, else, for a plain line field, through
// its end of editing (its validator deciding first). False when the text is refused; the field
// then keeps it and says why. True where nothing is being edited.
bool VTCommitEditing(QWidget *focus);

// Scrolls the nearest scroll area holding `view` just enough to show it whole (as much of it as
// fits): for views that take the focus by keys from outside the area, where the area does not
// follow the focus itself.
void VTScrollToShow(QWidget *view);
// Draws the style's keyboard focus frame in `rect` of `view`, which has the focus, over
// `background`. For views that only ever take the focus by keys, so the frame always shows;
// `onHighlight` draws it in the highlighted text's colour, which stands out on a highlight.
void VTDrawKeyboardFocusFrame(QPainter &painter, const QWidget *view, const QRect &rect, const QColor &background,
                              bool onHighlight = false);
