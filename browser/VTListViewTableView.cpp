#include "browser/VTListViewTableView.h"

#include "browser/VTItemMetadataView.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QScrollBar>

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
            view = m_spareViews.isEmpty() ? (m_factory ? m_factory(viewport()) : nullptr) : m_spareViews.takeLast();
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

bool VTListViewTableView::focusNextPrevChild(bool next)
{
    QWidget *focus = QApplication::focusWidget();
    const qsizetype row = focus ? rowOfWidget(focus) : -1;
    VTItemMetadataView *view = viewForRow(row);
    if (!view)
        return QAbstractScrollArea::focusNextPrevChild(next);
    const QList<QWidget *> fields{view->titleField(), view->descriptionField(), view->linkField()};
    qsizetype at = -1;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (fields.at(i) == focus || fields.at(i)->isAncestorOf(focus))
            at = i;
    }
    if (at < 0)
        return QAbstractScrollArea::focusNextPrevChild(next);
    const qsizetype step = next ? at + 1 : at - 1;
    if (step >= 0 && step < fields.size()) {
        fields.at(step)->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
    }
    const qsizetype target = next ? row + 1 : row - 1;
    if (target < 0 || target >= m_rowCount)
        return QAbstractScrollArea::focusNextPrevChild(next);
    scrollRowToVisible(target);
    VTItemMetadataView *targetView = viewForRow(target);
    if (!targetView)
        return QAbstractScrollArea::focusNextPrevChild(next);
    QWidget *field = next ? static_cast<QWidget *>(targetView->titleField()) : targetView->linkField();
    field->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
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
