/*
 * Turns the CSS template into Marquel's finished style sheet. filled() puts in the page's id and
 * the spacer path, then goes through the regions in enum order and replaces each marked block with
 * what declarations() builds from the thumbnail size and the document's look. The export then
 * loses the special selectors, while the preview keeps them for live edits.
 */
#include "MQStyleSheet.h"

#include "MQDocument.h"
#include "themes/common/VTThemeStyleSheet.h"

#include <limits>

namespace {

// Indexed by Region, so the order must follow the enum. A role left out at the end would compile
// and leave a null pointer. The same word forms both the marker and the special selector, and must
// match the template.
const char *const RegionRoles[MQStyleSheet::RegionCount] = {
    "SLIDESHOW", "THUMB_LIST", "THUMB_IMAGE", "THUMB_IMAGE_HOVER", "BACKGROUND", "IMAGE",
    "UI",        "UI_TEXT",    "INFO_TEXT",   "TITLE_TEXT",        "CAPTION_TEXT"};

qint64 signedSize(quint64 size)
{
    // Capped first, because converting a larger unsigned value directly would make it negative.
    return qint64(std::min<quint64>(size, quint64(std::numeric_limits<qint64>::max())));
}

VTCSSProperty pixels(VTCSSPropertyType type, qint64 value)
{
    return VTCSSProperty::propertyOfType(type, value, VTCSSUnitPx);
}

} // namespace

QString MQStyleSheet::markerRoot(Region region)
{
    return VTThemeStyleSheet::markerRoot(QStringLiteral("MQ"), QLatin1String(RegionRoles[region]));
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
    // Starts one past Slideshow, which has no selector, so eleven regions give ten selectors. This
    // relies on Slideshow staying first in the enum.
    for (int region = ThumbList; region < RegionCount; ++region)
        selectors.append(specialSelector(Region(region)));
    return selectors;
}

qint64 MQStyleSheet::thumbImageSize(quint64 thumbSize)
{
    // The subtraction is done on signed values: a cell of 250 gives 240, and one of 6 gives -4,
    // raised to 0. Unsigned, 6 - 10 would wrap to a huge size.
    return std::max<qint64>(signedSize(thumbSize) - 10, 0);
}

qint64 MQStyleSheet::slideshowMinimumHeight(quint64 thumbSize)
{
    // A cell of 125 gives 187.5, cut to 187.
    return qint64(double(signedSize(thumbSize)) * 1.5);
}

VTThemeSlideshowStyle::Part MQStyleSheet::partOf(Region region)
{
    using P = VTThemeSlideshowStyle;
    switch (region) {
    case ThumbImage: return P::ThumbBorder;
    case ThumbImageHover: return P::ThumbHoverBorder;
    case Background: return P::Background;
    case Image: return P::ImageBorder;
    case UI: return P::Bar;
    case UIText: return P::BarText;
    case InfoText: return P::InfoText;
    case TitleText: return P::TitleText;
    case CaptionText: return P::CaptionText;
    case Slideshow:
    case ThumbList:
    case RegionCount: break;
    }
    // Slideshow, ThumbList and RegionCount must not be passed in, as reaching this point is
    // undefined behaviour. declarations() deals with the first two before it asks for a part.
    Q_UNREACHABLE();
}

VTThemeSlideshowStyle MQStyleSheet::style() const
{
    return VTThemeSlideshowStyle(m_document, "slideshowBackgroundColor", "slideshowBackgroundOpacity");
}

VTCSSStyleRule MQStyleSheet::declarations(Region region, bool forPreview) const
{
    const quint64 thumbSize = m_thumbSize;
    VTCSSStyleRule rule;
    if (region == Slideshow) {
        rule.addCSSProperty(pixels(VTCSSPropertyTypeMinHeight, slideshowMinimumHeight(thumbSize)));
    } else if (region == ThumbList) {
        rule.addCSSProperty(pixels(VTCSSPropertyTypeWidth, signedSize(thumbSize)));
        rule.addCSSProperty(pixels(VTCSSPropertyTypeHeight, signedSize(thumbSize)));
    } else {
        // The thumbnail is the one region that takes both kinds of declarations: limits from the
        // cell's size and a border from the settings.
        if (region == ThumbImage) {
            rule.addCSSProperty(pixels(VTCSSPropertyTypeMaxWidth, thumbImageSize(thumbSize)));
            rule.addCSSProperty(pixels(VTCSSPropertyTypeMaxHeight, thumbImageSize(thumbSize)));
        }
        // Translucent backgrounds get the old-browser fallback in the export only.
        style().addToSheetRule(rule, partOf(region), !forPreview);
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
    // mid(1) drops the selector's own "#", so a placeholder that stands without one receives the
    // escaped id alone.
    sheet.replace(QLatin1Char('#') + IdPlaceholder, selector).replace(IdPlaceholder, selector.mid(1));
    sheet.replace(ClearPathPlaceholder, clearPath);
    for (int region = 0; region < RegionCount; ++region)
        sheet = VTThemeStyleSheet::replaceStylesForMarkerRoot(markerRoot(Region(region)),
                                                              declarations(Region(region), forPreview), sheet);
    return forPreview ? sheet : VTThemeStyleSheet::removeSpecialStyleSelectors(specialSelectors(), sheet);
}
