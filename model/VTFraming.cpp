/*
 * Turns the framing values of a dictionary into a framing that can be drawn. fromImageInfo() picks
 * the four values of the thumbnail or the large image, replaces those of the wrong kind with zeros
 * and hands the result to drawable(), which checks each field by itself, so one bad field does not
 * cost the others.
 */
#include "model/VTFraming.h"

#include "model/VTGeometryFunctions.h"
#include "model/VTImageInfoKeys.h"
#include "platform/VTValue.h"

#include <algorithm>
#include <cmath>

namespace {

// Another program may write a real: one with no integer value (NaN, an infinity, beyond 64 bits)
// reads as no rotation.
qint64 rotationOf(const QVariant &value)
{
    if (!VTValue::isNumber(value))
        return 0;
    const VTValue::Kind kind = VTValue::kindOf(value);
    if (kind == VTValue::Kind::Float || kind == VTValue::Kind::Double) {
        const double degrees = value.toDouble();
        // The limit lies just under the 64-bit maximum (about 9.22e18), beyond which this cast is
        // undefined. The fraction is cut off: 90.7 becomes 90.
        return std::isfinite(degrees) && std::abs(degrees) < 9.2e18 ? qint64(degrees) : 0;
    }
    return value.toLongLong();
}

} // namespace

VTFraming VTFraming::drawable() const
{
    VTFraming framing = *this;
    if (!std::isfinite(zoom) || zoom < 0)
        framing.zoom = 0;
    else if (zoom > 0)
        framing.zoom = std::clamp(zoom, MinimumZoom, MaximumZoom);
    // One bad coordinate drops the whole offset: (NaN, 30) gives (0, 0).
    if (!std::isfinite(offset.x()) || !std::isfinite(offset.y()))
        framing.offset = QPointF();
    else
        framing.offset = QPointF(std::clamp(offset.x(), -MaximumExtent, MaximumExtent),
                                 std::clamp(offset.y(), -MaximumExtent, MaximumExtent));
    // A crop with a side of (next to) nothing would show nothing: none was chosen.
    if (!std::isfinite(crop.width()) || !std::isfinite(crop.height()) || !(crop.width() >= MinimumCropSide)
        || !(crop.height() >= MinimumCropSide))
        framing.crop = QSizeF(0, 0);
    else
        framing.crop = QSizeF(std::min(crop.width(), MaximumExtent), std::min(crop.height(), MaximumExtent));
    const qint64 turned = VTNormalizedRotation(rotation);
    // 450 becomes 90 and -90 becomes 270, but 45 becomes 0, not the nearest quarter turn.
    framing.rotation = turned % 90 == 0 ? turned : 0;
    return framing;
}

VTFraming VTFraming::fromImageInfo(const QVariantMap &info, bool thumb)
{
    const QVariant zoom = info.value(thumb ? VTImageInfoThumbScaleKey : VTImageInfoLargeScaleKey);
    const QVariant offset = info.value(thumb ? VTImageInfoThumbOffsetKey : VTImageInfoLargeOffsetKey);
    const QVariant rotation = info.value(thumb ? VTImageInfoThumbRotationKey : VTImageInfoLargeRotationKey);
    const QVariant crop = info.value(thumb ? VTImageInfoThumbCropKey : VTImageInfoLargeCropKey);

    VTFraming framing;
    // A missing zoom reads as 0, which drawable() leaves as unset.
    framing.zoom = VTValue::isNumber(zoom) ? double(zoom.toFloat()) : 0.0;
    framing.offset = VTValue::kindOf(offset) == VTValue::Kind::Point ? offset.toPointF() : QPointF();
    framing.rotation = rotationOf(rotation);
    framing.crop = VTValue::kindOf(crop) == VTValue::Kind::Size ? crop.toSizeF() : QSizeF(0, 0);
    return framing.drawable();
}
