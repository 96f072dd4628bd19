/*
 * Builds Pebblo's CSS by filling the marked places of a template with declarations made from the
 * document's settings. makeStylesCSS() puts in the gallery's id, then runs through the Rule
 * values, and for each one rule() supplies the declarations and markerRoot() the place they go.
 * The settings are read from the document at each call, while the thumbnail size is fixed when the
 * object is constructed.
 */
#include "PBStyleSheet.h"

#include "PBDocument.h"
#include "themes/common/VTThemeSlideshowStyle.h"
#include "themes/common/VTThemeStyleSheet.h"

#include <limits>

namespace {

// Indexed by Rule, so the names must stand in the enum's order. A new rule without a name here
// would still compile and leave a null pointer in the last slot.
const char *const Roles[PBStyleSheet::RuleCount] = {"THUMB_LIST", "THUMB_IMAGE", "THUMB_IMAGE_HOVER", "OVERLAY",
                                                     "IMAGE_CONTAINER", "IMAGE", "UI", "UI_TEXT", "INFO_TEXT",
                                                     "TITLE_TEXT", "CAPTION_TEXT"};

VTCSSProperty px(VTCSSPropertyType type, qint64 value)
{
    return VTCSSProperty::propertyOfType(type, value, VTCSSUnitPx);
}

} // namespace

QString PBStyleSheet::markerRoot(Rule rule)
{
    return VTThemeStyleSheet::markerRoot(QStringLiteral("PB"), QLatin1String(Roles[rule]));
}

QString PBStyleSheet::specialSelector(Rule rule)
{
    return VTThemeStyleSheet::specialSelector(QStringLiteral("PB"), QLatin1String(Roles[rule]));
}

QStringList PBStyleSheet::specialSelectors()
{
    QStringList selectors;
    for (int rule = 0; rule < RuleCount; ++rule)
        selectors.append(specialSelector(Rule(rule)));
    return selectors;
}

qint64 PBStyleSheet::cellSize(quint64 thumbSize)
{
    // Limits the value before the cast, since a size above the signed maximum would otherwise turn
    // negative.
    return qint64(std::min<quint64>(thumbSize, quint64(std::numeric_limits<qint64>::max())));
}

qint64 PBStyleSheet::thumbImageSize(quint64 thumbSize)
{
    // A cell of 200 gives 195, and a cell of 3 gives 0 instead of -2. The subtraction is done on
    // the signed value, so it cannot wrap round.
    return std::max<qint64>(cellSize(thumbSize) - 5, 0);
}

VTCSSStyleRule PBStyleSheet::rule(Rule which, bool forPreview) const
{
    using Part = VTThemeSlideshowStyle::Part;
    const PBDocument &d = m_document;
    const VTThemeSlideshowStyle style(d, "overlayBackgroundColor", "overlayBackgroundOpacity");
    const qint64 cell = cellSize(m_thumbSize);
    VTCSSStyleRule rule;
    switch (which) {
    case ThumbList:
        rule.addCSSProperty(px(VTCSSPropertyTypeWidth, cell));
        rule.addCSSProperty(px(VTCSSPropertyTypeHeight, cell));
        break;
    case ThumbImage:
        rule.addCSSProperty(px(VTCSSPropertyTypeMaxWidth, thumbImageSize(m_thumbSize)));
        rule.addCSSProperty(px(VTCSSPropertyTypeMaxHeight, thumbImageSize(m_thumbSize)));
        style.addToSheetRule(rule, Part::ThumbBorder, !forPreview);
        break;
    case ThumbImageHover: style.addToSheetRule(rule, Part::ThumbHoverBorder, !forPreview); break;
    case Overlay: style.addToSheetRule(rule, Part::Background, !forPreview); break;
    // The image container holds the picture alone (the title and caption stand on the overlay
    // below it) and takes the overlay's colour, so a picture's transparent parts, or the moment
    // before it loads, show the overlay rather than a box of another colour.
    case ImageContainer: style.addToSheetRule(rule, Part::Background, !forPreview); break;
    case Image: style.addToSheetRule(rule, Part::ImageBorder, !forPreview); break;
    case UI: style.addToSheetRule(rule, Part::Bar, !forPreview); break;
    case UIText: style.addToSheetRule(rule, Part::BarText, !forPreview); break;
    case InfoText: style.addToSheetRule(rule, Part::InfoText, !forPreview); break;
    case TitleText: style.addToSheetRule(rule, Part::TitleText, !forPreview); break;
    case CaptionText: style.addToSheetRule(rule, Part::CaptionText, !forPreview); break;
    // RuleCount is a count and not a rule; it yields an empty set of declarations.
    case RuleCount: break;
    }
    return rule;
}

QString PBStyleSheet::makeStylesCSS(const QString &css, bool forPreview) const
{
    // A null template is handed back as null, so the caller can still tell it from an empty sheet.
    if (css.isNull())
        return css;
    // The template writes the id as "#__pb_div_identifier__": the escaped selector keeps its "#".
    const QString id = VTThemeStyleSheet::idSelector(m_document.htmlOutputId());
    QString result = css;
    result.replace(QLatin1Char('#') + DivIdentifierPlaceholder, id);
    // A placeholder without "#" gets the same escaped id, with the selector's leading "#" cut off
    // by mid(1).
    result.replace(DivIdentifierPlaceholder, id.mid(1));
    // Each pass works on the result of the one before, so the filled rules add up in one sheet.
    for (int which = 0; which < RuleCount; ++which)
        result = VTThemeStyleSheet::replaceStylesForMarkerRoot(markerRoot(Rule(which)), rule(Rule(which), forPreview), result);
    if (!forPreview)
        result = VTThemeStyleSheet::removeSpecialStyleSelectors(specialSelectors(), result);
    return result;
}
