#pragma once

#include "platform/VTIndexSet.h"

#include <QAbstractScrollArea>
#include <QList>

#include <functional>

class VTItemMetadataView;

// Which of the proposed rows a selection keeps: each is offered to `shouldSelectRow` in ascending
// order and kept when it answers true. Offering them in that order is what makes the highest
// row the last selected item.
VTIndexSet VTFilterProposedRows(const VTIndexSet &proposed, const std::function<bool(qsizetype)> &shouldSelectRow);

// The list's table: one row of fixed height per item, each row a metadata view. Only the rows in
// sight have a view; scrolling hands the views of rows that leave the sight to the rows that come
// in, so a list of thousands of items keeps a screenful of widgets. The table paints the selected
// rows' background behind their (transparent) views.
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
    // Gives every row in sight its item again (after insertions, removals and moves).
    void setRowCount(qsizetype count);
    void reloadRows();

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
    int rowViewCount() const { return int(m_visibleViews.size() + m_spareViews.size()); }

signals:
    // A click on a row outside its fields, with the modifiers held.
    void rowClicked(qsizetype row, Qt::KeyboardModifiers modifiers);

protected:
    // Tab goes through the fields of a row, then on to the next row's first field; Shift-Tab
    // back, from a row's first field to the previous row's last one, and from the first row's to
    // the table. From the table itself Tab enters the entry row. The row Tab goes to is scrolled
    // into sight. Row views are reused as they scroll, so the widgets' own order says nothing
    // about the rows': the fields are left out of the window's Tab chain, which would otherwise
    // lead into whatever row a reused view shows, and only this walk reaches them by key.
    bool focusNextPrevChild(bool next) override;
    bool viewportEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void updateScrollRange();
    void layOutRows(bool rebind);
    void paintRows(QPaintEvent *event);
    VTItemMetadataView *makeRowView();
    qsizetype entryRow() const;
    bool focusField(qsizetype row, bool first, Qt::FocusReason reason);

    RowFactory m_factory;
    RowBinder m_binder;
    EntryRow m_entryRow;
    qsizetype m_rowCount = 0;
    qsizetype m_firstVisibleRow = 0;
    QList<VTItemMetadataView *> m_visibleViews; // row m_firstVisibleRow + i
    QList<VTItemMetadataView *> m_spareViews;
    VTIndexSet m_selected;
};
