#include "browser/VTListView.h"

#include "browser/VTGridViewItem.h"
#include "browser/VTItemViewContents.h"
#include "browser/VTItemViewDocument.h"
#include "browser/VTListViewTableView.h"
#include "model/VTGeometryFunctions.h"
#include "browser/VTDropPictures.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

VTListView::VTListView(VTItemViewContents *contents, QWidget *parent)
    : VTItemView(contents, parent)
    , m_table(new VTListViewTableView(this))
{
    setObjectName(QStringLiteral("listView"));
    m_table->setObjectName(QStringLiteral("listTable"));
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(QStringLiteral("Images"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_table);

    m_table->setRowFactory([this](QWidget *parentWidget) {
        auto *row = new VTItemMetadataView(true, parentWidget);
        row->setDelegate(this);
        row->setReadOnlyBindee(this);
        return row;
    });
    m_table->setRowBinder([this](VTItemMetadataView *view, qsizetype row) { bindRow(view, row); });
    m_table->setEntryRow([this] { return itemViewContents() ? itemViewContents()->validLastSelectedItemIndex() : -1; });
    connect(m_table, &VTListViewTableView::rowClicked, this, &VTListView::rowClicked);
    connect(m_table, &VTListViewTableView::fieldPressed, this, &VTListView::fieldPressed);

    if (contents) {
        connect(contents, &VTItemViewContents::contentItemsAboutToBeRemoved, this,
                &VTListView::contentItemsAboutToBeRemoved);
        connect(contents, &VTItemViewContents::contentItemsRemoved, this, &VTListView::contentItemsRemoved);
        connect(contents, &VTItemViewContents::contentItemsInserted, this, &VTListView::contentItemsInserted);
        connect(contents, &VTItemViewContents::contentItemsChanged, this, &VTListView::contentItemsChanged);
        connect(contents, &VTItemViewContents::selectedContentItemsChanged, this,
                &VTListView::contentSelectionChanged);
    }
    connect(qApp, &QApplication::focusChanged, this, &VTListView::focusChanged);

    const qsizetype count = contents ? contents->itemCount() : 0;
    m_table->setVisible(count > 0);
    setFocusProxy(count > 0 ? m_table : nullptr);
    m_table->setRowCount(count);
    contentSelectionChanged();
}

VTListView::~VTListView()
{
    // The rows go with the table; they must not write to the contents on their way.
    disconnect(qApp, &QApplication::focusChanged, this, &VTListView::focusChanged);
}

// ---- Rows

void VTListView::bindRow(VTItemMetadataView *view, qsizetype row)
{
    view->setObjectValue(row >= 0 && itemViewContents() ? itemViewContents()->itemAtIndex(row) : nullptr);
}

void VTListView::contentItemsAboutToBeRemoved(const VTIndexSet &indexes)
{
    // What is typed into a row whose photo goes reaches the photo first: undoing the removal
    // brings it back with the text.
    const qsizetype edited = m_table->editingRow();
    if (indexes.contains(edited))
        m_table->viewForRow(edited)->commitEditing();
}

void VTListView::contentItemsRemoved(const VTIndexSet &indexes)
{
    m_table->removeRows(indexes);
    m_removedRows = indexes;
}

void VTListView::contentItemsInserted(const VTIndexSet &indexes)
{
    m_table->insertRows(indexes);
    // A move takes the row being edited out and puts its item back elsewhere: the edit goes along.
    VTItemMetadataView *lifted = m_table->liftedView();
    VTGridViewItem *item = lifted ? lifted->objectValue() : nullptr;
    if (!item)
        return;
    for (qsizetype row : indexes) {
        if (itemViewContents()->itemAtIndex(row) == item) {
            m_table->placeLiftedView(row);
            return;
        }
    }
}

void VTListView::contentItemsChanged()
{
    VTItemViewContents *contents = itemViewContents();
    const qsizetype count = contents->itemCount();
    // Which field had the focus in a row that went, to give it to the same field of the row the
    // removal leaves chosen: keys typed next go into a field the user sees, never to the rows.
    const int focusedField = m_table->liftedView() ? VTListViewTableView::focusedField(m_table->liftedView()) : -1;
    const VTIndexSet removed = std::exchange(m_removedRows, {});
    if (m_table->rowCount() != count)
        m_table->setRowCount(count);
    else
        m_table->rowsChanged();
    if (focusedField >= 0 && count > 0 && !removed.isEmpty())
        m_table->focusField(VTItemViewContents::indexSelectedAfterRemoval(removed, count), focusedField,
                            Qt::OtherFocusReason);
    contentSelectionChanged();
    const bool inVisiblePanel = document() && document()->visibleItemView() == this;
    // The window gives the focus to the list when it switches to it: the rows take it while
    // there are any.
    setFocusProxy(count > 0 ? m_table : nullptr);
    if (count > 0 && m_table->isHidden()) {
        m_table->show();
        update();
        if (inVisiblePanel)
            m_table->setFocus(Qt::OtherFocusReason);
    } else if (count == 0) {
        m_table->hide();
        update();
        if (inVisiblePanel)
            setFocus(Qt::OtherFocusReason);
    }
}

// ---- Selection

void VTListView::contentSelectionChanged()
{
    if (m_writingSelection || !itemViewContents())
        return;
    m_table->setSelectedRows(VTIndexSet(itemViewContents()->selectedContentItems()));
}

bool VTListView::shouldSelectRow(qsizetype row)
{
    if (VTItemMetadataView *view = m_table->viewForRow(row))
        view->update();
    itemViewContents()->setLastSelectedItemIndex(row);
    return true;
}

void VTListView::selectRows(const VTIndexSet &rows, bool extend)
{
    VTItemViewContents *contents = itemViewContents();
    if (!contents)
        return;
    VTIndexSet proposed = rows;
    if (extend) {
        for (qsizetype row : m_table->selectedRows())
            proposed.add(row);
    }
    const VTIndexSet result = VTFilterProposedRows(proposed, [this](qsizetype row) { return shouldSelectRow(row); });
    m_table->setSelectedRows(result);
    // The table shows the result already; the contents' announcement must not come back to it.
    m_writingSelection = true;
    contents->setSelectedContentItems(result.toList());
    m_writingSelection = false;
}

void VTListView::rowClicked(qsizetype row, Qt::KeyboardModifiers modifiers)
{
    // A list sliding out of sight during a panel switch takes no clicks.
    if (!isInVisiblePanel())
        return;
    if (modifiers & Qt::ControlModifier) {
        if (m_table->selectedRows().contains(row)) {
            VTIndexSet rest;
            for (qsizetype each : m_table->selectedRows()) {
                if (each != row)
                    rest.add(each);
            }
            selectRows(rest, false);
        } else {
            selectRows({row}, true);
        }
        return;
    }
    if (modifiers & Qt::ShiftModifier) {
        const qsizetype anchor = itemViewContents()->lastSelectedItemIndex();
        if (anchor >= 0 && anchor < m_table->rowCount()) {
            selectRows(VTIndexSet::range(qMin(anchor, row), qAbs(row - anchor) + 1), true);
            return;
        }
    }
    selectRows({row}, false);
}

void VTListView::fieldPressed(qsizetype row)
{
    // A click into a field chooses its row, as the focus coming into it does; the field being
    // typed into already has the focus, and keeps it while an import chooses its own photos, so
    // its row is chosen again here.
    if (isInVisiblePanel() && m_table->selectedRows() != VTIndexSet{row})
        selectRows({row}, false);
}

void VTListView::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    QWidget *focus = QApplication::focusWidget();
    if ((key == Qt::Key_Delete || key == Qt::Key_Backspace) && (focus == m_table || focus == this)) {
        event->accept();
        performEditCommand(VTEditCommand::Delete);
        return;
    }
    VTItemView::keyPressEvent(event);
}

void VTListView::focusChanged(QWidget *old, QWidget *now)
{
    if (!now || !m_table->isEnabled() || !m_table->isAncestorOf(now))
        return;
    // The keys coming back to the window (after a dialog, another program, a menu) return to the
    // field that had them: the user chose no row, and what was chosen meanwhile (the photos of an
    // import) stays chosen. Focus also comes from nothing when the widget that had it went away;
    // a press then is the user's click into the row.
    if (old ? old->window() != now->window() : QGuiApplication::mouseButtons() == Qt::NoButton)
        return;
    const qsizetype row = m_table->rowOfWidget(now);
    if (row < 0)
        return;
    m_table->scrollRowToVisible(row);
    if (m_table->selectedRows() != VTIndexSet{row})
        selectRows({row}, false);
}

// ---- Scrolling, metadata and the rows' buttons

void VTListView::showMetadataForItems(const QList<qsizetype> &indexes)
{
    // Every row shows its metadata already: it only has to come into view.
    scrollToItems(VTIndexSet(indexes));
}

void VTListView::scrollToItem(qsizetype index)
{
    // An import, a paste or an undo elsewhere chooses its items without scrolling away the row
    // the user is typing in.
    const qsizetype edited = m_table->editingRow();
    if (edited >= 0 && edited != index)
        return;
    m_table->scrollRowToVisible(index);
}

void VTListView::relocateItemImage(VTGridViewItem *item)
{
    if (itemViewContents())
        relocateImageAtIndex(itemViewContents()->indexOfItem(item));
}

void VTListView::showItemInFileManager(VTGridViewItem *item)
{
    showItemsInFileManager({item});
}

// ---- The empty list

QImage VTListView::emptyStateImage() const
{
    return VTDropImagesPicture(inFileImportDrag());
}

double VTListView::emptyStateOpacity() const
{
    return inFileImportDrag() ? 1.0 : 0.85;
}

void VTListView::paintEvent(QPaintEvent *)
{
    if (itemViewContents() && itemViewContents()->itemCount() > 0)
        return;
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Base));
    const QImage &image = emptyStateImage();
    if (image.isNull())
        return;
    const QSizeF size = QSizeF(image.size()) / image.devicePixelRatio();
    const QRectF target = QLSCenterRectInRect(QLSRectPlacementCentered, QRectF(rect()), QRectF(QPointF(0, 0), size));
    painter.setOpacity(emptyStateOpacity());
    painter.drawImage(target, image);
}

void VTListView::mousePressEvent(QMouseEvent *event)
{
    // Nor does its empty state open the import then.
    if (!isInVisiblePanel()) {
        event->accept();
        return;
    }
    if (itemViewContents() && itemViewContents()->itemCount() > 0) {
        VTItemView::mousePressEvent(event);
        return;
    }
    if (m_emptyClickBlock)
        m_emptyClickBlock(this);
}
