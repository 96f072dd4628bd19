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
    // the zoom is taken in single precision, as documents store it.
    static VTFraming fromImageInfo(const QVariantMap &info, bool thumb);
};
