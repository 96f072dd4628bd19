/*
 * Sorts sizes by strict, exact comparison of their two sides, so 200 by 200.5 already counts as
 * portrait. The two converters pick the longer and the shorter side, so a size already turned that
 * way comes back unchanged, while the flip swaps the sides whatever they are.
 */
#include "model/VTOrientation.h"

#include <algorithm>

QLSOrientation QLSRectOrientationForSize(QSizeF size)
{
    if (size.width() > size.height())
        return QLSLandscapeOrientation;
    if (size.height() > size.width())
        return QLSPortraitOrientation;
    return QLSSquareOrientation;
}

bool QLSHasLandscapeOrientation(QSizeF size)
{
    return size.width() > size.height();
}

bool QLSHasPortraitOrientation(QSizeF size)
{
    return size.height() > size.width();
}

bool QLSHasNoOrientation(QSizeF size)
{
    return size.width() == size.height();
}

QSizeF QLSConvertToLandscapeOrientation(QSizeF size)
{
    return {std::max(size.width(), size.height()), std::min(size.width(), size.height())};
}

QSizeF QLSConvertToPortraitOrientation(QSizeF size)
{
    return {std::min(size.width(), size.height()), std::max(size.width(), size.height())};
}

QSizeF QLSFlipOrientation(QSizeF size)
{
    return size.transposed();
}

bool QLSEqualOrientations(QSizeF a, QSizeF b)
{
    // Compares only the class, so 300 by 200 equals 1600 by 900.
    return QLSRectOrientationForSize(a) == QLSRectOrientationForSize(b);
}
