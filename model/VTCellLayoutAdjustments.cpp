// Follow-up values after an edit of an image's framing. Nothing here changes a layout: each
// method builds temporary layouts from records and returns new values, which the caller writes
// into the image (with undo) through VTImageGeometricPropertiesTransfer.

#include "model/VTCellLayout.h"

#include "model/VTGeometryFunctions.h"

#include "platform/VTException.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kMinimumZoom = 1.0;
constexpr double kMaximumZoom = 5.0;

void setFlag(bool *flag)
{
    if (flag)
        *flag = true;
}

// The upper limit wins when the limits cross.
double clamped(double value, double lower, double upper)
{
    return std::min(upper, std::max(lower, value));
}

QPointF clamped(QPointF value, QPointF lower, QPointF upper)
{
    return QPointF(clamped(value.x(), lower.x(), upper.x()), clamped(value.y(), lower.y(), upper.y()));
}

QPointF cellCentre(QSizeF cell)
{
    return QPointF(cell.width() * 0.5, cell.height() * 0.5);
}

VTCellLayoutProperties withCrop(VTCellLayoutProperties p, QSizeF crop)
{
    p.cropSize = crop;
    return p;
}

VTCellLayoutProperties withOffset(VTCellLayoutProperties p, QPointF offset)
{
    p.offset = offset;
    return p;
}

// One side of a crop kept between the smallest crop and the largest one that shows only image.
// Where the image stops short of the cell's centre (a maximum that is not positive) no crop
// can show only image, so that side is left as it is rather than made empty or negative.
double cropSideWithinLimits(double side, double minimum, double maximum)
{
    if (!(maximum > 0))
        return side;
    if (side > maximum)
        return maximum;
    if (side < minimum)
        return std::min(minimum, maximum);
    return side;
}

QSizeF cropWithinLimits(QSizeF crop, QSizeF minimum, QSizeF maximum)
{
    return QSizeF(cropSideWithinLimits(crop.width(), minimum.width(), maximum.width()),
                  cropSideWithinLimits(crop.height(), minimum.height(), maximum.height()));
}

// A crop that an earlier step of the drag shrank grows back towards its size before the drag.
QSizeF cropGrownBack(QSizeF crop, QSizeF current, QSizeF original, QSizeF maximum)
{
    if (current.width() < original.width() && maximum.width() > 0)
        crop.setWidth(std::min(original.width(), maximum.width()));
    if (current.height() < original.height() && maximum.height() > 0)
        crop.setHeight(std::min(original.height(), maximum.height()));
    return crop;
}

// Gives an adjusted crop the aspect ratio of the crop before the drag again.
QSizeF cropWithRatioOf(QSizeF crop, QSizeF original, QSizeF minimum, QSizeF maximum)
{
    if (!(original.width() > 0) || !(original.height() > 0))
        return crop;
    const double q = double(float(original.height() / original.width()));
    double w = crop.width(), h = crop.height();
    if (q >= 1.0) {
        if (w * q <= maximum.height())
            h = w * q;
        else
            w = h / q;
        if (w < minimum.width()) {
            w = minimum.width();
            h = minimum.width() * q;
        }
    } else {
        if (h / q <= maximum.width())
            w = h / q;
        else
            h = w * q;
        if (h < minimum.height()) {
            w = minimum.height() / q;
            h = minimum.height();
        }
    }
    return QSizeF(w, h);
}

// The largest rectangle of the given width-to-height ratio that fits the cell.
QSizeF fittedInCell(double ratio, QSizeF cell)
{
    if (cell.width() / ratio <= cell.height())
        return QSizeF(cell.width(), cell.width() / ratio);
    return QSizeF(cell.height() * ratio, cell.height());
}

// The record's offset (reference units) brought within the offset limits for its crop.
QPointF referenceOffsetWithinCroppingLimits(const VTCellLayoutProperties &reference)
{
    const VTCellLayout layout(reference);
    const QPointF m = layout.minOffsetWithCropping(true, false);
    const QPointF M = layout.maxOffsetWithCropping(true, false);
    QPointF o = layout.offset();
    o.setX(o.x() < m.x() ? m.x() : (o.x() > M.x() ? M.x() : o.x()));
    o.setY(o.y() < m.y() ? m.y() : (o.y() > M.y() ? M.y() : o.y()));
    return VTCellLayout::referenceOffsetFromOffset(o, reference.cellSize);
}

} // namespace

// Zoom.

QPointF VTCellLayout::adjustOffsetForScaleChangeToNewScale(double newScale, const VTCellLayoutProperties &P,
                                                           const VTCellLayoutProperties &O, bool *cropSizeWasAdjusted,
                                                           QSizeF *toCropSize, bool previouslyAdjustedCropSize,
                                                           bool lockedCropSize, bool lockedCropAspectRatio)
{
    if ((lockedCropSize || lockedCropAspectRatio) && VTIsZeroSize(O.cropSize)) {
        // A lock needs a crop to hold: fix it to what is visible now.
        const QSizeF visible = fromActualProperties(P).activeContentRect().size();
        if (!VTIsZeroSize(visible)) {
            setFlag(cropSizeWasAdjusted);
            if (toCropSize)
                *toCropSize = visible;
            return adjustOffsetForScaleChangeToNewScale(newScale, withCrop(P, visible), withCrop(O, visible),
                                                        cropSizeWasAdjusted, toCropSize, previouslyAdjustedCropSize,
                                                        lockedCropSize, lockedCropAspectRatio);
        }
    }

    VTCellLayoutProperties oldRecord = P;
    oldRecord.scale = O.scale;
    oldRecord.offset = O.offset;
    VTCellLayoutProperties newRecord = P;
    newRecord.scale = newScale;
    if (lockedCropSize)
        newRecord.cropSize = O.cropSize;
    const QRectF oldTotal = fromActualProperties(oldRecord).totalContentRect();
    const VTCellLayout newLayout = fromActualProperties(newRecord);
    const QRectF newTotal = newLayout.totalContentRect();

    // The image point under the cell's centre before the drag stays there.
    const QPointF c = cellCentre(P.cellSize);
    const QPointF f((c.x() - oldTotal.x()) / oldTotal.width(), (c.y() - oldTotal.y()) / oldTotal.height());
    const QPointF m = newLayout.minOffsetWithCropping(lockedCropSize, lockedCropAspectRatio);
    const QPointF M = newLayout.maxOffsetWithCropping(lockedCropSize, lockedCropAspectRatio);

    const bool cropWider = P.cropSize.width() > newTotal.width();
    const bool cropTaller = P.cropSize.height() > newTotal.height();
    QPointF offset;
    if (!cropWider && !cropTaller) {
        offset = clamped(QPointF(newTotal.width() * (0.5 - f.x()), newTotal.height() * (0.5 - f.y())), m, M);
    } else {
        // On an axis where the crop is larger than the image the image is centred; on the other
        // the offset follows the zoom.
        const double k = newScale / P.scale;
        offset.setX(cropWider ? 0.0 : clamped(P.offset.x() * k, m.x(), M.x()));
        offset.setY(cropTaller ? 0.0 : clamped(P.offset.y() * k, m.y(), M.y()));
    }

    QSizeF crop = P.cropSize;
    if (lockedCropSize) {
        crop = O.cropSize;
    } else if (!VTIsZeroSize(P.cropSize)) {
        const VTCellLayout zoomed = fromActualProperties(withOffset(newRecord, offset));
        const QSizeF mn = zoomed.minActiveContentSize();
        const QSizeF mx = zoomed.maxActiveContentSizeAtCurrentOffset();
        crop = cropWithinLimits(P.cropSize, mn, mx);
        bool adjusted = !VTEqualSizes(crop, P.cropSize);
        if (!adjusted && previouslyAdjustedCropSize && !VTIsZeroSize(O.cropSize)) {
            crop = cropGrownBack(crop, P.cropSize, O.cropSize, mx);
            adjusted = !VTEqualSizes(crop, P.cropSize);
        }
        if (adjusted && lockedCropAspectRatio)
            crop = cropWithRatioOf(crop, O.cropSize, mn, mx);
    }
    if (!VTEqualSizes(crop, P.cropSize))
        setFlag(cropSizeWasAdjusted);
    if (toCropSize)
        *toCropSize = crop;
    return offset;
}

// Image drag.

QSizeF VTCellLayout::adjustCropSizeForOffsetChangeToNewOffset(QPointF newOffset, const VTCellLayoutProperties &P,
                                                              const VTCellLayoutProperties &O,
                                                              bool previouslyAdjustedCropSize,
                                                              bool *cropSizeWasAdjusted, bool lockedCropSize,
                                                              bool lockedCropAspectRatio)
{
    if ((lockedCropSize || lockedCropAspectRatio) && VTIsZeroSize(O.cropSize)) {
        const QSizeF visible = fromActualProperties(withOffset(P, newOffset)).activeContentRect().size();
        if (!VTIsZeroSize(visible)) {
            setFlag(cropSizeWasAdjusted);
            return adjustCropSizeForOffsetChangeToNewOffset(newOffset, withCrop(P, visible), withCrop(O, visible),
                                                            previouslyAdjustedCropSize, cropSizeWasAdjusted,
                                                            lockedCropSize, lockedCropAspectRatio);
        }
    }
    if (lockedCropSize) {
        if (!VTEqualSizes(O.cropSize, P.cropSize))
            setFlag(cropSizeWasAdjusted);
        return O.cropSize;
    }
    if (VTIsZeroSize(O.cropSize))
        return P.cropSize;

    const VTCellLayout moved = fromActualProperties(withOffset(P, newOffset));
    const QSizeF mn = moved.minActiveContentSize();
    const QSizeF mx = moved.maxActiveContentSizeAtCurrentOffset();
    QSizeF crop = cropWithinLimits(P.cropSize, mn, mx);
    if (previouslyAdjustedCropSize)
        crop = cropGrownBack(crop, P.cropSize, O.cropSize, mx);
    if (lockedCropAspectRatio && !VTEqualSizes(crop, P.cropSize))
        crop = cropWithRatioOf(crop, O.cropSize, mn, mx);
    if (!VTEqualSizes(crop, P.cropSize))
        setFlag(cropSizeWasAdjusted);
    return crop;
}

// Crop-handle drag.

QPointF VTCellLayout::adjustOffsetForCropSizeChangeToNewCropSize(QSizeF k, const VTCellLayoutProperties &P,
                                                                 const VTCellLayoutProperties &O,
                                                                 bool previouslyAdjustedOffset,
                                                                 bool *offsetWasAdjusted)
{
    const QRectF T = VTStandardizedRect(fromActualProperties(P).totalContentRect());
    const QPointF c = cellCentre(P.cellSize);
    bool adjusted = false;

    // The image's edge follows a crop edge pushed past it.
    QPointF n = P.offset;
    if (c.x() + k.width() / 2 > VTMaxX(T)) {
        n.setX(k.width() / 2 - T.width() / 2);
        adjusted = true;
    } else if (VTMinX(T) > c.x() - k.width() / 2) {
        n.setX(T.width() / 2 - k.width() / 2);
        adjusted = true;
    }
    if (c.y() + k.height() / 2 > VTMaxY(T)) {
        n.setY(k.height() / 2 - T.height() / 2);
        adjusted = true;
    } else if (VTMinY(T) > c.y() - k.height() / 2) {
        n.setY(T.height() / 2 - k.height() / 2);
        adjusted = true;
    }

    // When the drag reverses, the offset goes back to where it was before the drag as far as the
    // new crop allows: to the original offset when that keeps the crop on the image, else to the
    // nearest limit.
    if (previouslyAdjustedOffset && !VTEqualPoints(n, O.offset)) {
        const VTCellLayout cropped = fromActualProperties(withCrop(P, k));
        const QPointF m = cropped.minOffsetWithCropping(true, false);
        const QPointF M = cropped.maxOffsetWithCropping(true, false);
        const double limitsX[2] = {m.x(), M.x()}, limitsY[2] = {m.y(), M.y()};
        const double *limits[2] = {limitsX, limitsY};
        for (int axis = 0; axis < 2; ++axis) {
            const double lower = limits[axis][0], upper = limits[axis][1];
            if (!(lower <= upper))
                continue;
            const double original = axis == 0 ? O.offset.x() : O.offset.y();
            const double target = std::clamp(original, lower, upper);
            double &current = axis == 0 ? n.rx() : n.ry();
            if (target != current) {
                current = target;
                adjusted = true;
            }
        }
    }

    if (adjusted)
        setFlag(offsetWasAdjusted);
    return n;
}

QPointF VTCellLayout::adjustReferenceOffsetForCropSizeChangeToNewReferenceCropSize(
    QSizeF newReferenceCropSize, const VTCellLayoutProperties &P, const VTCellLayoutProperties &O,
    bool previouslyAdjustedOffset, bool *offsetWasAdjusted)
{
    const VTCellLayoutProperties actual = VTCellLayoutPropertiesFromReferenceProperties(P);
    const QPointF offset = adjustOffsetForCropSizeChangeToNewCropSize(
        cropSizeFromReferenceCropSize(newReferenceCropSize, P.cellSize), actual,
        VTCellLayoutPropertiesFromReferenceProperties(O), previouslyAdjustedOffset, offsetWasAdjusted);
    return referenceOffsetFromOffset(offset, P.cellSize);
}

// Matching crop sizes.

double VTCellLayout::adjustScaleForCropSizeChangeToNewCropSize(QSizeF k, const VTCellLayoutProperties &P,
                                                               bool *scaleWasAdjusted, bool *offsetWasAdjusted,
                                                               QPointF *toOffset)
{
    const QRectF T = fromActualProperties(P).totalContentRect();
    const QRectF R = cropRectOfSize(k, P.cellSize);
    const QRectF I = VTRectIntersection(T, R);
    if (VTRectContainsRect(T, R) || I.isEmpty())
        return P.scale;

    // g is how much the image must grow, relative to its current size, to cover the crop along
    // the axis that falls shortest.
    const QSizeF d(R.width() - I.width(), R.height() - I.height());
    const double g = d.width() > d.height() ? k.width() / I.width() : k.height() / I.height();
    const double scale = P.scale * g;
    if (!std::isfinite(scale))
        return P.scale;
    setFlag(scaleWasAdjusted);

    // Growing about the image's centre can leave a displaced image short of the crop on one
    // side; bring it back within the limits of the new crop.
    VTCellLayoutProperties grown = withCrop(P, k);
    grown.scale = scale;
    const VTCellLayout layout = fromActualProperties(grown);
    const QPointF m = layout.minOffsetWithCropping(true, true);
    const QPointF M = layout.maxOffsetWithCropping(true, true);
    QPointF offset = P.offset;
    for (int axis = 0; axis < 2; ++axis) {
        double &v = axis == 0 ? offset.rx() : offset.ry();
        const double lower = axis == 0 ? m.x() : m.y(), upper = axis == 0 ? M.x() : M.y();
        if (v > 0 && v > upper)
            v = upper;
        else if (v < lower)
            v = lower;
    }
    if (!VTEqualPoints(offset, P.offset)) {
        setFlag(offsetWasAdjusted);
        if (toOffset)
            *toOffset = offset;
    }
    return scale;
}

// Rotation.

QPointF VTCellLayout::adjustOffsetForRotationChangeToNewRotation(qint64 newRotation, QSizeF newCellSize,
                                                                 const VTCellLayoutProperties &P)
{
    const VTCellLayout oldLayout = fromActualProperties(P);
    VTCellLayoutProperties rotated = oldLayout.referenceLayoutProperties();
    rotated.rotation = newRotation;
    rotated.cellSize = newCellSize;
    const VTCellLayout newLayout(rotated);
    const QPointF referenceOffset = newLayout.referenceOffsetForFocalPointInContentCoordinatesAsFractionOfSize(
        oldLayout.focalPointInContentCoordinatesAsFractionOfSize());
    return offsetFromReferenceOffset(referenceOffset, newCellSize);
}

QSizeF VTCellLayout::adjustCropSizeForRotationChangeToNewRotation(qint64, const VTCellLayoutProperties &P)
{
    return QSizeF(P.cropSize.height(), P.cropSize.width());
}

VTCellLayoutProperties VTCellLayout::referencePropertiesBySettingRotationTo(qint64 rotation, QSizeF newCellSize) const
{
    const VTCellLayoutProperties actual = layoutProperties();
    VTCellLayoutProperties result = referenceLayoutProperties();
    const QPointF offset = adjustOffsetForRotationChangeToNewRotation(rotation, newCellSize, actual);
    const QSizeF crop = adjustCropSizeForRotationChangeToNewRotation(rotation, actual);
    result.cellSize = newCellSize;
    result.rotation = rotation;
    result.offset = referenceOffsetFromOffset(offset, newCellSize);
    result.cropSize = referenceCropSizeFromCropSize(crop, newCellSize);

    // The crop keeps its share of the image when the image's sides trade places and the cell
    // changes: scale it by how the image's side along the crop's new height has changed.
    const VTCellLayout rotatedLayout(result);
    const double k = rotatedLayout.minimumTotalContentSize().height() / minimumTotalContentSize().width();
    result.cropSize = referenceCropSizeFromCropSize(QSizeF(crop.width() * k, crop.height() * k), newCellSize);

    if (m_scaleAndTrim) {
        result.offset = referenceOffsetWithinCroppingLimits(result);
    }
    return result;
}

// Crop reset and presets.

VTCellLayoutProperties VTCellLayout::referencePropertiesBySettingCropSizeToOriginal() const
{
    if (m_scaleAndTrim)
        VTException(VTInternalInconsistencyException,
                    QStringLiteral("VTCellLayout referencePropertiesBySettingCropSizeToOriginal called on scale and "
                                   "trim layout"))
            .raise();

    VTCellLayoutProperties result = referenceLayoutProperties();
    if (m_scale == 1.0) {
        result.cropSize = QSizeF(0, 0);
        result.offset = QPointF(0, 0);
        return result;
    }
    result.cropSize = referenceCropSizeFromCropSize(minimumTotalContentSize(), m_cellSize);
    result.offset = referenceOffsetWithinCroppingLimits(result);
    return result;
}

QSizeF VTCellLayout::referenceCropForAspectRatio(QSizeF aspectRatio, QPointF *adjustedReferenceOffset) const
{
    const double r = aspectRatio.width() / aspectRatio.height();
    QSizeF crop = fittedInCell(r, m_cellSize);

    const QSizeF m = minActiveContentSize();
    const bool narrow = crop.width() < m.width(), low = crop.height() < m.height();
    if (narrow && !low)
        crop = QSizeF(m.width(), m.width() / r);
    else if (low && !narrow)
        crop = QSizeF(m.height() * r, m.height());
    else if (narrow && low)
        crop = r > 1 ? QSizeF(m.height() * r, m.height()) : QSizeF(m.width(), m.width() / r);

    // Shrink, keeping the ratio, until the crop fits the image.
    const QSizeF t = m_totalContentRect.size();
    double height = crop.height();
    if (t.width() < crop.width())
        height = t.width() / r;
    if (t.height() < height)
        crop = QSizeF(r * t.height(), t.height());
    else
        crop = QSizeF(std::min(t.width(), crop.width()), height);

    if (adjustedReferenceOffset) {
        const VTCellLayoutProperties current = referenceLayoutProperties();
        const VTCellLayoutProperties none = VTMakeCellLayoutProperties(QSizeF(0, 0), QSizeF(0, 0), 0, QPointF(0, 0), 0,
                                                                       QSizeF(0, 0), false);
        bool adjusted = false;
        const QPointF offset = adjustReferenceOffsetForCropSizeChangeToNewReferenceCropSize(
            current.cropSize, current, none, false, &adjusted);
        if (adjusted)
            *adjustedReferenceOffset = offset;
    }
    return referenceCropSizeFromCropSize(crop, m_cellSize);
}

// Re-fit after a change of cell size or scaling mode.

double VTCellLayout::adjustScaleForScalingChangeWithNewProperties(const VTCellLayoutProperties &N,
                                                                  const VTCellLayoutProperties &O)
{
    const VTCellLayout oldLayout = fromActualProperties(O);
    const VTCellLayout newLayout = fromActualProperties(N);
    const double oldTotalWidth = oldLayout.totalContentRect().width();
    double newTotalWidth;
    if (N.scaleAndTrim) {
        // The smallest rectangle of the new cell's shape that holds the old visible part fills
        // the new cell.
        const QRectF A = oldLayout.activeContentRect();
        const double cellRatio = N.cellSize.width() / N.cellSize.height();
        const double w = A.width() / A.height() > cellRatio ? A.width() : A.height() * cellRatio;
        newTotalWidth = N.cellSize.width() / w * oldTotalWidth;
    } else {
        // The whole old cell shrinks or grows into the new one.
        const QRectF F = QLSAspectFitRectInRect(QLSRectPlacementContainerOrigin, cellRectForCellWithSize(N.cellSize),
                                                cellRectForCellWithSize(O.cellSize));
        newTotalWidth = F.width() / O.cellSize.width() * oldTotalWidth;
    }
    const double scale = newTotalWidth / newLayout.minimumTotalContentSize().width();
    if (std::isnan(scale) || scale < kMinimumZoom)
        return kMinimumZoom;
    return std::min(scale, kMaximumZoom);
}

QSizeF VTCellLayout::adjustCropSizeForScalingChangeWithNewProperties(const VTCellLayoutProperties &N,
                                                                     const VTCellLayoutProperties &O)
{
    if (N.scaleAndTrim)
        return QSizeF(0, 0);
    const QSizeF A = fromActualProperties(O).activeContentRect().size();
    if (!(A.height() > 0))
        return N.cropSize;
    // A crop of the old visible shape, as large as the new cell holds.
    return fittedInCell(A.width() / A.height(), N.cellSize);
}

double VTCellLayout::adjustScaleForScalingChangeWithNewReferenceProperties(const VTCellLayoutProperties &N,
                                                                           const VTCellLayoutProperties &O)
{
    return adjustScaleForScalingChangeWithNewProperties(VTCellLayoutPropertiesFromReferenceProperties(N),
                                                        VTCellLayoutPropertiesFromReferenceProperties(O));
}

QSizeF VTCellLayout::adjustReferenceCropSizeForScalingChangeWithNewReferenceProperties(
    const VTCellLayoutProperties &N, const VTCellLayoutProperties &O)
{
    const QSizeF crop = adjustCropSizeForScalingChangeWithNewProperties(
        VTCellLayoutPropertiesFromReferenceProperties(N), VTCellLayoutPropertiesFromReferenceProperties(O));
    return referenceCropSizeFromCropSize(crop, N.cellSize);
}

VTCellLayoutProperties VTCellLayout::referencePropertiesRefittedToNewReferenceProperties(
    const VTCellLayoutProperties &N, const VTCellLayoutProperties &O)
{
    VTCellLayoutProperties refitted = N;
    const QPointF focalPoint = VTCellLayout(O).focalPointInContentCoordinatesAsFractionOfSize();
    if (N.scaleAndTrim != O.scaleAndTrim) {
        refitted.cropSize = adjustReferenceCropSizeForScalingChangeWithNewReferenceProperties(N, O);
        refitted.scale = adjustScaleForScalingChangeWithNewReferenceProperties(refitted, O);
    }
    refitted.offset = VTCellLayout(refitted).referenceOffsetForFocalPointInContentCoordinatesAsFractionOfSize(focalPoint);

    // Where the limits cross, the lower one wins (unlike a drag's).
    const auto within = [](double value, double low, double high) {
        if (value < low)
            return low;
        return value > high ? high : value;
    };
    const VTCellLayout layout(refitted);
    const QPointF minimum = layout.minOffsetWithCropping(true, false);
    const QPointF maximum = layout.maxOffsetWithCropping(true, false);
    const QPointF offset(within(layout.offset().x(), minimum.x(), maximum.x()),
                         within(layout.offset().y(), minimum.y(), maximum.y()));
    refitted.offset = referenceOffsetFromOffset(offset, N.cellSize);
    return refitted;
}
