#pragma once

// Moves one framing of an image (thumbnail or large) into and out of a cell-layout record.

#include "model/VTCellLayoutProperties.h"

class VTImageGeometricProperties;

// Which of an image's two framings. Kept an open integer type: values other than these two
// are passed through and change nothing.
enum VTImageGeometryGroup : qint64 {
    VTImageGeometryGroupThumb = 0,
    VTImageGeometryGroupLarge = 1,
};

class VTImageGeometricPropertiesTransfer
{
public:
    VTImageGeometricPropertiesTransfer() = delete;

    // A record in reference units holding the group's zoom, offset, rotation and crop.
    static VTCellLayoutProperties cellLayoutPropertiesFromImageGeometricProperties(
        const VTImageGeometricProperties &image, VTImageGeometryGroup forGroup, QSizeF cellSize, QSizeF sourceSize,
        bool scaleAndTrim);

    // Writes a reference record's framing back, calling only the setters whose value differs,
    // so an unchanged framing registers no undo step.
    static void updateImageGeometricProperties(VTImageGeometricProperties &image,
                                               const VTCellLayoutProperties &fromCellLayoutProperties,
                                               VTImageGeometryGroup forGroup);
};
