/*
 * Turns one element tree into tag objects, a JSON object or the same JSON as script text. Each
 * form writes the attributes in list order and calls itself on the children, so nesting depth
 * becomes recursion depth. node() and appendNodeLiteral() must stay in step: a key added to one
 * has to appear in the other, at its sorted place.
 */
#include "themes/common/VTThemeElement.h"

#include "themehost/html/VTHTMLCDATA.h"
#include "themehost/html/VTJavaScript.h"

#include <QJsonArray>

VTHTMLTag::Ptr VTThemeElement::tag() const
{
    VTHTMLTag::Ptr result = text.isEmpty() ? VTHTMLTag::tagWithType(type) : VTHTMLTag::tagWithType(type, text);
    for (const auto &[name, value] : attributes)
        result->addAttributeOfType(name, value);
    if (!markup.isEmpty())
        result->addChildTag(VTHTMLCDATA::CDATAWithContent(markup));
    for (const VTThemeElement &child : children)
        result->addChildTag(child.tag());
    return result;
}

QJsonObject VTThemeElement::node() const
{
    QJsonArray pairs;
    for (const auto &[name, value] : attributes)
        pairs.append(QJsonArray{name, value});
    QJsonArray childNodes;
    for (const VTThemeElement &child : children)
        childNodes.append(child.node());
    return {{QStringLiteral("tag"), VTHTMLTag::HTMLTagStringFromType(type)},
            {QStringLiteral("attributes"), pairs},
            {QStringLiteral("children"), childNodes}};
}

void VTThemeElement::appendNodeLiteral(QString &out) const
{
    // The keys in the order a JSON object keeps them: sorted.
    out += QLatin1String("{\"attributes\":[");
    // The comma goes before each pair except the first, so no attributes leave a plain [] and two
    // give [["id","a"],["class","b"]].
    for (qsizetype i = 0; i < attributes.size(); ++i) {
        out += i > 0 ? QLatin1String(",[") : QLatin1String("[");
        VTJavaScript::appendString(out, attributes.at(i).first);
        out += QLatin1Char(',');
        VTJavaScript::appendString(out, attributes.at(i).second);
        out += QLatin1Char(']');
    }
    out += QLatin1String("],\"children\":[");
    for (qsizetype i = 0; i < children.size(); ++i) {
        if (i > 0)
            out += QLatin1Char(',');
        children.at(i).appendNodeLiteral(out);
    }
    out += QLatin1String("],\"tag\":");
    VTJavaScript::appendString(out, VTHTMLTag::HTMLTagStringFromType(type));
    out += QLatin1Char('}');
}

// Null and empty values are both skipped. Names are not compared with those already present, so
// two calls with one name append two pairs.
void VTThemeElement::addIfNotEmpty(Attributes &attributes, const QString &name, const QString &value)
{
    if (!value.isEmpty())
        attributes.append({name, value});
}
