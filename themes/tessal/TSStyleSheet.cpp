/*
 * Writes the document's current settings into the gallery's CSS text. Each modify method takes the
 * whole style sheet as a string, builds rules from the document, puts them in place of the marked
 * blocks of the template and returns a new string, so the output of one is meant to be the input
 * of the next. The methods that finish a group of rules for an export also strip the special
 * selectors by which the live page finds them. The variants that take a plain size, and the one
 * for the image border width, leave those selectors in.
 */
#include "TSStyleSheet.h"

#include "TSDocument.h"
#include "TSSpecialSelectors.h"
#include "TessalPrincipal.h"
#include "themehost/html/VTCSSStyleRule.h"
#include "themehost/contract/VTExportInformation.h"
#include "themes/common/VTThemeStyleSheet.h"
#include "themes/common/VTThemeValues.h"

#include <cmath>

namespace {

namespace S = TSSpecialSelectors;

// Short names for the shared functions. Taking an address with auto works only while the function
// has a single overload.
constexpr auto px = &VTThemeValues::px;
constexpr auto addFontDeclarations = &VTThemeStyleSheet::addFontDeclarations;

// Rounds to the nearest whole pixel with halves away from zero: 149.6 gives 150 and 150.5 gives
// 151.
qint64 rounded(double value)
{
    return qint64(std::lround(value));
}

// The root must match the template's marker name exactly, as it is the only link between a rule
// built here and its block.
QString replaced(const QString &css, const char *root, const VTCSSStyleRule &rule)
{
    return VTThemeStyleSheet::replaceStylesForMarkerRoot(QLatin1String(root), rule, css);
}

// The second argument is the size to fall back on when the export has no first thumbnail.
QSizeF firstThumbSize(const VTExportInformation *exportInformation)
{
    return VTThemeStyleSheet::firstThumbnailSize(exportInformation, TessalPrincipal::staticValues().thumbnailSize);
}

} // namespace

QString TSStyleSheet::prepareTemplate(const QString &css, const QString &htmlOutputId)
{
    // The template writes the id as "#__ts_div_identifier__": the escaped selector keeps its "#".
    QString result = css;
    result.replace(QLatin1Char('#') + DivIdentifierPlaceholder, VTThemeStyleSheet::idSelector(htmlOutputId));
    // What is left has no "#" before it, so the selector goes in without its first character.
    result.replace(DivIdentifierPlaceholder, VTThemeStyleSheet::idSelector(htmlOutputId).mid(1));
    return result;
}

QString TSStyleSheet::modifyGridSettingsInCSS(const QString &css) const
{
    VTCSSStyleRule grid;
    grid.addCSSBackgroundProperty(m_document.gridBackgroundColour(), m_document.gridBackgroundOpacity(), true);
    const QString result = replaced(css, "__TS_USER_EDITABLE_GRID_COLOUR_SETTINGS", grid);
    // The selector goes only after the colours are in; it serves the live page and has no use in
    // an export.
    return VTThemeStyleSheet::removeSpecialStyleSelector(S::GridColour, result);
}

QString TSStyleSheet::modifyHeaderSettingsInCSS(const QString &css) const
{
    const TSDocument &d = m_document;
    VTCSSStyleRule header;
    header.addCSSBackgroundProperty(d.headerBackgroundColour(), d.headerBackgroundOpacity(), true);
    VTCSSStyleRule button;
    button.addCSSProperty(VTCSSProperty::colourPropertyWithColour(d.headerButtonColour()));
    VTCSSStyleRule buttonBackground;
    buttonBackground.addCSSBackgroundProperty(d.headerButtonBackgroundColour(), d.headerButtonBackgroundOpacity(), true);
    VTCSSStyleRule hover;
    hover.addCSSProperty(VTCSSProperty::colourPropertyWithColour(d.headerButtonHoverColour()));
    VTCSSStyleRule disabled;
    disabled.addCSSProperty(VTCSSProperty::colourPropertyWithColour(d.headerButtonDisabledColour()));
    VTCSSStyleRule font;
    addFontDeclarations(font, d.headerFont(), d.headerFontSize(), d.headerFontColour());

    // Each step works on the result of the one before. Passing css again in one of them would drop
    // the blocks already filled.
    QString result = replaced(css, "__TS_USER_EDITABLE_HEADER_COLOUR_SETTINGS", header);
    result = replaced(result, "__TS_USER_EDITABLE_HEADER_BUTTON_COLOUR_SETTINGS", button);
    result = replaced(result, "__TS_USER_EDITABLE_HEADER_BUTTON_BACKGROUND_COLOUR_SETTINGS", buttonBackground);
    result = replaced(result, "__TS_USER_EDITABLE_HEADER_BUTTON_HOVER_COLOUR_SETTINGS", hover);
    result = replaced(result, "__TS_USER_EDITABLE_HEADER_BUTTON_DISABLED_COLOUR_SETTINGS", disabled);
    result = replaced(result, "__TS_USER_EDITABLE_HEADER_FONT_SETTINGS", font);
    return VTThemeStyleSheet::removeSpecialStyleSelectors({S::HeaderColour, S::HeaderButtonColour,
                                                           S::HeaderButtonBackgroundColour, S::HeaderButtonHoverColour,
                                                           S::HeaderButtonDisabledColour, S::HeaderFont},
                                                          result);
}

// Fills three blocks from one rounded size and strips no selector.
QString TSStyleSheet::modifyThumbSizeStylesInCSS(const QString &css, const QSizeF &size) const
{
    const qint64 width = rounded(size.width());
    const qint64 height = rounded(size.height());
    VTCSSStyleRule imageSize;
    imageSize.addCSSProperty(VTCSSProperty::propertyOfType(VTCSSPropertyTypeWidth, width, VTCSSUnitPx));
    VTCSSStyleRule thumbSize;
    thumbSize.addCSSProperty(VTCSSProperty::propertyOfType(VTCSSPropertyTypeWidth, width, VTCSSUnitPx));
    thumbSize.addCSSProperty(VTCSSProperty::propertyOfType(VTCSSPropertyTypeHeight, height, VTCSSUnitPx));
    VTCSSStyleRule thumb;
    // The visible border is padding over a background in the border colour, so the width stays
    // that of the picture alone.
    thumb.addCSSProperty(VTCSSProperty::propertyOfType(VTCSSPropertyTypeBackgroundColor, m_document.thumbBorderColour()));
    thumb.addCSSProperty(VTCSSProperty::propertyOfType(VTCSSPropertyTypePadding, m_document.thumbBorderSize(), VTCSSUnitPx));
    thumb.addCSSProperty(VTCSSProperty::propertyOfType(VTCSSPropertyTypeWidth, width, VTCSSUnitPx));

    QString result = replaced(css, "__TS_USER_EDITABLE_THUMB_IMAGE_SIZE_SETTINGS", imageSize);
    result = replaced(result, "__TS_USER_EDITABLE_THUMB_SIZE_SETTINGS", thumbSize);
    return replaced(result, "__TS_USER_EDITABLE_THUMB_SETTINGS", thumb);
}

QString TSStyleSheet::modifyThumbSizeStylesInCSS(const QString &css, const VTExportInformation *exportInformation) const
{
    const QString result = modifyThumbSizeStylesInCSS(css, firstThumbSize(exportInformation));
    // Only the size selector goes here; the one of the thumb rule is left to
    // modifyThumbSettingsInCSS().
    return VTThemeStyleSheet::removeSpecialStyleSelector(S::ThumbSize, result);
}

// Border and shadow come first, then the sizes taken from the export's first thumbnail.
QString TSStyleSheet::modifyInitialThumbSettingsStylesInCSS(const QString &css,
                                                            const VTExportInformation *exportInformation) const
{
    const TSDocument &d = m_document;
    VTCSSStyleRule initial;
    initial.addCSSProperty(QStringLiteral("border-width"), px(d.initialThumbBorderSize()));
    initial.addCSSProperty(QStringLiteral("border-color"), VTCSSUtilities::hexRGBStringFromColour(d.initialThumbBorderColour()));
    initial.addCSSBoxShadowProperty(d.initialThumbShadowOffset(), d.initialThumbShadowAngle(), d.initialThumbShadowBlur(),
                                    d.initialThumbShadowColour(), true);
    QString result = replaced(css, "__TS_USER_EDITABLE_INITIAL_THUMB_SETTINGS", initial);
    result = VTThemeStyleSheet::removeSpecialStyleSelector(S::InitialThumbSettings, result);
    // An export without thumbnails still writes its style sheet: the container then takes the
    // theme's thumbnail size instead of reading a first thumbnail that does not exist.
    result = modifyInitialThumbSizeInCSS(result, firstThumbSize(exportInformation));
    // The size method leaves these two selectors in place, so the export path strips them here.
    return VTThemeStyleSheet::removeSpecialStyleSelectors({S::DivContainer, S::ThumbContainer}, result);
}

QString TSStyleSheet::modifyInitialThumbSizeInCSS(const QString &css, const QSizeF &size) const
{
    const qint64 width = rounded(size.width());
    VTCSSStyleRule container;
    // The border lies on both sides of the picture: a width of 150 with a border of 2 gives a
    // maximum width of 154.
    container.addCSSProperty(VTCSSProperty::propertyOfType(
        VTCSSPropertyTypeMaxWidth, width + 2 * m_document.initialThumbBorderSize(), VTCSSUnitPx));
    // The initial thumbnail (and the stack behind it) at the first thumbnail's own size, so a
    // landscape or portrait picture is not cut to the template's square.
    VTCSSStyleRule thumb;
    thumb.addCSSProperty(VTCSSProperty::propertyOfType(VTCSSPropertyTypeWidth, width, VTCSSUnitPx));
    thumb.addCSSProperty(VTCSSProperty::propertyOfType(VTCSSPropertyTypeHeight, rounded(size.height()), VTCSSUnitPx));
    const QString result = replaced(css, "__TS_USER_EDITABLE_INITIAL_THUMB_CONTAINER_SETTINGS", container);
    return replaced(result, "__TS_USER_EDITABLE_INITIAL_THUMB_SIZE_SETTINGS", thumb);
}

// Writes corner radii and title font, and also strips the selector of the thumb rule, whose values
// modifyThumbSizeStylesInCSS() supplies.
QString TSStyleSheet::modifyThumbSettingsInCSS(const QString &css) const
{
    const TSDocument &d = m_document;
    const qint64 radius = d.thumbBorderRadius();
    // Inner corners run parallel to the outer ones when their radius is smaller by the border: 20
    // with a border of 5 gives 15. A radius of 2 with that border would give -3, which the
    // conversion to quint64 would turn into a huge number, hence the floor of 0.
    const qint64 innerRadius = std::max<qint64>(radius - d.thumbBorderSize(), 0);
    VTCSSStyleRule outer;
    outer.addCSSBorderRadiusProperty(quint64(std::max<qint64>(radius, 0)), true);
    VTCSSStyleRule inner;
    inner.addCSSBorderRadiusProperty(quint64(innerRadius), true);
    VTCSSStyleRule withTitle;
    // Two corners take the inner radius and two stay square, for thumbnails that carry a title.
    withTitle.addCSSBorderRadiusPropertyWithTopLeft(quint64(innerRadius), quint64(innerRadius), 0, 0, true);
    VTCSSStyleRule font;
    for (const VTCSSProperty &declaration : thumbTitleDeclarations())
        font.addCSSProperty(declaration);

    QString result = replaced(css, "__TS_USER_EDITABLE_THUMB_BORDER_RADIUS_SETTINGS", outer);
    result = replaced(result, "__TS_USER_EDITABLE_THUMB_IMAGE_BORDER_RADIUS_SETTINGS", inner);
    result = replaced(result, "__TS_USER_EDITABLE_THUMB_IMAGE_BORDER_RADIUS_WITH_TITLE_SETTINGS", withTitle);
    result = replaced(result, "__TS_USER_EDITABLE_THUMB_TITLE_FONT_SETTINGS", font);
    return VTThemeStyleSheet::removeSpecialStyleSelectors(
        {S::ThumbSettings, S::ThumbTitleFont, S::ThumbBorderRadius, S::ThumbImageBorderRadius,
         S::ThumbImageBorderRadiusWithTitle},
        result);
}

// Font declarations come first, then one margin used for both left and bottom.
QList<VTCSSProperty> TSStyleSheet::thumbTitleDeclarations() const
{
    const TSDocument &d = m_document;
    QList<VTCSSProperty> declarations =
        VTThemeStyleSheet::fontDeclarations(d.thumbTitleFont(), d.thumbTitleFontSize(), d.thumbTitleFontColour());
    const QString margin = titleMargin(d.thumbBorderSize(), d.thumbBorderRadius(), d.thumbTitleFontSize());
    declarations << VTThemeValues::declaration("margin-left", margin) << VTThemeValues::declaration("margin-bottom", margin);
    return declarations;
}

// Keeps the title clear of the thumbnail's edge and corners. The defaults, border 2, radius 0 and
// size 20, give "0.5em", half the title's font size; a border of 7 or more is room enough and
// gives "0".
QString TSStyleSheet::titleMargin(qint64 borderSize, qint64 radius, qint64 fontSize)
{
    // Small-border, round, small-font titles would need "1.5em" by one rule, but the "1em" test
    // covers every such case first, so they get "1em".
    QString margin = borderSize < 7 ? QStringLiteral("0.5em") : QStringLiteral("0");
    // Round corners with small text need more room, and this overrides either value above: border
    // 10, radius 15, size 16 gives "1em". With a border of 13 the test fails and "0" stays.
    if (borderSize <= 12 && radius >= 15 && fontSize < 17)
        margin = QStringLiteral("1em");
    return margin;
}

// The image border is drawn in imageBackgroundColour, as there is no separate border colour
// setting.
QString TSStyleSheet::modifyImageSettingsInCSS(const QString &css) const
{
    const TSDocument &d = m_document;
    VTCSSStyleRule image;
    image.addCSSProperty(QStringLiteral("border-width"), px(d.imageBorderSize()));
    image.addCSSProperty(VTCSSProperty::borderColourPropertyWithColour(d.imageBackgroundColour()));
    image.addCSSBoxShadowProperty(d.imageShadowOffset(), d.imageShadowAngle(), d.imageShadowBlur(), d.imageShadowColour(),
                                  true);
    image.addCSSBorderRadiusProperty(quint64(std::max<qint64>(d.imageBorderRadius(), 0)), true);
    VTCSSStyleRule imageImage;
    // Same rule as for thumbnails: radius 10 with border 2 gives 8 inside, and a border wider than
    // the radius gives 0.
    imageImage.addCSSBorderRadiusProperty(quint64(std::max<qint64>(d.imageBorderRadius() - d.imageBorderSize(), 0)), true);
    VTCSSStyleRule descriptionBackground;
    descriptionBackground.addCSSProperty(
        VTCSSProperty::propertyOfType(VTCSSPropertyTypeBackgroundColor, d.imageDescriptionBackgroundColour()));
    VTCSSStyleRule descriptionFont;
    addFontDeclarations(descriptionFont, d.imageDescriptionFont(), d.imageDescriptionFontSize(),
                        d.imageDescriptionFontColour());
    VTCSSStyleRule descriptionButton;
    // The description button has no colour setting of its own and follows the caption text.
    descriptionButton.addCSSProperty(VTCSSProperty::colourPropertyWithColour(d.imageDescriptionFontColour()));

    QString result = replaced(css, "__TS_USER_EDITABLE_IMAGE_SETTINGS", image);
    result = replaced(result, "__TS_USER_EDITABLE_IMAGE_IMAGE_SETTINGS", imageImage);
    result = replaced(result, "__TS_USER_EDITABLE_IMAGE_DESCRIPTION_BACKGROUND_COLOUR_SETTINGS", descriptionBackground);
    result = replaced(result, "__TS_USER_EDITABLE_IMAGE_DESCRIPTION_FONT_SETTINGS", descriptionFont);
    result = replaced(result, "__TS_USER_EDITABLE_DESCRIPTION_BUTTON_COLOUR_SETTINGS", descriptionButton);
    return VTThemeStyleSheet::removeSpecialStyleSelectors({S::ImageSettings, S::ImageImageSettings,
                                                           S::ImageDescriptionBackgroundColour, S::ImageDescriptionFont,
                                                           S::DescriptionButtonColour},
                                                          result);
}

// Supplies only the border width to the block that modifyImageSettingsInCSS() fills completely,
// and keeps the selector, so it can't stand in for that method in an export.
QString TSStyleSheet::modifyImageBorderWidthInCSS(const QString &css) const
{
    VTCSSStyleRule image;
    image.addCSSProperty(QStringLiteral("border-width"), px(m_document.imageBorderSize()));
    return replaced(css, "__TS_USER_EDITABLE_IMAGE_SETTINGS", image);
}
