/*
 * Builds the script and HTML text that puts style sheets, scripts, jQuery and web-font links into
 * a page, and keeps no state between calls. The loaders return source lines for a script element,
 * with the caller's paths and identifiers turned into quoted literals first. The font functions
 * share one lookup in the font manager, where a null path means no style sheet; this ends as a
 * null tag, a skipped entry, an empty string or no new link.
 */
#include "themehost/html/VTThemeOutputUtilities.h"

#include "platform/VTException.h"
#include "themehost/html/VTDOMDocument.h"
#include "themehost/html/VTHTMLFontManager.h"
#include "themehost/html/VTHTMLUtilities.h"
#include "themehost/html/VTJavaScript.h"

namespace {

// Always a string literal, also for a null string: a loader must never be handed null as a path.
QString scriptString(const QString &text)
{
    return VTJavaScript::literal(QJsonValue(text.isNull() ? QStringLiteral("") : text));
}

// The callers index both lists by the size of fontNames, so a shorter linkIdentifiers would be
// read past its end; the check has to come before their loops.
void checkSameCount(const QStringList &fontNames, const QStringList &linkIdentifiers)
{
    if (fontNames.size() != linkIdentifiers.size()) {
        VTException(VTInvalidArgumentException,
                    QStringLiteral("VTThemeOutputUtilities googleFontStylesheetLinksForFontsNamed:linkIdentifiers "
                                   "called with differing count of font names and link identifiers"))
            .raise();
    }
}

} // namespace

QString VTThemeOutputUtilities::JSArrayWithContents(const QStringList &contents)
{
    if (contents.isEmpty())
        return QStringLiteral("[]");
    return QLatin1Char('[') + contents.join(QStringLiteral(", ")) + QLatin1Char(']');
}

QString VTThemeOutputUtilities::JSArrayWithJSStringContents(const QStringList &contents)
{
    QStringList literals;
    literals.reserve(contents.size());
    for (const QString &text : contents)
        literals << scriptString(text);
    return JSArrayWithContents(literals);
}

QStringList VTThemeOutputUtilities::asyncStylesheetLoaderForStylesheetPaths(const QStringList &paths)
{
    // The function runs at once with s as the document, t as "link" and y as the paths; l and e
    // get no argument and serve as local variables. An empty path list gives a loop that runs zero
    // times.
    return {
        QStringLiteral("(function(s,t,y,l,e){"),
        QStringLiteral("\ty=[].concat(y);for(l=0;l<y.length;l++){e=s.createElement(t);e.rel=\"stylesheet\";"
                       "e.href=y[l];s.getElementsByTagName(\"head\")[0].appendChild(e)};"),
        QStringLiteral("})(document,\"link\",") + JSArrayWithJSStringContents(paths) + QStringLiteral(");"),
    };
}

QString VTThemeOutputUtilities::asyncJQueryLoader()
{
    // The brackets are written as escapes so that the line can stand inside a script element.
    const QString source = JQueryCDNBaseURL + QStringLiteral("/ajax/libs/jquery/") + JQueryVersion
                           + QStringLiteral("/jquery.min.js");
    return QStringLiteral("window.jQuery||document.write(\"\\x3Cscript src=\\\"") + source
           + QStringLiteral("\\\"\\x3E\\x3C/script\\x3E\");");
}

QString VTThemeOutputUtilities::jQueryResourceName()
{
    return QStringLiteral("jquery-%1.min").arg(JQueryVersion);
}

QString VTThemeOutputUtilities::localJQueryLoader(const QString &path)
{
    // Two layers of escaping, in the reverse of the order in which the browser undoes them: the
    // path is first made fit for the attribute, then the whole element for the script literal.
    const QString element = QStringLiteral("<script src=\"%1\"></script>").arg(VTHTMLUtilities::escapeHTMLAttributeValue(path));
    return QStringLiteral("window.jQuery||document.write(%1);").arg(VTJavaScript::stringLiteral(element));
}

QStringList VTThemeOutputUtilities::asyncLocalJavascriptLoaderForJavascriptPaths(const QStringList &paths,
                                                                                const QString &uniqueIdentifier)
{
    // With the identifier "g" and the path "a.js", window.g becomes a function that pushes its
    // arguments to window.g.a, and the script element is kept as window.g["a.js"]. A second run
    // finds that element and appends it again, which only moves it; a script element that has
    // already run does not run again.
    return {
        QStringLiteral("(function(ex,h,i,b,e,o){"),
        QStringLiteral("\tex[e]=ex[e]||function(){(ex[e].a=ex[e].a||[]).push(arguments)};b=[].concat(b);"
                       "for(var l=0;l<b.length;l++){o=ex[e][b[l]]||h.createElement(i);o.async=1;o.src=b[l];"
                       "h.getElementsByTagName(\"head\")[0].appendChild(o);ex[e][b[l]]=o;}"),
        QStringLiteral("})(window,document,\"script\",") + JSArrayWithJSStringContents(paths) + QLatin1Char(',')
            + scriptString(uniqueIdentifier) + QStringLiteral(");"),
    };
}

VTHTMLTag::Ptr VTThemeOutputUtilities::tagForGoogleFontStylesheetLinkForFontNamed(const QString &fontName,
                                                                                 const QString &linkIdentifier)
{
    const QString path = VTHTMLFontManager::sharedFontManager().stylesheetPathForFontWithName(fontName);
    if (path.isNull())
        return nullptr;
    VTHTMLTag::Ptr tag = VTHTMLTag::cssStylesheetLinkTagWithHref(path);
    tag->addAttributeOfHTMLType(VTHTMLAttributeTypeId, linkIdentifier);
    return tag;
}

QList<VTHTMLTag::Ptr> VTThemeOutputUtilities::tagsForGoogleFontStylesheetLinksForFontsNamed(
    const QStringList &fontNames, const QStringList &linkIdentifiers)
{
    checkSameCount(fontNames, linkIdentifiers);
    QList<VTHTMLTag::Ptr> tags;
    for (qsizetype i = 0; i < fontNames.size(); ++i) {
        // With three fonts of which the second has no style sheet, the result is two tags, and the
        // third font still gets the third identifier.
        if (VTHTMLTag::Ptr tag = tagForGoogleFontStylesheetLinkForFontNamed(fontNames.at(i), linkIdentifiers.at(i)))
            tags << tag;
    }
    return tags;
}

QStringList VTThemeOutputUtilities::googleFontStylesheetLinksForFontsNamed(const QStringList &fontNames,
                                                                          const QStringList &linkIdentifiers)
{
    checkSameCount(fontNames, linkIdentifiers);
    QStringList links;
    for (qsizetype i = 0; i < fontNames.size(); ++i) {
        const VTHTMLTag::Ptr tag = tagForGoogleFontStylesheetLinkForFontNamed(fontNames.at(i), linkIdentifiers.at(i));
        links << (tag ? tag->HTMLStringWithIndent(0) : QStringLiteral(""));
    }
    return links;
}

void VTThemeOutputUtilities::updateGoogleFontLinkElementForFontNamed(const QString &fontName,
                                                                    const QString &linkIdentifier,
                                                                    VTDOMDocument &document)
{
    // Removed before the lookup, so that changing to a font without a style sheet also drops the
    // old link, and before the append, since both elements carry the same id.
    document.removeElementWithId(linkIdentifier);
    const QString path = VTHTMLFontManager::sharedFontManager().stylesheetPathForFontWithName(fontName);
    if (!path.isNull())
        document.appendCSSStylesheetLinkElement(path, linkIdentifier);
}
