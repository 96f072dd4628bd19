/*
 * Places a picture in a cell: from the cell size, source size, scale, offset, rotation and crop it
 * derives the rectangle of the whole picture and the part left by the crop. Both constructors
 * store their values in cell units and finish with calculateLayout, on whose total rectangle the
 * limits and conversions rest. The limits tell how far the picture may move or shrink while a
 * window around the cell's centre stays filled. The conversions lead between cell coordinates, the
 * picture's unrotated content coordinates and fractions of its size, so that a chosen point can be
 * brought to the cell's centre.
 */
#include "model/VTCellLayout.h"

#include "model/VTGeometryFunctions.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kReferenceCellSide = 400.0;

// Compares exact values, so the rotation must already be within 0 to 359: -90 or 450 would not
// count as sideways.
bool isQuarterTurnSideways(qint64 rotation)
{
    return rotation == 90 || rotation == 270;
}

QSizeF swapped(QSizeF s)
{
    return QSizeF(s.height(), s.width());
}

} // namespace

// Converts with reference.cellSize rather than the member, so the result does not hang on the
// order in which members are initialised. A zero crop stays zero and keeps its meaning of no
// chosen crop.
VTCellLayout::VTCellLayout(const VTCellLayoutProperties &reference)
    : m_cellSize(reference.cellSize)
    , m_sourceSize(reference.sourceSize)
    , m_scale(reference.scale)
    , m_offset(offsetFromReferenceOffset(reference.offset, reference.cellSize))
    , m_rotation(reference.rotation)
    , m_cropSize(cropSizeFromReferenceCropSize(reference.cropSize, reference.cellSize))
    , m_scaleAndTrim(reference.scaleAndTrim)
{
    calculateLayout();
}

// The adjustments start from cell-unit records; making their layouts directly avoids a
// divide-then-multiply round trip through reference units that would blur exact values.
VTCellLayout::VTCellLayout(const VTCellLayoutProperties &actual, ActualUnits)
    : m_cellSize(actual.cellSize)
    , m_sourceSize(actual.sourceSize)
    , m_scale(actual.scale)
    , m_offset(actual.offset)
    , m_rotation(actual.rotation)
    , m_cropSize(actual.cropSize)
    , m_scaleAndTrim(actual.scaleAndTrim)
{
    calculateLayout();
}

// The tag picks the constructor that takes the values as they are; the record's type is the same
// for both kinds of unit.
VTCellLayout VTCellLayout::fromActualProperties(const VTCellLayoutProperties &actual)
{
    return VTCellLayout(actual, ActualUnits{});
}

void VTCellLayout::calculateLayout()
{
    const QSizeF minimum = minimumTotalContentSize();
    const QSizeF total(m_scale * minimum.width(), m_scale * minimum.height());
    // The offset is measured from the centred position. In a 400 by 300 cell, a 400 by 200 minimum
    // at scale 2 gives 800 by 400; with offset (10, 0) its origin is (10 + 200 - 400, 150 - 200) =
    // (-190, -50).
    m_totalContentRect = QRectF(m_offset.x() + (m_cellSize.width() * 0.5 - total.width() * 0.5),
                                m_offset.y() + (m_cellSize.height() * 0.5 - total.height() * 0.5), total.width(),
                                total.height());
    // The crop's fallback size reads the total rectangle, so it must be stored first.
    m_activeContentRect = VTRectIntersection(m_totalContentRect, cropRect());
}

VTCellLayoutProperties VTCellLayout::layoutProperties() const
{
    return VTMakeCellLayoutProperties(m_cellSize, m_sourceSize, m_scale, m_offset, m_rotation, m_cropSize,
                                      m_scaleAndTrim);
}

// The reference values first passed in are not kept; these are worked back from cell units and may
// differ in the last digits.
VTCellLayoutProperties VTCellLayout::referenceLayoutProperties() const
{
    return VTReferencePropertiesFromCellLayoutProperties(layoutProperties());
}

// Units.

QSizeF VTCellLayout::referenceCellSize()
{
    return QSizeF(kReferenceCellSide, kReferenceCellSide);
}

// The longer side decides: an 800 by 600 cell gives 2, so a reference offset of (10, 5) is (20,
// 10) in that cell. The cell must not be empty, as the reverse conversions divide by this.
double VTCellLayout::referenceScalingForCellSize(QSizeF cell)
{
    return (cell.width() > cell.height() ? cell.width() : cell.height()) / kReferenceCellSide;
}

QPointF VTCellLayout::offsetFromReferenceOffset(QPointF reference, QSizeF cell)
{
    const double k = referenceScalingForCellSize(cell);
    return QPointF(reference.x() * k, reference.y() * k);
}

QSizeF VTCellLayout::cropSizeFromReferenceCropSize(QSizeF reference, QSizeF cell)
{
    const double k = referenceScalingForCellSize(cell);
    return QSizeF(reference.width() * k, reference.height() * k);
}

QPointF VTCellLayout::referenceOffsetFromOffset(QPointF offset, QSizeF cell)
{
    const double k = referenceScalingForCellSize(cell);
    return QPointF(offset.x() / k, offset.y() / k);
}

QSizeF VTCellLayout::referenceCropSizeFromCropSize(QSizeF crop, QSizeF cell)
{
    const double k = referenceScalingForCellSize(cell);
    return QSizeF(crop.width() / k, crop.height() / k);
}

// Rectangles and sizes.

QRectF VTCellLayout::cellRectForCellWithSize(QSizeF size)
{
    return QRectF(QPointF(0, 0), size);
}

QRectF VTCellLayout::minimumTotalContentRectForSourceSized(QSizeF source, QSizeF cell, qint64 rotation,
                                                           bool scaleAndTrim)
{
    // The source is turned before it is fitted, so a 600 by 400 picture at 90 degrees is placed as
    // 400 by 600.
    const QRectF sourceRect(QPointF(0, 0), isQuarterTurnSideways(rotation) ? swapped(source) : source);
    const QRectF cellRect = cellRectForCellWithSize(cell);
    return scaleAndTrim ? QLSAspectFillRectInRect(cellRect, sourceRect)
                        : QLSAspectFitRectInRect(QLSRectPlacementContainerOrigin, cellRect, sourceRect);
}

QRectF VTCellLayout::minimumTotalContentRect() const
{
    return minimumTotalContentRectForSourceSized(m_sourceSize, m_cellSize, m_rotation, m_scaleAndTrim);
}

QSizeF VTCellLayout::minimumTotalContentSize() const
{
    return minimumTotalContentRect().size();
}

// Gives the size along the picture's own axes, for drawing under a rotation: a sideways 300 by 400
// rectangle becomes 400 by 300. The origin is kept as it was, not turned.
QRectF VTCellLayout::minimumTotalContentRectInDrawingCoordinates() const
{
    const QRectF r = minimumTotalContentRect();
    return isQuarterTurnSideways(m_rotation) ? QRectF(r.topLeft(), swapped(r.size())) : r;
}

// A zero crop size stands for the largest centred crop the present offset allows, so the result
// then changes as the picture moves.
QSizeF VTCellLayout::effectiveCropSize() const
{
    return VTIsZeroSize(m_cropSize) ? maxActiveContentSizeAtCurrentOffset() : m_cropSize;
}

QRectF VTCellLayout::cropRect() const
{
    return cropRectOfSize(effectiveCropSize(), m_cellSize);
}

QRectF VTCellLayout::cropRectOfSize(QSizeF size, QSizeF cell)
{
    return QRectF(cell.width() * 0.5 - size.width() * 0.5, cell.height() * 0.5 - size.height() * 0.5, size.width(),
                  size.height());
}

QSizeF VTCellLayout::trimSizeForAspectRatio(QSizeF aspectRatio, const QRectF &cellRect)
{
    return QLSAspectFitRectInRect(QLSRectPlacementZeroOrigin, cellRect, QRectF(QPointF(0, 0), aspectRatio)).size();
}

// Limits.

QSizeF VTCellLayout::minActiveContentSize() const
{
    if (m_scaleAndTrim)
        return m_cellSize;
    return QSizeF(std::max(std::floor(m_cellSize.width() * 0.1), 50.0),
                  std::max(std::floor(m_cellSize.height() * 0.1), 50.0));
}

QSizeF VTCellLayout::maxActiveContentSize() const
{
    return QSizeF(std::min(m_cellSize.width(), m_totalContentRect.width()),
                  std::min(m_cellSize.height(), m_totalContentRect.height()));
}

QSizeF VTCellLayout::maxActiveContentSizeAtCurrentOffset() const
{
    // Taken from the unclipped bounds: an image that stops short of the centre yields a
    // negative size, which tells callers the image cannot be cropped around the centre.
    const QRectF total = VTStandardizedRect(m_totalContentRect);
    const double minX = std::max(total.x(), 0.0), maxX = std::min(total.x() + total.width(), m_cellSize.width());
    const double minY = std::max(total.y(), 0.0), maxY = std::min(total.y() + total.height(), m_cellSize.height());
    const double cx = m_cellSize.width() * 0.5, cy = m_cellSize.height() * 0.5;
    // The crop is centred, so the nearer edge limits it on both sides. A picture from 30 to 130 in
    // a cell 100 wide reaches 20 left of the centre and 50 right of it, giving 40; one starting at
    // 60 gives -20.
    const QSizeF maximum = maxActiveContentSize();
    return QSizeF(std::min(2.0 * std::min(cx - minX, maxX - cx), maximum.width()),
                  std::min(2.0 * std::min(cy - minY, maxY - cy), maximum.height()));
}

// The size of the centred window that the picture must keep filled, from which the offset and
// scale limits follow. While cropping it is the crop itself; with locked proportions it is the
// smallest window of the crop's shape.
QSizeF VTCellLayout::minimumActiveContentSizeWithCropping(bool cropping, bool lockedCropAspectRatio) const
{
    if (m_scaleAndTrim)
        return m_cellSize;
    if (!cropping && !lockedCropAspectRatio)
        return minActiveContentSize();

    // Compares sizes only; the offset plays no part here.
    const QSizeF visible(std::min(m_totalContentRect.width(), m_cellSize.width()),
                         std::min(m_totalContentRect.height(), m_cellSize.height()));
    const QSizeF crop = effectiveCropSize();
    // A picture that misses the cell's centre has no crop around it (a size that is not
    // positive): there is no crop to hold, nor proportions to keep.
    if (!(crop.width() > 0 && crop.height() > 0))
        return cropping ? visible : minActiveContentSize();
    if (cropping)
        return QSizeF(std::min(crop.width(), visible.width()), std::min(crop.height(), visible.height()));

    const QSizeF m = minActiveContentSize();
    // The shorter side gets the minimum and the other grows to keep the shape. With a minimum of
    // 50 by 50, a 200 by 100 crop has r = 0.5 and gives 100 by 50; a 100 by 200 crop gives 50 by
    // 100.
    const float r = float(crop.height() / crop.width());
    if (r < 1.0f)
        return QSizeF(m.height() / double(r), m.height());
    return QSizeF(m.width(), m.width() * double(r));
}

QPointF VTCellLayout::minOffsetWithCropping(bool cropping, bool lockedCropAspectRatio) const
{
    // Along an axis where the picture is narrower than the smallest visible part (a line of
    // pixels) it cannot move without leaving the cell's centre, where it would vanish: it stays
    // centred there.
    const QSizeF a = minimumActiveContentSizeWithCropping(cropping, lockedCropAspectRatio);
    // At the limit the picture's edge meets the edge of the window. A picture 400 wide with a
    // window of 50 may move by 200 - 25 = 175 either way, which leaves 25 beyond the centre.
    return QPointF(-std::max(0.0, m_totalContentRect.width() * 0.5 - a.width() * 0.5),
                   -std::max(0.0, m_totalContentRect.height() * 0.5 - a.height() * 0.5));
}

QPointF VTCellLayout::maxOffsetWithCropping(bool cropping, bool lockedCropAspectRatio) const
{
    return -minOffsetWithCropping(cropping, lockedCropAspectRatio);
}

float VTCellLayout::minScaleWithCropping(bool cropping, bool lockedCropAspectRatio) const
{
    if (!cropping && !lockedCropAspectRatio)
        return 1.0f;
    // The axis with less room to spare decides. At scale 3, a picture of 800 by 600 over a window
    // of 400 by 400 has ratios 2 and 1.5, so the scale may fall to 3 / 1.5 = 2. A small crop can
    // bring the limit below 1.
    const QSizeF t = m_totalContentRect.size();
    const QSizeF a = minimumActiveContentSizeWithCropping(cropping, lockedCropAspectRatio);
    const float widthRatio = float(t.width() / a.width());
    const float heightRatio = float(t.height() / a.height());
    const float k = heightRatio < widthRatio ? heightRatio : widthRatio;
    return float(m_scale / double(k));
}

// Undoes the rotation, so the offset runs along the picture's own axes: at 90 degrees a move of
// (10, 0) in the cell is (0, -10) here.
QPointF VTCellLayout::unrotatedOffset() const
{
    const double x = m_offset.x(), y = m_offset.y();
    switch (m_rotation) {
    case 90:
        return QPointF(y, -x);
    case 180:
        return QPointF(-x, -y);
    case 270:
        return QPointF(-y, x);
    default:
        return m_offset;
    }
}

// Dividing by the scale as well expresses the offset in units of the picture at scale 1. The scale
// must not be zero.
QPointF VTCellLayout::untransformedOffset() const
{
    const QPointF u = unrotatedOffset();
    return QPointF(u.x() / m_scale, u.y() / m_scale);
}

// Coordinate-system helpers.

QPointF VTCellLayout::convertPoint(QPointF point, QPointF translation)
{
    return point - translation;
}

QRectF VTCellLayout::convertRect(const QRectF &rect, QPointF translation)
{
    return QRectF(rect.topLeft() - translation, rect.size());
}

QPointF VTCellLayout::convertPoint(QPointF point, qint64 degrees, qint64 directionality)
{
    qint64 angle = degrees % 360;
    if (angle < 0)
        angle += 360;
    // Directionality 1 turns the other way, so 90 is handled as 270. The outer remainder keeps 0
    // from becoming 360, which has no case below.
    if (directionality == 1)
        angle = (360 - angle) % 360;
    const double x = point.x(), y = point.y();
    switch (angle) {
    case 0:
        return QPointF(x, y);
    case 90:
        return QPointF(y, -x);
    case 180:
        return QPointF(-x, -y);
    case 270:
        return QPointF(-y, x);
    default:
        return QPointF(0, 0);
    }
}

// Picks the corner that becomes the minimum corner once the rectangle is turned, still in the old
// coordinates. Unlike convertPoint it does not bring negative angles into range; angles without a
// case give (0, 0).
QPointF VTCellLayout::originOfRectInUnrotatedCoordinates(const QRectF &rect, qint64 degrees, qint64 directionality)
{
    const qint64 angle = directionality == 1 ? (360 - degrees) % 360 : degrees;
    switch (angle) {
    case 0:
        return QPointF(VTMinX(rect), VTMinY(rect));
    case 90:
        return QPointF(VTMaxX(rect), VTMinY(rect));
    case 180:
        return QPointF(VTMaxX(rect), VTMaxY(rect));
    case 270:
        return QPointF(VTMinX(rect), VTMaxY(rect));
    default:
        return QPointF(0, 0);
    }
}

// Chooses the corner first, then turns it. A 10 by 20 rectangle at the origin, turned by 90 with
// directionality 0, takes the corner (10, 0) and lands at (0, -10), with size 20 by 10.
QPointF VTCellLayout::originOfRect(const QRectF &rect, qint64 degrees, qint64 directionality)
{
    return convertPoint(originOfRectInUnrotatedCoordinates(rect, degrees, directionality), degrees, directionality);
}

// The direction goes unused, since a quarter turn either way swaps the sides alike.
QSizeF VTCellLayout::sizeOfRect(const QRectF &rect, qint64 degrees, qint64)
{
    const QSizeF size = VTStandardizedRect(rect).size();
    return degrees == 0 || degrees == 180 ? size : swapped(size);
}

QRectF VTCellLayout::convertRect(const QRectF &rect, qint64 degrees, qint64 directionality)
{
    return QRectF(originOfRect(rect, degrees, directionality), sizeOfRect(rect, degrees, directionality));
}

// Content coordinates.

qint64 VTCellLayout::rotationFromCellCoordinateSystemToContentCoordinateSystem() const
{
    return (360 - m_rotation) % 360;
}

qint64 VTCellLayout::rotationFromContentCoordinateSystemToCellCoordinateSystem() const
{
    return m_rotation;
}

QPointF VTCellLayout::totalContentOriginInCellCoordinates() const
{
    // The two reversals cancel out: at rotation 90 the angle passed is 270, which directionality 1
    // turns back to 90, so the content's origin is the corner (maxX, minY).
    return originOfRectInUnrotatedCoordinates(m_totalContentRect,
                                              rotationFromCellCoordinateSystemToContentCoordinateSystem(), 1);
}

QPointF VTCellLayout::translationFromCellOriginToContentOrigin() const
{
    return totalContentOriginInCellCoordinates();
}

QPointF VTCellLayout::translationFromContentOriginToCellOrigin() const
{
    return -totalContentOriginInCellCoordinates();
}

QPointF VTCellLayout::convertPointFromCellCoordinatesToContentCoordinates(QPointF point) const
{
    // Shift first, then turn, because the turn is about the content's origin. At rotation 90, a
    // point 10 left of that origin and 20 further along y is (-10, 20), which becomes (20, 10).
    const QPointF translated = convertPoint(point, translationFromCellOriginToContentOrigin());
    return convertPoint(translated, rotationFromCellCoordinateSystemToContentCoordinateSystem(), 1);
}

QPointF VTCellLayout::convertPointFromContentCoordinatesToCellCoordinates(QPointF point) const
{
    // The same steps undone in reverse order: (20, 10) turns back to (-10, 20) before the origin
    // is added.
    const QPointF rotated = convertPoint(point, rotationFromContentCoordinateSystemToCellCoordinateSystem(), 1);
    return rotated + translationFromCellOriginToContentOrigin();
}

QRectF VTCellLayout::convertRectFromCellCoordinatesToContentCoordinates(const QRectF &rect) const
{
    const QRectF translated = convertRect(rect, translationFromCellOriginToContentOrigin());
    return convertRect(translated, rotationFromCellCoordinateSystemToContentCoordinateSystem(), 1);
}

// Measured along the unrotated picture's axes, so fractions of it name the same spot at every
// quarter turn.
QSizeF VTCellLayout::contentSize() const
{
    const QSizeF total = m_totalContentRect.size();
    return isQuarterTurnSideways(m_rotation) ? swapped(total) : total;
}

QPointF VTCellLayout::convertPointFromContentCoordinatesToContentCoordinatesAsFractionOfSize(QPointF point) const
{
    // Neither side of the content may be zero, as both are divisors.
    const QSizeF size = contentSize();
    return QPointF(point.x() / size.width(), point.y() / size.height());
}

QPointF VTCellLayout::convertPointFromContentCoordinatesAsFractionOfSizeToContentCoordinates(QPointF fraction) const
{
    const QSizeF size = contentSize();
    return QPointF(fraction.x() * size.width(), fraction.y() * size.height());
}

QPointF VTCellLayout::convertPointFromCellCoordinatesToContentCoordinatesAsFractionOfSize(QPointF point) const
{
    return convertPointFromContentCoordinatesToContentCoordinatesAsFractionOfSize(
        convertPointFromCellCoordinatesToContentCoordinates(point));
}

QPointF VTCellLayout::convertPointFromContentCoordinatesAsFractionOfSizeToCellCoordinates(QPointF fraction) const
{
    return convertPointFromContentCoordinatesToCellCoordinates(
        convertPointFromContentCoordinatesAsFractionOfSizeToContentCoordinates(fraction));
}

QPointF VTCellLayout::focalPointInCellCoordinates() const
{
    return QPointF(m_cellSize.width() * 0.5, m_cellSize.height() * 0.5);
}

// Where the cell's centre falls on the picture. Handing this fraction to the method below after a
// change of scale gives the offset that keeps the same spot in the centre.
QPointF VTCellLayout::focalPointInContentCoordinatesAsFractionOfSize() const
{
    return convertPointFromCellCoordinatesToContentCoordinatesAsFractionOfSize(focalPointInCellCoordinates());
}

QPointF VTCellLayout::referenceOffsetForFocalPointInContentCoordinatesAsFractionOfSize(QPointF fraction) const
{
    const QPointF p = convertPointFromContentCoordinatesAsFractionOfSizeToCellCoordinates(fraction);
    const QPointF withinImage = p - m_totalContentRect.topLeft();
    const QPointF focal = focalPointInCellCoordinates();
    // Slides the whole picture until the point lies on the cell's centre; the distance between the
    // two centres is then the offset. In a 400 by 400 cell with a picture 800 wide, unrotated and
    // centred, fraction 0.25 lies at x = 0, so the picture moves to 0..800 and the offset is 400 -
    // 200 = 200. Only the offset is returned; the layout itself is unchanged and no limits are
    // applied.
    const QRectF placed(focal - withinImage, m_totalContentRect.size());
    return referenceOffsetFromOffset(placed.center() - focal, m_cellSize);
}
