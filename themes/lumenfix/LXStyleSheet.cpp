/*
 * Turns the settings of an LXDocument into CSS and writes it into the marked blocks of the
 * style-sheet template. The modifiers take a sheet as text and return a changed one, so
 * exportStyleSheet() can chain them, each working on the result of the one before. A modifier
 * builds its declarations, puts them into the block named by a marker root and then strips that
 * block's special selector. The static functions need no document. The object keeps only a
 * reference to its document, which must outlive it, and reads the settings afresh on each call.
 */
#include "LXStyleSheet.h"

#include "LXDocument.h"
#include "LXSpecialSelectors.h"
#include "LumenfixPrincipal.h"
#include "themehost/contract/VTExportInformation.h"
#include "themehost/html/VTCSSStyleRule.h"
#include "themehost/html/VTHTMLUtilities.h"
#include "themes/common/VTThemeStyleSheet.h"

#include <cmath>

namespace {

namespace S = LXSpecialSelectors;

QString replaced(const QString &css, const char *root, const VTCSSStyleRule &rule)
{
    return VTThemeStyleSheet::replaceStylesForMarkerRoot(QLatin1String(root), rule, css);
}

// For declarations the caller has already laid out as text, as modifyIOSSettingsStylesInCSS()
// does; the other overload takes a rule.
QString replaced(const QString &css, const char *root, const QString &styles)
{
    return VTThemeStyleSheet::replaceStylesForMarkerRoot(QLatin1String(root), styles, css);
}

// Thumbnail and image share this, so both sides write border and shadow in the same way from their
// own settings.
VTCSSStyleRule borderAndShadow(const QColor &borderColour, qint64 borderSize, const QColor &shadowColour, qint64 angle,
                               qint64 offset, qint64 blur)
{
    VTCSSStyleRule rule;
    rule.addCSSProperty(VTCSSProperty::borderPropertyWithColour(borderColour, borderSize, VTCSSBorderStyleSolid));
    // The offset goes before the angle here, the reverse of this function's own parameters. Both
    // are qint64, so a mix-up would compile without complaint.
    rule.addCSSBoxShadowProperty(offset, angle, blur, shadowColour, true);
    return rule;
}

// The opacity goes with the background alone; the text colour is passed on as it is.
VTCSSStyleRule textBlock(const QString &font, qint64 size, const QColor &colour, const QColor &background,
                         float opacity)
{
    VTCSSStyleRule rule;
    VTThemeStyleSheet::addFontDeclarations(rule, font, size, colour);
    rule.addCSSBackgroundProperty(background, opacity, true);
    return rule;
}

} // namespace

QString LXStyleSheet::prepareTemplate(const QString &css, const QString &htmlOutputId)
{
    // The template writes the id as "#__lx_div_identifier__": the escaped selector keeps its "#".
    QString result = css;
    result.replace(QLatin1Char('#') + DivIdentifierPlaceholder, VTThemeStyleSheet::idSelector(htmlOutputId));
    // Catches the places where the template has the placeholder without "#": mid(1) drops the "#"
    // and leaves the escaped id.
    result.replace(DivIdentifierPlaceholder, VTThemeStyleSheet::idSelector(htmlOutputId).mid(1));
    return result;
}

// Leaves the special selector in the sheet, so the live page can still find the rule. The member
// of the same name calls this one and strips the selector for the export.
QString LXStyleSheet::modifyThumbSizeStylesInCSS(const QString &css, const QSizeF &size)
{
    VTCSSStyleRule rule;
    // Only the width counts. lround() takes halves away from zero, so a width of 199.5 gives a
    // max-width of 200px.
    rule.addCSSProperty(
        VTCSSProperty::propertyOfType(VTCSSPropertyTypeMaxWidth, qint64(std::lround(size.width())), VTCSSUnitPx));
    return replaced(css, "__LX_USER_EDITABLE_THUMB_SIZE_SETTINGS", rule);
}

// All eight edits must pass through the running result: giving css to a later step again would
// throw away the blocks filled before it.
QString LXStyleSheet::exportStyleSheet(const QString &css, const VTExportInformation *exportInformation) const
{
    QString result = modifyThumbSettingsStylesInCSS(css);
    result = modifyThumbSizeStylesInCSS(result, exportInformation);
    result = modifyImageSettingsStylesInCSS(result);
    result = modifyOverlaySettingsStylesInCSS(result);
    result = modifyTitleSettingsStylesInCSS(result);
    result = modifyCaptionSettingsStylesInCSS(result);
    result = modifyControlSettingsStylesInCSS(result, exportInformation);
    return modifyIOSSettingsStylesInCSS(result);
}

QString LXStyleSheet::modifyThumbSettingsStylesInCSS(const QString &css) const
{
    const LXDocument &d = m_document;
    const VTCSSStyleRule rule = borderAndShadow(d.thumbBorderColour(), d.thumbBorderSize(), d.thumbShadowColour(),
                                                d.thumbShadowAngle(), d.thumbShadowOffset(), d.thumbShadowBlur());
    // The block is filled first and the selector stripped from the outcome. After that the live
    // page could no longer find the rule by it, which is why the preview must not use these
    // members.
    return VTThemeStyleSheet::removeSpecialStyleSelector(S::Thumb,
                                                         replaced(css, "__LX_USER_EDITABLE_THUMB_SETTINGS", rule));
}

QString LXStyleSheet::modifyThumbSizeStylesInCSS(const QString &css, const VTExportInformation *exportInformation) const
{
    // The fallback is the principal's thumbnailSize of 200 by 200, which gives a max-width of
    // 200px.
    const QSizeF size =
        VTThemeStyleSheet::firstThumbnailSize(exportInformation, LumenfixPrincipal::staticValues().thumbnailSize);
    return VTThemeStyleSheet::removeSpecialStyleSelector(S::ThumbSize, modifyThumbSizeStylesInCSS(css, size));
}

// Whether thumbnail and image settings are linked is not asked here. The image's own values are
// written, so linked settings must already have been copied to them in the document.
QString LXStyleSheet::modifyImageSettingsStylesInCSS(const QString &css) const
{
    const LXDocument &d = m_document;
    const VTCSSStyleRule rule = borderAndShadow(d.imageBorderColour(), d.imageBorderSize(), d.imageShadowColour(),
                                                d.imageShadowAngle(), d.imageShadowOffset(), d.imageShadowBlur());
    return VTThemeStyleSheet::removeSpecialStyleSelector(S::Image,
                                                         replaced(css, "__LX_USER_EDITABLE_IMAGE_SETTINGS", rule));
}

QString LXStyleSheet::modifyOverlaySettingsStylesInCSS(const QString &css) const
{
    VTCSSStyleRule rule;
    // Colour and opacity are two settings but go into one background, so a change of either means
    // writing this rule again.
    rule.addCSSBackgroundProperty(m_document.backgroundOverlayColour(), m_document.backgroundOverlayOpacity(), true);
    return VTThemeStyleSheet::removeSpecialStyleSelector(S::Overlay,
                                                         replaced(css, "__LX_USER_EDITABLE_OVERLAY_SETTINGS", rule));
}

// The captions setting is not looked at: the title block, like the caption block, is filled even
// when captions are off.
QString LXStyleSheet::modifyTitleSettingsStylesInCSS(const QString &css) const
{
    const LXDocument &d = m_document;
    const VTCSSStyleRule rule =
        textBlock(d.titleFont(), d.titleSize(), d.titleColour(), d.titleBackgroundColour(), d.titleBackgroundOpacity());
    return VTThemeStyleSheet::removeSpecialStyleSelector(S::Title,
                                                         replaced(css, "__LX_USER_EDITABLE_TITLE_SETTINGS", rule));
}

QString LXStyleSheet::modifyCaptionSettingsStylesInCSS(const QString &css) const
{
    const LXDocument &d = m_document;
    const VTCSSStyleRule rule = textBlock(d.captionFont(), d.captionSize(), d.captionColour(),
                                          d.captionBackgroundColour(), d.captionBackgroundOpacity());
    return VTThemeStyleSheet::removeSpecialStyleSelector(S::Caption,
                                                         replaced(css, "__LX_USER_EDITABLE_CAPTION_SETTINGS", rule));
}

QString LXStyleSheet::controlsImage(qint32 controlStyle, bool retina)
{
    const QString style = controlStyle == LXControlStyleDark ? QStringLiteral("dark") : QStringLiteral("light");
    return QStringLiteral("controls-%1%2.png").arg(style, retina ? QStringLiteral("@2x") : QString());
}

QString LXStyleSheet::modifyControlSettingsStylesInCSS(const QString &css,
                                                       const VTExportInformation *exportInformation) const
{
    QString result = css;
    const struct
    {
        const char *root;
        const QString &selector;
        bool retina;
    } blocks[] = {{"__LX_USER_EDITABLE_CONTROL_SETTINGS", S::ControlsImagePath, false},
                  {"__LX_USER_EDITABLE_RETINA_CONTROL_SETTINGS", S::RetinaControlsImagePath, true}};
    for (const auto &block : blocks) {
        const QString file = controlsImage(m_document.controlStyle(), block.retina);
        // Without export information the bare file name serves as the path, which a browser looks
        // up beside the style sheet.
        const QString path =
            exportInformation ? exportInformation->relativePathFromCSSForThemeResource(file, true) : file;
        VTCSSStyleRule rule;
        // The host's url() value quotes and escapes the path itself.
        rule.addCSSProperty(VTCSSProperty::backgroundImagePropertyWithPath(path));
        // Works on result and not on css, so the second round keeps the plain image the first one
        // wrote.
        result = VTThemeStyleSheet::removeSpecialStyleSelector(block.selector, replaced(result, block.root, rule));
    }
    return result;
}

// Each block keeps a reference to its selector, so it must name a string that lasts, as those of
// LXSpecialSelectors do; a local string would be gone once the list is returned.
QList<LXStyleSheet::BulletBlock> LXStyleSheet::bulletNavigationBlocks(qint32 controlStyle)
{
    // The same test as in controlsImage(), so the bullets and the control image agree on light for
    // an unknown code.
    const bool dark = controlStyle == LXControlStyleDark;
    auto declaration = [](VTCSSPropertyType type, const char *value) {
        return VTCSSProperty::propertyWithType(type, QLatin1String(value));
    };
    return {{"__LX_USER_EDITABLE_IOS_SETTINGS_SECTION1",
             S::BulletBar,
             {declaration(VTCSSPropertyTypeBackground, dark ? "#454545" : "#dcdcdc"),
              declaration(VTCSSPropertyTypeBoxShadow, dark ? "0px 1px 0px #6a6a6a, inset 0px 1px 3px #111"
                                                           : "0px 1px 0px gray, inset 0px 1px 3px #333")}},
            {"__LX_USER_EDITABLE_IOS_SETTINGS_SECTION2",
             S::Bullet,
             {declaration(VTCSSPropertyTypeBackground, dark ? "#606060" : "#f6f6f6")}},
            {"__LX_USER_EDITABLE_IOS_SETTINGS_SECTION3",
             S::ActiveBullet,
             {declaration(VTCSSPropertyTypeBackground, dark ? "#909090" : "#ffffff")}}};
}

QString LXStyleSheet::modifyIOSSettingsStylesInCSS(const QString &css) const
{
    QString result = css;
    for (const BulletBlock &block : bulletNavigationBlocks(m_document.controlStyle())) {
        // One declaration a line, two tabs in front, as the template indents these blocks.
        QStringList lines;
        for (const VTCSSProperty &declaration : block.declarations)
            lines.append(VTHTMLUtilities::addPrefixTabsToString(declaration.css(), 2));
        // join() puts line breaks only between declarations: the bar's two give two lines with no
        // break after the last.
        result = VTThemeStyleSheet::removeSpecialStyleSelector(
            block.selector, replaced(result, block.markerRoot, lines.join(u'\n')));
    }
    return result;
}
