#pragma once

#include <QColor>
#include <QSizeF>
#include <QString>

// Codes of CSS units and border styles. Codes index fixed tables without a range check: callers
// pass codes from these lists.
enum VTCSSUnit : qint32 {
    VTCSSUnitNone = 0,
    VTCSSUnitIn = 1,
    VTCSSUnitCm = 2,
    VTCSSUnitMm = 3,
    VTCSSUnitPt = 4,
    VTCSSUnitPc = 5,
    VTCSSUnitPx = 6,
    VTCSSUnitEm = 7,
    VTCSSUnitEx = 8,
    VTCSSUnitPercent = 9,
};

enum VTCSSBorderStyle : qint32 {
    VTCSSBorderStyleNone = 0,
    VTCSSBorderStyleDotted = 1,
    VTCSSBorderStyleDashed = 2,
    VTCSSBorderStyleSolid = 3,
    VTCSSBorderStyleDouble = 4,
    VTCSSBorderStyleGroove = 5,
    VTCSSBorderStyleRidge = 6,
    VTCSSBorderStyleInset = 7,
    VTCSSBorderStyleOutset = 8,
};

// Value formatters for style sheets. Numbers are always written with a "." decimal point,
// whatever the user's locale: CSS knows no other.
class VTCSSUtilities
{
public:
    VTCSSUtilities() = delete;

    static QString cssFromUnit(VTCSSUnit unit);
    static QString cssFromBorderStyle(VTCSSBorderStyle style);

    // The shadow's x and y for a distance and a direction in degrees: 0 casts it straight up,
    // 90 to the right, 180 down.
    static QSizeF cssShadowOffsetFromOffset(qint64 offset, qint64 angle);

    // "#rrggbb" in lower case; a fully transparent colour gives "#ffffff".
    static QString hexRGBStringFromColour(const QColor &colour);
    // "rgba(r,g,b,a.aa)".
    static QString RGBAStringFromColour(const QColor &colour, float alpha);
    // The colour form of the old-browser gradient filter: "#" and two digits of the alpha in
    // percent before the six hex digits when translucent.
    static QString IEARGBColourStringForColour(const QColor &colour, float alpha);

    // url("…") with the path quoted and escaped, so that a quote, backslash, newline or
    // "</style>" in a file name cannot end the value or the style element early.
    static QString cssURLFromPath(const QString &path);
};
