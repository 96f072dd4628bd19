// VTGridView: dragging items out, and taking dropped items and files in at the gap.

#include "browser/VTGridView.h"

#include "browser/VTFileDropURLs.h"
#include "browser/VTGridViewDelegate.h"
#include "browser/VTGridViewItem.h"
#include "browser/VTGridViewLayoutItem.h"
#include "browser/VTItemViewContents.h"
#include "browser/VTItemViewDocument.h"
#include "platform/VTArrayAdditions.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

#include <algorithm>
#include <cmath>

namespace {

// The drag picture: at least this large, so that a tiny item still shows under the pointer.
constexpr qreal MinimumDragPictureSide = 22;
constexpr qreal BadgeHeight = 20;
constexpr qreal BadgeMinimumWidth = 20;
constexpr qreal BadgeTextRoom = 14;
constexpr qreal BadgeTextPadding = 6;
constexpr qreal SmallPictureSide = 30;
constexpr qreal SmallPictureBadgeInset = 2;

void drawCountBadge(QPainter &painter, qsizetype count, QPointF offset, QSizeF picture, qreal canvasHeight)
{
    QFont font;
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(11);
    const QString text = QString::number(count);
    const QFontMetricsF metrics(font);
    const qreal textWidth = metrics.horizontalAdvance(text);
    const qreal textHeight = metrics.height();
    const qreal bx = picture.width() < SmallPictureSide ? SmallPictureBadgeInset : offset.x();
    const qreal by = picture.height() < SmallPictureSide ? SmallPictureBadgeInset : offset.y();
    const qreal bw = textWidth <= BadgeTextRoom ? BadgeMinimumWidth : std::floor(textWidth + BadgeTextPadding);
    // The offset counts up from the picture's lower-left corner; the canvas counts down.
    const QRectF badge(bx, canvasHeight - by - BadgeHeight, bw, BadgeHeight);
    QLinearGradient gradient(badge.bottomLeft(), badge.topLeft());
    gradient.setColorAt(0, QColor(248, 112, 113));
    gradient.setColorAt(1, QColor(217, 0, 0));
    QPainterPath path;
    path.addRoundedRect(badge, BadgeHeight / 2, BadgeHeight / 2);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(path, gradient);
    painter.setPen(QPen(Qt::white, 1));
    painter.drawPath(path);
    painter.setFont(font);
    painter.drawText(QRectF(badge.x() + (bw - textWidth) / 2, badge.y() + (BadgeHeight - textHeight) / 2, textWidth,
                            textHeight),
                     Qt::AlignCenter, text);
    painter.restore();
}

// The grid whose item drag runs now. Qt names the source of a drop only through the drag manager
// while it runs the drag; this also covers the platforms that deliver drops without it.
QPointer<VTGridView> &activeItemDragSource()
{
    static QPointer<VTGridView> source;
    return source;
}

const QObject *dragSourceOf(const QDropEvent *event)
{
    if (const QObject *source = event->source())
        return source;
    return activeItemDragSource().data();
}

} // namespace

// ---- Drag source

QPointF VTGridView::badgeOffsetForItem(const VTGridViewItem *) const
{
    return QPointF(10, 10);
}

QPixmap VTGridView::dragPixmapForItem(qsizetype index, qsizetype count) const
{
    if (index < 0 || index >= m_layoutItems.size())
        return QPixmap();
    const VTGridViewLayoutItem *item = m_layoutItems.at(index);
    const qreal ratio = devicePixelRatioF();
    const QImage picture = item->dragImage(ratio);
    const QSizeF size = item->internalLayoutRect().size();
    const QSizeF canvasSize(std::max(size.width(), MinimumDragPictureSide),
                            std::max(size.height(), MinimumDragPictureSide));
    QPixmap canvas((canvasSize * ratio).toSize());
    canvas.setDevicePixelRatio(ratio);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    if (!picture.isNull()) {
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.setOpacity(0.5);
        painter.drawImage(QRectF(QPointF(0, canvasSize.height() - size.height()), size), picture);
        painter.setOpacity(1);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    if (count > 1)
        drawCountBadge(painter, count, badgeOffsetForItem(item->gridViewItem()), size, canvasSize.height());
    return canvas;
}

QList<VTGridViewLayoutItem *> VTGridView::draggedItemsTempStore() const
{
    QList<VTGridViewLayoutItem *> items;
    for (const QPointer<VTGridViewLayoutItem> &item : m_draggedItemsTempStore) {
        if (item)
            items.append(item);
    }
    return items;
}

void VTGridView::startItemDrag(qsizetype index, QPointF point)
{
    VTItemViewContents *contents = itemViewContents();
    // The selected items whose files are found, and the one under the pointer.
    QList<qsizetype> dragged;
    for (qsizetype selected : contents->selectedItemIndexes()) {
        const VTGridViewItem *item = contents->itemAtIndex(selected);
        if (item && item->fileStatus() == VTImageFileStatusFound)
            dragged.append(selected);
    }
    if (!contents->itemIsSelected(index))
        dragged.append(index);
    std::sort(dragged.begin(), dragged.end());
    const VTGridViewPasteboard::WrittenItems written = writtenItemsForIndexes(dragged);
    if (written.isEmpty())
        return;

    // A read-only grid lets its items be dragged out but never takes them back.
    if (!readOnly())
        setInDrag(true);
    const QPixmap pixmap = dragPixmapForItem(index, dragged.size());
    m_draggedItemsTempStore.clear();
    for (qsizetype i : std::as_const(dragged))
        m_draggedItemsTempStore.append(m_layoutItems.at(i));
    m_hasDraggedItemsTempStore = true;
    update();

    // The picture's lower-left corner stays on the item's.
    const QRectF picture = m_layoutItems.at(index)->pictureRectInView();
    const QPointF pixmapTopLeft(picture.left(), picture.bottom() - pixmap.deviceIndependentSize().height());
    auto *drag = new QDrag(this);
    drag->setMimeData(VTGridViewPasteboard::mimeDataForDrag(written));
    drag->setPixmap(pixmap);
    drag->setHotSpot((point - pixmapTopLeft).toPoint());
    // Copy only: a file manager told Move would delete the files once it has them.
    activeItemDragSource() = this;
    const QPointer<VTGridView> self(this);
    execItemDrag(drag, Qt::CopyAction);
    activeItemDragSource() = nullptr;
    // The window (and the grid with it) may have closed while the drag ran.
    if (!self)
        return;
    // Qt tells the source nothing between the start and the end of the drag, and a drop here has
    // already done its work: the drag state goes now.
    resetDragState(true);
}

Qt::DropAction VTGridView::execItemDrag(QDrag *drag, Qt::DropActions offered)
{
    return drag->exec(offered, Qt::CopyAction);
}

// ---- Drag destination

VTGridView::DragOperation VTGridView::determineDragOperation(const QObject *source, Qt::KeyboardModifiers modifiers,
                                                            Qt::DropActions offered) const
{
    if (!m_dragHasValidFiles)
        return DragOperation::None;
    if (source == this)
        return (modifiers & Qt::ControlModifier) ? DragOperation::Copy : DragOperation::Move;
    if (qobject_cast<const VTGridView *>(source))
        return DragOperation::Copy;
    return VTDropActionForOutsideDrag(offered) == Qt::CopyAction ? DragOperation::Copy : DragOperation::None;
}

VTGridViewInsertionPoint VTGridView::gvHitTestInsertion(QPointF point) const
{
    if (!m_delegate)
        return {1, 0};
    qint64 c = 0;
    for (const VTGridViewLayoutItem *item : m_layoutItems)
        c += item->includeInLayout() ? 1 : 0;
    // The same rule as positioning: the gap takes a cell of its own unless it is after the end.
    const bool gap = m_insertionPt.item != -1 && (m_insertionPt.item < c - 1 || m_insertionPt.position == 0);
    const qint64 cellCount = gap ? c + 1 : c;
    const VTGridViewLayout layout =
        m_delegate->layoutForGridView(const_cast<VTGridView *>(this), cellCount);
    const VTGridViewLayoutHitTestResult hit = layout.hitTest(point);
    if (hit.cell >= 0)
        return {0, hit.cell};
    if (hit.row < 0)
        return {1, c - 1};
    if (hit.column >= 0)
        return {0, std::min(layout.cellsPerRow() * hit.row + hit.column, cellCount - 1)};
    // Right of a row's end: before the row's last item.
    return {0, layout.lastCellInRow(hit.row)};
}

qsizetype VTGridView::contentIndexForInsertion(VTGridViewInsertionPoint point) const
{
    // The insertion point counts the items still in the layout; the contents count them all.
    const qint64 wanted = std::max<qint64>(0, point.item + (point.position == 1 ? 1 : 0));
    qint64 seen = 0;
    for (qsizetype i = 0; i < m_layoutItems.size(); ++i) {
        if (!m_layoutItems.at(i)->includeInLayout())
            continue;
        if (seen == wanted)
            return i;
        ++seen;
    }
    return m_layoutItems.size();
}

void VTGridView::includeEveryItemInLayout()
{
    for (VTGridViewLayoutItem *item : std::as_const(m_layoutItems))
        item->setIncludeInLayout(true);
}

void VTGridView::resetDragState(bool dropStore)
{
    m_dragHasValidFiles = false;
    m_insertionPt = VTGridViewInsertionPoint();
    includeEveryItemInLayout();
    if (dropStore) {
        m_draggedItemsTempStore.clear();
        m_hasDraggedItemsTempStore = false;
    }
    // Laid out while the drag pictures still show, so the items slide home as they fade.
    relayout();
    setInDrag(false);
}

void VTGridView::dragEnterEvent(QDragEnterEvent *event)
{
    m_dragHasValidFiles = false;
    if (readOnly()) {
        event->ignore();
        return;
    }
    const QMimeData *data = event->mimeData();
    if (!VTMimeDataHasFileURLs(data) || !VTFileURLsPassEntryTest(VTFileURLsFromMimeData(data))) {
        event->ignore();
        return;
    }
    m_dragHasValidFiles = true;
    if (determineDragOperation(dragSourceOf(event), event->modifiers(), event->possibleActions()) == DragOperation::None) {
        m_dragHasValidFiles = false;
        event->ignore();
        return;
    }
    if (dragSourceOf(event) != this && !m_hasDraggedItemsTempStore) {
        m_draggedItemsTempStore.clear();
        m_hasDraggedItemsTempStore = true;
    }
    setInDrag(true);
    relayout();
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void VTGridView::dragMoveEvent(QDragMoveEvent *event)
{
    const QMimeData *data = event->mimeData();
    const DragOperation op = VTMimeDataHasFileURLs(data)
                                 ? determineDragOperation(dragSourceOf(event), event->modifiers(), event->possibleActions())
                                 : DragOperation::None;
    if (op == DragOperation::None) {
        event->ignore();
        return;
    }
    bool changed = false;
    if (op == DragOperation::Move) {
        // The dragged items leave the layout; the gap shows where they will go.
        const std::optional<QList<qsizetype>> indexes = VTGridViewPasteboard::indexesFromMimeData(data);
        for (qsizetype index : indexes.value_or(QList<qsizetype>())) {
            if (index < m_layoutItems.size() && m_layoutItems.at(index)->includeInLayout()) {
                m_layoutItems.at(index)->setIncludeInLayout(false);
                changed = true;
            }
        }
    } else {
        for (VTGridViewLayoutItem *item : std::as_const(m_layoutItems)) {
            if (!item->includeInLayout()) {
                item->setIncludeInLayout(true);
                changed = true;
            }
        }
    }
    const VTGridViewInsertionPoint point = gvHitTestInsertion(event->position());
    if (point.position != m_insertionPt.position || point.item != m_insertionPt.item) {
        m_insertionPt = point;
        changed = true;
    }
    if (changed)
        relayout();
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void VTGridView::dragLeaveEvent(QDragLeaveEvent *event)
{
    // A drag that leaves keeps its store: it may still come back while it runs.
    resetDragState(false);
    event->accept();
}


void VTGridView::dropEvent(QDropEvent *event)
{
    const QMimeData *data = event->mimeData();
    if (readOnly() || !data
        || !(data->hasFormat(VTGridViewIndexesMimeType) || data->hasFormat(VTItemPropertiesMimeType)
             || VTMimeDataHasFileURLs(data))) {
        resetDragState(dragSourceOf(event) != this);
        event->ignore();
        return;
    }
    // Qt may drop straight after the enter, before any move placed the gap.
    const VTGridViewInsertionPoint point =
        m_insertionPt.item == -1 ? gvHitTestInsertion(event->position()) : m_insertionPt;
    const qsizetype t = contentIndexForInsertion(point);
    const DragOperation op = determineDragOperation(dragSourceOf(event), event->modifiers(), event->possibleActions());
    const bool fromThisGrid = data->hasFormat(VTGridViewIndexesMimeType) && dragSourceOf(event) == this;

    bool accepted = op != DragOperation::None;
    if (op == DragOperation::Copy || (op == DragOperation::Move && !fromThisGrid)) {
        // The gap stays before the item it opened at, whatever goes in before the drop does.
        VTItemViewContents *contents = itemViewContents();
        insertFromMimeData(data,
                           t < contents->itemCount() ? VTInsertionPlacement::before(contents->itemAtIndex(t), t)
                                                     : VTInsertionPlacement::atEnd(),
                           true);
    } else if (op == DragOperation::Move) {
        // A reorder: the items of the index list stand together before the item at the gap.
        VTItemViewContents *contents = itemViewContents();
        const std::optional<QList<qsizetype>> indexes = VTGridViewPasteboard::indexesFromMimeData(data);
        const VTIndexSet moving(indexes.value_or(QList<qsizetype>()));
        includeEveryItemInLayout();
        if (!moving.isEmpty() && moving.lastIndex() < contents->itemCount()) {
            contents->moveItems(moving, t, true);
            relayout();
            const qsizetype first = t - moving.countOfIndexesBelow(t);
            const qsizetype n = moving.count();
            contents->addItemsToSelection(VTIndexSet::range(first, n), false, first + n - 1, first);
        } else {
            accepted = false;
        }
    }
    setFocus(Qt::OtherFocusReason);
    // Our own drag resets when its exec returns; any other ends here, as Qt sends nothing after a drop.
    resetDragState(dragSourceOf(event) != this);
    if (!accepted) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
}
