/*
 * Pure string functions that return a changed copy and keep no state. The escaping functions
 * replace or drop characters one kind at a time, and are not idempotent where they escape "&" or
 * "%": a second pass escapes the first one's output. The indentation functions all build on
 * tabs().
 */
#include "themehost/html/VTHTMLUtilities.h"

#include <utility>

namespace {

// A count of zero or less gives no tabs, so callers need not check the indent.
QString tabs(int count)
{
    return count > 0 ? QString(count, QLatin1Char('\t')) : QString();
}

} // namespace

QString VTHTMLUtilities::escapeHTML(const QString &string)
{
    QString result = string;
    // The ampersand goes first so that the entities added after it are not escaped again.
    result.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    result.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    result.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    result.replace(QLatin1Char('"'), QLatin1String("&quot;"));
    return result;
}

// Meant for text that is already escaped: "&lt;" becomes "&amp;lt;", one level deeper, while bare
// "<" and quotes pass through unchanged.
QString VTHTMLUtilities::escapeAmpersand(const QString &string)
{
    QString result = string;
    result.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    return result;
}

QString VTHTMLUtilities::escapeHTMLAttributeValue(const QString &string)
{
    return escapeHTML(string);
}

QString VTHTMLUtilities::escapeFilename(const QString &filename)
{
    // The percent sign is dropped too, so "a%20b.png" becomes "a20b.png". Different names can
    // therefore end up the same.
    static const QString removed = QStringLiteral(" :/\\?#[]@!$&\"()*+,;='%");
    QString result;
    result.reserve(filename.size());
    for (QChar c : filename) {
        if (!removed.contains(c))
            result.append(c);
    }
    const qsizetype dot = result.lastIndexOf(QLatin1Char('.'));
    const bool baseNameEmpty = dot < 0 ? result.isEmpty() : dot == 0;
    if (baseNameEmpty)
        result.prepend(QLatin1String("file"));
    return result;
}

// Takes a plain path, not one already escaped: "a b.png" gives "a%20b.png", but passing that in
// again gives "a%2520b.png". Characters outside the table, including non-ASCII ones, are left
// alone.
QString VTHTMLUtilities::escapedPathForURLValueFromFilePath(const QString &path)
{
    static const std::pair<QChar, QLatin1String> replacements[] = {
        {QLatin1Char('%'), QLatin1String("%25")}, // first, so later escapes are not escaped again
        {QLatin1Char(' '), QLatin1String("%20")}, {QLatin1Char('"'), QLatin1String("%22")},
        {QLatin1Char('<'), QLatin1String("%3C")}, {QLatin1Char('>'), QLatin1String("%3E")},
        {QLatin1Char('#'), QLatin1String("%23")}, {QLatin1Char('$'), QLatin1String("%24")},
        {QLatin1Char('&'), QLatin1String("%26")}, {QLatin1Char('+'), QLatin1String("%2B")},
        {QLatin1Char(','), QLatin1String("%2C")}, {QLatin1Char(';'), QLatin1String("%3B")},
        {QLatin1Char('='), QLatin1String("%3D")}, {QLatin1Char('?'), QLatin1String("%3F")},
        {QLatin1Char('@'), QLatin1String("%40")},
    };
    QString result = path;
    for (const auto &[character, escape] : replacements)
        result.replace(character, escape);
    return result;
}

QString VTHTMLUtilities::addPrefixTabsToString(const QString &string, int count)
{
    return tabs(count) + string;
}

QString VTHTMLUtilities::addPrefixTabToString(const QString &string)
{
    return addPrefixTabsToString(string, 1);
}

QString VTHTMLUtilities::addPrefixTabsAndPostfixNewlineToString(const QString &string, int count)
{
    return tabs(count) + string + QLatin1Char('\n');
}

QString VTHTMLUtilities::addPrefixTabAndPostfixNewlineToString(const QString &string)
{
    return addPrefixTabsAndPostfixNewlineToString(string, 1);
}

// The newline comes first, so the result can be appended to text that does not end in one; after
// text that does, it would leave a blank line. It is added even when count is 0.
QString VTHTMLUtilities::addPrefixNewlineAndTabsToString(const QString &string, int count)
{
    return QLatin1Char('\n') + tabs(count) + string;
}

QString VTHTMLUtilities::addPrefixNewlineAndTabToString(const QString &string)
{
    return addPrefixNewlineAndTabsToString(string, 1);
}

QString VTHTMLUtilities::addPostfixNewlineToString(const QString &string)
{
    return string + QLatin1Char('\n');
}
