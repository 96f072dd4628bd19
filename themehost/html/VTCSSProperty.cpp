/*
 * Builds single CSS declarations out of typed values such as colours, lengths, shadows and
 * margins. A factory first formats its arguments as value text, through the helpers below or
 * VTCSSUtilities, then passes a type code and that text to a constructor, which looks the
 * property's name up in a table. From there on the property is just two strings, and css() joins
 * them when the text is wanted. The only static data is a constant table, so calls need no
 * particular order.
 */
#include "themehost/html/VTCSSProperty.h"

#include <array>

namespace {

// A qint64 argument matches this overload exactly and so does not go through QVariant. Zero gets
// its unit's text like other numbers.
QString withUnit(qint64 number, VTCSSUnit unit)
{
    return QString::number(number) + VTCSSUtilities::cssFromUnit(unit);
}

// A margin value as text: strings as they are, numbers in their shortest "." form.
QString withUnit(const QVariant &value, VTCSSUnit unit)
{
    // A QVariant that holds nothing turns into an empty string and would leave the unit's text
    // standing alone, so callers pass a real value.
    return value.toString() + VTCSSUtilities::cssFromUnit(unit);
}

// CSS reads the lengths in the order x, y, blur: 3, -2 and 5 give "3px -2px 5px", then the colour.
// A negative offset moves the shadow left or up, but CSS rejects a negative blur, so callers keep
// it at zero or more.
QString shadow(qint64 x, qint64 y, qint64 blur, const QString &colour)
{
    return QStringLiteral("%1px %2px %3px %4").arg(x).arg(y).arg(blur).arg(colour);
}

} // namespace

// The name is not compared with the table, so properties without a type code can be made this way
// too.
VTCSSProperty::VTCSSProperty(QString name, QString value) : m_name(std::move(name)), m_value(std::move(value)) {}

// The code is translated to its name at once and then forgotten: afterwards a property made by
// type cannot be told from one made by name.
VTCSSProperty::VTCSSProperty(VTCSSPropertyType type, QString value)
    : VTCSSProperty(cssFromPropertyType(type), std::move(value))
{
}

QString VTCSSProperty::css() const
{
    return cssForProperty(m_name, m_value);
}

QString VTCSSProperty::cssForProperty(const QString &name, const QString &value)
{
    // Joins the parts as they are, without escaping: "top" and "4px" give "top: 4px;". No line
    // break is added; whoever collects declarations supplies it.
    return name + QLatin1String(": ") + value + QLatin1Char(';');
}

QString VTCSSProperty::cssForPropertyType(VTCSSPropertyType type, const QString &value)
{
    return cssForProperty(cssFromPropertyType(type), value);
}

QString VTCSSProperty::cssFromPropertyType(VTCSSPropertyType type)
{
    // The place in this list is the code's number: "margin" is entry 13 because
    // VTCSSPropertyTypeMargin is 13. A new code needs its name at the same place and a larger
    // array size. Too many names for the size do not compile, but too few do, and leave null
    // pointers at the end.
    static const std::array<const char *, 38> names = {
        "border", "border-radius", "border-color", "position", "top", "left", "bottom", "right",
        "width", "max-width", "height", "min-height", "max-height", "margin", "margin-top",
        "margin-right", "margin-bottom", "margin-left", "padding", "box-shadow", "color", "opacity",
        "background", "background-color", "background-image", "font-family", "font-size", "text-align",
        "-moz-border-radius", "-moz-box-shadow", "-webkit-border-radius", "-webkit-box-shadow",
        "-o-border-radius", "-o-box-shadow", "filter", "zoom", "-ms-border-radius", "-ms-box-shadow",
    };
    return QString::fromLatin1(names[size_t(type)]);
}

VTCSSProperty VTCSSProperty::propertyOfType(VTCSSPropertyType type, const QColor &colour)
{
    // "#rrggbb" has no room for alpha, so transparency held in the colour is not written. The
    // overload with an opacity is the one for translucent colours.
    return {type, VTCSSUtilities::hexRGBStringFromColour(colour)};
}

VTCSSProperty VTCSSProperty::propertyOfType(VTCSSPropertyType type, const QColor &colour, float opacity)
{
    return {type, VTCSSUtilities::RGBAStringFromColour(colour, opacity)};
}

VTCSSProperty VTCSSProperty::propertyOfType(VTCSSPropertyType type, qint64 integer, VTCSSUnit unit)
{
    return {type, withUnit(integer, unit)};
}

VTCSSProperty VTCSSProperty::propertyOfTypeWithFloat(VTCSSPropertyType type, double number, VTCSSUnit unit)
{
    // QString::number ignores the user's locale and writes the "." that CSS needs. It rounds
    // rather than cuts: 1.256 becomes "1.26", and 2 becomes "2.00".
    return {type, QString::number(number, 'f', 2) + VTCSSUtilities::cssFromUnit(unit)};
}

VTCSSProperty VTCSSProperty::borderPropertyWithColour(const QColor &colour, qint64 width, VTCSSBorderStyle style)
{
    // arg(width) uses up %1, then the arg() with two strings fills %2 and %3 in a single pass. The
    // width is in pixels whatever the caller works in.
    return {VTCSSPropertyTypeBorder, QStringLiteral("%1px %2 %3").arg(width).arg(
                                         VTCSSUtilities::cssFromBorderStyle(style),
                                         VTCSSUtilities::hexRGBStringFromColour(colour))};
}

VTCSSProperty VTCSSProperty::borderPropertyWithColour(const QColor &colour, float opacity, qint64 width,
                                                      VTCSSBorderStyle style)
{
    return {VTCSSPropertyTypeBorder, QStringLiteral("%1px %2 %3").arg(width).arg(
                                         VTCSSUtilities::cssFromBorderStyle(style),
                                         VTCSSUtilities::RGBAStringFromColour(colour, opacity))};
}

VTCSSProperty VTCSSProperty::borderRadiusPropertyWithRadius(qint64 radius, VTCSSUnit unit)
{
    return {VTCSSPropertyTypeBorderRadius, withUnit(radius, unit)};
}

VTCSSProperty VTCSSProperty::borderColourPropertyWithColour(const QColor &colour)
{
    // "border" sets the colour as well, so within one rule a border-color has to come after it to
    // have an effect.
    return propertyOfType(VTCSSPropertyTypeBorderColor, colour);
}

VTCSSProperty VTCSSProperty::boxShadowPropertyWithXOffset(qint64 x, qint64 y, qint64 blur, const QColor &colour)
{
    return {VTCSSPropertyTypeBoxShadow, shadow(x, y, blur, VTCSSUtilities::hexRGBStringFromColour(colour))};
}

VTCSSProperty VTCSSProperty::boxShadowPropertyWithXOffset(qint64 x, qint64 y, qint64 blur, const QColor &colour,
                                                          float opacity)
{
    return {VTCSSPropertyTypeBoxShadow, shadow(x, y, blur, VTCSSUtilities::RGBAStringFromColour(colour, opacity))};
}

VTCSSProperty VTCSSProperty::boxShadowPropertyWithOffset(qint64 offset, qint64 angle, qint64 blur,
                                                         const QColor &colour)
{
    // The QSizeF only carries a pair of numbers: width is the x offset, height the y offset. With
    // 7.07 and -7.07 the casts leave 7 and -7.
    const QSizeF xy = VTCSSUtilities::cssShadowOffsetFromOffset(offset, angle);
    return boxShadowPropertyWithXOffset(qint64(xy.width()), qint64(xy.height()), blur, colour);
}

VTCSSProperty VTCSSProperty::boxShadowPropertyWithOffset(qint64 offset, qint64 angle, qint64 blur,
                                                         const QColor &colour, float opacity)
{
    // Cut to whole pixels just as in the opaque version, so both place the shadow alike and differ
    // only in the colour text.
    const QSizeF xy = VTCSSUtilities::cssShadowOffsetFromOffset(offset, angle);
    return boxShadowPropertyWithXOffset(qint64(xy.width()), qint64(xy.height()), blur, colour, opacity);
}

VTCSSProperty VTCSSProperty::marginPropertyWithValue(const QVariant &value, VTCSSUnit unit)
{
    return {VTCSSPropertyTypeMargin, withUnit(value, unit)};
}

VTCSSProperty VTCSSProperty::marginPropertyWithYValue(const QVariant &y, VTCSSUnit yUnit, const QVariant &x,
                                                      VTCSSUnit xUnit)
{
    // With two margin values CSS takes the first for top and bottom and the second for left and
    // right, hence y before x.
    return {VTCSSPropertyTypeMargin, withUnit(y, yUnit) + QLatin1Char(' ') + withUnit(x, xUnit)};
}

VTCSSProperty VTCSSProperty::marginPropertyWithTopValue(const QVariant &top, VTCSSUnit topUnit, const QVariant &x,
                                                        VTCSSUnit xUnit, const QVariant &bottom, VTCSSUnit bottomUnit)
{
    // With three values CSS uses the middle one for both left and right.
    return {VTCSSPropertyTypeMargin, withUnit(top, topUnit) + QLatin1Char(' ') + withUnit(x, xUnit)
                                         + QLatin1Char(' ') + withUnit(bottom, bottomUnit)};
}

VTCSSProperty VTCSSProperty::marginPropertyWithTopValue(const QVariant &top, VTCSSUnit topUnit,
                                                        const QVariant &right, VTCSSUnit rightUnit,
                                                        const QVariant &bottom, VTCSSUnit bottomUnit,
                                                        const QVariant &left, VTCSSUnit leftUnit)
{
    // CSS reads four values clockwise from the top. Swapping right and left would still be valid
    // CSS and would mirror the margins without any error.
    return {VTCSSPropertyTypeMargin, withUnit(top, topUnit) + QLatin1Char(' ') + withUnit(right, rightUnit)
                                         + QLatin1Char(' ') + withUnit(bottom, bottomUnit) + QLatin1Char(' ')
                                         + withUnit(left, leftUnit)};
}

VTCSSProperty VTCSSProperty::colourPropertyWithColour(const QColor &colour)
{
    return propertyOfType(VTCSSPropertyTypeColor, colour);
}

VTCSSProperty VTCSSProperty::opacityPropertyWithOpacity(float opacity)
{
    // 0.5 is written "0.50", and 0.004 becomes "0.00", which is fully transparent. The range is
    // not limited here.
    return {VTCSSPropertyTypeOpacity, QString::number(double(opacity), 'f', 2)};
}

VTCSSProperty VTCSSProperty::backgroundColourPropertyWithColour(const QColor &colour)
{
    return propertyOfType(VTCSSPropertyTypeBackgroundColor, colour);
}

VTCSSProperty VTCSSProperty::backgroundPropertyWithColour(const QColor &colour, float opacity)
{
    // This is the shorthand "background", not "background-color": it also resets the background
    // image, so an image for the same rule has to be added after it.
    return propertyOfType(VTCSSPropertyTypeBackground, colour, opacity);
}

VTCSSProperty VTCSSProperty::backgroundImagePropertyWithPath(const QString &path)
{
    return {VTCSSPropertyTypeBackgroundImage, VTCSSUtilities::cssURLFromPath(path)};
}

VTCSSProperty VTCSSProperty::fontSizePropertyWithSize(qint64 size)
{
    return {VTCSSPropertyTypeFontSize, withUnit(size, VTCSSUnitPx)};
}
