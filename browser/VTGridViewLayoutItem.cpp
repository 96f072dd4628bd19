/*
 * Holds one item's cell rectangle and its drag-time picture, leaving the geometry to the grid and
 * the drawing to the grid's delegate. Item changes and layout invalidation only mark the picture
 * stale; the next call that shows the layer renders it again through dragImage.
 */
#include "browser/VTGridViewLayoutItem.h"

#include "browser/VTGridView.h"
#include "browser/VTGridViewDelegate.h"
#include "browser/VTGridViewGeometry.h"
#include "browser/VTGridViewItem.h"
#include "model/VTCellPainting.h"

#include <QPainter>

VTGridViewLayoutItem::VTGridViewLayoutItem(VTGridView *gridView, VTGridViewItem *item)
    : m_gridView(gridView)
    , m_item(item)
{
    if (item) {
        // The thumbnail may be announced from the cache's side; the grid is touched on its own
        // thread only.
        connect(item, &VTGridViewItem::thumbChanged, this, &VTGridViewLayoutItem::itemChanged, Qt::QueuedConnection);
        connect(item, &VTGridViewItem::fileStatusChanged, this, &VTGridViewLayoutItem::itemChanged,
                Qt::QueuedConnection);
    }
}

VTGridViewLayoutItem::~VTGridViewLayoutItem() = default;

void VTGridViewLayoutItem::itemChanged()
{
    m_layerNeedsRedraw = true;
    if (m_gridView)
        m_gridView->layoutItemNeedsDisplay(this);
}

void VTGridViewLayoutItem::setExternalLayoutRect(const QRectF &rect)
{
    m_externalLayoutRect = rect;
}

QRectF VTGridViewLayoutItem::internalLayoutRect() const
{
    if (!m_gridView)
        return QRectF();
    // Asked of the grid on each call and never stored here; an item that has been deleted counts
    // as unrotated.
    return m_gridView->internalLayoutRectForLayoutItem(this, m_item ? m_item->thumbRotation() : 0);
}

QRectF VTGridViewLayoutItem::pictureRectInView() const
{
    return VTViewRectFromRectInCellRect(internalLayoutRect(), m_externalLayoutRect);
}

void VTGridViewLayoutItem::invalidateInternalLayoutRect()
{
    m_layerNeedsRedraw = true;
    // A hidden item has already dropped its picture, so the stale flag alone is enough for it.
    if (!m_layerHidden)
        m_layerPicture = QImage();
}

void VTGridViewLayoutItem::drawWithSelection(QPainter &painter, bool selected, QSizeF size)
{
    if (m_gridView && m_gridView->delegate())
        m_gridView->delegate()->drawItem(this, painter, selected, size);
}

void VTGridViewLayoutItem::drawImageWithSize(QPainter &painter, QSizeF size)
{
    painter.save();
    drawWithSelection(painter, m_selected, size);
    painter.restore();
}

QImage VTGridViewLayoutItem::dragImage(qreal devicePixelRatio) const
{
    const QSizeF size = internalLayoutRect().size();
    // Also taken when there is no grid, since the rectangle is then empty.
    if (size.isEmpty())
        return QImage();
    const qreal ratio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    // Rounding can reach zero: 0.3 by 40 at ratio 1 gives 0 by 40, which is widened to 1 by 40 so
    // that the image is not null.
    QImage image((size * ratio).toSize().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    // Set before the painter opens, so that drawing uses the same logical units as size.
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setWorldTransform(VTCellToPainterTransform(size.height()), true);
    const_cast<VTGridViewLayoutItem *>(this)->drawWithSelection(painter, false, size);
    return image;
}

void VTGridViewLayoutItem::setLayerHidden(bool hidden, qreal devicePixelRatio)
{
    m_layerHidden = hidden;
    if (hidden) {
        // Pictures of items out of sight would add up to gigabytes in a large gallery.
        m_layerPicture = QImage();
        return;
    }
    // A null picture is tried again at each showing, even though the flag was cleared after the
    // last attempt.
    if (m_layerNeedsRedraw || m_layerPicture.isNull()) {
        m_layerPicture = dragImage(devicePixelRatio);
        m_layerNeedsRedraw = false;
    }
}
