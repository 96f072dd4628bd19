/*
 * Spells numbers, switches, colours and shadows as the text that CSS and page scripts expect.
 * pxRounded() builds on wholeNumber(), so both round alike, while colours and shadows are left to
 * the CSS classes.
 */
#include "themes/common/VTThemeValues.h"

#include "themehost/html/VTCSSUtilities.h"

#include <cmath>

QString VTThemeValues::flag(bool value)
{
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

QString VTThemeValues::px(qint64 value)
{
    return QStringLiteral("%1px").arg(value);
}

QString VTThemeValues::pxRounded(double value)
{
    return wholeNumber(value) + QStringLiteral("px");
}

QString VTThemeValues::wholeNumber(double value)
{
    // std::round() takes halves away from zero, so 192.5 gives "193". Format 'f' with no decimals
    // keeps large values free of an exponent.
    return QString::number(std::round(value), 'f', 0);
}

QString VTThemeValues::hex(const QColor &colour)
{
    return VTCSSUtilities::hexRGBStringFromColour(colour);
}

QString VTThemeValues::boxShadow(qint64 offset, qint64 angle, qint64 blur, const QColor &colour)
{
    // Only the value is returned, without the property name, so it can also be handed over where
    // no declaration is wanted.
    return VTCSSProperty::boxShadowPropertyWithOffset(offset, angle, blur, colour).value();
}

VTCSSProperty VTThemeValues::declaration(const char *name, const QString &value)
{
    return VTCSSProperty(QLatin1String(name), value);
}
