/*
 * Collects declarations for one selector and writes them out as a complete CSS rule. The adding
 * methods, simple or compound, end in appendProperty(), which extends a single string, and
 * cssStyleRule() wraps that string in the selector and braces. Declarations stay in the order they
 * were added and duplicates are kept, so the order of calls matters: where two set the same thing,
 * browsers use the last one they understand. The methods with vendor prefixes and the IE fallback
 * rely on this.
 */
#include "themehost/html/VTCSSStyleRule.h"

namespace {

// One corner's radius with its unit. Equality covers both fields, so equal numbers in different
// units count as different corners and are not merged.
struct Corner {
    quint64 radius;
    VTCSSUnit unit;
    bool operator==(const Corner &) const = default;
    QString css() const { return QString::number(radius) + VTCSSUtilities::cssFromUnit(unit); }
};

} // namespace

VTCSSStyleRule::VTCSSStyleRule(QString selector) : m_selector(std::move(selector)) {}

void VTCSSStyleRule::appendProperty(const QString &declaration)
{
    // The line break goes before a declaration, not after it, so the text never ends in one.
    // cssStyleRule() counts on that when it adds the break before "}".
    if (!m_styleDeclaration.isEmpty())
        m_styleDeclaration += QLatin1Char('\n');
    m_styleDeclaration += QLatin1Char('\t') + declaration;
}

void VTCSSStyleRule::addCSSProperty(const VTCSSProperty &property)
{
    appendProperty(property.css());
}

void VTCSSStyleRule::addCSSProperty(const QString &name, const QString &value)
{
    addCSSProperty(VTCSSProperty(name, value));
}

QString VTCSSStyleRule::cssStyleRule() const
{
    // Two declarations give "selector {", two lines indented by a tab, and "}" with no line break
    // after it. A rule without declarations has one empty line between the braces. Nothing is
    // changed, so more can be added after a call.
    return m_selector + QLatin1String(" {\n") + m_styleDeclaration + QLatin1String("\n}");
}

void VTCSSStyleRule::addCSSBoxShadowProperty(qint64 offset, qint64 angle, qint64 blur, const QColor &colour,
                                             bool vendorPrefixes)
{
    // Only the value is taken from the factory, because the same text is written under up to five
    // property names.
    const QString value = VTCSSProperty::boxShadowPropertyWithOffset(offset, angle, blur, colour).value();
    if (vendorPrefixes) {
        for (VTCSSPropertyType type : {VTCSSPropertyTypeMozBoxShadow, VTCSSPropertyTypeWebkitBoxShadow,
                                       VTCSSPropertyTypeOBoxShadow, VTCSSPropertyTypeMsBoxShadow})
            addCSSProperty(VTCSSProperty(type, value));
    }
    // The standard name comes last so that it wins over the prefixed ones in browsers that know
    // both.
    addCSSProperty(VTCSSProperty(VTCSSPropertyTypeBoxShadow, value));
}

void VTCSSStyleRule::addCSSBoxShadowProperty(qint64 offset, qint64 angle, qint64 blur, const QColor &colour,
                                             float opacity, bool vendorPrefixes)
{
    const QString value = VTCSSProperty::boxShadowPropertyWithOffset(offset, angle, blur, colour, opacity).value();
    if (vendorPrefixes) {
        for (VTCSSPropertyType type : {VTCSSPropertyTypeMozBoxShadow, VTCSSPropertyTypeWebkitBoxShadow,
                                       VTCSSPropertyTypeOBoxShadow, VTCSSPropertyTypeMsBoxShadow})
            addCSSProperty(VTCSSProperty(type, value));
    }
    addCSSProperty(VTCSSProperty(VTCSSPropertyTypeBoxShadow, value));
}

void VTCSSStyleRule::addCSSBorderRadiusProperty(quint64 radius, bool vendorPrefixes)
{
    addCSSBorderRadiusProperty(radius, VTCSSUnitPx, vendorPrefixes);
}

void VTCSSStyleRule::addCSSBorderRadiusProperty(quint64 radius, VTCSSUnit unit, bool vendorPrefixes)
{
    // Passes four equal corners, which the full version below shortens to a single value.
    addCSSBorderRadiusPropertyWithTopLeft(radius, unit, radius, unit, radius, unit, radius, unit, vendorPrefixes);
}

void VTCSSStyleRule::addCSSBorderRadiusPropertyWithTopLeft(quint64 topLeft, quint64 topRight, quint64 bottomRight,
                                                           quint64 bottomLeft, bool vendorPrefixes)
{
    addCSSBorderRadiusPropertyWithTopLeft(topLeft, topRight, bottomRight, bottomLeft, VTCSSUnitPx, vendorPrefixes);
}

void VTCSSStyleRule::addCSSBorderRadiusPropertyWithTopLeft(quint64 topLeft, quint64 topRight, quint64 bottomRight,
                                                           quint64 bottomLeft, VTCSSUnit unit, bool vendorPrefixes)
{
    addCSSBorderRadiusPropertyWithTopLeft(topLeft, unit, topRight, unit, bottomRight, unit, bottomLeft, unit,
                                          vendorPrefixes);
}

void VTCSSStyleRule::addCSSBorderRadiusPropertyWithTopLeft(quint64 topLeft, VTCSSUnit topLeftUnit, quint64 topRight,
                                                           VTCSSUnit topRightUnit, quint64 bottomRight,
                                                           VTCSSUnit bottomRightUnit, quint64 bottomLeft,
                                                           VTCSSUnit bottomLeftUnit, bool vendorPrefixes)
{
    // Clockwise from the top left, the order in which CSS reads border-radius values.
    const Corner tl{topLeft, topLeftUnit}, tr{topRight, topRightUnit}, br{bottomRight, bottomRightUnit},
        bl{bottomLeft, bottomLeftUnit};
    QString value;
    // Picks a short form that CSS expands back to the same corners. Corners 4, 4, 4, 4 give one
    // value; 4, 8, 4, 8 give two; 4, 8, 6, 8 give three, the middle one serving top right and
    // bottom left. The test for four equal corners has to come first, since they would pass the
    // second test too. Corners 4, 4, 6, 4 fail the third test and are written out in full, with
    // the same meaning.
    if (tl == tr && tr == br && br == bl)
        value = tl.css();
    else if (tl == br && tr == bl)
        value = tl.css() + QLatin1Char(' ') + tr.css();
    else if (tl != tr && tr != br && tr == bl)
        value = tl.css() + QLatin1Char(' ') + tr.css() + QLatin1Char(' ') + br.css();
    else
        value = tl.css() + QLatin1Char(' ') + tr.css() + QLatin1Char(' ') + br.css() + QLatin1Char(' ') + bl.css();

    if (vendorPrefixes) {
        for (VTCSSPropertyType type : {VTCSSPropertyTypeMozBorderRadius, VTCSSPropertyTypeWebkitBorderRadius,
                                       VTCSSPropertyTypeOBorderRadius, VTCSSPropertyTypeMsBorderRadius})
            addCSSProperty(VTCSSProperty(type, value));
    }
    addCSSProperty(VTCSSProperty(VTCSSPropertyTypeBorderRadius, value));
}

void VTCSSStyleRule::addCSSBackgroundProperty(const QColor &colour, float opacity, bool ieFallback)
{
    // The fallback must come before the rgba() background. Old Internet Explorer does not
    // understand rgba(), drops that last declaration and keeps "transparent", so the filter's
    // colour shows. Other browsers let the last declaration replace "transparent".
    if (ieFallback) {
        const QString ieColour = VTCSSUtilities::IEARGBColourStringForColour(colour, opacity);
        addCSSProperty(VTCSSProperty(VTCSSPropertyTypeBackground, QStringLiteral("transparent")));
        // A gradient that starts and ends in the same colour is an even, translucent fill. The
        // single arg() replaces both %1 marks.
        addCSSProperty(VTCSSProperty(
            VTCSSPropertyTypeFilter,
            QStringLiteral("progid:DXImageTransform.Microsoft.gradient(startColorstr=%1,endColorstr=%1);").arg(ieColour)));
        // "zoom: 1" does not change the size but gives the element what old Internet Explorer
        // calls layout, without which it does not apply the filter.
        addCSSProperty(VTCSSProperty(VTCSSPropertyTypeZoom, QStringLiteral("1")));
    }
    addCSSProperty(VTCSSProperty::backgroundPropertyWithColour(colour, opacity));
}
