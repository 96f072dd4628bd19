/*
 * Turns the document's colours, fonts and icon choice into CSS by filling marker blocks in two
 * template texts. Small builders read the document and return lists of declarations; filled()
 * wraps such a list in a rule and puts it in place of one named block. baseCSS() and skinCSS()
 * pass the text through one replacement after another, each working on the result of the last, and
 * for an export drop the special selectors at the end. No result is cached, so a call reflects the
 * document's values at that moment.
 */
#include "PSStyleSheet.h"

#include "PSDocument.h"
#include "themehost/html/VTCSSStyleRule.h"
#include "themehost/html/VTCSSUtilities.h"
#include "themes/common/VTThemeStyleSheet.h"
#include "themes/common/VTThemeValues.h"

namespace {

// Placeholders are matched letter for letter; where a template lacks one, QString::replace()
// changes nothing and reports nothing.
const QString DivIdentifier = QStringLiteral("__ps_div_identifier__");
const QString SkinPath = QStringLiteral("__default_skin_path__");

// Declarations enter the rule in list order. The text passed in stays untouched, so the caller
// must keep the returned one or this block's filling is lost.
QString filled(const QString &root, const QList<VTCSSProperty> &declarations, const QString &css)
{
    VTCSSStyleRule rule;
    for (const VTCSSProperty &declaration : declarations)
        rule.addCSSProperty(declaration);
    return VTThemeStyleSheet::replaceStylesForMarkerRoot(root, rule, css);
}

} // namespace

// Any value but PSBlackIcons gives the plain skin, so an unknown stored number still names a skin.
QString PSStyleSheet::skinName(qint32 iconColor)
{
    return iconColor == PSBlackIcons ? QStringLiteral("default-skin-black") : QStringLiteral("default-skin");
}

// One selector for each block that skinCSS() fills. A block added there needs its selector here
// too, or the export keeps it.
QStringList PSStyleSheet::skinSelectors()
{
    return {ButtonPNGSelector,    ButtonSVGSelector,   ButtonArrowSelector,    TopBarSelector,
            UIFitTopBarSelector,  ShareTooltipSelector, CounterTextSelector,   ShareTextSelector,
            ShareTextHoverSelector, TitleTextSelector,  CaptionTextSelector};
}

QList<VTCSSProperty> PSStyleSheet::backgroundDeclarations() const
{
    return {VTCSSProperty::backgroundPropertyWithColour(m_document.backgroundColor(), m_document.backgroundOpacity())};
}

QList<VTCSSProperty> PSStyleSheet::barDeclarations() const
{
    // Borrows only the value of a background property, so the bars write colour and opacity in the
    // same notation as the overlay background.
    return {VTCSSProperty(QStringLiteral("background-color"),
                          VTCSSProperty::backgroundPropertyWithColour(m_document.foregroundColor(),
                                                                      m_document.foregroundOpacity())
                              .value())};
}

QList<VTCSSProperty> PSStyleSheet::buttonPNGDeclarations(const QString &skinFolderURL) const
{
    // With black icons and the folder "skins/" the path is "skins/default-skin-black.png"; with an
    // empty folder the bare file name remains.
    const QString path = skinFolderURL + skinName(m_document.iconColor()) + QStringLiteral(".png");
    return {VTCSSProperty(QStringLiteral("background"),
                          VTCSSUtilities::cssURLFromPath(path) + QStringLiteral(" 0 0 no-repeat"))};
}

QList<VTCSSProperty> PSStyleSheet::buttonSVGDeclarations(const QString &skinFolderURL) const
{
    const QString path = skinFolderURL + skinName(m_document.iconColor()) + QStringLiteral(".svg");
    // Sets the image alone: the background shorthand used for the PNG would also reset position,
    // repeat and size.
    return {VTCSSProperty(QStringLiteral("background-image"), VTCSSUtilities::cssURLFromPath(path))};
}

QList<VTCSSProperty> PSStyleSheet::textDeclarations(const QString &font, qint64 size, const QColor &colour)
{
    QList<VTCSSProperty> declarations;
    for (const VTCSSProperty &declaration : VTThemeStyleSheet::fontDeclarations(font, size, colour)) {
        // A size of 20 becomes "1.25em", and 13, which is 0.8125, becomes "0.81em". The other
        // declarations pass unchanged, in their order.
        if (declaration.name() == QStringLiteral("font-size"))
            declarations.append(VTCSSProperty(declaration.name(), QString::asprintf("%.2fem", double(float(size) / 16.0f))));
        else
            declarations.append(declaration);
    }
    return declarations;
}

QString PSStyleSheet::baseCSS(const QString &templateCSS, bool forPreview) const
{
    VTCSSStyleRule background;
    background.addCSSBackgroundProperty(m_document.backgroundColor(), m_document.backgroundOpacity(), !forPreview);
    QString css = VTThemeStyleSheet::replaceStylesForMarkerRoot(QStringLiteral("__PS_USER_EDITABLE_BACKGROUND_SETTINGS"),
                                                               background, templateCSS);
    // mid(1) drops the leading # of the id selector, so the placeholder receives only the id text.
    css.replace(DivIdentifier, VTThemeStyleSheet::idSelector(m_document.htmlOutputId()).mid(1));
    if (!forPreview)
        css = VTThemeStyleSheet::removeSpecialStyleSelector(BackgroundSelector, css);
    return css;
}

QString PSStyleSheet::skinCSS(const QString &templateCSS, const QString &skinFolderURL, bool forPreview) const
{
    const PSDocument &d = m_document;
    QString css = templateCSS;
    // Done before any block is filled, so the text the blocks bring in is not searched for the
    // placeholder.
    css.replace(SkinPath, skinFolderURL);
    css = filled(QStringLiteral("__PS_BUTTON_PNG_SETTINGS"), buttonPNGDeclarations(skinFolderURL), css);
    css = filled(QStringLiteral("__PS_BUTTON_SVG_SETTINGS"), buttonSVGDeclarations(skinFolderURL), css);
    for (const char *root : {"__PS_USER_EDITABLE_BUTTON_ARROW_SETTINGS", "__PS_USER_EDITABLE_TOP_BAR_SETTINGS",
                             "__PS_USER_EDITABLE_UI_FIT_TOP_BAR_SETTINGS"})
        css = filled(QLatin1String(root), barDeclarations(), css);
    css = filled(QStringLiteral("__PS_USER_EDITABLE_COUNTER_TEXT_SETTINGS"),
                 textDeclarations(d.counterTextFont(), d.counterTextFontSize(), d.counterTextColor()), css);
    css = filled(QStringLiteral("__PS_USER_EDITABLE_SHARE_TOOLTIP_SETTINGS"),
                 {VTCSSProperty(QStringLiteral("background"), VTThemeValues::hex(d.shareTextBackgroundColor()))}, css);
    css = filled(QStringLiteral("__PS_USER_EDITABLE_SHARE_TEXT_SETTINGS"),
                 textDeclarations(d.shareTextFont(), d.shareTextFontSize(), d.shareTextColor()), css);
    css = filled(QStringLiteral("__PS_USER_EDITABLE_SHARE_TEXT_HOVER_SETTINGS"),
                 {VTCSSProperty::colourPropertyWithColour(d.shareTextHoverColor()),
                  VTCSSProperty(QStringLiteral("background"), VTThemeValues::hex(d.shareTextBackgroundHoverColor()))},
                 css);
    css = filled(QStringLiteral("__PS_USER_EDITABLE_TITLE_TEXT_SETTINGS"),
                 textDeclarations(d.titleTextFont(), d.titleTextFontSize(), d.titleTextColor()), css);
    css = filled(QStringLiteral("__PS_USER_EDITABLE_CAPTION_TEXT_SETTINGS"),
                 textDeclarations(d.captionTextFont(), d.captionTextFontSize(), d.captionTextColor()), css);
    if (!forPreview)
        css = VTThemeStyleSheet::removeSpecialStyleSelectors(skinSelectors(), css);
    return css;
}
