/*
 * Turns the document's settings into CSS in two forms. makeStylesCSS() fills a whole style sheet
 * template, taking each block from rule(), while liveDeclarations() gives the same look as single
 * declarations that SNLivePage writes into rules of the open page. Both read the same settings and
 * opacity constants, so a change to one form has to be made in the other, or the preview would
 * look different after a reload. The role names tie a rule to its marker in the template and to
 * its selector in the page.
 */
#include "SNStyleSheet.h"

#include "SNDocument.h"
#include "themehost/html/VTCSSUtilities.h"
#include "themes/common/VTThemeStyleSheet.h"
#include "themes/common/VTThemeValues.h"

namespace {

// These opacities are fixed and are not settings. Both CSS forms use them, which keeps an edited
// preview equal to a newly loaded one.
constexpr float ContainerBorderOpacity = 0.9f;
constexpr float ContainerShadowOpacity = 0.2f;
constexpr float ImageShadowOpacity = 0.3f;

// The template's markers and the special selectors are built from these words, so renaming one
// here without changing the template would leave its block unfilled.
const char *role(SNStyleSheet::Rule rule)
{
    switch (rule) {
    case SNStyleSheet::Container: return "CONTAINER";
    case SNStyleSheet::ContainerColour: return "CONTAINER_COLOUR";
    case SNStyleSheet::Image: return "IMAGE";
    case SNStyleSheet::Title: return "TITLE";
    case SNStyleSheet::Description: return "DESCRIPTION";
    // RuleCount is a count and names no rule; it ends in the empty string below.
    case SNStyleSheet::RuleCount: break;
    }
    return "";
}

} // namespace

QString SNStyleSheet::specialSelector(Rule rule)
{
    return VTThemeStyleSheet::specialSelector(QStringLiteral("SN"), QLatin1String(role(rule)));
}

QString SNStyleSheet::markerRoot(Rule rule)
{
    return VTThemeStyleSheet::markerRoot(QStringLiteral("SN"), QLatin1String(role(rule)));
}

QStringList SNStyleSheet::specialSelectors()
{
    QStringList selectors;
    // Walks the enum by number, which needs the rules to run from 0 without gaps and RuleCount to
    // come last.
    for (int rule = 0; rule < RuleCount; ++rule)
        selectors.append(specialSelector(Rule(rule)));
    return selectors;
}

QString SNStyleSheet::makeStylesCSS(const QString &css, const QString &arrowLeftPath, const QString &arrowRightPath,
                                    bool forPreview) const
{
    // A null string, unlike an empty one, means there is no template; it is returned as null so
    // the caller can still tell the difference.
    if (css.isNull())
        return css;
    QString result = css;
    // The id reaches the sheet as a selector with every unsafe character escaped.
    result.replace(DivIdentifierPlaceholder, VTThemeStyleSheet::idSelector(m_document.htmlOutputId()));
    // Paths are turned into CSS url values before they go in, so the template holds bare
    // placeholders without a url() of its own.
    result.replace(ArrowLeftPlaceholder, VTCSSUtilities::cssURLFromPath(arrowLeftPath));
    result.replace(ArrowRightPlaceholder, VTCSSUtilities::cssURLFromPath(arrowRightPath));
    // Each pass works on the result of the one before, so after the loop the blocks of all rules
    // have been handled.
    for (int each = 0; each < RuleCount; ++each)
        result = VTThemeStyleSheet::replaceStylesForMarkerRoot(markerRoot(Rule(each)), rule(Rule(each)), result);
    // The preview keeps the special selectors because SNLivePage finds its rules by them. An
    // exported page is not edited live, so they are taken out, and this must come after the
    // markers are filled.
    return forPreview ? result : VTThemeStyleSheet::removeSpecialStyleSelectors(specialSelectors(), result);
}

VTCSSStyleRule SNStyleSheet::rule(Rule which) const
{
    const SNDocument &d = m_document;
    VTCSSStyleRule result;
    switch (which) {
    case Container:
        result.addCSSBoxShadowProperty(d.containerShadowOffset(), d.containerShadowAngle(), d.containerShadowBlur(),
                                       d.containerShadowColour(), ContainerShadowOpacity, true);
        // The plain border goes first and the one with 0.9 opacity second. In CSS the last
        // declaration a browser understands wins, so in the other order the opacity would be lost.
        result.addCSSProperty(
            VTCSSProperty::borderPropertyWithColour(d.containerBorderColour(), d.containerBorderSize(), VTCSSBorderStyleSolid));
        result.addCSSProperty(VTCSSProperty::borderPropertyWithColour(d.containerBorderColour(), ContainerBorderOpacity,
                                                                      d.containerBorderSize(), VTCSSBorderStyleSolid));
        break;
    case ContainerColour:
        result.addCSSProperty(VTCSSProperty::propertyOfType(VTCSSPropertyTypeBackgroundColor, d.containerBackgroundColour()));
        break;
    case Image:
        // The image border has no opacity of its own, so one declaration is enough here.
        result.addCSSProperty(
            VTCSSProperty::borderPropertyWithColour(d.imageBorderColour(), d.imageBorderSize(), VTCSSBorderStyleSolid));
        result.addCSSBoxShadowProperty(d.imageShadowOffset(), d.imageShadowAngle(), d.imageShadowBlur(),
                                       d.imageShadowColour(), ImageShadowOpacity, true);
        break;
    case Title:
        VTThemeStyleSheet::addFontDeclarations(result, d.titleFont(), d.titleFontSize(), d.titleFontColour());
        break;
    case Description:
        VTThemeStyleSheet::addFontDeclarations(result, d.descriptionFont(), d.descriptionFontSize(),
                                               d.descriptionFontColour());
        break;
    case RuleCount: break;
    }
    return result;
}

// Gives one declaration per property, with no fallback, because each value is set directly on a
// rule of the preview page.
QList<VTCSSProperty> SNStyleSheet::liveDeclarations(Rule which) const
{
    const SNDocument &d = m_document;
    switch (which) {
    case Container:
        // With the default settings the border is 10 pixels wide, solid, and white at 0.9 opacity,
        // the same as the second border in rule(). The shadow takes its value from the shared
        // box-shadow property and is written under the plain "box-shadow" name.
        return {VTThemeValues::declaration(
                    "border", QStringLiteral("%1 solid %2")
                                  .arg(VTThemeValues::px(d.containerBorderSize()),
                                       VTCSSUtilities::RGBAStringFromColour(d.containerBorderColour(), ContainerBorderOpacity))),
                VTThemeValues::declaration(
                    "box-shadow", VTCSSProperty::boxShadowPropertyWithOffset(d.containerShadowOffset(), d.containerShadowAngle(),
                                                                             d.containerShadowBlur(), d.containerShadowColour(),
                                                                             ContainerShadowOpacity)
                                      .value())};
    case ContainerColour:
        return {VTThemeValues::declaration("background-color", VTThemeValues::hex(d.containerBackgroundColour()))};
    case Image:
        // The border colour is written as hex without opacity, as in rule(); only the shadow is
        // translucent, at 0.3.
        return {VTThemeValues::declaration("border", QStringLiteral("%1 solid %2")
                                                         .arg(VTThemeValues::px(d.imageBorderSize()),
                                                              VTThemeValues::hex(d.imageBorderColour()))),
                VTThemeValues::declaration("box-shadow",
                                           VTCSSProperty::boxShadowPropertyWithOffset(d.imageShadowOffset(), d.imageShadowAngle(),
                                                                                      d.imageShadowBlur(), d.imageShadowColour(),
                                                                                      ImageShadowOpacity)
                                               .value())};
    // Takes the same three settings as the Title case of rule(), so font, size and colour are
    // written together even if one of them changed.
    case Title: return VTThemeStyleSheet::fontDeclarations(d.titleFont(), d.titleFontSize(), d.titleFontColour());
    case Description:
        return VTThemeStyleSheet::fontDeclarations(d.descriptionFont(), d.descriptionFontSize(), d.descriptionFontColour());
    case RuleCount: break;
    }
    // Reached for RuleCount, which has no declarations to write.
    return {};
}
