/*
 * Represents one CSS declaration as a pair of strings and offers named ways to make it from Qt
 * values. The type codes stand for known property names and serve only while a property is being
 * made or a name looked up. The factories return finished objects by value, so a caller can read
 * the text with css(), or take value() alone and reuse it under another name, as VTCSSStyleRule
 * does for vendor prefixes. The font factory is a template and therefore has its body here.
 */
#pragma once

#include "themehost/html/VTCSSUtilities.h"

#include <QColor>
#include <QString>
#include <QVariant>

// Codes of the property names. Codes index a fixed table without a range check: callers pass
// codes from this list.
enum VTCSSPropertyType : qint32 {
    // The numbers run from 0 to 37 without a gap, matching the table in cssFromPropertyType(). A
    // code inserted in the middle shifts those after it, and the table has to shift in the same
    // way.
    VTCSSPropertyTypeBorder = 0,
    VTCSSPropertyTypeBorderRadius = 1,
    VTCSSPropertyTypeBorderColor = 2,
    VTCSSPropertyTypePosition = 3,
    // These four run top, left, bottom, right, whereas the margin codes below run top, right,
    // bottom, left. Computing one group's code from the other's would mix up the sides.
    VTCSSPropertyTypeTop = 4,
    VTCSSPropertyTypeLeft = 5,
    VTCSSPropertyTypeBottom = 6,
    VTCSSPropertyTypeRight = 7,
    VTCSSPropertyTypeWidth = 8,
    VTCSSPropertyTypeMaxWidth = 9,
    VTCSSPropertyTypeHeight = 10,
    VTCSSPropertyTypeMinHeight = 11,
    VTCSSPropertyTypeMaxHeight = 12,
    VTCSSPropertyTypeMargin = 13,
    VTCSSPropertyTypeMarginTop = 14,
    VTCSSPropertyTypeMarginRight = 15,
    VTCSSPropertyTypeMarginBottom = 16,
    VTCSSPropertyTypeMarginLeft = 17,
    VTCSSPropertyTypePadding = 18,
    VTCSSPropertyTypeBoxShadow = 19,
    VTCSSPropertyTypeColor = 20,
    VTCSSPropertyTypeOpacity = 21,
    VTCSSPropertyTypeBackground = 22,
    VTCSSPropertyTypeBackgroundColor = 23,
    VTCSSPropertyTypeBackgroundImage = 24,
    VTCSSPropertyTypeFontFamily = 25,
    VTCSSPropertyTypeFontSize = 26,
    VTCSSPropertyTypeTextAlign = 27,
    // The vendor-prefixed names do not form one block: the -ms- pair stands at 36 and 37, behind
    // filter and zoom. Code that needs all prefixes lists them by name instead of looping over a
    // range.
    VTCSSPropertyTypeMozBorderRadius = 28,
    VTCSSPropertyTypeMozBoxShadow = 29,
    VTCSSPropertyTypeWebkitBorderRadius = 30,
    VTCSSPropertyTypeWebkitBoxShadow = 31,
    VTCSSPropertyTypeOBorderRadius = 32,
    VTCSSPropertyTypeOBoxShadow = 33,
    VTCSSPropertyTypeFilter = 34,
    VTCSSPropertyTypeZoom = 35,
    VTCSSPropertyTypeMsBorderRadius = 36,
    VTCSSPropertyTypeMsBoxShadow = 37,
};

// One declaration, "name: value;". Immutable.
class VTCSSProperty
{
public:
    // Both constructors have to stay non-explicit, because the factories return with "return {…}",
    // which does not compile with an explicit one.
    VTCSSProperty(QString name, QString value);
    VTCSSProperty(VTCSSPropertyType type, QString value);

    static VTCSSProperty propertyWithName(const QString &name, const QString &value) { return {name, value}; }
    // The value is taken as finished text, so a length must already contain its unit.
    static VTCSSProperty propertyWithType(VTCSSPropertyType type, const QString &value) { return {type, value}; }

    // Both accessors return references into the object. Called on a temporary, as in a factory
    // call followed by .value(), the result must be copied into a QString before the statement
    // ends.
    const QString &name() const { return m_name; }
    const QString &value() const { return m_value; }
    QString css() const;

    // The static versions give the same text as css() without building an object.
    static QString cssForProperty(const QString &name, const QString &value);
    static QString cssForPropertyType(VTCSSPropertyType type, const QString &value);
    static QString cssFromPropertyType(VTCSSPropertyType type);

    // Factories. Colours are written "#rrggbb", or "rgba(…)" where an opacity is given.
    static VTCSSProperty propertyOfType(VTCSSPropertyType type, const QColor &colour);
    static VTCSSProperty propertyOfType(VTCSSPropertyType type, const QColor &colour, float opacity);
    // For whole numbers only: a double passed here converts to qint64 silently, so 1.5 would be
    // written as 1. Fractions go through propertyOfTypeWithFloat().
    static VTCSSProperty propertyOfType(VTCSSPropertyType type, qint64 integer, VTCSSUnit unit);
    // Two decimals.
    static VTCSSProperty propertyOfTypeWithFloat(VTCSSPropertyType type, double number, VTCSSUnit unit);

    static VTCSSProperty borderPropertyWithColour(const QColor &colour, qint64 width, VTCSSBorderStyle style);
    static VTCSSProperty borderPropertyWithColour(const QColor &colour, float opacity, qint64 width,
                                                  VTCSSBorderStyle style);
    // The unit can be left out for pixels here; the margin factories have no default and need a
    // unit with each value.
    static VTCSSProperty borderRadiusPropertyWithRadius(qint64 radius, VTCSSUnit unit = VTCSSUnitPx);
    static VTCSSProperty borderColourPropertyWithColour(const QColor &colour);

    static VTCSSProperty boxShadowPropertyWithXOffset(qint64 x, qint64 y, qint64 blur, const QColor &colour);
    static VTCSSProperty boxShadowPropertyWithXOffset(qint64 x, qint64 y, qint64 blur, const QColor &colour,
                                                      float opacity);
    // x and y from the offset and the angle in degrees, each cut to a whole number toward zero.
    static VTCSSProperty boxShadowPropertyWithOffset(qint64 offset, qint64 angle, qint64 blur, const QColor &colour);
    static VTCSSProperty boxShadowPropertyWithOffset(qint64 offset, qint64 angle, qint64 blur, const QColor &colour,
                                                     float opacity);

    // Margin values are strings or numbers, written as text.
    static VTCSSProperty marginPropertyWithValue(const QVariant &value, VTCSSUnit unit);
    static VTCSSProperty marginPropertyWithYValue(const QVariant &y, VTCSSUnit yUnit, const QVariant &x, VTCSSUnit xUnit);
    // The two overloads of this name differ in the number of value and unit pairs: three pairs
    // mean top, sides, bottom, and four mean top, right, bottom, left.
    static VTCSSProperty marginPropertyWithTopValue(const QVariant &top, VTCSSUnit topUnit, const QVariant &x,
                                                    VTCSSUnit xUnit, const QVariant &bottom, VTCSSUnit bottomUnit);
    static VTCSSProperty marginPropertyWithTopValue(const QVariant &top, VTCSSUnit topUnit, const QVariant &right,
                                                    VTCSSUnit rightUnit, const QVariant &bottom, VTCSSUnit bottomUnit,
                                                    const QVariant &left, VTCSSUnit leftUnit);

    static VTCSSProperty colourPropertyWithColour(const QColor &colour);
    static VTCSSProperty opacityPropertyWithOpacity(float opacity);
    static VTCSSProperty backgroundColourPropertyWithColour(const QColor &colour);
    static VTCSSProperty backgroundPropertyWithColour(const QColor &colour, float opacity);
    static VTCSSProperty backgroundImagePropertyWithPath(const QString &path);
    // Any font object that answers cssFontFamily(), or a pointer to one (as the font manager
    // hands them out); a null pointer, a font not in the list, gives an empty value.
    template <typename Font>
    static VTCSSProperty fontFamilyPropertyWithFont(const Font &font)
    {
        // The test is made at compile time for each Font type, and only the branch that fits is
        // compiled, so an object needs no "->" and a pointer no ".". With a null pointer the
        // declaration reads "font-family: ;", which browsers drop, leaving the inherited font in
        // force.
        if constexpr (requires { font.cssFontFamily(); })
            return {VTCSSPropertyTypeFontFamily, font.cssFontFamily()};
        else
            return {VTCSSPropertyTypeFontFamily, font ? font->cssFontFamily() : QString()};
    }
    static VTCSSProperty fontSizePropertyWithSize(qint64 size);

private:
    // Only the name is stored, not the type code, so code that needs to recognise a property
    // compares names.
    QString m_name;
    QString m_value;
};
