/*
 * Writes a node's content lines at the requested indent with nothing around them; the base gets
 * the type None because there is no tag name to write.
 */
#include "themehost/html/VTHTMLCDATA.h"

VTHTMLCDATA::VTHTMLCDATA() : VTHTMLTag(VTHTMLTagTypeNone) {}

VTHTMLCDATA::VTHTMLCDATA(const QString &text) : VTHTMLTag(VTHTMLTagTypeNone, text) {}

std::shared_ptr<VTHTMLCDATA> VTHTMLCDATA::CDATA()
{
    return std::make_shared<VTHTMLCDATA>();
}

std::shared_ptr<VTHTMLCDATA> VTHTMLCDATA::CDATAWithContent(const QString &text)
{
    return std::make_shared<VTHTMLCDATA>(text);
}

QString VTHTMLCDATA::HTMLStringWithIndent(int indent) const
{
    return concatenatedContentLinesWithIndent(indent);
}
