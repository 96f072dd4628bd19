#pragma once

#include "browser/VTItemMetadataView.h"
#include "browser/VTItemView.h"

#include <QImage>

#include <functional>

class VTListViewTableView;

// The list panel: the gallery as a table with one metadata row per item, where titles,
// descriptions and links are typed. The table follows the shared contents: its rows are the
// contents' items and its selection is the contents' selection, both ways and without echo. A
// selection made in the table goes through shouldSelectRow row by row in ascending order, so the
// highest selected row becomes the last selected item. A field of a row taking the focus selects
// that row alone and scrolls it into view; so does a click into the field that has it already
// (an import may have chosen its own photos meanwhile).
//
// While the gallery is empty the table is hidden and the list shows a drop picture (active while
// an acceptable file drag hovers); a click on it runs the empty-click block (the document's
// import). When items arrive the table shows, and takes the focus when the list is in the visible
// panel; when the last goes the list takes the focus itself.
class VTListView : public VTItemView, public VTItemMetadataViewDelegate
{
    Q_OBJECT

public:
    using EmptyClickBlock = std::function<void(VTListView *)>;

    explicit VTListView(VTItemViewContents *contents, QWidget *parent = nullptr);
    ~VTListView() override;

    VTListViewTableView *tableView() const { return m_table; }
    EmptyClickBlock emptyClickBlock() const { return m_emptyClickBlock; }
    void setEmptyClickBlock(EmptyClickBlock block) { m_emptyClickBlock = std::move(block); }

    bool canShowMetadataForItems() const override { return true; }
    void showMetadataForItems(const QList<qsizetype> &indexes) override;
    void scrollToItem(qsizetype index) override;

    // Selection made in the table: `rows` (plus the current selection when extending) filtered
    // row by row, then written to the contents in index order.
    void selectRows(const VTIndexSet &rows, bool extend);
    bool shouldSelectRow(qsizetype row);

    void relocateItemImage(VTGridViewItem *item) override;
    void showItemInFileManager(VTGridViewItem *item) override;

    // The picture the empty list shows now and its opacity: "drop-images-active" at 1.0 during
    // an acceptable file drag, else "drop-images-inactive" at 0.85.
    QImage emptyStateImage() const;
    double emptyStateOpacity() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    // Delete and Backspace remove the chosen rows, as in the grid, when they come from the table
    // or the list itself: in a row's fields they edit the text.
    void keyPressEvent(QKeyEvent *event) override;

private:
    void contentItemsAboutToBeRemoved(const VTIndexSet &indexes);
    void contentItemsRemoved(const VTIndexSet &indexes);
    void contentItemsInserted(const VTIndexSet &indexes);
    void contentItemsChanged();
    void contentSelectionChanged();
    void bindRow(VTItemMetadataView *view, qsizetype row);
    void rowClicked(qsizetype row, Qt::KeyboardModifiers modifiers);
    void fieldPressed(qsizetype row);
    void focusChanged(QWidget *old, QWidget *now);

    VTListViewTableView *m_table;
    EmptyClickBlock m_emptyClickBlock;
    bool m_writingSelection = false;
    VTIndexSet m_removedRows; // by the change in progress
};
