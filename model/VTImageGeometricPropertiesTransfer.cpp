/*
 * Converts between an image's stored framing and a cell-layout record. Reading passes the chosen
 * framing's four values to VTMakeCellLayoutProperties together with the cell and source sizes.
 * Writing compares the record's scale, offset, rotation and cropSize with the image and calls
 * setters only for differences. Neither direction keeps any state.
 */
#include "model/VTImageGeometricPropertiesTransfer.h"

#include "model/VTGeometryFunctions.h"
#include "model/VTImageGeometricProperties.h"

VTCellLayoutProperties VTImageGeometricPropertiesTransfer::cellLayoutPropertiesFromImageGeometricProperties(
    const VTImageGeometricProperties &image, VTImageGeometryGroup group, QSizeF cellSize, QSizeF sourceSize,
    bool scaleAndTrim)
{
    // Only the large group is tested, so any other value reads the thumbnail framing, while the
    // update below ignores such values.
    if (group == VTImageGeometryGroupLarge)
        return VTMakeCellLayoutProperties(cellSize, sourceSize, image.largeZoom(), image.largeOffset(),
                                          image.largeRotation(), image.largeCrop(), scaleAndTrim);
    return VTMakeCellLayoutProperties(cellSize, sourceSize, image.thumbZoom(), image.thumbOffset(),
                                      image.thumbRotation(), image.thumbCrop(), scaleAndTrim);
}

namespace {

// Not-a-number on either side counts as a change, so a bad stored zoom can be repaired.
bool zoomDiffers(double stored, double wanted)
{
    // The comparison is exact: a stored 1.0 against a wanted 1.0000001 is a change.
    return !(stored == wanted);
}

} // namespace

void VTImageGeometricPropertiesTransfer::updateImageGeometricProperties(VTImageGeometricProperties &image,
                                                                        const VTCellLayoutProperties &p,
                                                                        VTImageGeometryGroup group)
{
    // Each field is judged separately: if only the rotation goes from 0 to 90,
    // setThumbRotation(90) is the single setter called.
    if (group == VTImageGeometryGroupThumb) {
        if (zoomDiffers(image.thumbZoom(), p.scale))
            image.setThumbZoom(p.scale);
        if (!VTEqualPoints(image.thumbOffset(), p.offset))
            image.setThumbOffset(p.offset);
        if (image.thumbRotation() != p.rotation)
            image.setThumbRotation(p.rotation);
        if (!VTEqualSizes(image.thumbCrop(), p.cropSize))
            image.setThumbCrop(p.cropSize);
    } else if (group == VTImageGeometryGroupLarge) {
        if (zoomDiffers(image.largeZoom(), p.scale))
            image.setLargeZoom(p.scale);
        if (!VTEqualPoints(image.largeOffset(), p.offset))
            image.setLargeOffset(p.offset);
        if (image.largeRotation() != p.rotation)
            image.setLargeRotation(p.rotation);
        if (!VTEqualSizes(image.largeCrop(), p.cropSize))
            image.setLargeCrop(p.cropSize);
    }
}
