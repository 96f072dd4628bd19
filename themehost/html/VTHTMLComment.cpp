/*
 * Wraps a node's content lines in comment marks; the base gets the type None because there is no
 * tag name to write.
 */
#include "themehost/html/VTHTMLComment.h"

#include "themehost/html/VTHTMLUtilities.h"

VTHTMLComment::VTHTMLComment() : VTHTMLTag(VTHTMLTagTypeNone) {}

VTHTMLComment::VTHTMLComment(const QString &comment) : VTHTMLTag(VTHTMLTagTypeNone, comment) {}

std::shared_ptr<VTHTMLComment> VTHTMLComment::comment()
{
    return std::make_shared<VTHTMLComment>();
}

std::shared_ptr<VTHTMLComment> VTHTMLComment::commentWithContent(const QString &comment)
{
    return std::make_shared<VTHTMLComment>(comment);
}

QString VTHTMLComment::HTMLStringWithIndent(int indent) const
{
    // The indent is used twice: for the content lines, then for the whole text once the marks are
    // on.
    return VTHTMLUtilities::addPrefixTabsToString(
        QLatin1String("<!-- ") + concatenatedContentLinesWithIndent(indent) + QLatin1String(" -->"), indent);
}
