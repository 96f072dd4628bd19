#pragma once

#include "browser/VTGridViewPasteboard.h"
#include "browser/VTItemView.h"
#include "model/VTImageCollectionController.h"
#include "platform/VTIndexSet.h"

#include <QElapsedTimer>
#include <QList>
#include <QPixmap>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QTimer>
#include <QHash>
#include <QVariantAnimation>

#include <functional>
#include <memory>

class QAbstractScrollArea;
class QDrag;
class QMenu;
class QMimeData;
class QPainter;
class VTGridViewDelegate;
class VTGridViewLayoutItem;
class VTImage;

// Where a drop would go: before (position 0) or after (1) the item, or nowhere (item -1).
struct VTGridViewInsertionPoint
{
    qint64 position = 0;
    qint64 item = -1;
};

// The document's items as a grid of cells, the widget of a QScrollArea (whose viewport is the
// grid's clip view). One layout item per content item, matched by identity as the contents
// change; the delegate decides the measures and draws. Clicks, modifier clicks, the arrow keys and
// a rubber band change the shared selection, and the selection is scrolled into view.
//
// Ctrl stands for the command modifier and is tested before Shift.
class VTGridView : public VTItemView
{
    Q_OBJECT

public:
    using EmptyClickBlock = std::function<void(VTGridView *)>;
    static constexpr qint64 SelectionScrollMargin = 4;
    static constexpr int DragSelectionInterval = 50; // ms

    explicit VTGridView(VTItemViewContents *contents, QWidget *parent = nullptr);
    ~VTGridView() override;

    VTGridViewDelegate *delegate() const { return m_delegate; }
    void setDelegate(VTGridViewDelegate *delegate);
    EmptyClickBlock emptyClickBlock() const { return m_emptyClickBlock; }
    void setEmptyClickBlock(EmptyClickBlock block) { m_emptyClickBlock = std::move(block); }
    void setReadOnly(bool readOnly) override;

    const QList<VTGridViewLayoutItem *> &layoutItems() const { return m_layoutItems; }
    VTGridViewLayoutItem *layoutItemForItem(const VTGridViewItem *item) const;
    qint64 itemsPerRow() const { return m_itemsPerRow; }
    QSizeF superSize() const { return m_superSize; }
    QSizeF contentSize() const { return m_contentSize; }
    bool importing() const { return m_importing; }
    bool inDragSelection() const { return m_inDragSelection; }
    QPointF dragSelectionOrigin() const { return m_dragSelectionOrigin; }
    QPointF currentDragSelectionPoint() const { return m_currentDragSelectionPoint; }
    QList<qsizetype> dragSelectionSelected() const { return m_dragSelectionSelected; }
    bool dragSelectionTimerActive() const { return m_dragSelectionTimer.isActive(); }

    // Drop state; the drag and drop code sets it. While a drag hovers, the items are painted
    // unselected from pictures, and one clock (a quarter second, easing in and out) carries every
    // item to its new cell and fades the pictures in, and out again when the drag ends.
    static constexpr int DragAnimationDuration = 250; // ms
    bool inDrag() const { return m_inDrag; }
    void setInDrag(bool inDrag);
    bool dragAnimationRunning() const { return m_dragClock.state() == QAbstractAnimation::Running; }
    // Where the item's picture is painted now during a drag (grid coordinates, top-left).
    QPointF dragPictureOrigin(const VTGridViewLayoutItem *item) const;
    double dragPictureOpacity() const;
    VTGridViewInsertionPoint insertionPoint() const { return m_insertionPt; }
    void setInsertionPoint(VTGridViewInsertionPoint point) { m_insertionPt = point; }

    // Layout.
    void setCellLayoutNeedsRecalculating() { m_cellLayoutCalculated = false; }
    bool cellLayoutCalculated() const { return m_cellLayoutCalculated; }
    virtual void setImageLayoutsNeedRecalculating() {}
    void calculateImagePositions();
    QSizeF positionItemsInGrid();
    void invalidateInternalLayoutRectForLayoutItem(VTGridViewLayoutItem *item);
    // The picture's rectangle inside the item's cell, in cell coordinates; the plain grid fills
    // the cell and ignores the rotation.
    virtual QRectF internalLayoutRectForLayoutItem(const VTGridViewLayoutItem *item, qint64 rotation) const;

    void refreshItems(const QList<qsizetype> &indexes, bool recalculate);
    void refreshItems();
    void resetToNew();
    virtual void fileStatusChangedForImage(VTImage *) {}
    // Inserts the files at `index` (the end when past it) as one change and selects them alone,
    // scrolling to the last one (see VTItemViewContents::selectInsertedItems). The grid draws
    // nothing while the items go in. The number of items added.
    qsizetype import(const VTFileReferences &references, qsizetype index, bool firstIsLastSelected = false);

    // The first included item whose selection rectangle holds the point (grid coordinates).
    bool gvHitTest(QPointF point, qsizetype *index) const;

    // Selection commands.
    void moveLeft(bool modify = false);
    void moveRight(bool modify = false);
    void moveUp(bool modify = false);
    void moveDown(bool modify = false);
    void moveSelectionToIndex(qsizetype target, bool modifySelection);

    void scrollToItem(qsizetype index) override;
    QRectF scrollRectForItem(qsizetype index) const;
    // The part of the grid the scroll area shows, in grid coordinates.
    QRectF documentVisibleRect() const;

    // The tags of the main-menu items the contextual menu shows, separated.
    static QList<int> contextMenuTags();
    // The contextual menu for a point, null off the items; the caller owns it.
    QMenu *contextMenuForPoint(QPointF point);

    // A layout item's picture changed: redraws its cell.
    void layoutItemNeedsDisplay(VTGridViewLayoutItem *item);

    // ---- Drag and drop (VTGridViewDragDrop.cpp)
    //
    // A drag out of the grid offers Copy only, so that no other program moves or deletes the
    // files; a drop back onto the same grid reorders (Move) unless Ctrl is held (Copy). Drops from
    // another grid and from other programs copy. Whatever a drop decides, it answers Copy.
    enum class DragOperation { None, Copy, Move };
    bool dragHasValidFiles() const { return m_dragHasValidFiles; }
    // The layout items dragged out of this grid; empty for a drag from elsewhere.
    bool hasDraggedItemsTempStore() const { return m_hasDraggedItemsTempStore; }
    QList<VTGridViewLayoutItem *> draggedItemsTempStore() const;
    DragOperation determineDragOperation(const QObject *source, Qt::KeyboardModifiers modifiers,
                                         Qt::DropActions offered) const;
    // Where a drop at the point would insert: before or after a cell of the layout that holds
    // the items still in it (and the gap, while one is open).
    VTGridViewInsertionPoint gvHitTestInsertion(QPointF point) const;
    // Where the count badge sits on the drag picture, from its lower-left corner.
    virtual QPointF badgeOffsetForItem(const VTGridViewItem *item) const;
    // The picture an item drag of `count` items starting on the item shows.
    QPixmap dragPixmapForItem(qsizetype index, qsizetype count) const;

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    // Runs an item drag the grid started, offering `offered`, and answers the action taken.
    virtual Qt::DropAction execItemDrag(QDrag *drag, Qt::DropActions offered);

    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void hideEvent(QHideEvent *event) override;

    // A right click on item i: it joins no selection but becomes its last item, or is selected
    // alone, so that the contextual menu acts on it.
    void selectItemForContextMenu(qsizetype i);

    // ---- Subclass hooks ----
    // After each re-layout of the cells (the grid's size may have changed with it).
    virtual void didCalculateImagePositions() {}

private:
    void attachToViewport(QWidget *viewport);
    void superViewFrameChanged();
    QAbstractScrollArea *scrollArea() const;
    void contentItemsInserted(const VTIndexSet &indexes);
    void contentItemsRemoved(const VTIndexSet &indexes);
    void selectionChanged();
    void relayout();

    void leftMouseDown(QPointF point, Qt::KeyboardModifiers modifiers);
    void chooseAloneWhatWasClicked();
    void rightMouseDown(QPointF point);
    void startDragSelection(QPointF origin);
    void updateDragSelection();
    bool dragItemIsSelected(qsizetype index) const;
    void endDragSelection(QPointF point, Qt::KeyboardModifiers modifiers);
    void autoscroll(QPoint viewportPoint);
    void moveLastSelectedAlongRun(qsizetype target, bool movingBack);
    void restartDragClock();
    void paintItems(QPainter &painter, const QRectF &dirty);
    void paintDragPictures(QPainter &painter, const QRectF &dirty);
    void runMoveCommand(bool modify, bool forward, const std::function<qsizetype(qsizetype)> &targetFrom);

    // Drag and drop.
    void startItemDrag(qsizetype index, QPointF point);
    void resetDragState(bool dropStore);
    void includeEveryItemInLayout();
    qsizetype contentIndexForInsertion(VTGridViewInsertionPoint point) const;

    QPointer<QWidget> m_viewport;
    VTGridViewDelegate *m_delegate = nullptr;
    EmptyClickBlock m_emptyClickBlock;
    QList<VTGridViewLayoutItem *> m_layoutItems;
    // The layout item of each item, built on the first look-up after the list changed: the
    // delegate looks up every item added, thousands in one import.
    mutable QHash<const VTGridViewItem *, VTGridViewLayoutItem *> m_layoutItemByItem;
    mutable bool m_layoutItemByItemValid = false;
    // Layout items of the items just removed. The contents move items as a removal followed by
    // an insertion, so an item that comes back at once gets its own layout item again (its
    // picture, selection and place in a running animation); the rest go on the next turn.
    struct RemovedLayoutItem {
        QPointer<VTGridViewItem> item;
        VTGridViewLayoutItem *layoutItem;
    };
    QList<RemovedLayoutItem> m_removedLayoutItems;
    void deleteRemovedLayoutItems();
    VTGridViewLayoutItem *takeRemovedLayoutItem(VTGridViewItem *item);
    qint64 m_itemsPerRow = 0;
    QSizeF m_superSize{0, 0};
    QSizeF m_contentSize{0, 0};
    bool m_cellLayoutCalculated = false;
    bool m_importing = false;

    // Mouse.
    QPointF m_pressPoint;
    bool m_leftPressed = false;
    bool m_pressStartsBand = false;
    // A plain press on an item of a selection of several: the press may start a drag of them
    // all, so the item is chosen alone only when the button comes up without one.
    QPointer<VTGridViewItem> m_choiceOnRelease;

    // Rubber band. The last drag is kept in global coordinates: while the grid scrolls under a
    // resting pointer, the same screen point lies over another part of the grid.
    bool m_inDragSelection = false;
    QPointF m_dragSelectionOrigin;
    QPointF m_currentDragSelectionPoint;
    QList<qsizetype> m_dragSelectionSelected;
    QTimer m_dragSelectionTimer;
    bool m_hasLastDragEvent = false;
    QPointF m_lastDragGlobalPos;
    Qt::KeyboardModifiers m_lastDragModifiers;

    // Drop.
    bool m_inDrag = false;
    bool m_dragFadingOut = false;
    QVariantAnimation m_dragClock;
    QHash<const VTGridViewLayoutItem *, QPointF> m_dragAnimationFrom;
    double m_dragOpacityFrom = 0;
    double m_dragOpacityTo = 0;
    VTGridViewInsertionPoint m_insertionPt;

    // Drag and drop: the layout items go away with their items while a drag runs.
    bool m_dragHasValidFiles = false;
    bool m_hasDraggedItemsTempStore = false;
    QList<QPointer<VTGridViewLayoutItem>> m_draggedItemsTempStore;
};
