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
}

void VTListViewTableView::setRowCount(qsizetype count)
{
    m_rowCount = qMax<qsizetype>(0, count);
    updateScrollRange();
    layOutRows(true);
}

void VTListViewTableView::reloadRows()
{
    layOutRows(true);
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
    const qsizetype i = row - m_firstVisibleRow;
    return i >= 0 && i < m_visibleViews.size() ? m_visibleViews.at(i) : nullptr;
}

qsizetype VTListViewTableView::rowOfWidget(const QWidget *widget) const
{
    for (const QWidget *w = widget; w && w != this; w = w->parentWidget()) {
        if (w->parentWidget() == viewport()) {
            const qsizetype i = m_visibleViews.indexOf(static_cast<VTItemMetadataView *>(const_cast<QWidget *>(w)));
            return i < 0 ? -1 : m_firstVisibleRow + i;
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
    layOutRows(false);
    viewport()->update();
}

void VTListViewTableView::layOutRows(bool rebind)
{
    const int offset = verticalScrollBar()->value();
    const qsizetype first = m_rowCount == 0 ? 0 : qMin<qsizetype>(offset / RowHeight, m_rowCount - 1);
    const qsizetype last = m_rowCount == 0 ? -1
                                           : qMin<qsizetype>((offset + viewport()->height() - 1) / RowHeight, m_rowCount - 1);
    const qsizetype wanted = qMax<qsizetype>(0, last - first + 1);

    // Views of rows still in sight keep their rows; the others are put aside for reuse.
    QList<VTItemMetadataView *> kept(wanted, nullptr);
    for (qsizetype i = 0; i < m_visibleViews.size(); ++i) {
        const qsizetype row = m_firstVisibleRow + i;
        VTItemMetadataView *view = m_visibleViews.at(i);
        if (!rebind && row >= first && row <= last) {
            kept[row - first] = view;
        } else {
            // A view with the focus hands it to the table before it goes: its field ends its
            // edit on the item it still shows, and, hidden, it would pass the focus on to
            // whichever widget follows it in the window.
            if (QWidget *focus = QApplication::focusWidget(); focus && view->isAncestorOf(focus))
                setFocus(Qt::OtherFocusReason);
            if (m_binder)
                m_binder(view, -1);
            view->hide();
            m_spareViews.append(view);
        }
    }
    m_visibleViews = kept;
    m_firstVisibleRow = first;
    for (qsizetype i = 0; i < wanted; ++i) {
        VTItemMetadataView *view = m_visibleViews.at(i);
        if (!view) {
            view = m_spareViews.isEmpty() ? makeRowView() : m_spareViews.takeLast();
            if (!view)
                continue;
            m_visibleViews[i] = view;
            if (m_binder)
                m_binder(view, first + i);
        }
        view->setGeometry(rectOfRow(first + i));
        view->show();
    }
}

VTItemMetadataView *VTListViewTableView::makeRowView()
{
    VTItemMetadataView *view = m_factory ? m_factory(viewport()) : nullptr;
    if (!view)
        return nullptr;
    // Out of the window's Tab chain (see focusNextPrevChild); a click still focuses a field.
    for (QWidget *field : fieldsOf(view))
        field->setFocusPolicy(Qt::ClickFocus);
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
    return !isRowVisible(m_firstVisibleRow) && isRowVisible(m_firstVisibleRow + 1) ? m_firstVisibleRow + 1
                                                                                  : m_firstVisibleRow;
}

bool VTListViewTableView::focusField(qsizetype row, bool first, Qt::FocusReason reason)
{
    if (row < 0 || row >= m_rowCount)
        return false;
    scrollRowToVisible(row);
    VTItemMetadataView *view = viewForRow(row);
    if (!view)
        return false;
    const QList<QWidget *> fields = fieldsOf(view);
    (first ? fields.first() : fields.last())->setFocus(reason);
    return true;
}

bool VTListViewTableView::focusNextPrevChild(bool next)
{
    const Qt::FocusReason reason = next ? Qt::TabFocusReason : Qt::BacktabFocusReason;
    QWidget *focus = QApplication::focusWidget();
    if (focus == this) {
        if (next && focusField(entryRow(), true, reason))
            return true;
        return QAbstractScrollArea::focusNextPrevChild(next);
    }
    const qsizetype row = focus ? rowOfWidget(focus) : -1;
    VTItemMetadataView *view = viewForRow(row);
    if (!view)
        return QAbstractScrollArea::focusNextPrevChild(next);
    const QList<QWidget *> fields = fieldsOf(view);
    qsizetype at = -1;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (fields.at(i) == focus || fields.at(i)->isAncestorOf(focus))
            at = i;
    }
    if (at < 0)
        return QAbstractScrollArea::focusNextPrevChild(next);
    const qsizetype step = next ? at + 1 : at - 1;
    if (step >= 0 && step < fields.size()) {
        fields.at(step)->setFocus(reason);
        return true;
    }
    if (focusField(next ? row + 1 : row - 1, next, reason))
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
