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
    // number reads as unset (0, which an image keeps as 1.0), an offset that is not finite as
    // none, a crop that is not finite or has a side under MinimumCropSide as none, and a rotation
    // that is not a whole number of quarter turns as none; quarter turns of any size come into
    // 0-359, in constant time. Finite numbers beyond what a framing can mean are brought to the
    // nearest end of these ranges:
    //
    // - zoom within 2^-20 .. 2^20. The views zoom within 1 .. 5; matching crop sizes grows a zoom
    //   by at most a cell's side over the picture's thinner side (a few thousand for a line of
    //   pixels), and zooming out under a crop shrinks it to a tenth or so.
    // - offsets within +-2^60 and crop sides within 2^-20 .. 2^60 reference units. A framing
    //   keeps its offset within half its zoomed picture, zoom x 400 x (long side / short side) / 2
    //   reference units, below 2^59 for a zoom of 2^20 and a picture of 2^31 x 1 pixels; a crop is
    //   never smaller than the smallest visible part, a tenth of the cell and at least 50 of its
    //   units, which is more than 2^-9 reference units even in a cell 2^24 units long.
    //
    // Within these ranges the cell layout's arithmetic cannot leave the finite numbers: a cell
    // multiplies reference units by at most 2^24 / 400, fitted pictures are 1 to 2^55 units
    // (a picture's side is never under one unit), so every position is below 2^100 and every
    // divisor above 2^-40; a product or quotient of a few of those stays far from 2^1024, and a
    // crop's proportions (within 2^+-80) are numbers even in the single precision they are
    // locked in.
    static constexpr double MinimumZoom = 1.0 / 1048576.0;         // 2^-20
    static constexpr double MaximumZoom = 1048576.0;               // 2^20
    static constexpr double MinimumCropSide = 1.0 / 1048576.0;     // 2^-20
    static constexpr double MaximumExtent = 1152921504606846976.0; // 2^60
    VTFraming drawable() const;
};
