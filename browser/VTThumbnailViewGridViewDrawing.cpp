// The thumbnail grid as its own delegate: the cell measures, the selection rectangles, the empty
// grid's prompt and the drawing of each item, with the crop furniture of the crop modes.

#include "browser/VTThumbnailViewGridView.h"

#include "browser/VTGridViewGeometry.h"
#include "browser/VTGridViewItem.h"
#include "browser/VTGridViewLayoutItem.h"
#include "browser/VTItemViewContents.h"
#include "browser/VTLargeImageCroppingDrawView.h"
#include "model/VTCellPainting.h"
#include "model/VTGeometryFunctions.h"
#include "model/VTImageCache.h"
#include "themehost/contract/VTScaleAndTrimCalculator.h"

#include <QAbstractScrollArea>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QStyle>

#include <cmath>

namespace {

const QColor ThirdsColour(0xED, 0xED, 0xED);

// The picture of a missing file is fitted and centred, never framed.
QRectF fittedRect(const QImage &picture, QSizeF size)
{
    // The picture counts in logical units: 256 pixels at a ratio of 2 are fitted as 128.
    return QLSAspectFitRectInRect(QLSRectPlacementCentered, QRectF(QPointF(0, 0), size),
                                  QRectF(QPointF(0, 0), QSizeF(picture.size()) / picture.devicePixelRatio()));
}

// Where a picture that is not there to be drawn stands: its cell inset by 10.
QRectF standInRect(QSizeF size)
{
    // A cell of 200 by 150 gives 180 by 130 at (10, 10). A cell no more than 20 wide or high
    // leaves an empty rectangle.
    return QRectF(QPointF(0, 0), size).adjusted(10, 10, -10, -10);
}

} // namespace

// ---- Measures

VTGridViewLayout VTThumbnailViewGridView::layoutForGridView(VTGridView *gridView, qint64 cellCount)
{
    double width = gridView->superSize().width();
    // The scroll bar is hidden while the large image is cropped; the cells stay where they were
    // unless the style's scroll bars take no room anyway.
    if (m_inImageCropping && !style()->styleHint(QStyle::SH_ScrollBar_Transient, nullptr, this))
        width -= style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    // The width is cut to whole units and held at 0, so a view narrower than the scroll bar's
    // extent cannot hand the layout a negative width.
    return VTGridViewLayout(qint64(m_thumbnailExternalLayoutSize.width()), GridMargin, GridXSpacing, GridYSpacing,
                            GridBottomSpacing, qint64(std::max(0.0, width)), 0, cellCount);
}

// The rectangle is found in the cell's own coordinates and converted to the view's as the last
// step. It has to follow the same choices as drawItem (missing file, trim, framed out of view), or
// clicks and selection would part from the picture on screen.
QRectF VTThumbnailViewGridView::selectionRectForItem(VTGridViewLayoutItem *layoutItem)
{
    VTGridViewItem *item = layoutItem ? layoutItem->gridViewItem() : nullptr;
    if (!item)
        return QRectF();
    const QRectF cell = layoutItem->externalLayoutRect();
    if (item->fileStatus() == VTImageFileStatusMissing) {
        const QImage picture = item->thumb();
        // With no picture to measure, the whole cell stands for the item.
        if (picture.isNull())
            return cell;
        return VTViewRectFromRectInCellRect(fittedRect(picture, cell.size()), cell);
    }
    const QRectF internal = layoutItem->internalLayoutRect();
    const VTCellLayout layout =
        item->cellLayoutForThumb(internal.size(), m_themeThumbScaling == VTScalingModeScaleAndTrim);
    // A framing from another program may show nothing of its picture: the item is still there to
    // be clicked and framed anew where its stand-in is drawn.
    const QRectF visible = layout.activeContentRect().isEmpty() ? standInRect(internal.size()) : layout.activeContentRect();
    // The layout was made for the internal rectangle, so its result goes first into the cell and
    // then into the view. The missing file's picture above is fitted to the whole cell and needs
    // just the second step.
    return VTViewRectFromRectInCellRect(VTCellRectFromRectInInternalRect(visible, internal), cell);
}

// ---- The empty grid

void VTThumbnailViewGridView::drawEmptyGridView(VTGridView *gridView, QPainter &painter, const QRectF &)
{
    const bool active = dragHasValidFiles();
    const QImage picture = dropHereImage(active);
    if (picture.isNull())
        return;
    const QRectF area = QRectF(QPointF(0, 0), QSizeF(gridView->size())).adjusted(40, 40, -40, -40);
    // Pixels become logical units here: a picture 400 pixels wide at a ratio of 2 takes 200 units.
    const QSizeF pictureSize = QSizeF(picture.size()) / picture.devicePixelRatio();
    const QRectF at = QLSCenterRectInRect(QLSRectPlacementCentered, area, QRectF(QPointF(0, 0), pictureSize));
    painter.save();
    painter.setOpacity(active ? 1.0 : double(0.85f));
    painter.drawImage(at, picture);
    painter.restore();
}

// ---- Items

void VTThumbnailViewGridView::drawItem(VTGridViewLayoutItem *item, QPainter &painter, bool selected, QSizeF size)
{
    // The grid's own drawing shows thumbnails, without crop furniture. The highlight is held back
    // during thumbnail cropping, so that the overlay's item is the one that stands out.
    drawItem(item, painter, true, selected && !m_inThumbCropping, size, false);
}

// Draws into a cell that starts at (0, 0) and measures size; the caller has already placed and
// turned the painter. The highlight goes down first, then the picture, then, when cropping, the
// shade, frame, thirds, outline and handles, so later steps cover earlier ones.
void VTThumbnailViewGridView::drawItem(VTGridViewLayoutItem *layoutItem, QPainter &painter, bool asThumb,
                                       bool withSelection, QSizeF size, bool cropping)
{
    VTGridViewItem *item = layoutItem ? layoutItem->gridViewItem() : nullptr;
    if (!item)
        return;
    // The crop overlay draws the item under edit; the grid leaves its cell empty.
    if (m_inThumbCropping && !cropping && item == itemViewContents()->lastSelectedItem())
        return;

    // The pictures are made for the density of the surface drawn on: the screen the window is on
    // (and is moved to), or a picture of the item at its own ratio.
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : devicePixelRatioF();
    QImage picture;
    if (asThumb) {
        picture = item->thumb(VTImageCache::thumbnailSide(ratio));
    } else {
        // The request returns before the decode is done, so the picture may still be null, or of
        // the old density, in this pass. Repeated paints start no second decode for the same
        // ratio, and a decode that came back null is not tried again until discardLargeCropImage
        // clears the request.
        if (m_largeCropImage.isNull() || m_largeCropImageRatio != ratio)
            requestLargeCropImage(item, size, ratio);
        picture = m_largeCropImage;
    }
    // The dashed stand-in of a picture that is not there to be drawn.
    const auto drawStandIn = [&] {
        painter.save();
        QPen dashed(palette().color(QPalette::Mid), 5);
        // Dash lengths count in pen widths: at a width of 5, these are dashes of 6 units and gaps
        // of 3.
        dashed.setDashPattern({6.0 / 5.0, 3.0 / 5.0});
        dashed.setDashOffset(0);
        // Square or round caps would lengthen a dash by 2.5 at both ends and close the gaps of 3.
        dashed.setCapStyle(Qt::FlatCap);
        painter.setPen(dashed);
        painter.setBrush(Qt::NoBrush);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.drawPath(QLSRoundedRectPath(standInRect(size), 10));
        painter.restore();
    };
    if (picture.isNull()) {
        drawStandIn();
        return;
    }

    const bool trim = asThumb ? m_themeThumbScaling == VTScalingModeScaleAndTrim
                              : m_themeImageScaling == VTScalingModeScaleAndTrim;
    const VTCellLayout layout = asThumb ? item->cellLayoutForThumb(size, trim) : item->cellLayoutForLargeImage(size, trim);
    const bool missing = item->fileStatus() == VTImageFileStatusMissing;
    // A missing file's picture ignores the item's framing, which belongs to the real image.
    const QRectF pictureRect = missing ? fittedRect(picture, size) : layout.activeContentRect();
    // Framed out of view (a framing from another program): the stand-in, selected as a picture is.
    if (!missing && !cropping && pictureRect.isEmpty()) {
        if (withSelection)
            painter.fillRect(standInRect(size).adjusted(-3, -3, 3, 3), palette().color(QPalette::Highlight));
        drawStandIn();
        return;
    }

    if (withSelection && !cropping)
        painter.fillRect(pictureRect.adjusted(-3, -3, 3, 3), palette().color(QPalette::Highlight));

    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    // Outside cropping, the part beyond the frame is cut off, within whatever clip the caller set.
    // While cropping it stays visible, for the shade to dim.
    if (!cropping)
        painter.setClipRect(pictureRect, Qt::IntersectClip);
    if (missing)
        VTDrawImageInYUpRect(painter, picture, pictureRect);
    else
        layout.drawImage(painter, picture, false);
    painter.restore();

    if (!cropping || missing)
        return;

    // Crop furniture, drawn crisp.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    QPainterPath shade;
    shade.addRect(layout.totalContentRect());
    QPainterPath visible;
    visible.addRect(layout.activeContentRect());
    // The shade covers the picture minus its active part: with 300 by 200 in total and 200 by 200
    // active, the remaining strips, 100 wide together, are dimmed.
    painter.fillPath(shade.subtracted(visible), croppingOverlayColor());

    painter.setPen(QPen(palette().color(QPalette::Mid), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(QPointF(0, 0), size));

    QSizeF crop = asThumb ? item->thumbCropForCellSize(size) : item->largeCropForCellSize(size);
    // Without a stored crop, the largest active size at the current offset takes its place. Either
    // is centred: a crop of 120 by 80 in a cell of 200 by 200 starts at (40, 60).
    if (crop.isEmpty())
        crop = layout.maxActiveContentSizeAtCurrentOffset();
    const QRectF cropRect(size.width() / 2 - crop.width() / 2, size.height() / 2 - crop.height() / 2, crop.width(),
                          crop.height());

    QPainterPath thirds;
    const double x = cropRect.x(), y = cropRect.y(), w = cropRect.width(), h = cropRect.height();
    for (double fraction : {1.0 / 3.0, 2.0 / 3.0}) {
        // Rounding down puts the lines on whole units: a crop from y 60, 80 high, has them at 86
        // and 113. They stop 1 unit short of the crop's edges.
        const double vx = std::floor(x + w * fraction);
        thirds.moveTo(vx, y + 1);
        thirds.lineTo(vx, y + h - 1);
        const double hy = std::floor(y + h * fraction);
        thirds.moveTo(x + 1, hy);
        thirds.lineTo(x + w - 1, hy);
    }
    painter.setPen(QPen(ThirdsColour, 1));
    painter.drawPath(thirds);

    QPen outline(Qt::white, 1);
    // A locked aspect ratio shows as a dashed outline.
    if (m_croppingDragLockCropAspectRatio)
        outline.setDashPattern({5, 2});
    painter.setPen(outline);
    painter.drawRect(cropRect);

    // Under scale and trim no handles are drawn in the mode concerned.
    const bool handles = (m_inThumbCropping && m_themeThumbScaling != VTScalingModeScaleAndTrim)
        || (m_inImageCropping && m_themeImageScaling != VTScalingModeScaleAndTrim);
    if (handles) {
        VTCropHandleRects rects;
        // The crop is widened outwards to whole units: 40.5 to 160.2 becomes 40 to 161.
        VTCellLayout::copyCroppingHandleRectsForCroppingRect(cropRect.toAlignedRect().toRectF(), rects);
        VTCellLayout::drawCroppingHandles(painter, rects, m_croppingDragLockCropSize);
    }
    painter.restore();
}

// ---- The crop modes' overlay

void VTThumbnailViewGridView::paintEvent(QPaintEvent *event)
{
    // The grid is painted first, so that the overlay lies on top of it.
    VTGridView::paintEvent(event);
    if (m_inImageCropping || !m_inThumbCropping)
        return;
    QPainter painter(this);
    performDrawRect(painter, event->rect(), false);
}

// Dims the whole area, then draws the item under edit over it, undimmed. With
// inVisibleRectCoordinates the painter's origin is the corner of the visible part: when that
// starts at y 500, a picture at y 620 is drawn at 120.
void VTThumbnailViewGridView::performDrawRect(QPainter &painter, const QRectF &, bool inVisibleRectCoordinates)
{
    if (!m_inThumbCropping && !m_inImageCropping)
        return;
    const qsizetype index = itemViewContents()->lastSelectedItemIndex();
    // The index has to fit both the items and the laid-out cells, as the latter are read by it
    // below.
    if (index < 0 || index >= itemViewContents()->itemCount() || index >= layoutItems().size())
        return;
    VTGridViewLayoutItem *layoutItem = layoutItems().at(index);
    const QRectF visible = documentVisibleRect();

    painter.save();
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.fillRect(inVisibleRectCoordinates ? QRectF(QPointF(0, 0), visible.size()) : QRectF(rect()),
                     croppingOverlayColor());
    painter.restore();

    QRectF picture = m_inImageCropping
        ? largeCropCellRect()
        : VTViewRectFromRectInCellRect(layoutItem->internalLayoutRect(), layoutItem->externalLayoutRect());
    if (inVisibleRectCoordinates)
        picture.translate(-visible.topLeft());

    painter.save();
    painter.translate(picture.x(), picture.y());
    // Passing true combines this transform with the translation just made; replacing it would lose
    // the cell's position.
    painter.setWorldTransform(VTCellToPainterTransform(picture.height()), true);
    // The cropping flag adds the furniture and also lets the item through, since drawItem
    // otherwise skips the item under edit during thumbnail cropping.
    drawItem(layoutItem, painter, m_inThumbCropping, false, picture.size(), true);
    painter.restore();
}

QRectF VTThumbnailViewGridView::largeCropCellRect()
{
    const qsizetype index = itemViewContents()->lastSelectedItemIndex();
    VTItemControlView *strip = index >= 0 && index < layoutItems().size() ? largeImageControlViewForItemIndex(index)
                                                                          : nullptr;
    const double stripHeight = strip ? strip->height() : 0;
    // Stays an invalid size unless scale and trim is on and both item and calculator exist.
    QSizeF trim;
    if (m_themeImageScaling == VTScalingModeScaleAndTrim && index >= 0 && index < layoutItems().size()) {
        VTGridViewItem *item = layoutItems().at(index)->gridViewItem();
        VTScaleAndTrimCalculator *calculator = scaleAndTrimCalculator();
        if (item && calculator)
            trim = calculator->imageTrimAspectRatioForImageWithSourceSize(item->nonZeroSourceSize(),
                                                                          item->largeRotation());
    }
    return largeCropCellRect(documentVisibleRect(), stripHeight, trim);
}
