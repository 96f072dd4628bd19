#pragma once

#include <QString>

// User text on its way into a theme's pages. Image descriptions arrive as their lines joined
// with "<br/>"; the lines themselves are whatever the user typed.
class VTThemeText
{
public:
    VTThemeText() = delete;

    static inline const QString LineBreak = QStringLiteral("<br/>");

    // The description as an HTML fragment: each line escaped, then joined with "<br/>", so the
    // line breaks are the only markup a page script can get from it.
    static QString descriptionHTML(const QString &description);
    // The description as plain text, lines joined with a space (for alt and title texts).
    static QString descriptionPlainText(const QString &description);
    // The description as plain text, one line per line (alt texts and captions set as text).
    static QString descriptionLines(const QString &description);

    // The link as it may stand in a page, or empty: only web, mail and relative links. Anything
    // else a user typed ("javascript:", "data:") would run in the visitor's page once followed.
    static QString followableLink(const QString &url);
};
