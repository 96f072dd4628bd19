#pragma once

#include <QSizeF>
#include <QtGlobal>

// The shape PhotoSwipe trims every thumbnail and large image to: the user's aspect ratio,
// turned landscape, and twice as high for an image that stands upright, so that it fills a
// grid cell two rows high.
class PSTrimRatio
{
public:
    PSTrimRatio() = delete;

    // The ratio a new document has.
    static QSizeF defaultAspectRatio() { return QSizeF(6, 4); }
    // A stored ratio as the theme uses it: a missing, non-positive or non-finite side would make
    // the host divide by zero, so such a ratio reads as the default.
    static QSizeF usableAspectRatio(const QSizeF &stored);
    // Whether an image, as turned by `rotation` degrees, stands upright; never for a square
    // ratio, and never for a rotation other than 0, 90, 180 or 270.
    static bool imageIsPortrait(const QSizeF &sourceSize, qint64 rotation, const QSizeF &themeAspectRatio);
    // The trim aspect ratio of an image: the landscape ratio, or its width by twice its height
    // for a portrait image. Never zero.
    static QSizeF trimAspectRatio(const QSizeF &sourceSize, qint64 rotation, const QSizeF &themeAspectRatio);
};
