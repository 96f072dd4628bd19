#include "PBStyleSheet.h"

#include "PBDocument.h"
#include "themes/common/VTThemeStyleSheet.h"

#include <limits>

namespace {

const char *const Roles[PBStyleSheet::RuleCount] = {"THUMB_LIST", "THUMB_IMAGE", "THUMB_IMAGE_HOVER", "OVERLAY",
                                                     "IMAGE_CONTAINER", "IMAGE", "UI", "UI_TEXT", "INFO_TEXT",
                                                     "TITLE_TEXT", "CAPTION_TEXT"};

VTCSSProperty px(VTCSSPropertyType type, qint64 value)
{
    return VTCSSProperty::propertyOfType(type, value, VTCSSUnitPx);
}

VTCSSProperty solidBorder(qint64 width, const QColor &colour)
{
    return VTCSSProperty::borderPropertyWithColour(colour, width, VTCSSBorderStyleSolid);
}

} // namespace

QString PBStyleSheet::markerRoot(Rule rule)
{
    return QStringLiteral("__PB_USER_EDITABLE_%1_SETTINGS").arg(QLatin1String(Roles[rule]));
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
    return qint64(std::min<quint64>(thumbSize, quint64(std::numeric_limits<qint64>::max())));
}

qint64 PBStyleSheet::thumbImageSize(quint64 thumbSize)
{
    return std::max<qint64>(cellSize(thumbSize) - 5, 0);
}

VTCSSStyleRule PBStyleSheet::rule(Rule which, bool forPreview) const
{
    const PBDocument &d = m_document;
    const qint64 cell = cellSize(d.thumbSize());
    VTCSSStyleRule rule;
    switch (which) {
    case ThumbList:
        rule.addCSSProperty(px(VTCSSPropertyTypeWidth, cell));
        rule.addCSSProperty(px(VTCSSPropertyTypeHeight, cell));
        break;
    case ThumbImage:
        rule.addCSSProperty(px(VTCSSPropertyTypeMaxWidth, thumbImageSize(d.thumbSize())));
        rule.addCSSProperty(px(VTCSSPropertyTypeMaxHeight, thumbImageSize(d.thumbSize())));
        rule.addCSSProperty(solidBorder(d.thumbBorderSize(), d.thumbBorderColor()));
        break;
    case ThumbImageHover:
        rule.addCSSProperty(solidBorder(d.thumbBorderSize(), d.thumbHoverBorderColor()));
        break;
    case Overlay:
        rule.addCSSBackgroundProperty(d.overlayBackgroundColor(), d.overlayBackgroundOpacity(), !forPreview);
        break;
    case ImageContainer:
        rule.addCSSBackgroundProperty(d.imageBorderColor(), 1.0f, false);
        break;
    case Image:
        rule.addCSSProperty(solidBorder(d.imageBorderSize(), d.imageBorderColor()));
        break;
    case UI:
        rule.addCSSBackgroundProperty(d.UIBackgroundColor(), d.UIBackgroundOpacity(), !forPreview);
        rule.addCSSProperty(px(VTCSSPropertyTypePadding, d.UIPadding()));
        break;
    case UIText:
        rule.addCSSProperty(VTCSSProperty::colourPropertyWithColour(d.UITextColor()));
        break;
    case InfoText:
        VTThemeStyleSheet::addFontFamily(rule, d.UIInfoTextFont());
        break;
    case TitleText:
        VTThemeStyleSheet::addEmFontDeclarations(rule, d.titleFont(), d.titleFontSize(), d.titleColor());
        break;
    case CaptionText:
        VTThemeStyleSheet::addEmFontDeclarations(rule, d.captionFont(), d.captionFontSize(), d.captionColor());
        break;
    case RuleCount:
        break;
    }
    return rule;
}

QString PBStyleSheet::makeStylesCSS(const QString &css, const QString &clearPath, bool forPreview) const
{
    if (css.isNull())
        return css;
    // The template writes the id as "#__pb_div_identifier__": the escaped selector keeps its "#".
    const QString id = VTThemeStyleSheet::idSelector(m_document.htmlOutputId());
    QString result = css;
    result.replace(QLatin1Char('#') + DivIdentifierPlaceholder, id);
    result.replace(DivIdentifierPlaceholder, id.mid(1));
    result.replace(ClearPathPlaceholder, clearPath);
    for (int which = 0; which < RuleCount; ++which)
        result = VTThemeStyleSheet::replaceStylesForMarkerRoot(markerRoot(Rule(which)), rule(Rule(which), forPreview), result);
    if (!forPreview)
        result = VTThemeStyleSheet::removeSpecialStyleSelectors(specialSelectors(), result);
    return result;
}
