#pragma once

#include <QString>

// String helpers for writing HTML: escaping for text, attributes, file names and URL paths, and
// the tab/newline helpers the tag tree uses for indentation.
class VTHTMLUtilities
{
public:
    VTHTMLUtilities() = delete;

    // "&", "<", ">" and the double quote become entities; single quotes, tabs and newlines stay.
    static QString escapeHTML(const QString &string);
    static QString escapeAmpersand(const QString &string);
    static QString escapeHTMLAttributeValue(const QString &string);

    // A file name safe to put in a URL: spaces and URL-significant punctuation removed; a name
    // left without a base name gets "file" in front.
    static QString escapeFilename(const QString &filename);
    // Percent-escapes the characters of a path that would break a URL value; slashes stay.
    static QString escapedPathForURLValueFromFilePath(const QString &path);

    static QString addPrefixTabsToString(const QString &string, int count);
    static QString addPrefixTabToString(const QString &string);
    static QString addPrefixTabsAndPostfixNewlineToString(const QString &string, int count);
    static QString addPrefixTabAndPostfixNewlineToString(const QString &string);
    static QString addPrefixNewlineAndTabsToString(const QString &string, int count);
    static QString addPrefixNewlineAndTabToString(const QString &string);
    static QString addPostfixNewlineToString(const QString &string);
};
