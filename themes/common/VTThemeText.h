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
};
