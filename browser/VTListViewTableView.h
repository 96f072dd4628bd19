#pragma once

#include "platform/VTIndexSet.h"

#include <QAbstractScrollArea>
#include <QList>

#include <functional>
#include <utility>

class VTItemMetadataView;

// Which of the proposed rows a selection keeps: each is offered to `shouldSelectRow` in ascending
// order and kept when it answers true. Offering them in that order is what makes the highest
// row the last selected item.
VTIndexSet VTFilterProposedRows(const VTIndexSet &proposed, const std::function<bool(qsizetype)> &shouldSelectRow);

// The list's table: one row of fixed height per item, each row a metadata view. Only the rows in
// sight have a view; scrolling hands the views of rows that leave the sight to the rows that come
// in, so a list of thousands of items keeps a screenful of widgets. The table paints the selected
// rows' background behind their (transparent) views.
//
// A row scrolled out of sight while one of its fields has the focus keeps its view, out of sight,
// until the focus leaves it: what is typed goes on into that field (and brings the row back into
// sight), never to the table, whose Delete keys remove photos.
//
// Rows inserted or removed elsewhere leave a row's view alone: it keeps its item, and a field
// being edited in it keeps its focus, its cursor and its text; the view only moves to the row its
// item now has, and the row being edited stays where it was on the screen. Only the rows that
// came into sight are bound, so a change costs the same for ten rows as for ten thousand.
class VTListViewTableView : public QAbstractScrollArea
{
    Q_OBJECT

public:
    static constexpr int RowHeight = 112;

    // How the table learns about rows: their number, and a view being given a row (or, with -1,
    // put aside).
    using RowBinder = std::function<void(VTItemMetadataView *view, qsizetype row)>;
    using RowFactory = std::function<VTItemMetadataView *(QWidget *parent)>;

    explicit VTListViewTableView(QWidget *parent = nullptr);

    void setRowFactory(RowFactory factory) { m_factory = std::move(factory); }
    void setRowBinder(RowBinder binder) { m_binder = std::move(binder); }
    // The row Tab goes into while the table itself has the focus: the row being edited (the
    // list's last selected row); for -1, the first selected row, or else the first row shown
    // whole.
    using EntryRow = std::function<qsizetype()>;
    void setEntryRow(EntryRow entryRow) { m_entryRow = std::move(entryRow); }

    qsizetype rowCount() const { return m_rowCount; }
    // Gives every row in sight its item again.
    void setRowCount(qsizetype count);
    void reloadRows();

    // A change of the rows arrives as removals and insertions, numbered as the list stands at
    // each, then one rowsChanged(), which lays the rows out. A row's view whose row went is put
    // aside, unless a field of it has the focus: then it is lifted out of the rows, untouched,
    // until the change either gives its item a row again (a move: `placeLiftedView`) or
    // rowsChanged() puts it aside, handing the focus to the table.
    void removeRows(const VTIndexSet &indexes);
    void insertRows(const VTIndexSet &indexes);
    VTItemMetadataView *liftedView() const { return m_lifted; }
    void placeLiftedView(qsizetype row);
    void rowsChanged();

    // The row whose field has the focus in the window (or gets it back when the window is active
    // again), -1 when the focus is in none.
    qsizetype editingRow() const;
    // The fields of a row are numbered in Tab order: 0 the title, 1 the description, 2 the link.
    // The field of `view` holding the focus, -1 when none does.
    static int focusedField(const VTItemMetadataView *view);
    // Scrolls `row` into sight and gives the focus to its `field`; false when it has no view.
    bool focusField(qsizetype row, int field, Qt::FocusReason reason);

    const VTIndexSet &selectedRows() const { return m_selected; }
    // What the selection shows; the list sets it from the shared selection.
    void setSelectedRows(const VTIndexSet &rows);

    // The view of a row in sight, null otherwise; the row of a widget inside the table, -1
    // outside any row.
    VTItemMetadataView *viewForRow(qsizetype row) const;
    qsizetype rowOfWidget(const QWidget *widget) const;
    qsizetype rowAtPoint(QPoint viewportPoint) const;
    QRect rectOfRow(qsizetype row) const;
    bool isRowVisible(qsizetype row) const;
    void scrollRowToVisible(qsizetype row);
    // Every row view made so far, in sight or waiting to be reused.
    int rowViewCount() const { return int(m_rowViews.size() + m_spareViews.size()) + (m_lifted ? 1 : 0); }

signals:
    // A click on a row outside its fields, with the modifiers held.
    void rowClicked(qsizetype row, Qt::KeyboardModifiers modifiers);
    // A press in one of a row's fields, also in the field that has the focus already, and the
    // second press of a double click there.
    void fieldPressed(qsizetype row);

protected:
    // Tab goes through the fields of a row, then on to the next row's first field; Shift-Tab
    // back, from a row's first field to the previous row's last one, and from the first row's to
    // the table. From the table itself Tab enters the entry row. The row Tab goes to is scrolled
    // into sight. Row views are reused as they scroll, so the widgets' own order says nothing
    // about the rows': the fields are left out of the window's Tab chain, which would otherwise
    // lead into whatever row a reused view shows, and only this walk reaches them by key.
    bool focusNextPrevChild(bool next) override;
    bool viewportEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    // A view and the row it shows; -1 once that row has gone.
    struct RowView {
        qsizetype row;
        VTItemMetadataView *view;
    };

    void updateScrollRange();
    // The first and last rows the viewport shows, whole or in part (first > last: none).
    std::pair<qsizetype, qsizetype> rowsInSight() const;
    void layOutRows(bool rebind);
    void focusChanged(QWidget *old);
    void putAside(VTItemMetadataView *view);
    void paintRows(QPaintEvent *event);
    VTItemMetadataView *makeRowView();
    qsizetype entryRow() const;

    RowFactory m_factory;
    RowBinder m_binder;
    EntryRow m_entryRow;
    qsizetype m_rowCount = 0;
    QList<RowView> m_rowViews; // the rows in sight (and one being edited away), in ascending order
    QList<VTItemMetadataView *> m_spareViews;
    VTItemMetadataView *m_lifted = nullptr;
    // Set while rows are renumbered: a scroll then must not lay them out half done.
    bool m_movingRows = false;
    VTIndexSet m_selected;
};
