/*
 * Reduces the host's fractional image sizes to the whole pixels written into the page, with zero
 * standing for a size that cannot be used.
 */
#include "PSImageSize.h"

#include "model/VTImageInfoKeys.h"

#include <cmath>

QSize PSImageSize::wholePixels(const QSizeF &size)
{
    // 10.9 becomes 10, while NaN, infinity, zero and negative values become 0.
    const auto whole = [](double value) { return std::isfinite(value) && value > 0 ? int(std::floor(value)) : 0; };
    return QSize(whole(size.width()), whole(size.height()));
}

QSize PSImageSize::overlaySize(const QSizeF &exportSize, bool doubleSize, bool originalSize)
{
    const QSize size = wholePixels(exportSize);
    // Both flags are needed for the halving, which also rounds down: 1001 x 667 becomes 500 x 333.
    if (doubleSize && originalSize)
        return QSize(size.width() / 2, size.height() / 2);
    return size;
}

QSize PSImageSize::overlaySize(const QVariantMap &imageInformation)
{
    // A missing size reads as the invalid -1 x -1 and so ends up as 0 x 0; missing flags read as
    // false.
    return overlaySize(imageInformation.value(VTImageInfoExportSizeKey).toSizeF(),
                       imageInformation.value(VTImageInfoWillOutputDoubleSizeKey).toBool(),
                       imageInformation.value(VTImageInfoWillOutputOriginalSizeKey).toBool());
}

QString PSImageSize::dataSize(const QSize &size)
{
    return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}
