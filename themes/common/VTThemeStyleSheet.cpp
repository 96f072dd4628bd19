/*
 * Fills style-sheet templates with declarations made from settings, and builds the marker roots
 * and selectors those templates use. A caller makes a root with markerRoot(), collects
 * declarations in a rule and passes the sheet text through replaceStylesForMarkerRoot(), once for
 * each root, feeding each result into the next call. For an export, removeSpecialStyleSelectors()
 * then takes out the selectors made by specialSelector(). The text functions keep no state; the
 * font functions ask the shared font manager for the family.
 */
#include "themes/common/VTThemeStyleSheet.h"

#include "themehost/contract/VTExportInformation.h"
#include "themehost/html/VTCSSStyleRule.h"
#include "themehost/html/VTHTMLFontManager.h"
#include "themes/common/VTThemeValues.h"

namespace {

QString marker(const QString &root, const QString &suffix)
{
    return QStringLiteral("/*%1%2*/").arg(root, suffix);
}

// Looks at one UTF-16 unit at a time. CSS allows characters from 0x80 up in identifiers, and both
// halves of a surrogate pair lie above that, so a character outside the basic plane is copied
// whole instead of being escaped in two broken halves.
bool isPlainIdentifierCharacter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_'
           || c == u'-' || c.unicode() >= 0x80;
}

} // namespace

QString VTThemeStyleSheet::beginMarkerForMarkerRoot(const QString &root)
{
    return marker(root, QStringLiteral("_BEGIN__"));
}

QString VTThemeStyleSheet::endMarkerForMarkerRoot(const QString &root)
{
    return marker(root, QStringLiteral("_END__"));
}

QString VTThemeStyleSheet::replaceStylesForMarkerRoot(const QString &root, const QString &styles, const QString &css)
{
    const QString begin = beginMarkerForMarkerRoot(root);
    const QString end = endMarkerForMarkerRoot(root);
    const qsizetype beginAt = css.indexOf(begin);
    if (beginAt < 0)
        return css;
    // Only an end marker after the begin marker closes the block; one standing before it is a
    // broken template, which keeps its text rather than losing the rules in between.
    const qsizetype endAt = css.indexOf(end, beginAt + begin.size());
    if (endAt < 0)
        return css;
    QString result = css;
    // The length runs from the start of the begin marker to the end of the end marker. With a
    // 13-character begin marker at 2, one character of content and an 11-character end marker at
    // 16, it is 16 + 11 - 2 = 25.
    return result.replace(beginAt, endAt + end.size() - beginAt, styles);
}

QString VTThemeStyleSheet::removeSpecialStyleSelector(const QString &selector, const QString &css)
{
    QString result = css;
    // The comma goes with the selector, so the list before it stays valid; a special selector must
    // therefore not stand first in its rule. The match is on text, not on whole selectors:
    // removing "#a" would also cut into "#ab".
    return result.remove(QStringLiteral("\n,") + selector);
}

QString VTThemeStyleSheet::removeSpecialStyleSelectors(const QStringList &selectors, const QString &css)
{
    QString result = css;
    for (const QString &selector : selectors)
        result = removeSpecialStyleSelector(selector, result);
    return result;
}

QString VTThemeStyleSheet::markerRoot(const QString &upperCasePrefix, const QString &role)
{
    return QStringLiteral("__%1_USER_EDITABLE_%2_SETTINGS").arg(upperCasePrefix, role);
}

QString VTThemeStyleSheet::specialSelector(const QString &upperCasePrefix, const QString &role)
{
    return QStringLiteral("#__%1_%2_SETTINGS__").arg(upperCasePrefix, role);
}

QString VTThemeStyleSheet::idSelector(const QString &identifier)
{
    QString result = QStringLiteral("#");
    for (qsizetype i = 0; i < identifier.size(); ++i) {
        const QChar c = identifier.at(i);
        // A digit may stand in a CSS identifier but not begin it, so only the first character is
        // checked.
        const bool leadingDigit = i == 0 && c >= u'0' && c <= u'9';
        if (isPlainIdentifierCharacter(c) && !leadingDigit)
            result += c;
        else
            result += QStringLiteral("\\%1 ").arg(c.unicode(), 0, 16);
    }
    return result;
}

QString VTThemeStyleSheet::replaceStylesForMarkerRoot(const QString &root, const VTCSSStyleRule &rule, const QString &css)
{
    return replaceStylesForMarkerRoot(root, rule.cssStyleDeclaration(), css);
}

// An unknown font drops only the family; size and colour are still written. The size is in px
// here, unlike in emFontDeclarations().
QList<VTCSSProperty> VTThemeStyleSheet::fontDeclarations(const QString &font, qint64 size, const QColor &colour)
{
    QList<VTCSSProperty> declarations;
    const QString family = VTHTMLFontManager::sharedFontManager().cssFontFamilyWithName(font);
    if (!family.isEmpty())
        declarations.append(VTCSSProperty(QStringLiteral("font-family"), family));
    declarations.append(VTCSSProperty(QStringLiteral("font-size"), VTThemeValues::px(size)));
    declarations.append(VTCSSProperty::colourPropertyWithColour(colour));
    return declarations;
}

void VTThemeStyleSheet::addFontDeclarations(VTCSSStyleRule &rule, const QString &font, qint64 size, const QColor &colour)
{
    for (const VTCSSProperty &declaration : fontDeclarations(font, size, colour))
        rule.addCSSProperty(declaration);
}

void VTThemeStyleSheet::addFontFamily(VTCSSStyleRule &rule, const QString &font)
{
    const QString family = VTHTMLFontManager::sharedFontManager().cssFontFamilyWithName(font);
    if (!family.isEmpty())
        rule.addCSSProperty(VTCSSProperty(VTCSSPropertyTypeFontFamily, family));
}

QList<VTCSSProperty> VTThemeStyleSheet::emFontDeclarations(const QString &font, qint64 size, const QColor &colour)
{
    QList<VTCSSProperty> declarations;
    const QString family = VTHTMLFontManager::sharedFontManager().cssFontFamilyWithName(font);
    if (!family.isEmpty())
        declarations.append(VTCSSProperty(VTCSSPropertyTypeFontFamily, family));
    // 0.0625 is 1/16, so 16 gives 1em and 24 gives 1.5em. An em font size is relative to the
    // parent element, so it matches the pixel setting only where the parent's text is 16 px.
    declarations.append(VTCSSProperty::propertyOfTypeWithFloat(VTCSSPropertyTypeFontSize, double(size) * 0.0625, VTCSSUnitEm));
    declarations.append(VTCSSProperty::colourPropertyWithColour(colour));
    return declarations;
}

void VTThemeStyleSheet::addEmFontDeclarations(VTCSSStyleRule &rule, const QString &font, qint64 size, const QColor &colour)
{
    for (const VTCSSProperty &declaration : emFontDeclarations(font, size, colour))
        rule.addCSSProperty(declaration);
}

QString VTThemeStyleSheet::previewBackdropRules()
{
    // In the prefixed gradient syntax 90deg points upwards, so the darker #ddd is at the bottom
    // and #eee at the top.
    return QStringLiteral("body { font-size: medium; margin:0px; background: #ddd -webkit-linear-gradient( 90deg, #ddd, "
                          "#eee); height:100% }html { min-height:100% }");
}

QSizeF VTThemeStyleSheet::firstThumbnailSize(const VTExportInformation *exportInformation, const QSizeF &fallback)
{
    // A null export is accepted and gives the fallback. The count is checked first because the
    // thumbnail at index 0 is used without a null check.
    if (exportInformation && exportInformation->thumbCount() > 0)
        return exportInformation->thumbAtIndex(0)->size();
    return fallback;
}
