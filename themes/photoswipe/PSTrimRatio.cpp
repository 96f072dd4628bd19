/*
 * Works out the trim shape of one image in three steps: replace an unusable ratio, turn it
 * landscape, then double its height if the rotated image stands upright.
 */
#include "PSTrimRatio.h"

#include "model/VTOrientation.h"

#include <cmath>

QSizeF PSTrimRatio::usableAspectRatio(const QSizeF &stored)
{
    const bool usable = std::isfinite(stored.width()) && std::isfinite(stored.height()) && stored.width() > 0
                        && stored.height() > 0;
    return usable ? stored : defaultAspectRatio();
}

bool PSTrimRatio::imageIsPortrait(const QSizeF &sourceSize, qint64 rotation, const QSizeF &themeAspectRatio)
{
    if (QLSHasNoOrientation(themeAspectRatio))
        return false;
    // A half turn keeps a portrait source upright; a quarter turn swaps the sides, so it is the
    // other sources that end upright.
    if (QLSHasPortraitOrientation(sourceSize))
        return rotation == 0 || rotation == 180;
    return rotation == 90 || rotation == 270;
}

QSizeF PSTrimRatio::trimAspectRatio(const QSizeF &sourceSize, qint64 rotation, const QSizeF &themeAspectRatio)
{
    // The orientation test below must see the repaired ratio too. From 4 by 6 the landscape form
    // is 6 by 4, and an upright image gets 6 by 8.
    const QSizeF ratio = usableAspectRatio(themeAspectRatio);
    const QSizeF landscape = QLSConvertToLandscapeOrientation(ratio);
    if (imageIsPortrait(sourceSize, rotation, ratio))
        return QSizeF(landscape.width(), landscape.height() * 2);
    return landscape;
}
