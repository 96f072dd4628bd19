#pragma once

#include <QSizeF>
#include <QString>
#include <QVariantMap>

// The size the overlay is told a large image has ("data-size" and the overlay item), the same
// for the preview page, its patches and the export: whole pixels, rounded down, halved when
// the image is written at double size from its original size, where it shows at half.
class PSImageSize
{
public:
    PSImageSize() = delete;

    static QSize overlaySize(const QSizeF &exportSize, bool doubleSize, bool originalSize);
    // The same, with the two flags read from an image information dictionary.
    static QSize overlaySize(const QVariantMap &imageInformation);
    // "<width>x<height>" of whole pixels, rounded down.
    static QString dataSize(const QSize &size);
    static QSize wholePixels(const QSizeF &size);
};
