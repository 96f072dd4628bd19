/*
 * Builds the strings by which a page and its scripts refer to entries, images, font links and the
 * gallery object. Entry URLs and element ids come from entryName(), so changing its pattern
 * changes them together. The page object's name is composed in pageObjectExpression(), and the
 * assignment target is derived from it, so the script that sets the object and the calls that use
 * it agree.
 */
#include "themes/common/VTThemePageNames.h"

#include "themehost/html/VTHTMLUtilities.h"
#include "themehost/html/VTJavaScript.h"
#include "themehost/preview/VTPreviewThemeResources.h"

#include <QRegularExpression>
#include <QUuid>

QString VTThemePageNames::entryName(const char *kind, qint64 index) const
{
    // The two-string arg() fills %1 and %2 and leaves %3 for the number: prefix "ts", kind
    // "thumb_a" and index 4 give "ts_oc_theme_thumb_a_4".
    return QStringLiteral("%1_oc_theme_%2_%3").arg(m_prefix, QLatin1String(kind)).arg(index);
}

QString VTThemePageNames::previewImageURL(qint64 index, const QString &postfix) const
{
    const QString url = entryName("image", index) + QStringLiteral(".vistrel");
    return postfix.isEmpty() ? url : url + u'?' + postfix;
}

QString VTThemePageNames::previewThumbURL(qint64 index, const QString &postfix) const
{
    const QString url = entryName("thumb", index) + QStringLiteral(".vistrel");
    return postfix.isEmpty() ? url : url + u'?' + postfix;
}

QString VTThemePageNames::previewThemeResourceURL(const QString &relativePath)
{
    return VTPreviewThemeResources::relativeURLForResource(relativePath);
}

QString VTThemePageNames::imageElementId(qint64 index) const
{
    return entryName("image", index);
}

QString VTThemePageNames::thumbAnchorId(qint64 index) const
{
    return entryName("thumb_a", index);
}

QString VTThemePageNames::thumbImageId(qint64 index) const
{
    return entryName("thumb_img", index);
}

QString VTThemePageNames::googleFontLinkId(const QString &role) const
{
    return QStringLiteral("__%1_%2_google_font_link__").arg(m_prefix, role);
}

QString VTThemePageNames::exportLoaderCall(const QString &loaderIdentifier, const QStringList &optionLines)
{
    // While a page is being parsed, the last entry of document.scripts is the script now running,
    // so its parent is the gallery element. The call therefore has to run inline, not deferred.
    QStringList lines{
        QStringLiteral("window.%1(document.scripts[document.scripts.length-1].parentNode.id, {").arg(loaderIdentifier)};
    for (const QString &option : optionLines)
        lines.append(VTHTMLUtilities::addPrefixTabToString(option));
    lines.append(QStringLiteral("});"));
    return lines.join(u'\n');
}

bool VTThemePageNames::isValidHtmlOutputId(const QString &identifier)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return pattern.match(identifier).hasMatch();
}

QString VTThemePageNames::pageObjectExpression(const QString &identifier, const QString &suffix)
{
    // Only the id is checked; the suffix is joined unchecked and must consist of name characters.
    if (isValidHtmlOutputId(identifier))
        return identifier + suffix;
    return QStringLiteral("window[%1]").arg(VTJavaScript::stringLiteral(identifier + suffix));
}

QString VTThemePageNames::pageObjectAssignmentTarget(const QString &identifier, const QString &suffix)
{
    const QString expression = pageObjectExpression(identifier, suffix);
    // The quoted form already starts with window: "g1" gives window.g1Tessal, "g-1" gives
    // window["g-1Tessal"].
    return isValidHtmlOutputId(identifier) ? QStringLiteral("window.") + expression : expression;
}

QString VTThemePageNames::resourceUUID()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}
