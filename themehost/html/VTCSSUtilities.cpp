/*
 * Turns units, border styles, shadow geometry, colours and file paths into the text that CSS
 * declarations need. The colour formatters share two helpers, one cutting a component to a byte
 * and one building six hex digits, which the plain hex form and the gradient filter form both use.
 * Results depend on the arguments alone; the only lasting data are two constant name tables, so
 * calls may come in any order.
 */
#include "themehost/html/VTCSSUtilities.h"

#include <array>
#include <cmath>
#include <numbers>

namespace {

// A component from 0 to 1 as 0 to 255, cut toward zero. The small allowance keeps a component
// stored as n/255 from landing just below n.
int componentByte(float component)
{
    // A component of 0.5 comes to 127.5 and gives 127.
    return int(double(component) * 255.0 + 1e-9);
}

QString sixHexDigits(const QColor &colour)
{
    const QColor rgb = colour.toRgb();
    // An invalid colour takes the same way out as a fully transparent one and becomes white.
    if (!rgb.isValid() || rgb.alphaF() == 0.0f)
        return QStringLiteral("ffffff");
    // Zero padding keeps each component two digits wide: 10 gives "0a". Without it the digits
    // after it would shift into the wrong component.
    return QStringLiteral("%1%2%3")
        .arg(componentByte(rgb.redF()), 2, 16, QLatin1Char('0'))
        .arg(componentByte(rgb.greenF()), 2, 16, QLatin1Char('0'))
        .arg(componentByte(rgb.blueF()), 2, 16, QLatin1Char('0'));
}

} // namespace

QString VTCSSUtilities::cssFromUnit(VTCSSUnit unit)
{
    // The enum's code is the position in this table, so both must keep the same order: code 6
    // gives "px".
    static const std::array<const char *, 10> names = {"", "in", "cm", "mm", "pt", "pc", "px", "em", "ex", "%"};
    return QString::fromLatin1(names[size_t(unit)]);
}

QString VTCSSUtilities::cssFromBorderStyle(VTCSSBorderStyle style)
{
    static const std::array<const char *, 9> names = {"none",   "dotted", "dashed", "solid", "double",
                                                      "groove", "ridge",  "inset",  "outset"};
    return QString::fromLatin1(names[size_t(style)]);
}

QSizeF VTCSSUtilities::cssShadowOffsetFromOffset(qint64 offset, qint64 angle)
{
    // The angle runs clockwise from straight up, while y grows downward in CSS, hence the minus
    // before the cosine: offset 10 at 180 degrees gives y = 10.
    const double radians = double(angle) * std::numbers::pi / 180.0;
    return QSizeF(double(offset) * std::sin(radians), -double(offset) * std::cos(radians));
}

QString VTCSSUtilities::hexRGBStringFromColour(const QColor &colour)
{
    return QLatin1Char('#') + sixHexDigits(colour);
}

QString VTCSSUtilities::RGBAStringFromColour(const QColor &colour, float alpha)
{
    const QColor rgb = colour.toRgb();
    // The colour's own alpha is not used, only the argument, written with two decimals: 0.5 gives
    // "0.50".
    return QStringLiteral("rgba(%1,%2,%3,%4)")
        .arg(componentByte(rgb.redF()))
        .arg(componentByte(rgb.greenF()))
        .arg(componentByte(rgb.blueF()))
        .arg(QString::number(double(alpha), 'f', 2));
}

QString VTCSSUtilities::IEARGBColourStringForColour(const QColor &colour, float alpha)
{
    if (alpha < 1.0f) {
        // In single precision, as the alpha is given: 0.29 gives 29, not 28.
        const int percent = int(std::floor(alpha * 100.0f));
        return QStringLiteral("#%1%2").arg(percent, 2, 10, QLatin1Char('0')).arg(sixHexDigits(colour));
    }
    return hexRGBStringFromColour(colour);
}

QString VTCSSUtilities::cssURLFromPath(const QString &path)
{
    QString escaped;
    escaped.reserve(path.size() + 8);
    for (QChar c : path) {
        // The space after a hex escape ends it. Without it a newline followed by "b" would read as
        // the single escape "\ab".
        switch (c.unicode()) {
        case '\\': escaped += QLatin1String("\\\\"); break;
        case '"': escaped += QLatin1String("\\\""); break;
        case '\n': escaped += QLatin1String("\\a "); break;
        case '\r': escaped += QLatin1String("\\d "); break;
        case '\f': escaped += QLatin1String("\\c "); break;
        case '<': escaped += QLatin1String("\\3c "); break;
        default: escaped += c;
        }
    }
    return QLatin1String("url(\"") + escaped + QLatin1String("\")");
}
