#pragma once

#include <QSizeF>

// Orientation of a rectangle's size, for the theme bundles.
enum QLSOrientation : int {
    QLSLandscapeOrientation = 0, // wider than high
    QLSPortraitOrientation = 1,  // higher than wide
    QLSSquareOrientation = 2,
};

QLSOrientation QLSRectOrientationForSize(QSizeF size);
bool QLSHasLandscapeOrientation(QSizeF size);
bool QLSHasPortraitOrientation(QSizeF size);
bool QLSHasNoOrientation(QSizeF size);
// The size turned so that the longer side is the width (landscape) or the height (portrait).
QSizeF QLSConvertToLandscapeOrientation(QSizeF size);
QSizeF QLSConvertToPortraitOrientation(QSizeF size);
QSizeF QLSFlipOrientation(QSizeF size);
bool QLSEqualOrientations(QSizeF a, QSizeF b);
