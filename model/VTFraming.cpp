#include "model/VTFraming.h"

#include "model/VTImageInfoKeys.h"
#include "platform/VTValue.h"

VTFraming VTFraming::fromImageInfo(const QVariantMap &info, bool thumb)
{
    const QVariant zoom = info.value(thumb ? VTImageInfoThumbScaleKey : VTImageInfoLargeScaleKey);
    const QVariant offset = info.value(thumb ? VTImageInfoThumbOffsetKey : VTImageInfoLargeOffsetKey);
    const QVariant rotation = info.value(thumb ? VTImageInfoThumbRotationKey : VTImageInfoLargeRotationKey);
    const QVariant crop = info.value(thumb ? VTImageInfoThumbCropKey : VTImageInfoLargeCropKey);

    VTFraming framing;
    framing.zoom = VTValue::isNumber(zoom) ? double(zoom.toFloat()) : 0.0;
    framing.offset = VTValue::kindOf(offset) == VTValue::Kind::Point ? offset.toPointF() : QPointF();
    framing.rotation = VTValue::isNumber(rotation) ? rotation.toLongLong() : 0;
    framing.crop = VTValue::kindOf(crop) == VTValue::Kind::Size ? crop.toSizeF() : QSizeF(0, 0);
    return framing;
}
