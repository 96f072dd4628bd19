#include "TSGalleryEntry.h"

#include "model/VTImageInfoKeys.h"
#include "themes/common/VTThemePageNames.h"
#include "themes/common/VTThemeText.h"

#include <QJsonArray>

#include <cmath>

namespace {
const VTThemePageNames names(QStringLiteral("ts"));
}

TSGalleryEntry::TSGalleryEntry(qint64 index, const QVariantMap &imageInformation)
    : TSGalleryEntry(index, imageInformation.value(VTImageInfoTitleKey).toString(),
                     imageInformation.value(VTImageInfoDescriptionKey).toString(),
                     imageInformation.value(VTImageInfoLinkURLKey).toString(),
                     imageInformation.value(VTImageInfoExportSizeKey).toSizeF())
{
}

TSGalleryEntry::TSGalleryEntry(qint64 index, const QString &title, const QString &description, const QString &linkURL,
                               const QSizeF &size)
    : m_index(index), m_title(title), m_description(description), m_linkURL(linkURL), m_size(size)
{
}

QString TSGalleryEntry::anchorClass(bool group) const
{
    QString result = m_index == 0 ? QStringLiteral("thumb") : QStringLiteral("hidden");
    if (m_index == 0 && group)
        result += QStringLiteral(" tessal-group");
    if (!m_title.isEmpty())
        result += QStringLiteral(" thumb-title");
    return result;
}

QString TSGalleryEntry::descriptionHTML() const
{
    return VTThemeText::descriptionHTML(m_description);
}

QString TSGalleryEntry::plainDescription() const
{
    return VTThemeText::descriptionPlainText(m_description);
}

QString TSGalleryEntry::dimension(double value) const
{
    return QString::number(std::round(value), 'f', 0);
}

TSGalleryEntry::Attributes TSGalleryEntry::anchorAttributes(bool group, const QString &postfix) const
{
    const QString id = names.imageElementId(m_index);
    const QString href = names.previewImageURL(m_index, postfix);
    Attributes attributes;
    if (m_index == 0)
        attributes = {{QStringLiteral("id"), id}, {QStringLiteral("href"), href}, {QStringLiteral("class"), anchorClass(group)}};
    else
        attributes = {{QStringLiteral("class"), anchorClass(group)}, {QStringLiteral("id"), id}, {QStringLiteral("href"), href}};
    attributes += {{QStringLiteral("title"), m_title},
                   {QStringLiteral("data-content"), descriptionHTML()},
                   {QStringLiteral("data-thumb"), names.previewThumbURL(m_index, postfix)},
                   {QStringLiteral("data-width"), dimension(m_size.width())},
                   {QStringLiteral("data-height"), dimension(m_size.height())}};
    if (!m_linkURL.isEmpty())
        attributes.append({QStringLiteral("data-url"), m_linkURL});
    return attributes;
}

TSGalleryEntry::Attributes TSGalleryEntry::initialImageAttributes(const QString &postfix) const
{
    return {{QStringLiteral("id"), ThumbImageId},
            {QStringLiteral("class"), QStringLiteral("tessal-thumb-initial")},
            {QStringLiteral("src"), names.previewThumbURL(0, postfix)},
            {QStringLiteral("title"), m_title},
            {QStringLiteral("alt"), plainDescription()}};
}

TSGalleryEntry::Attributes TSGalleryEntry::stackImageAttributes()
{
    return {{QStringLiteral("class"), QStringLiteral("tessal-stack")}, {QStringLiteral("id"), ThumbStackId}};
}

VTHTMLTag::Ptr TSGalleryEntry::tag(VTHTMLTagType type, const Attributes &attributes)
{
    VTHTMLTag::Ptr result = VTHTMLTag::tagWithType(type);
    for (const auto &[name, value] : attributes)
        result->addAttributeOfType(name, value);
    return result;
}

QJsonObject TSGalleryEntry::node(const QString &tag, const Attributes &attributes, const QList<QJsonObject> &children)
{
    QJsonArray pairs;
    for (const auto &[name, value] : attributes)
        pairs.append(QJsonArray{name, value});
    QJsonArray childNodes;
    for (const QJsonObject &child : children)
        childNodes.append(child);
    return {{QStringLiteral("tag"), tag}, {QStringLiteral("attributes"), pairs}, {QStringLiteral("children"), childNodes}};
}

VTHTMLTag::Ptr TSGalleryEntry::initialEntryTag(bool group, bool withStack, const QString &postfix) const
{
    VTHTMLTag::Ptr container = tag(VTHTMLTagTypeDiv, {{QStringLiteral("class"), QStringLiteral("tessal-thumb-container")}});
    VTHTMLTag::Ptr anchor = tag(VTHTMLTagTypeA, anchorAttributes(group, postfix));
    if (withStack)
        anchor->addChildTag(tag(VTHTMLTagTypeDiv, stackImageAttributes()));
    anchor->addChildTag(tag(VTHTMLTagTypeImg, initialImageAttributes(postfix)));
    container->addChildTag(anchor);
    return container;
}

VTHTMLTag::Ptr TSGalleryEntry::plainEntryTag(const QString &postfix) const
{
    return tag(VTHTMLTagTypeA, anchorAttributes(false, postfix));
}

QJsonObject TSGalleryEntry::initialEntryNode(bool group, bool withStack, const QString &postfix) const
{
    QList<QJsonObject> anchorChildren;
    if (withStack)
        anchorChildren.append(node(QStringLiteral("div"), stackImageAttributes()));
    anchorChildren.append(node(QStringLiteral("img"), initialImageAttributes(postfix)));
    const QJsonObject anchor = node(QStringLiteral("a"), anchorAttributes(group, postfix), anchorChildren);
    return node(QStringLiteral("div"), {{QStringLiteral("class"), QStringLiteral("tessal-thumb-container")}}, {anchor});
}

QJsonObject TSGalleryEntry::plainEntryNode(const QString &postfix) const
{
    return node(QStringLiteral("a"), anchorAttributes(false, postfix));
}
