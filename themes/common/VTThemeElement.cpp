#include "themes/common/VTThemeElement.h"

#include "themehost/html/VTHTMLCDATA.h"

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

void VTThemeElement::addIfNotEmpty(Attributes &attributes, const QString &name, const QString &value)
{
    if (!value.isEmpty())
        attributes.append({name, value});
}
