#pragma once

#include "themehost/html/VTHTMLTag.h"

#include <QList>
#include <QString>
#include <QStringList>

class VTDOMDocument;

// Small generators themes share when they write pages: script literals, asynchronous loaders for
// style sheets and scripts, the jQuery fallback and web-font style-sheet links.
class VTThemeOutputUtilities
{
public:
    VTThemeOutputUtilities() = delete;

    // The public script CDN the jQuery fallback loads from, and the jQuery release the themes
    // ship and are written for.
    static inline const QString JQueryCDNBaseURL = QStringLiteral("https://ajax.googleapis.com");
    static inline const QString JQueryVersion = QStringLiteral("3.7.1");

    // "[a, b, c]" of script expressions written as they are; "[]" when empty.
    static QString JSArrayWithContents(const QStringList &contents);
    // The same with every element a string literal, escaped so that any text arrives intact.
    static QString JSArrayWithJSStringContents(const QStringList &contents);

    // Content lines of a script tag that append a style-sheet link per path to the page's head.
    static QStringList asyncStylesheetLoaderForStylesheetPaths(const QStringList &paths);
    // One script line that loads jQuery from the CDN when the page has none.
    static QString asyncJQueryLoader();
    // "jquery-<JQueryVersion>.min": the jQuery file theme bundles carry, without its extension.
    static QString jQueryResourceName();
    // One script line that loads the jQuery an export wrote at `path` when the page has none yet,
    // so a gallery works from a folder with no network.
    static QString localJQueryLoader(const QString &path);
    // Content lines of a script tag that load each script once per identifier and path: the
    // element is remembered on the window under the identifier, and calls made before the
    // scripts arrive are queued in its list "a".
    static QStringList asyncLocalJavascriptLoaderForJavascriptPaths(const QStringList &paths,
                                                                    const QString &uniqueIdentifier);

    // A style-sheet link tag with the id for the named web font; null for a plain or unknown font.
    static VTHTMLTag::Ptr tagForGoogleFontStylesheetLinkForFontNamed(const QString &fontName,
                                                                     const QString &linkIdentifier);
    // The tags of the fonts that have a style sheet, in order. Raises when the counts differ.
    static QList<VTHTMLTag::Ptr> tagsForGoogleFontStylesheetLinksForFontsNamed(const QStringList &fontNames,
                                                                             const QStringList &linkIdentifiers);
    // One HTML string per font, empty for a font without a style sheet, so that positions match
    // the names. Raises when the counts differ.
    static QStringList googleFontStylesheetLinksForFontsNamed(const QStringList &fontNames,
                                                             const QStringList &linkIdentifiers);

    // In the live page: removes the element with the identifier and, when the font is a web
    // font, appends a new link to its style sheet with that identifier to the head.
    static void updateGoogleFontLinkElementForFontNamed(const QString &fontName, const QString &linkIdentifier,
                                                        VTDOMDocument &document);
};
