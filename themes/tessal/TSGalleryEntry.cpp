/*
 * Turns one image's texts, link and size into the anchor that represents it in the gallery. The
 * attribute methods feed initialEntry and plainEntry, which build an element tree, and the Tag and
 * Node variants only choose whether that tree comes out as markup or as JSON. The entry is
 * immutable after construction, and its index decides both its class and its element id.
 * TSExportMarkup uses just the class and text methods, because exported anchors carry file paths
 * instead of preview URLs.
 */
#include "TSGalleryEntry.h"

#include "model/VTImageInfoKeys.h"
#include "themes/common/VTThemePageNames.h"
#include "themes/common/VTThemeText.h"
#include "themes/common/VTThemeValues.h"

namespace {
// TSLivePage builds its element ids and URLs with the same "ts" prefix. The two must stay equal,
// or the live updates would look for anchors under ids that were never written.
const VTThemePageNames names(QStringLiteral("ts"));
}

// A key that is absent yields an invalid QVariant, which toString turns into an empty string.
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

// A titled first image in a group gives "thumb tessal-group thumb-title"; a titled image at index
// 3 gives "hidden thumb-title", since group counts for index 0 only.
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
    return VTThemeValues::wholeNumber(value);
}

// The title and data-content are written even when empty, while data-url appears only for an image
// with a link. The first anchor differs from the others in the order of id, href and class, not in
// which of them it has.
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

// The source is thumbnail 0 whatever the entry's own index, while the title and alt text come from
// this entry, so the method fits only the entry at index 0. The fixed id lets TSLivePage replace
// the source later.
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

// The stack element goes in before the image, the same child order as in the export. The group
// flag affects only the anchor's class and withStack only the extra div, so a caller that wants
// both has to set both.
VTThemeElement TSGalleryEntry::initialEntry(bool group, bool withStack, const QString &postfix) const
{
    VTThemeElement anchor{VTHTMLTagTypeA, anchorAttributes(group, postfix)};
    if (withStack)
        anchor.children.append({VTHTMLTagTypeDiv, stackImageAttributes()});
    anchor.children.append({VTHTMLTagTypeImg, initialImageAttributes(postfix)});
    return {VTHTMLTagTypeDiv, {{QStringLiteral("class"), QStringLiteral("tessal-thumb-container")}}, {anchor}};
}

// The group flag is false because these entries come after the first, where it would have no
// effect.
VTThemeElement TSGalleryEntry::plainEntry(const QString &postfix) const
{
    return {VTHTMLTagTypeA, anchorAttributes(false, postfix)};
}

VTHTMLTag::Ptr TSGalleryEntry::initialEntryTag(bool group, bool withStack, const QString &postfix) const
{
    return initialEntry(group, withStack, postfix).tag();
}

VTHTMLTag::Ptr TSGalleryEntry::plainEntryTag(const QString &postfix) const
{
    return plainEntry(postfix).tag();
}

// The node form comes from the same tree as initialEntryTag, so a change to initialEntry reaches
// both outputs.
QJsonObject TSGalleryEntry::initialEntryNode(bool group, bool withStack, const QString &postfix) const
{
    return initialEntry(group, withStack, postfix).node();
}

QJsonObject TSGalleryEntry::plainEntryNode(const QString &postfix) const
{
    return plainEntry(postfix).node();
}
