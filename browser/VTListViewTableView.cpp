#include "browser/VTListViewTableView.h"

#include "browser/VTItemMetadataView.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QScrollBar>
#include <QToolButton>

#include <optional>

VTIndexSet VTFilterProposedRows(const VTIndexSet &proposed, const std::function<bool(qsizetype)> &shouldSelectRow)
{
    if (!shouldSelectRow)
        return proposed;
    VTIndexSet kept;
    for (qsizetype row : proposed) {
        if (shouldSelectRow(row))
            kept.add(row);
    }
    return kept;
}

namespace {

// The fields of a row, in the order Tab walks them.
QList<QWidget *> fieldsOf(const VTItemMetadataView *view)
{
    return {view->titleField(), view->descriptionField(), view->linkField()};
}

// The widget with the focus in `widget`'s window, or the one that gets it back when the window is
// active again: an import may land while a dialog or another program has the keys, and the field
// the user was typing in must be found all the same.
QWidget *focusInWindowOf(const QWidget *widget)
{
    return widget->window()->focusWidget();
}

bool holdsFocus(const QWidget *view)
{
    const QWidget *focus = focusInWindowOf(view);
    return focus && view->isAncestorOf(focus);
}

// Where the row `row` stands once `inserted` (numbered as after the insertion) are in: each
// inserted index at or before the row's new place pushes it one further.
qsizetype rowAfterInsertion(qsizetype row, const VTIndexSet &inserted)
{
    qsizetype moved = row;
    for (;;) {
        const qsizetype next = row + inserted.countOfIndexesBelow(moved + 1);
        if (next == moved)
            return moved;
        moved = next;
    }
}

} // namespace

VTListViewTableView::VTListViewTableView(QWidget *parent) : QAbstractScrollArea(parent)
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    verticalScrollBar()->setSingleStep(RowHeight / 4);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old) { focusChanged(old); });
}

void VTListViewTableView::setRowCount(qsizetype count)
{
    if (VTItemMetadataView *lifted = std::exchange(m_lifted, nullptr))
        putAside(lifted);
    m_rowCount = qMax<qsizetype>(0, count);
    updateScrollRange();
    layOutRows(true);
}

void VTListViewTableView::reloadRows()
{
    layOutRows(true);
}

void VTListViewTableView::removeRows(const VTIndexSet &indexes)
{
    if (indexes.isEmpty())
        return;
    QList<RowView> kept;
    for (const RowView &shown : std::as_const(m_rowViews)) {
        if (!indexes.contains(shown.row)) {
            kept.append({shown.row - indexes.countOfIndexesBelow(shown.row), shown.view});
        } else if (!m_lifted && holdsFocus(shown.view)) {
            // Hiding or unbinding it now would end the edit; a move brings its item back.
            m_lifted = shown.view;
        } else {
            putAside(shown.view);
        }
    }
    m_rowViews = kept;
    m_rowCount = qMax<qsizetype>(0, m_rowCount - indexes.count());
}

void VTListViewTableView::insertRows(const VTIndexSet &indexes)
{
    if (indexes.isEmpty())
        return;
    for (RowView &shown : m_rowViews)
        shown.row = rowAfterInsertion(shown.row, indexes);
    m_rowCount += indexes.count();
}

void VTListViewTableView::placeLiftedView(qsizetype row)
{
    if (!m_lifted || row < 0 || row >= m_rowCount)
        return;
    for (qsizetype i = 0; i < m_rowViews.size(); ++i) {
        if (m_rowViews.at(i).row == row) {
            putAside(m_rowViews.takeAt(i).view);
            break;
        }
    }
    qsizetype at = 0;
    while (at < m_rowViews.size() && m_rowViews.at(at).row < row)
        ++at;
    m_rowViews.insert(at, {row, std::exchange(m_lifted, nullptr)});
}

void VTListViewTableView::rowsChanged()
{
    if (VTItemMetadataView *lifted = std::exchange(m_lifted, nullptr))
        putAside(lifted);
    // The row being edited keeps its place on the screen, wherever its row number went.
    const qsizetype edited = editingRow();
    VTItemMetadataView *editedView = viewForRow(edited);
    m_movingRows = true;
    updateScrollRange();
    if (editedView)
        verticalScrollBar()->setValue(int(edited * RowHeight - editedView->y()));
    m_movingRows = false;
    layOutRows(false);
    viewport()->update();
}

qsizetype VTListViewTableView::editingRow() const
{
    QWidget *focus = focusInWindowOf(this);
    return focus && focus != this ? rowOfWidget(focus) : -1;
}

void VTListViewTableView::setSelectedRows(const VTIndexSet &rows)
{
    if (m_selected == rows)
        return;
    m_selected = rows;
    viewport()->update();
}

VTItemMetadataView *VTListViewTableView::viewForRow(qsizetype row) const
{
    for (const RowView &shown : m_rowViews) {
        if (shown.row == row)
            return shown.view;
    }
    return nullptr;
}

qsizetype VTListViewTableView::rowOfWidget(const QWidget *widget) const
{
    for (const QWidget *w = widget; w && w != this; w = w->parentWidget()) {
        if (w->parentWidget() == viewport()) {
            for (const RowView &shown : m_rowViews) {
                if (shown.view == w)
                    return shown.row;
            }
            return -1;
        }
    }
    return -1;
}

qsizetype VTListViewTableView::rowAtPoint(QPoint viewportPoint) const
{
    const qsizetype row = (viewportPoint.y() + verticalScrollBar()->value()) / RowHeight;
    return viewportPoint.y() < 0 || row >= m_rowCount ? -1 : row;
}

QRect VTListViewTableView::rectOfRow(qsizetype row) const
{
    return QRect(0, int(row * RowHeight - verticalScrollBar()->value()), viewport()->width(), RowHeight);
}

bool VTListViewTableView::isRowVisible(qsizetype row) const
{
    return row >= 0 && row < m_rowCount && viewport()->rect().contains(rectOfRow(row));
}

void VTListViewTableView::scrollRowToVisible(qsizetype row)
{
    if (row < 0 || row >= m_rowCount)
        return;
    QScrollBar *bar = verticalScrollBar();
    const qint64 top = row * RowHeight;
    const qint64 bottom = top + RowHeight;
    // A viewport lower than a row (a panel not laid out yet, a short window) shows the row's top:
    // aligning its bottom would leave the row scrolled half away once the panel gets its height.
    const int height = viewport()->height();
    if (top < bar->value() || bottom - top > height)
        bar->setValue(int(top));
    else if (bottom > bar->value() + height)
        bar->setValue(int(bottom - height));
}

void VTListViewTableView::updateScrollRange()
{
    QScrollBar *bar = verticalScrollBar();
    const qint64 total = m_rowCount * RowHeight;
    bar->setPageStep(viewport()->height());
    bar->setRange(0, int(qMax<qint64>(0, total - viewport()->height())));
}

void VTListViewTableView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollRange();
    layOutRows(false);
}

void VTListViewTableView::scrollContentsBy(int, int)
{
    if (m_movingRows)
        return;
    layOutRows(false);
    viewport()->update();
}

std::pair<qsizetype, qsizetype> VTListViewTableView::rowsInSight() const
{
    if (m_rowCount == 0)
        return {0, -1};
    const int offset = verticalScrollBar()->value();
    return {qMin<qsizetype>(offset / RowHeight, m_rowCount - 1),
            qMin<qsizetype>((offset + viewport()->height() - 1) / RowHeight, m_rowCount - 1)};
}

void VTListViewTableView::layOutRows(bool rebind)
{
    const auto [first, last] = rowsInSight();

    // Views of rows still in sight keep their rows; the others are put aside for reuse, except
    // the one being typed in: scrolled out of sight it keeps its item, its text and the focus,
    // so the next key still goes into the field and never to the rows.
    QList<RowView> kept;
    std::optional<RowView> editedAway;
    for (const RowView &shown : std::as_const(m_rowViews)) {
        if (!rebind && shown.row >= first && shown.row <= last)
            kept.append(shown);
        else if (!rebind && !editedAway && holdsFocus(shown.view))
            editedAway = shown;
        else
            putAside(shown.view);
    }
    m_rowViews.clear();
    qsizetype next = 0;
    for (qsizetype row = first; row <= last; ++row) {
        VTItemMetadataView *view = nullptr;
        if (next < kept.size() && kept.at(next).row == row) {
            view = kept.at(next++).view;
        } else {
            view = m_spareViews.isEmpty() ? makeRowView() : m_spareViews.takeLast();
            if (!view)
                continue;
            if (m_binder)
                m_binder(view, row);
        }
        m_rowViews.append({row, view});
        view->setGeometry(rectOfRow(row));
        view->show();
    }
    if (editedAway) {
        // Where its row lies, outside the viewport, which clips it away.
        m_rowViews.insert(editedAway->row < first ? 0 : m_rowViews.size(), *editedAway);
        editedAway->view->setGeometry(rectOfRow(editedAway->row));
    }
}

void VTListViewTableView::focusChanged(QWidget *old)
{
    // A row kept out of sight for its edit goes once the edit is over.
    if (!old || !viewport()->isAncestorOf(old))
        return;
    const auto [first, last] = rowsInSight();
    for (const RowView &shown : std::as_const(m_rowViews)) {
        if ((shown.row < first || shown.row > last) && !holdsFocus(shown.view)) {
            layOutRows(false);
            return;
        }
    }
}

bool VTListViewTableView::eventFilter(QObject *watched, QEvent *event)
{
    const auto rowOfField = [this, watched] { return rowOfWidget(qobject_cast<QWidget *>(watched)); };
    if (event->type() == QEvent::KeyPress) {
        // Typing into a field scrolled out of sight brings its row back, as a text editor brings
        // its caret into view.
        const qsizetype row = rowOfField();
        if (row >= 0 && !isRowVisible(row))
            scrollRowToVisible(row);
    } else if ((event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)
               && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        // The second press of a double click reaches the field as a double click only, and gives
        // no focus: it chooses the row again (an import may have landed between the two clicks)
        // only in the field that has the focus, never in one the rows moved under the pointer.
        const auto *field = static_cast<const QWidget *>(watched);
        const QWidget *focus = focusInWindowOf(field);
        const bool focused = focus && (focus == field || focus->isAncestorOf(field));
        if (const qsizetype row = rowOfField(); row >= 0 && (event->type() == QEvent::MouseButtonPress || focused))
            emit fieldPressed(row);
    }
    return QAbstractScrollArea::eventFilter(watched, event);
}

void VTListViewTableView::putAside(VTItemMetadataView *view)
{
    // A view with the focus hands it to the table before it goes: its field ends its edit on the
    // item it still shows, and, hidden, it would pass the focus on to whichever widget follows
    // it in the window.
    if (holdsFocus(view))
        setFocus(Qt::OtherFocusReason);
    if (m_binder)
        m_binder(view, -1);
    view->hide();
    m_spareViews.append(view);
}

VTItemMetadataView *VTListViewTableView::makeRowView()
{
    VTItemMetadataView *view = m_factory ? m_factory(viewport()) : nullptr;
    if (!view)
        return nullptr;
    // Out of the window's Tab chain (see focusNextPrevChild); a click still focuses a field.
    for (QWidget *field : fieldsOf(view)) {
        field->setFocusPolicy(Qt::ClickFocus);
        field->installEventFilter(this);
        // A text box takes its presses on its viewport.
        if (auto *box = qobject_cast<QAbstractScrollArea *>(field))
            box->viewport()->installEventFilter(this);
    }
    view->relocateButton()->setFocusPolicy(Qt::NoFocus);
    view->revealButton()->setFocusPolicy(Qt::NoFocus);
    return view;
}

qsizetype VTListViewTableView::entryRow() const
{
    const qsizetype row = m_entryRow ? m_entryRow() : -1;
    if (row >= 0 && row < m_rowCount)
        return row;
    if (!m_selected.isEmpty() && m_selected.firstIndex() < m_rowCount)
        return m_selected.firstIndex();
    if (m_rowCount == 0)
        return -1;
    // The first row shown whole, not one scrolled half away above it.
    const qsizetype top = qMin<qsizetype>(verticalScrollBar()->value() / RowHeight, m_rowCount - 1);
    return !isRowVisible(top) && isRowVisible(top + 1) ? top + 1 : top;
}

int VTListViewTableView::focusedField(const VTItemMetadataView *view)
{
    const QWidget *focus = focusInWindowOf(view);
    const QList<QWidget *> fields = fieldsOf(view);
    for (qsizetype i = 0; focus && i < fields.size(); ++i) {
        if (fields.at(i) == focus || fields.at(i)->isAncestorOf(focus))
            return int(i);
    }
    return -1;
}

bool VTListViewTableView::focusField(qsizetype row, int field, Qt::FocusReason reason)
{
    if (row < 0 || row >= m_rowCount)
        return false;
    scrollRowToVisible(row);
    VTItemMetadataView *view = viewForRow(row);
    if (!view)
        return false;
    const QList<QWidget *> fields = fieldsOf(view);
    fields.at(qBound(qsizetype(0), qsizetype(field), fields.size() - 1))->setFocus(reason);
    return true;
}

bool VTListViewTableView::focusNextPrevChild(bool next)
{
    const Qt::FocusReason reason = next ? Qt::TabFocusReason : Qt::BacktabFocusReason;
    QWidget *focus = QApplication::focusWidget();
    if (focus == this) {
        if (next && focusField(entryRow(), 0, reason))
            return true;
        return QAbstractScrollArea::focusNextPrevChild(next);
    }
    const qsizetype row = focus ? rowOfWidget(focus) : -1;
    VTItemMetadataView *view = viewForRow(row);
    if (!view)
        return QAbstractScrollArea::focusNextPrevChild(next);
    const QList<QWidget *> fields = fieldsOf(view);
    const int at = focusedField(view);
    if (at < 0)
        return QAbstractScrollArea::focusNextPrevChild(next);
    const qsizetype step = next ? at + 1 : at - 1;
    if (step >= 0 && step < fields.size()) {
        fields.at(step)->setFocus(reason);
        return true;
    }
    if (focusField(next ? row + 1 : row - 1, next ? 0 : int(fields.size() - 1), reason))
        return true;
    // Before the first row comes the table; after the last, whatever follows the list.
    if (!next) {
        setFocus(reason);
        return true;
    }
    return QAbstractScrollArea::focusNextPrevChild(next);
}

bool VTListViewTableView::viewportEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::Paint:
        paintRows(static_cast<QPaintEvent *>(event));
        return true;
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton) {
            const qsizetype row = rowAtPoint(mouse->position().toPoint());
            if (row >= 0) {
                setFocus(Qt::MouseFocusReason);
                emit rowClicked(row, mouse->modifiers());
            }
        }
        return true;
    }
    default:
        return QAbstractScrollArea::viewportEvent(event);
    }
}

void VTListViewTableView::paintRows(QPaintEvent *event)
{
    QPainter painter(viewport());
    const QPalette &colours = palette();
    const QColor highlight = hasFocus() || (QApplication::focusWidget() && isAncestorOf(QApplication::focusWidget()))
                                 ? colours.color(QPalette::Active, QPalette::Highlight)
                                 : colours.color(QPalette::Inactive, QPalette::Highlight);
    const QRect dirty = event->rect();
    const qsizetype first = rowAtPoint(QPoint(0, qMax(0, dirty.top())));
    if (first < 0)
        return;
    const QColor separator = colours.color(QPalette::Mid);
    for (qsizetype row = first; row < m_rowCount; ++row) {
        const QRect rect = rectOfRow(row);
        if (rect.top() > dirty.bottom())
            break;
        if (m_selected.contains(row)) {
            QColor fill = highlight;
            fill.setAlphaF(0.35);
            painter.fillRect(rect, fill);
        }
        painter.fillRect(QRect(rect.left(), rect.bottom(), rect.width(), 1), separator);
    }
}
