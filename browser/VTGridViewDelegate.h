#pragma once

#include "browser/VTGridViewLayout.h"

#include <QRectF>
#include <QSizeF>

class QPainter;
class VTGridView;
class VTGridViewItem;
class VTGridViewLayoutItem;

// What a grid asks of the object that decides its measures and draws its items.
class VTGridViewDelegate
{
public:
    virtual ~VTGridViewDelegate() = default;

    // A fresh layout for this many cells; the delegate chooses the grid width.
    virtual VTGridViewLayout layoutForGridView(VTGridView *gridView, qint64 cellCount) = 0;
    // The rectangle, in grid coordinates, that counts as the item for clicks, the contextual menu
    // and the rubber band.
    virtual QRectF selectionRectForItem(VTGridViewLayoutItem *item) = 0;
    // Draws the grid while it has no items; `dirty` is the area to draw.
    virtual void drawEmptyGridView(VTGridView *gridView, QPainter &painter, const QRectF &dirty) = 0;
    // Draws the item's picture. The painter takes y-up coordinates of a `size` area with its origin
    // at the picture's lower-left corner.
    virtual void drawItem(VTGridViewLayoutItem *item, QPainter &painter, bool selected, QSizeF size) = 0;

    virtual void didAddItem(VTGridViewItem *, qsizetype) {}
    virtual void didRemoveItemAtIndex(qsizetype) {}
};
