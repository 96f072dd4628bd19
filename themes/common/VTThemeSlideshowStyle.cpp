/*
 * Takes a snapshot of a theme document's look in the constructor and turns one part of it at a
 * time into CSS, either as properties of a style-sheet rule or as declarations for a live edit.
 * The document is not read again afterwards, so a changed setting shows only in a newly built
 * object. The two switches must stay in step: a part changed in one and not in the other makes the
 * loaded page differ from a fresh one.
 */
#include "themes/common/VTThemeSlideshowStyle.h"

#include "themehost/html/VTCSSStyleRule.h"
#include "themehost/html/VTHTMLFontManager.h"
#include "themes/common/VTThemeStyleSheet.h"
#include "themes/common/VTThemeValues.h"

#include <QObject>
#include <QVariant>

namespace {

// Shared by both outputs: the sheet takes the whole property, the live edit only its value under
// the name "border", so width, style and colour come out alike.
VTCSSProperty solidBorder(qint64 width, const QColor &colour)
{
    return VTCSSProperty::borderPropertyWithColour(colour, width, VTCSSBorderStyleSolid);
}

// Builds a whole background property only to take its value, which the callers then put under the
// property name they need.
QString rgba(const QColor &colour, float opacity)
{
    return VTCSSProperty::backgroundPropertyWithColour(colour, opacity).value();
}

} // namespace

// Reads by name through QObject::property(), which the compiler can't check. A name the document
// lacks gives an invalid QVariant, and that turns into 0, an empty string or an invalid colour
// without an error, so renaming a document property means changing its string here too.
VTThemeSlideshowStyle::VTThemeSlideshowStyle(const QObject &document, const char *backgroundColourProperty,
                                             const char *backgroundOpacityProperty)
{
    const auto value = [&document](const char *name) { return document.property(name); };
    m_thumbBorderSize = value("thumbBorderSize").toLongLong();
    m_thumbBorderColour = value("thumbBorderColor").value<QColor>();
    m_thumbHoverBorderColour = value("thumbHoverBorderColor").value<QColor>();
    m_backgroundColour = value(backgroundColourProperty).value<QColor>();
    m_backgroundOpacity = value(backgroundOpacityProperty).toFloat();
    m_imageBorderSize = value("imageBorderSize").toLongLong();
    m_imageBorderColour = value("imageBorderColor").value<QColor>();
    m_barColour = value("UIBackgroundColor").value<QColor>();
    m_barOpacity = value("UIBackgroundOpacity").toFloat();
    m_barPadding = value("UIPadding").toLongLong();
    m_barTextColour = value("UITextColor").value<QColor>();
    m_infoFont = value("UIInfoTextFont").toString();
    m_titleFont = value("titleFont").toString();
    m_titleSize = value("titleFontSize").toLongLong();
    m_titleColour = value("titleColor").value<QColor>();
    m_captionFont = value("captionFont").toString();
    m_captionSize = value("captionFontSize").toLongLong();
    m_captionColour = value("captionColor").value<QColor>();
}

// Adds to the rule without clearing it, so a caller can put several parts into one rule.
// withFallback matters only to Background and Bar, the two parts with an opacity.
void VTThemeSlideshowStyle::addToSheetRule(VTCSSStyleRule &rule, Part part, bool withFallback) const
{
    switch (part) {
    case ThumbBorder: rule.addCSSProperty(solidBorder(m_thumbBorderSize, m_thumbBorderColour)); break;
    // Takes the width of the normal border, so that pointing at a thumbnail changes the colour but
    // does not shift the layout.
    case ThumbHoverBorder: rule.addCSSProperty(solidBorder(m_thumbBorderSize, m_thumbHoverBorderColour)); break;
    case Background: rule.addCSSBackgroundProperty(m_backgroundColour, m_backgroundOpacity, withFallback); break;
    case ImageBorder: rule.addCSSProperty(solidBorder(m_imageBorderSize, m_imageBorderColour)); break;
    case Bar:
        rule.addCSSBackgroundProperty(m_barColour, m_barOpacity, withFallback);
        rule.addCSSProperty(VTCSSProperty::propertyOfType(VTCSSPropertyTypePadding, m_barPadding, VTCSSUnitPx));
        break;
    case BarText: rule.addCSSProperty(VTCSSProperty::colourPropertyWithColour(m_barTextColour)); break;
    case InfoText: VTThemeStyleSheet::addFontFamily(rule, m_infoFont); break;
    // Titles and captions use the same em declarations here as in liveDeclarations(), so a 24 px
    // title is 1.5em in both.
    case TitleText: VTThemeStyleSheet::addEmFontDeclarations(rule, m_titleFont, m_titleSize, m_titleColour); break;
    case CaptionText: VTThemeStyleSheet::addEmFontDeclarations(rule, m_captionFont, m_captionSize, m_captionColour); break;
    }
}

QList<VTCSSProperty> VTThemeSlideshowStyle::liveDeclarations(Part part) const
{
    switch (part) {
    case ThumbBorder:
        return {VTThemeValues::declaration("border", solidBorder(m_thumbBorderSize, m_thumbBorderColour).value())};
    case ThumbHoverBorder:
        return {VTThemeValues::declaration("border", solidBorder(m_thumbBorderSize, m_thumbHoverBorderColour).value())};
    // The "background" shorthand also resets the rule's other background properties, such as an
    // image; the bar below sets "background-color" and leaves those alone.
    case Background: return {VTThemeValues::declaration("background", rgba(m_backgroundColour, m_backgroundOpacity))};
    case ImageBorder:
        return {VTThemeValues::declaration("border", solidBorder(m_imageBorderSize, m_imageBorderColour).value())};
    case Bar:
        return {VTThemeValues::declaration("background-color", rgba(m_barColour, m_barOpacity)),
                VTThemeValues::declaration("padding", VTThemeValues::px(m_barPadding))};
    case BarText: return {VTCSSProperty::colourPropertyWithColour(m_barTextColour)};
    case InfoText: {
        const QString family = VTHTMLFontManager::sharedFontManager().cssFontFamilyWithName(m_infoFont);
        // An unknown font gives an empty list, so there is nothing to edit, just as
        // addFontFamily() adds nothing to the sheet.
        return family.isEmpty() ? QList<VTCSSProperty>() : QList<VTCSSProperty>{VTThemeValues::declaration("font-family", family)};
    }
    case TitleText: return VTThemeStyleSheet::emFontDeclarations(m_titleFont, m_titleSize, m_titleColour);
    case CaptionText: return VTThemeStyleSheet::emFontDeclarations(m_captionFont, m_captionSize, m_captionColour);
    }
    // Each part returns above; this line serves only a value outside the enum.
    return {};
}
