#include "MQStyleSheet.h"

#include "MQDocument.h"
#include "themes/common/VTThemeStyleSheet.h"

#include <limits>

namespace {

const char *const RegionRoles[MQStyleSheet::RegionCount] = {
    "SLIDESHOW", "THUMB_LIST", "THUMB_IMAGE", "THUMB_IMAGE_HOVER", "BACKGROUND", "IMAGE",
    "UI",        "UI_TEXT",    "INFO_TEXT",   "TITLE_TEXT",        "CAPTION_TEXT"};

qint64 signedSize(quint64 size)
{
    return qint64(std::min<quint64>(size, quint64(std::numeric_limits<qint64>::max())));
}

VTCSSProperty pixels(VTCSSPropertyType type, qint64 value)
{
    return VTCSSProperty::propertyOfType(type, value, VTCSSUnitPx);
}

VTCSSProperty border(qint64 width, const QColor &colour)
{
    return VTCSSProperty::borderPropertyWithColour(colour, width, VTCSSBorderStyleSolid);
}

} // namespace

QString MQStyleSheet::markerRoot(Region region)
{
    return QStringLiteral("__MQ_USER_EDITABLE_%1_SETTINGS").arg(QLatin1String(RegionRoles[region]));
}

QString MQStyleSheet::specialSelector(Region region)
{
    if (region == Slideshow)
        return QString();
    return VTThemeStyleSheet::specialSelector(QStringLiteral("MQ"), QLatin1String(RegionRoles[region]));
}

QStringList MQStyleSheet::specialSelectors()
{
    QStringList selectors;
    for (int region = ThumbList; region < RegionCount; ++region)
        selectors.append(specialSelector(Region(region)));
    return selectors;
}

qint64 MQStyleSheet::thumbImageSize(quint64 thumbSize)
{
    return std::max<qint64>(signedSize(thumbSize) - 10, 0);
}

qint64 MQStyleSheet::slideshowMinimumHeight(quint64 thumbSize)
{
    return qint64(double(signedSize(thumbSize)) * 1.5);
}

VTCSSStyleRule MQStyleSheet::declarations(Region region, bool forPreview) const
{
    const MQDocument &d = m_document;
    const qint64 cell = signedSize(d.thumbSize());
    VTCSSStyleRule rule;
    switch (region) {
    case Slideshow:
        rule.addCSSProperty(pixels(VTCSSPropertyTypeMinHeight, slideshowMinimumHeight(d.thumbSize())));
        break;
    case ThumbList:
        rule.addCSSProperty(pixels(VTCSSPropertyTypeWidth, cell));
        rule.addCSSProperty(pixels(VTCSSPropertyTypeHeight, cell));
        break;
    case ThumbImage: {
        const qint64 inner = thumbImageSize(d.thumbSize());
        rule.addCSSProperty(pixels(VTCSSPropertyTypeMaxWidth, inner));
        rule.addCSSProperty(pixels(VTCSSPropertyTypeMaxHeight, inner));
        rule.addCSSProperty(border(d.thumbBorderSize(), d.thumbBorderColor()));
        break;
    }
    case ThumbImageHover:
        // One width for both borders: only the colour changes under the pointer.
        rule.addCSSProperty(border(d.thumbBorderSize(), d.thumbHoverBorderColor()));
        break;
    case Background:
        rule.addCSSBackgroundProperty(d.slideshowBackgroundColor(), d.slideshowBackgroundOpacity(), !forPreview);
        break;
    case Image:
        rule.addCSSProperty(border(d.imageBorderSize(), d.imageBorderColor()));
        break;
    case UI:
        rule.addCSSBackgroundProperty(d.UIBackgroundColor(), d.UIBackgroundOpacity(), !forPreview);
        rule.addCSSProperty(pixels(VTCSSPropertyTypePadding, d.UIPadding()));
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
    case RegionCount:
        break;
    }
    return rule;
}

QString MQStyleSheet::filled(const QString &css, const QString &clearPath, bool forPreview) const
{
    if (css.isNull())
        return css;
    // The template writes "#__mq_div_identifier__"; the escaped selector brings its own "#", so
    // an id typed by the user cannot end the rule.
    const QString selector = VTThemeStyleSheet::idSelector(m_document.htmlOutputId());
    QString sheet = css;
    sheet.replace(QLatin1Char('#') + IdPlaceholder, selector).replace(IdPlaceholder, selector.mid(1));
    sheet.replace(ClearPathPlaceholder, clearPath);
    for (int region = 0; region < RegionCount; ++region)
        sheet = VTThemeStyleSheet::replaceStylesForMarkerRoot(markerRoot(Region(region)),
                                                              declarations(Region(region), forPreview), sheet);
    return forPreview ? sheet : VTThemeStyleSheet::removeSpecialStyleSelectors(specialSelectors(), sheet);
}
