#pragma once

#include "themehost/html/VTCSSProperty.h"

#include <QColor>
#include <QString>

// How settings values are written into pages: the same spelling in a filled style sheet, a
// live rule edit and a page-object call, so the preview and the export cannot drift apart.
class VTThemeValues
{
public:
    VTThemeValues() = delete;

    // "1" or "0", as page scripts take switches.
    static QString flag(bool value);
    // "<value>px".
    static QString px(qint64 value);
    // A measured length rounded to whole pixels: "193px".
    static QString pxRounded(double value);
    // A measured length as a whole number, for data attributes: "193".
    static QString wholeNumber(double value);
    // "#rrggbb".
    static QString hex(const QColor &colour);
    // The box-shadow value of a shadow `offset` px long at `angle` degrees, as the style sheet's
    // box-shadow declarations write it: "0px 1px 3px #dddddd".
    static QString boxShadow(qint64 offset, qint64 angle, qint64 blur, const QColor &colour);
    // A declaration by name.
    static VTCSSProperty declaration(const char *name, const QString &value);
};
