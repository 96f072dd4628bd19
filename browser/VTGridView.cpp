/*
 * Keeps a list of layout items in the order of the contents and uses it to place, paint, hit-test
 * and select cells. Changes in the contents arrive as signals that edit this list and then run a
 * layout pass, in which the delegate supplies the cells. Mouse and key input goes the other way:
 * it edits the selection in the contents, whose signal copies it back to the layout items. A
 * rubber band shows a provisional selection on the layout items and hands it to the contents when
 * it ends. One clock drives both the slide and the fade of the drag pictures.
 */
#include "browser/VTGridView.h"

#include "browser/VTCommandTag.h"

#include "browser/VTGridViewDelegate.h"
#include "browser/VTGridViewGeometry.h"
#include "browser/VTGridViewItem.h"
#include "browser/VTGridViewLayoutItem.h"
#include "browser/VTItemViewContents.h"
#include "browser/VTItemViewDocument.h"
#include "model/VTCellPainting.h"
#include "platform/VTArrayAdditions.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScopeGuard>
#include <QScrollBar>

#include <algorithm>

namespace {

// The main menu's items the contextual menu shows, in order.
constexpr int ContextMenuTags[] = {VTCommandDelete, VTCommandItemSettingsFromFileMenu, VTCommandShowInFileManager};

const QColor BandFill = QColor::fromRgbF(41 / 255.0f, 148 / 255.0f, 202 / 255.0f, 0.1f);
const QColor BandStroke = QColor::fromRgbF(31 / 255.0f, 104 / 255.0f, 193 / 255.0f, 0.5f);

QRectF bandRect(QPointF a, QPointF b)
{
    // A band can be dragged up or to the left, so the corners come in any order: (30, 40) and (10,
    // 5) give a rectangle at (10, 5), 20 wide and 35 high.
    return QRectF(a, b).normalized();
}

// Rectangles of the grid touch at their edges without counting as overlapping.
bool intersectsBand(const QRectF &rect, const QRectF &band)
{
    return rect.left() < band.right() && band.left() < rect.right() && rect.top() < band.bottom()
        && band.top() < rect.bottom();
}

bool containsPoint(const QRectF &rect, QPointF p)
{
    // The right and bottom edges are left out, so a point on a shared edge belongs to one cell
    // only: x = 100 is outside a cell from 0 to 100 and inside its right neighbour.
    return p.x() >= rect.left() && p.x() < rect.right() && p.y() >= rect.top() && p.y() < rect.bottom();
}

} // namespace

VTGridView::VTGridView(VTItemViewContents *contents, QWidget *parent)
    : VTItemView(contents, parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(tr("Thumbnails"));
    setAcceptDrops(true);
    m_dragSelectionTimer.setInterval(DragSelectionInterval);
    m_dragClock.setStartValue(0.0);
    m_dragClock.setEndValue(1.0);
    m_dragClock.setDuration(DragAnimationDuration);
    m_dragClock.setEasingCurve(QEasingCurve::InOutQuad);
    connect(&m_dragClock, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    // Reached when the clock runs to its end, not when restartDragClock stops it early. The slide
    // origins have served by then, and after a fade-out the pictures are hidden for every item,
    // since paintDragPictures no longer runs to do it.
    connect(&m_dragClock, &QVariantAnimation::finished, this, [this] {
        m_dragAnimationFrom.clear();
        if (m_dragFadingOut) {
            m_dragFadingOut = false;
            for (VTGridViewLayoutItem *item : std::as_const(m_layoutItems))
                item->setLayerHidden(true);
        }
        update();
    });
    // The timer repeats the last pointer position, so a band held still outside the viewport keeps
    // scrolling and selecting without new mouse events.
    connect(&m_dragSelectionTimer, &QTimer::timeout, this, &VTGridView::updateDragSelection);
    if (contents) {
        connect(contents, &VTItemViewContents::contentItemsInserted, this, &VTGridView::contentItemsInserted);
        connect(contents, &VTItemViewContents::contentItemsRemoved, this, &VTGridView::contentItemsRemoved);
        connect(contents, &VTItemViewContents::selectedContentItemsChanged, this, &VTGridView::selectionChanged);
        connect(contents, &VTItemViewContents::lastSelectedItemIndexChanged, this, qOverload<>(&QWidget::update));
        // Items already there when the grid comes.
        if (contents->itemCount() > 0)
            contentItemsInserted(VTIndexSet::range(0, contents->itemCount()));
    }
    // This class's event() cannot be reached while the base class is being constructed, so a
    // parent given here is attached by hand.
    if (parent)
        attachToViewport(parent);
}

VTGridView::~VTGridView()
{
    m_dragSelectionTimer.stop();
    if (m_viewport)
        m_viewport->removeEventFilter(this);
    // The grid owns its layout items: those in the list, and those set aside by a removal whose
    // deferred deletion has not run yet.
    qDeleteAll(m_layoutItems);
    deleteRemovedLayoutItems();
}

void VTGridView::setDelegate(VTGridViewDelegate *delegate)
{
    m_delegate = delegate;
    // Cells come from the delegate alone, so a new delegate makes all positions out of date.
    relayout();
}

void VTGridView::setReadOnly(bool readOnly)
{
    // Read-only grids take no drops; a grid that is writable again takes them again.
    setAcceptDrops(!readOnly);
    VTItemView::setReadOnly(readOnly);
}

VTGridViewLayoutItem *VTGridView::layoutItemForItem(const VTGridViewItem *item) const
{
    if (!item)
        return nullptr;
    // The hash is built on the first look-up after an insertion or a removal has cleared the flag,
    // so a series of look-ups costs one pass over the list.
    const auto lookUp = [&]() -> VTGridViewLayoutItem * {
        if (!m_layoutItemByItemValid) {
            m_layoutItemByItem.clear();
            m_layoutItemByItem.reserve(m_layoutItems.size());
            for (VTGridViewLayoutItem *layoutItem : m_layoutItems) {
                if (const VTGridViewItem *held = layoutItem->gridViewItem())
                    m_layoutItemByItem.insert(held, layoutItem);
            }
            m_layoutItemByItemValid = true;
        }
        return m_layoutItemByItem.value(item);
    };
    VTGridViewLayoutItem *layoutItem = lookUp();
    // An item destroyed while listed leaves its address behind, and a new item may get it.
    if (layoutItem && layoutItem->gridViewItem() != item) {
        // One rebuild is enough: it reads the items the layout items hold now and skips those that
        // hold none, so the second look-up cannot meet the old address.
        m_layoutItemByItemValid = false;
        layoutItem = lookUp();
    }
    return layoutItem;
}

void VTGridView::setInDrag(bool inDrag)
{
    if (m_inDrag == inDrag)
        return;
    // Read before m_inDrag changes, because the result depends on it. A drag that ends while the
    // pictures stand at 0.5 then fades from 0.5 to 0 instead of jumping to 1 first.
    const double opacity = dragPictureOpacity();
    m_inDrag = inDrag;
    m_dragFadingOut = !inDrag;
    m_dragOpacityFrom = opacity;
    m_dragOpacityTo = inDrag ? 1.0 : 0.0;
    // A new drag starts with every picture at its own cell; origins from an earlier slide would
    // pull them away.
    if (inDrag)
        m_dragAnimationFrom.clear();
    restartDragClock();
    update();
}

void VTGridView::restartDragClock()
{
    // Starting a running animation does nothing in Qt, so it is stopped first to begin again from
    // zero. Stopping early does not emit finished, so the slide origins and the fade flag survive
    // the restart.
    m_dragClock.stop();
    m_dragClock.start();
}

double VTGridView::dragPictureOpacity() const
{
    // With the clock at rest the pictures are either fully shown or gone.
    if (!dragAnimationRunning())
        return m_inDrag ? 1.0 : 0.0;
    // The clock's value is already eased between 0 and 1. From 0.4 to 1.0 at a value of 0.5, the
    // opacity is 0.4 + 0.6 * 0.5 = 0.7.
    const double p = m_dragClock.currentValue().toDouble();
    return m_dragOpacityFrom + (m_dragOpacityTo - m_dragOpacityFrom) * p;
}

QPointF VTGridView::dragPictureOrigin(const VTGridViewLayoutItem *item) const
{
    const QPointF target = item->pictureRectInView().topLeft();
    const auto from = m_dragAnimationFrom.constFind(item);
    // An item without a recorded origin, such as one inserted after the last layout of the drag,
    // is shown at its cell at once.
    if (from == m_dragAnimationFrom.cend() || !dragAnimationRunning())
        return target;
    const double p = m_dragClock.currentValue().toDouble();
    // From (0, 0) to (200, 100) at a clock value of 0.25, the picture is drawn at (50, 25).
    return *from + (target - *from) * p;
}

void VTGridView::paintDragPictures(QPainter &painter, const QRectF &dirty)
{
    // Pictures are kept for the visible items only: thousands of them would take gigabytes.
    const qreal ratio = devicePixelRatioF();
    const QRectF visible = documentVisibleRect();
    painter.save();
    painter.setOpacity(dragPictureOpacity());
    // Goes through all items, not just those to be painted, because items that have left the
    // visible part must give up their pictures here.
    for (VTGridViewLayoutItem *item : std::as_const(m_layoutItems)) {
        const QPointF origin = dragPictureOrigin(item);
        // Tested where the picture is shown now, which during a slide can be far from the item's
        // cell.
        const QRectF shownRect(origin, item->externalLayoutRect().size());
        const bool shown = item->includeInLayout() && intersectsBand(shownRect, visible);
        // Decided by the visible part and not by the dirty one; otherwise a small repaint would
        // drop the pictures of items still on screen.
        item->setLayerHidden(!shown, ratio);
        if (shown && intersectsBand(shownRect, dirty))
            painter.drawImage(origin, item->layerPicture());
    }
    painter.restore();
}

// Superview

bool VTGridView::event(QEvent *event)
{
    // The parent serves as the viewport of a scroll area, so a change of parent means another
    // widget to watch for resizes.
    if (event->type() == QEvent::ParentChange)
        attachToViewport(parentWidget());
    return VTItemView::event(event);
}

void VTGridView::attachToViewport(QWidget *viewport)
{
    if (m_viewport == viewport)
        return;
    // Without this the former viewport's resizes would go on passing through eventFilter.
    if (m_viewport)
        m_viewport->removeEventFilter(this);
    m_viewport = viewport;
    if (!viewport)
        return;
    viewport->installEventFilter(this);
    // Marked here as well because superViewFrameChanged returns early when the new viewport has
    // the size of the old one. If it does lay out, the calculateImagePositions call after it finds
    // nothing left to do.
    setCellLayoutNeedsRecalculating();
    superViewFrameChanged();
    calculateImagePositions();
    update();
}

bool VTGridView::eventFilter(QObject *watched, QEvent *event)
{
    // The resize is only observed; whether the event goes on to the viewport is left to the base
    // class.
    if (watched == m_viewport && event->type() == QEvent::Resize)
        superViewFrameChanged();
    return VTItemView::eventFilter(watched, event);
}

void VTGridView::superViewFrameChanged()
{
    const QSizeF size = m_viewport ? QSizeF(m_viewport->size()) : QSizeF(0, 0);
    // A resize event that brings no new size costs no layout.
    if (size == m_superSize)
        return;
    // Stored even during an import, so the same size is not taken for a change later. The layout
    // itself is then left to the pass that import() runs after inserting.
    m_superSize = size;
    if (m_importing)
        return;
    setCellLayoutNeedsRecalculating();
    calculateImagePositions();
}

QAbstractScrollArea *VTGridView::scrollArea() const
{
    // Null when the grid has no parent or sits directly in a widget that is not inside a scroll
    // area; callers then do not scroll.
    return m_viewport ? qobject_cast<QAbstractScrollArea *>(m_viewport->parentWidget()) : nullptr;
}

QRectF VTGridView::documentVisibleRect() const
{
    if (!m_viewport)
        return QRectF(QPointF(0, 0), QSizeF(size()));
    // Scrolling moves this widget inside the viewport, so pos() is the negated scroll offset:
    // scrolled down by 300, pos().y() is -300 and the visible part starts at y = 300.
    return QRectF(QPointF(-pos()), QSizeF(m_viewport->size()));
}

// Layout

void VTGridView::relayout()
{
    setCellLayoutNeedsRecalculating();
    calculateImagePositions();
    update();
}

void VTGridView::calculateImagePositions()
{
    // Makes the call cheap for callers that only need positions to be current, such as
    // scrollToItem. To force a pass, mark the layout as out of date first, as relayout does.
    if (m_cellLayoutCalculated)
        return;
    const QSizeF superSize = m_viewport ? QSizeF(m_viewport->size()) : QSizeF(0, 0);
    m_contentSize = positionItemsInGrid();
    // Kept for moveUp and moveDown. It is asked for the plain number of items, so the gap of a
    // drop does not count here.
    m_itemsPerRow = m_delegate ? m_delegate->layoutForGridView(this, m_layoutItems.size()).cellsPerRow() : 0;
    // Never smaller than the viewport, so clicks below the last row still land on the grid:
    // contents of 600 by 200 in a viewport of 600 by 400 give a widget of 600 by 400.
    resize(QSizeF(std::max(m_contentSize.width(), superSize.width()), std::max(m_contentSize.height(),
                                                                                 superSize.height()))
               .toSize());
    m_cellLayoutCalculated = true;
    didCalculateImagePositions();
}

QSizeF VTGridView::positionItemsInGrid()
{
    if (!m_delegate)
        return QSizeF(0, 0);
    QList<VTGridViewLayoutItem *> included;
    included.reserve(m_layoutItems.size());
    for (VTGridViewLayoutItem *item : std::as_const(m_layoutItems)) {
        if (item->includeInLayout())
            included.append(item);
    }
    const qint64 c = included.size();
    // The gap a drop opens: none without an insertion item, and none after the last item.
    bool gap = false;
    // With five items, an insertion point at item 4 opens a gap only for position 0, which puts it
    // before the last item; at item 3 or lower it opens one for any position.
    if (m_insertionPt.item != -1)
        gap = m_insertionPt.item < c - 1 || m_insertionPt.position == 0;
    // The gap takes a cell of its own, so the layout is asked for one cell more than there are
    // items.
    const VTGridViewLayout layout = m_delegate->layoutForGridView(this, gap ? c + 1 : c);
    const qint64 cells = layout.cellCount();
    // During a drag, items slide from where they are shown now to their new cells.
    if (m_inDrag) {
        // Gathered before the loop below overwrites the cells, since the origins are worked out
        // from the old ones. A separate hash is needed because dragPictureOrigin reads
        // m_dragAnimationFrom while this one is being filled; an item caught in mid-slide thus
        // goes on from where it is.
        QHash<const VTGridViewLayoutItem *, QPointF> from;
        for (VTGridViewLayoutItem *item : std::as_const(included))
            from.insert(item, dragPictureOrigin(item));
        m_dragAnimationFrom = from;
    }
    // Cells and items are counted apart, because the gap uses up a cell but no item. With five
    // items and the gap at 2, items 0 and 1 take cells 0 and 1, and items 2 to 4 take cells 3 to
    // 5.
    qint64 next = 0;
    for (qint64 cell = 0; cell < cells && next < c; ++cell) {
        if (gap && cell == m_insertionPt.item)
            continue;
        VTGridViewLayoutItem *item = included.at(next++);
        item->setExternalLayoutRect(layout.innerCell(cell));
        // The internal rectangle was worked out for the former cell and may no longer fit the new
        // one.
        item->invalidateInternalLayoutRect();
    }
    // Restarted only after the origins were read, as they depend on the old clock value.
    if (m_inDrag)
        restartDragClock();
    return layout.gridSize();
}

void VTGridView::invalidateInternalLayoutRectForLayoutItem(VTGridViewLayoutItem *item)
{
    if (item)
        item->invalidateInternalLayoutRect();
}

QRectF VTGridView::internalLayoutRectForLayoutItem(const VTGridViewLayoutItem *item, qint64) const
{
    if (!item)
        return QRectF();
    // In the cell's own coordinates, hence the origin at zero wherever the cell lies in the grid.
    return QRectF(QPointF(0, 0), item->externalLayoutRect().size());
}

// Contents

void VTGridView::contentItemsInserted(const VTIndexSet &indexes)
{
    VTItemViewContents *contents = itemViewContents();
    for (qsizetype index : indexes) {
        VTGridViewItem *item = contents->itemAtIndex(index);
        // An item taken out and put back before control returns to the event loop gets its former
        // layout item again instead of a new one.
        VTGridViewLayoutItem *layoutItem = takeRemovedLayoutItem(item);
        if (!layoutItem)
            layoutItem = new VTGridViewLayoutItem(this, item);
        layoutItem->setSelected(contents->itemIsSelected(index));
        // The indexes are positions in the finished list, which works out when they come in
        // ascending order: 1 and 3 into [a, b] give [a, X, b] and then [a, X, b, Y]. The clamp
        // keeps an index past the end from failing the insertion.
        m_layoutItems.insert(std::clamp<qsizetype>(index, 0, m_layoutItems.size()), layoutItem);
    }
    m_layoutItemByItemValid = false;
    // Told once every item has its place, so that the delegate's look-ups find a settled list.
    if (m_delegate) {
        for (qsizetype index : indexes)
            m_delegate->didAddItem(contents->itemAtIndex(index), index);
    }
    relayout();
}

void VTGridView::contentItemsRemoved(const VTIndexSet &indexes)
{
    for (auto it = indexes.toList().crbegin(); it != indexes.toList().crend(); ++it) {
        if (*it < 0 || *it >= m_layoutItems.size())
            continue;
        // Taken from the back, so the indexes still to come stay right: removing 5 first leaves
        // the item at 2 where it is.
        VTGridViewLayoutItem *gone = m_layoutItems.takeAt(*it);
        m_layoutItemByItemValid = false;
        // Set aside instead of deleted, so that contentItemsInserted can take the layout item back
        // if the same item returns at once.
        m_removedLayoutItems.append({gone->gridViewItem(), gone});
        if (m_delegate)
            m_delegate->didRemoveItemAtIndex(*it);
    }
    // Runs when control is back in the event loop, after an insertion that directly follows. With
    // the grid as context, the call is dropped if the grid is destroyed first; its destructor then
    // does the deleting.
    if (!m_removedLayoutItems.isEmpty())
        QTimer::singleShot(0, this, &VTGridView::deleteRemovedLayoutItems);
    relayout();
}

VTGridViewLayoutItem *VTGridView::takeRemovedLayoutItem(VTGridViewItem *item)
{
    for (qsizetype i = 0; i < m_removedLayoutItems.size(); ++i) {
        // A destroyed item's pointer is null here, so a new item at its address is never matched.
        if (m_removedLayoutItems.at(i).item == item && item)
            return m_removedLayoutItems.takeAt(i).layoutItem;
    }
    return nullptr;
}

void VTGridView::deleteRemovedLayoutItems()
{
    for (const RemovedLayoutItem &removed : std::as_const(m_removedLayoutItems)) {
        // The slide origins are keyed by address, so an entry left behind could be taken for that
        // of a later layout item at the same address.
        m_dragAnimationFrom.remove(removed.layoutItem);
        delete removed.layoutItem;
    }
    m_removedLayoutItems.clear();
}

void VTGridView::selectionChanged()
{
    // The contents hold the true selection and the layout items only a copy, so all are cleared
    // before the selected ones are set.
    for (VTGridViewLayoutItem *item : std::as_const(m_layoutItems))
        item->setSelected(false);
    for (qsizetype index : itemViewContents()->selectedItemIndexes()) {
        // The range check passes over selected indexes for which the list has no layout item.
        if (index >= 0 && index < m_layoutItems.size())
            m_layoutItems.at(index)->setSelected(true);
    }
    update();
}

void VTGridView::refreshItems(const QList<qsizetype> &indexes, bool recalculate)
{
    VTItemViewContents *contents = itemViewContents();
    for (qsizetype index : indexes) {
        if (VTGridViewItem *item = contents->itemAtIndex(index))
            item->refreshFile();
    }
    // Without recalculate the cells keep their places and the grid is only repainted.
    if (recalculate)
        setCellLayoutNeedsRecalculating(), calculateImagePositions();
    update();
}

void VTGridView::refreshItems()
{
    QList<qsizetype> all;
    for (qsizetype i = 0; i < itemViewContents()->itemCount(); ++i)
        all.append(i);
    refreshItems(all, true);
}

void VTGridView::resetToNew()
{
    itemViewContents()->selectNone();
}

qsizetype VTGridView::import(const VTFileReferences &references, qsizetype index, bool firstIsLastSelected)
{
    VTItemViewContents *contents = itemViewContents();
    if (references.isEmpty())
        return 0;
    const qsizetype before = contents->itemCount();
    // An index past the end (a stale selection) appends rather than failing the import.
    const qsizetype at = std::clamp<qsizetype>(index, 0, before);
    {
        // While this is set, paintEvent draws nothing and a viewport resize starts no layout. The
        // guard clears it on leaving the block, even through an exception.
        m_importing = true;
        const auto importingEnds = qScopeGuard([this] { m_importing = false; });
        contents->insertItems(references, VTIndexSet::range(at, references.size()), true, true, true, true);
    }
    // Measured from the contents and not taken from the number of references, so the range
    // selected below matches what was really inserted.
    const qsizetype added = contents->itemCount() - before;
    if (added <= 0)
        return 0;
    // Laid out before the selection scrolls to the new items.
    relayout();
    contents->selectInsertedItems(at, added, firstIsLastSelected);
    update();
    return added;
}

void VTGridView::layoutItemNeedsDisplay(VTGridViewLayoutItem *item)
{
    // Rounded outward to whole pixels, so a cell with fractional edges is repainted completely.
    update(item->externalLayoutRect().toAlignedRect());
}

// Hit tests

bool VTGridView::gvHitTest(QPointF point, qsizetype *index) const
{
    if (m_delegate) {
        for (qsizetype i = 0; i < m_layoutItems.size(); ++i) {
            VTGridViewLayoutItem *item = m_layoutItems.at(i);
            // Items left out of the layout are skipped because positionItemsInGrid does not update
            // their rectangles, which may lie where another item is now.
            if (item->includeInLayout() && containsPoint(m_delegate->selectionRectForItem(item), point)) {
                if (index)
                    *index = i;
                return true;
            }
        }
    }
    // A miss also writes 0, which is a valid index, so callers must go by the return value.
    if (index)
        *index = 0;
    return false;
}

// Drawing

void VTGridView::paintItems(QPainter &painter, const QRectF &dirty)
{
    for (VTGridViewLayoutItem *item : std::as_const(m_layoutItems)) {
        if (!item->includeInLayout() || !intersectsBand(item->externalLayoutRect(), dirty))
            continue;
        const QRectF internal = item->internalLayoutRect();
        const QRectF picture = VTViewRectFromRectInCellRect(internal, item->externalLayoutRect());
        painter.save();
        // A product of Qt transforms applies its left factor first: cell coordinates are
        // converted, then moved to the picture's place. Passing true combines this with the
        // painter's own transform instead of replacing it.
        painter.setWorldTransform(VTCellToPainterTransform(picture.height())
                                      * QTransform::fromTranslate(picture.x(), picture.y()),
                                  true);
        item->drawImageWithSize(painter, internal.size());
        painter.restore();
    }
}

void VTGridView::paintEvent(QPaintEvent *event)
{
    // Without a delegate there are no cells to draw.
    if (m_importing || !m_delegate)
        return;
    QPainter painter(this);
    const QRectF dirty = event->rect();
    if (m_layoutItems.isEmpty()) {
        m_delegate->drawEmptyGridView(this, painter, dirty);
    } else {
        // During a drag the pictures stand in for the items. While they fade out, the items are
        // already painted underneath, so the change shows no empty cells.
        if (!m_inDrag)
            paintItems(painter, dirty);
        if (m_inDrag || m_dragFadingOut)
            paintDragPictures(painter, dirty);
    }
    if (m_inDragSelection) {
        // Drawn last, so it lies over the items; without antialiasing the thin outline stays
        // sharp.
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(QPen(BandStroke, 1));
        painter.setBrush(BandFill);
        painter.drawRect(bandRect(m_dragSelectionOrigin, m_currentDragSelectionPoint));
    }
}

// Mouse

void VTGridView::mousePressEvent(QMouseEvent *event)
{
    const QPointF point = event->position();
    if (event->button() == Qt::LeftButton) {
        m_leftPressed = true;
        // Kept because a drag is recognised only after the pointer has moved; the band or the item
        // drag then starts from here.
        m_pressPoint = point;
        leftMouseDown(point, event->modifiers());
    } else if (event->button() == Qt::RightButton) {
        rightMouseDown(point);
    }
    update();
    event->accept();
}

void VTGridView::leftMouseDown(QPointF point, Qt::KeyboardModifiers modifiers)
{
    VTItemViewContents *contents = itemViewContents();
    // Set for a press that misses every item; a hit decides it anew below.
    m_pressStartsBand = true;
    m_choiceOnRelease = nullptr;
    // In an empty grid a click means only what the installed block makes of it, and no selection
    // is touched.
    if (m_layoutItems.isEmpty()) {
        if (m_emptyClickBlock)
            m_emptyClickBlock(this);
        return;
    }
    qsizetype i = 0;
    if (!gvHitTest(point, &i)) {
        // With Control or Shift held, a click that misses leaves the selection alone.
        if (!(modifiers & (Qt::ControlModifier | Qt::ShiftModifier)))
            contents->selectNone();
        return;
    }
    VTGridViewItem *item = contents->itemAtIndex(i);
    // A band may also start on an item whose file is missing; a found one is dragged instead.
    m_pressStartsBand = item && item->fileStatus() == VTImageFileStatusMissing;
    const bool selected = contents->itemIsSelected(i);
    if (modifiers & Qt::ControlModifier) {
        if (selected)
            contents->removeItemFromSelection(i, VTItemViewContents::NoScroll);
        else
            contents->addItemToSelection(i, true, VTItemViewContents::ScrollToLastSelected);
    } else if (modifiers & Qt::ShiftModifier) {
        if (contents->hasSelection() && !selected) {
            const qsizetype last = contents->lastSelectedItemIndex();
            // A selection without a last selected item extends from the first item.
            const qsizetype anchor = last == VTNotFound ? 0 : last;
            const qsizetype lo = std::min(anchor, i);
            // The range takes a start and a count and holds both ends: with the anchor at 2 and a
            // click on 5 it starts at 2 and counts 4; with the anchor at 5 and a click on 2 it is
            // the same range.
            contents->addItemsToSelection(VTIndexSet::range(lo, std::max(anchor, i) - lo + 1), true,
                                          VTItemViewContents::NoScroll, i);
        } else if (contents->hasSelection()) {
            scrollToItem(i);
        } else {
            contents->addItemToSelection(i, false, VTItemViewContents::ScrollToLastSelected);
        }
    } else if (selected) {
        if (contents->lastSelectedItemIndex() != i)
            contents->setLastSelectedItemIndex(i);
        scrollToItem(i);
        // A plain click on one of several selected items must not drop the others yet, since the
        // press may begin a drag of them all. Choosing this item alone waits for the release.
        if (contents->selectedContentItems().size() > 1)
            m_choiceOnRelease = item;
    } else {
        contents->addItemToSelection(i, false, VTItemViewContents::ScrollToLastSelected);
    }
}

void VTGridView::rightMouseDown(QPointF point)
{
    qsizetype i = 0;
    if (gvHitTest(point, &i))
        selectItemForContextMenu(i);
}

void VTGridView::selectItemForContextMenu(qsizetype i)
{
    VTItemViewContents *contents = itemViewContents();
    // A right press inside the selection keeps it, so the menu applies to all of it; one outside
    // selects the item under the pointer alone. Unlike the left press, it does not scroll, so the
    // item stays under the pointer.
    if (contents->itemIsSelected(i)) {
        if (contents->lastSelectedItemIndex() != i)
            contents->setLastSelectedItemIndex(i);
    } else {
        contents->addItemToSelection(i, false, VTItemViewContents::NoScroll);
    }
}

void VTGridView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The press before this one already ran the single-click rules.
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    // Qt sends this event in place of the second press, so the state a following drag needs is set
    // here too.
    m_leftPressed = true;
    m_pressPoint = event->position();
    qsizetype i = 0;
    if (!gvHitTest(event->position(), &i))
        return;
    VTGridViewItem *item = itemViewContents()->itemAtIndex(i);
    // Only an item without an image URL is relocated by a double click.
    if (item && item->imageURL().isEmpty())
        relocateImageAtIndex(i);
    update();
}

void VTGridView::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
    // Moves count only after a left press the grid has seen and not yet used up.
    if (!m_leftPressed || !(event->buttons() & Qt::LeftButton))
        return;
    if (!m_inDragSelection) {
        // The distance adds both directions: 6 to the right and 3 down make 9, which is still a
        // click where the start distance is 10.
        if (m_layoutItems.isEmpty()
            || (event->position() - m_pressPoint).manhattanLength() < QApplication::startDragDistance())
            return;
        // A drag takes the selection as it is.
        m_choiceOnRelease = nullptr;
        if (!m_pressStartsBand) {
            // Pressed on an item whose file is found: the items are dragged, not banded.
            m_leftPressed = false;
            qsizetype pressed = 0;
            // Tested at the press point, since by now the pointer may already be over a neighbour.
            if (gvHitTest(m_pressPoint, &pressed))
                startItemDrag(pressed, event->position());
            return;
        }
        startDragSelection(m_pressPoint);
    }
    m_hasLastDragEvent = true;
    // Kept in global coordinates because the grid can scroll under a resting pointer; each update
    // then maps it to the right place anew.
    m_lastDragGlobalPos = event->globalPosition();
    m_lastDragModifiers = event->modifiers();
    updateDragSelection();
}

void VTGridView::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    if (event->button() == Qt::LeftButton) {
        m_leftPressed = false;
        // The band is settled first. A choice left over from the press is carried out afterwards,
        // and there is none if the pointer was dragged, because mouseMoveEvent cleared it.
        if (m_inDragSelection)
            endDragSelection(event->position(), event->modifiers());
        chooseAloneWhatWasClicked();
    }
    update();
}

void VTGridView::chooseAloneWhatWasClicked()
{
    // Taken and cleared in one step, so a choice serves one release only. The index is looked up
    // again because the item may have moved or gone since the press.
    const QPointer<VTGridViewItem> clicked = std::exchange(m_choiceOnRelease, nullptr);
    VTItemViewContents *contents = itemViewContents();
    const qsizetype index = clicked ? contents->indexOfItem(clicked) : VTNotFound;
    if (index != VTNotFound && contents->itemIsSelected(index))
        contents->addItemToSelection(index, false, VTItemViewContents::ScrollToLastSelected);
}

void VTGridView::focusOutEvent(QFocusEvent *event)
{
    // A release that never comes (another window took the pointer) would leave the band
    // scrolling the grid: it ends here as if released.
    if (m_inDragSelection)
        endDragSelection(m_currentDragSelectionPoint, m_lastDragModifiers);
    m_leftPressed = false;
    m_choiceOnRelease = nullptr;
    VTItemView::focusOutEvent(event);
}

void VTGridView::hideEvent(QHideEvent *event)
{
    // A grid hidden in the middle of a band ends it just as on loss of focus, which also stops the
    // timer.
    if (m_inDragSelection)
        endDragSelection(m_currentDragSelectionPoint, m_lastDragModifiers);
    m_leftPressed = false;
    m_choiceOnRelease = nullptr;
    VTItemView::hideEvent(event);
}

// Rubber band

void VTGridView::startDragSelection(QPointF origin)
{
    m_inDragSelection = true;
    // Stored in the grid's own coordinates, so this corner stays with the items while the view
    // scrolls.
    m_dragSelectionOrigin = origin;
    m_currentDragSelectionPoint = origin;
    m_dragSelectionSelected.clear();
    m_dragSelectionTimer.start();
}

void VTGridView::autoscroll(QPoint viewportPoint)
{
    QAbstractScrollArea *area = scrollArea();
    if (!area || !m_viewport)
        return;
    const QSize size = m_viewport->size();
    // The step is the distance outside the viewport, so the view scrolls faster the farther out
    // the pointer is: in a viewport 400 high, y = 425 scrolls down by 25 per call, y = -10 up by
    // 10, and y = 200 not at all.
    const int dx = viewportPoint.x() < 0 ? viewportPoint.x()
        : viewportPoint.x() > size.width() ? viewportPoint.x() - size.width()
                                            : 0;
    const int dy = viewportPoint.y() < 0 ? viewportPoint.y()
        : viewportPoint.y() > size.height() ? viewportPoint.y() - size.height()
                                             : 0;
    // The scroll bar keeps the value within its range, so no limit is needed here.
    if (dx)
        area->horizontalScrollBar()->setValue(area->horizontalScrollBar()->value() + dx);
    if (dy)
        area->verticalScrollBar()->setValue(area->verticalScrollBar()->value() + dy);
}

void VTGridView::updateDragSelection()
{
    // The timer may fire before a pointer position is stored.
    if (!m_hasLastDragEvent || !m_delegate)
        return;
    // Scrolling comes before the pointer is mapped below: it moves this widget, so the same global
    // point then falls on another place in the grid.
    if (m_viewport)
        autoscroll(m_viewport->mapFromGlobal(m_lastDragGlobalPos).toPoint());
    // Selected by the band as it is drawn: the point is stored first.
    m_currentDragSelectionPoint = mapFromGlobal(m_lastDragGlobalPos);
    const QRectF band = bandRect(m_dragSelectionOrigin, m_currentDragSelectionPoint);
    // Rebuilt from nothing at each step, so items the band has left drop out. Indexes are added in
    // ascending order, which the binary search in dragItemIsSelected needs.
    m_dragSelectionSelected.clear();
    for (qsizetype i = 0; i < m_layoutItems.size(); ++i) {
        if (intersectsBand(m_delegate->selectionRectForItem(m_layoutItems.at(i)), band))
            m_dragSelectionSelected.append(i);
    }
    // Only the layout items change here. The contents keep the selection from before the band,
    // against which Shift is judged at each step.
    for (qsizetype i = 0; i < m_layoutItems.size(); ++i)
        m_layoutItems.at(i)->setSelected(dragItemIsSelected(i));
    update(documentVisibleRect().toAlignedRect());
}

bool VTGridView::dragItemIsSelected(qsizetype index) const
{
    const bool inBand = std::binary_search(m_dragSelectionSelected.cbegin(), m_dragSelectionSelected.cend(), index);
    // Shift inverts what the band covers: with 1 and 2 selected and the band over 2 and 3, items 1
    // and 3 show as selected and 2 does not.
    if (m_lastDragModifiers & Qt::ShiftModifier)
        return inBand != itemViewContents()->itemIsSelected(index);
    return inBand;
}

void VTGridView::endDragSelection(QPointF point, Qt::KeyboardModifiers modifiers)
{
    VTItemViewContents *contents = itemViewContents();
    m_hasLastDragEvent = false;
    m_dragSelectionTimer.stop();
    const bool shift = modifiers & Qt::ShiftModifier;
    VTIndexSet toAdd;
    VTIndexSet toRemove;
    // Carries out what dragItemIsSelected showed: with 1 and 2 selected and a Shift band over 2
    // and 3, item 3 is added and 2 removed. Without Shift all banded items go to toAdd.
    for (qsizetype index : std::as_const(m_dragSelectionSelected)) {
        if (shift && contents->itemIsSelected(index))
            toRemove.add(index);
        else
            toAdd.add(index);
    }
    qsizetype hit = 0;
    // With nothing to add, the item under the release point is taken.
    if (toAdd.isEmpty() && gvHitTest(point, &hit))
        toAdd.add(hit);
    // The band's state is cleared before the contents change, so a repaint or signal caused by
    // that change finds no band.
    m_inDragSelection = false;
    m_dragSelectionOrigin = QPointF();
    m_currentDragSelectionPoint = QPointF();
    m_dragSelectionSelected.clear();
    // A plain band over nothing clears the selection, while one with Shift leaves it in place.
    if (!shift && toAdd.isEmpty())
        contents->selectNone();
    else
        contents->addItemsToSelection(toAdd, shift, VTItemViewContents::NoScroll);
    if (!toRemove.isEmpty())
        contents->removeItemsFromSelection(toRemove, VTItemViewContents::NoScroll);
    // The band drew its own selection; show the contents' again whatever changed.
    selectionChanged();
}

// Keys

void VTGridView::keyPressEvent(QKeyEvent *event)
{
    event->accept();
    const int key = event->key();
    // Shift makes the arrow keys extend or shrink the selection instead of moving it.
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    if (key == Qt::Key_Backspace || key == Qt::Key_Delete) {
        deleteSelectedItems();
        return;
    }
    if (event->matches(QKeySequence::SelectAll)) {
        selectAll();
        return;
    }
    switch (key) {
    case Qt::Key_Left:
        moveLeft(shift);
        break;
    case Qt::Key_Right:
        moveRight(shift);
        break;
    case Qt::Key_Up:
        moveUp(shift);
        break;
    case Qt::Key_Down:
        moveDown(shift);
        break;
    default:
        // Other keys are taken and do nothing.
        break;
    }
}

void VTGridView::runMoveCommand(bool modify, bool forward, const std::function<qsizetype(qsizetype)> &targetFrom)
{
    // Without a selection, forward moves start at the first item and backward ones at the last;
    // with one, nothing moves past the end the command runs toward. A selection without a last
    // selected item inside the list counts as none.
    const qsizetype n = itemViewContents()->itemCount();
    if (n < 1)
        return;
    const qsizetype last = itemViewContents()->validLastSelectedItemIndex();
    if (last == VTNotFound)
        return moveSelectionToIndex(forward ? 0 : n - 1, false);
    // With ten items, a forward move from 9 and a backward move from 0 stop here, so the target
    // functions never start from the end they run toward.
    if (last == (forward ? n - 1 : 0))
        return;
    moveSelectionToIndex(targetFrom(last), modify);
}

void VTGridView::moveLeft(bool modify)
{
    // Cannot become negative, because runMoveCommand has already returned for index 0.
    runMoveCommand(modify, false, [](qsizetype last) { return last - 1; });
}

void VTGridView::moveRight(bool modify)
{
    runMoveCommand(modify, true, [](qsizetype last) { return last + 1; });
}

void VTGridView::moveUp(bool modify)
{
    const qsizetype ipr = m_itemsPerRow;
    runMoveCommand(modify, false, [ipr, modify](qsizetype last) {
        // With four items per row, 9 goes to 5, while 2 has no row above and goes to 0. The two
        // tests differ only where last equals the row length, and both then lead to 0.
        const bool rowAbove = modify ? last > ipr : last >= ipr;
        return rowAbove ? last - ipr : 0;
    });
}

void VTGridView::moveDown(bool modify)
{
    const qsizetype ipr = m_itemsPerRow;
    const qsizetype n = itemViewContents()->itemCount();
    // With ten items, four per row, 5 goes to 9; 7 would reach 11 and goes to the last item, 9,
    // instead.
    runMoveCommand(modify, true, [ipr, n](qsizetype last) { return last + ipr < n ? last + ipr : n - 1; });
}

void VTGridView::moveSelectionToIndex(qsizetype target, bool modifySelection)
{
    VTItemViewContents *contents = itemViewContents();
    if (target < 0 || target >= contents->itemCount())
        return;
    // Without a valid last selected item there is nothing to extend from, so the target is
    // selected alone.
    if (!modifySelection || itemViewContents()->validLastSelectedItemIndex() == VTNotFound) {
        contents->addItemToSelection(target, false, VTItemViewContents::ScrollToLastSelected);
        update();
        return;
    }
    const qsizetype last = contents->lastSelectedItemIndex();
    if (target == last - 1 || target == last + 1) {
        // Stepping back onto a selected neighbour shrinks the selection: with 3 to 5 selected and
        // 5 the last, a step to 4 drops 5 and makes 4 the last.
        if (contents->itemIsSelected(target)) {
            contents->removeItemFromSelection(last, VTItemViewContents::NoScroll);
            contents->setLastSelectedItemIndex(target);
        } else {
            contents->addItemToSelection(target, true, VTItemViewContents::NoScroll);
            // The step may join another run. With 3 and 5 selected and 3 the last, a step to 4
            // selects it and makes 5 the last, so the next step goes beyond the joined run.
            moveLastSelectedAlongRun(target, last > target);
        }
    } else {
        const qsizetype lo = std::min(last, target);
        const qsizetype hi = std::max(last, target);
        // A longer step, such as a row, follows the same rule: if everything up to the target is
        // selected it shrinks, otherwise it fills the stretch.
        bool allSelected = contents->itemIsSelected(target);
        for (qsizetype i = lo; allSelected && i < hi; ++i)
            allSelected = contents->itemIsSelected(i);
        if (allSelected) {
            // Everything on the way except the target is dropped: with 2 to 6 selected, going from
            // 6 up to 2 leaves 2 and removes 3 to 6.
            VTIndexSet drop;
            for (qsizetype i = lo; i <= hi; ++i) {
                if (i != target && contents->itemIsSelected(i))
                    drop.add(i);
            }
            contents->removeItemsFromSelection(drop, VTItemViewContents::NoScroll);
            contents->setLastSelectedItemIndex(target);
        } else {
            // Only the missing items are added: from 2 to 6 with 4 already selected, these are 3,
            // 5 and 6.
            VTIndexSet add;
            for (qsizetype i = lo; i <= hi; ++i) {
                if (!contents->itemIsSelected(i))
                    add.add(i);
            }
            contents->addItemsToSelection(add, true, VTItemViewContents::NoScroll);
            moveLastSelectedAlongRun(target, last > target);
        }
    }
    // Asked for again because the last selected item may now lie beyond the target, at the end of
    // a joined run.
    scrollToItem(contents->lastSelectedItemIndex());
    update();
}

void VTGridView::moveLastSelectedAlongRun(qsizetype target, bool movingBack)
{
    VTItemViewContents *contents = itemViewContents();
    const qsizetype n = contents->itemCount();
    if (target < 0 || target >= n)
        return;
    // Moving back, the run of selected items that ends at the target; forward, the one that
    // starts there.
    qsizetype lo = target;
    while (lo > 0 && contents->itemIsSelected(lo - 1))
        --lo;
    qsizetype hi = target;
    while (hi + 1 < n && contents->itemIsSelected(hi + 1))
        ++hi;
    // With 2 to 5 selected and the target at 4, moving back gives 2 and moving forward gives 5.
    contents->setLastSelectedItemIndex(movingBack ? lo : hi);
}

// Scrolling

QRectF VTGridView::scrollRectForItem(qsizetype index) const
{
    if (index < 0 || index >= m_layoutItems.size())
        return QRectF();
    VTGridViewLayoutItem *item = m_layoutItems.at(index);
    QRectF rect = item->externalLayoutRect();
    // A selected item is scrolled to with a margin on all four sides, so it does not end up flush
    // with the edge of the view.
    if (itemViewContents()->itemIsSelected(index))
        rect.adjust(-SelectionScrollMargin, -SelectionScrollMargin, SelectionScrollMargin, SelectionScrollMargin);
    return rect;
}

void VTGridView::scrollToItem(qsizetype index)
{
    if (index < 0 || index >= m_layoutItems.size())
        return;
    // Brings a pending layout up to date first, since the rectangles compared below would
    // otherwise be old ones.
    calculateImagePositions();
    const QRectF r = scrollRectForItem(index);
    const QRectF v = documentVisibleRect();
    // An item already in full view causes no movement.
    if (r.left() >= v.left() && r.right() <= v.right() && r.top() >= v.top() && r.bottom() <= v.bottom())
        return;
    // Where the view is smaller than the item, its start edge is shown rather than jumping to 0.
    const auto axis = [](double rStart, double rLength, double vStart, double vLength) {
        // Moves each axis as little as needed. With a view from 300 to 700, an item from 750 to
        // 850 gives 850 - 400 = 450, one starting at 100 gives 100, and one that fits leaves 300.
        double to = vStart;
        if (vLength < rLength || rStart < vStart)
            to = rStart;
        else if (rStart + rLength > vStart + vLength)
            to = rStart + rLength - vLength;
        // The margin can push the rectangle of an item in the first row or column below zero,
        // where no scroll position exists.
        return std::max(0.0, to);
    };
    const double x = axis(r.x(), r.width(), v.x(), v.width());
    const double y = axis(r.y(), r.height(), v.y(), v.height());
    if (QAbstractScrollArea *area = scrollArea()) {
        area->horizontalScrollBar()->setValue(qRound(x));
        area->verticalScrollBar()->setValue(qRound(y));
    }
}

// Contextual menu

QList<int> VTGridView::contextMenuTags()
{
    return QList<int>(std::begin(ContextMenuTags), std::end(ContextMenuTags));
}

QMenu *VTGridView::contextMenuForPoint(QPointF point)
{
    // A place without an item has no menu, nor has a grid without a document to supply the
    // actions.
    if (!gvHitTest(point, nullptr) || !document())
        return nullptr;
    auto *menu = new QMenu(tr("Contextual Menu"), this);
    bool first = true;
    for (int tag : contextMenuTags()) {
        QAction *action = document()->actionForTag(tag);
        // A command for which the document has no action is passed over, and its separator with
        // it.
        if (!action)
            continue;
        // Separators are added only ahead of a further action, so the menu neither starts nor ends
        // with one.
        if (!first)
            menu->addSeparator();
        // Adding does not hand the action over to the menu, so deleting the menu leaves the action
        // alive.
        menu->addAction(action);
        first = false;
    }
    if (menu->isEmpty()) {
        delete menu;
        return nullptr;
    }
    return menu;
}

void VTGridView::contextMenuEvent(QContextMenuEvent *event)
{
    event->accept();
    if (QMenu *menu = contextMenuForPoint(event->pos())) {
        // popup() returns while the menu is still open, so the menu has to delete itself on
        // closing; otherwise each one would stay until the grid is destroyed.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(event->globalPos());
    }
}
