#pragma once

// One framing of an image (its thumbnail or its large image) as a plain value: zoom, offset and
// crop in reference units of a 400 x 400 cell, rotation in degrees.

#include <QPointF>
#include <QSizeF>
#include <QVariantMap>
#include <QtGlobal>

struct VTFraming {
    double zoom = 1.0;
    QPointF offset;
    qint64 rotation = 0;
    QSizeF crop{0, 0};

    // Reads the thumbnail (or large-image) framing of an image information dictionary. Values of
    // the wrong kind read as zero, as a damaged pasteboard or drop must not invent a framing;
    // the zoom is taken in single precision, as documents store it. The result is drawable().
    static VTFraming fromImageInfo(const QVariantMap &info, bool thumb);

    // This framing with what the views, the cell layout and the renderers cannot draw taken out,
    // as a framing read from a file or a clipboard must be. A zoom that is not a finite positive
    // number reads as unset (0, which an image keeps as 1.0), an offset or crop that is not finite
    // (or a negative crop) as none, and a rotation that is not a whole number of quarter turns as
    // none; quarter turns of any size come into 0-359, in constant time.
    VTFraming drawable() const;
};
