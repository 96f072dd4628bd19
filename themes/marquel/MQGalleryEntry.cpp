/*
 * Builds the markup of a gallery's images and of the frame that holds them. An entry keeps the raw
 * texts and cleans them when asked: linkURL() and altText() feed the attribute lists, which
 * largeImage() and thumbnail() wrap into elements. The preview forms call those same two methods
 * with host URLs, so a change to the markup reaches preview and export alike. The attribute lists
 * can also be had alone, for rewriting a tag that is already in a page.
 */
#include "MQGalleryEntry.h"

#include "model/VTImageInfoKeys.h"
#include "themes/common/VTThemePageNames.h"
#include "themes/common/VTThemeText.h"
#include "themes/common/VTThemeValues.h"

namespace {
const VTThemePageNames mq(QStringLiteral("mq"));
} // namespace

MQGalleryEntry::MQGalleryEntry(qint64 index, const QVariantMap &imageInformation)
    : MQGalleryEntry(index, imageInformation.value(VTImageInfoTitleKey).toString(),
                     imageInformation.value(VTImageInfoDescriptionKey).toString(),
                     imageInformation.value(VTImageInfoLinkURLKey).toString(),
                     imageInformation.value(VTImageInfoExportSizeKey).toSizeF())
{
}

MQGalleryEntry::MQGalleryEntry(qint64 index, QString title, QString description, QString linkURL, QSizeF thumbSize)
    : m_index(index), m_title(std::move(title)), m_description(std::move(description)), m_linkURL(std::move(linkURL)),
      m_thumbSize(thumbSize)
{
}

QString MQGalleryEntry::linkURL() const
{
    return VTThemeText::followableLink(m_linkURL);
}

QString MQGalleryEntry::altText() const
{
    const QString description = VTThemeText::descriptionLines(m_description);
    // The trim is for the test alone: a description of blanks falls through to the title, while a
    // real one is returned with its spacing. With neither text, index 0 gives "Image 1".
    if (!description.trimmed().isEmpty())
        return description;
    if (!m_title.trimmed().isEmpty())
        return m_title;
    return QStringLiteral("Image %1").arg(m_index + 1);
}

VTThemeElement MQGalleryEntry::largeImage(const QString &source, bool openLinksInNewWindow) const
{
    Attributes image{{QStringLiteral("src"), source}};
    VTThemeElement::addIfNotEmpty(image, QStringLiteral("title"), m_title);
    image.append({QStringLiteral("alt"), altText()});
    const VTThemeElement img{VTHTMLTagTypeImg, image};
    // The filtered link decides the shape of the result, not the stored one: a link that
    // followableLink() empties leaves a bare img, with no anchor around it.
    const QString link = linkURL();
    if (link.isEmpty())
        return img;
    Attributes anchor{{QStringLiteral("class"), ImageLinkClass}, {QStringLiteral("href"), link}};
    if (openLinksInNewWindow)
        anchor.append({QStringLiteral("target"), QStringLiteral("_blank")});
    return {VTHTMLTagTypeA, anchor, {img}};
}

MQGalleryEntry::Attributes MQGalleryEntry::anchorAttributes(const QString &imagePath, bool withId) const
{
    Attributes attributes;
    // Ids are for markup being created. An update that has already found its tag by id passes
    // false and leaves the id alone.
    if (withId)
        attributes.append({QStringLiteral("id"), mq.thumbAnchorId(m_index)});
    attributes.append({QStringLiteral("href"), imagePath});
    // These are the dimensions of the size given to the constructor, written as whole numbers; the
    // size plays no part in the img's attributes.
    attributes.append({QStringLiteral("data-width"), VTThemeValues::wholeNumber(m_thumbSize.width())});
    attributes.append({QStringLiteral("data-height"), VTThemeValues::wholeNumber(m_thumbSize.height())});
    return attributes;
}

MQGalleryEntry::Attributes MQGalleryEntry::thumbImageAttributes(const QString &thumbPath, bool withId) const
{
    Attributes attributes;
    if (withId)
        attributes.append({QStringLiteral("id"), mq.thumbImageId(m_index)});
    attributes.append({QStringLiteral("src"), thumbPath});
    VTThemeElement::addIfNotEmpty(attributes, QStringLiteral("title"), m_title);
    attributes.append({QStringLiteral("alt"), altText()});
    // The reel's anchor already points at the large image, so the entry's own link travels in
    // "data-url". Without a followable link the attribute is left out rather than written empty.
    VTThemeElement::addIfNotEmpty(attributes, QStringLiteral("data-url"), linkURL());
    return attributes;
}

VTThemeElement MQGalleryEntry::thumbnail(const QString &thumbPath, const QString &imagePath, bool withIds) const
{
    const VTThemeElement img{VTHTMLTagTypeImg, thumbImageAttributes(thumbPath, withIds)};
    const VTThemeElement anchor{VTHTMLTagTypeA, anchorAttributes(imagePath, withIds), {img}};
    return {VTHTMLTagTypeLI, {}, {anchor}};
}

VTThemeElement MQGalleryEntry::previewLargeImage(const QString &postfix, bool openLinksInNewWindow) const
{
    return largeImage(mq.previewImageURL(m_index, postfix), openLinksInNewWindow);
}

VTThemeElement MQGalleryEntry::previewThumbnail(const QString &postfix) const
{
    // Both URLs carry the same postfix, and the ids are written so that a later update can address
    // this thumbnail by its index.
    return thumbnail(mq.previewThumbURL(m_index, postfix), mq.previewImageURL(m_index, postfix), true);
}

namespace {
// Returns the new child, not the parent, so that calls can be nested to go one level deeper each
// time.
VTHTMLTag::Ptr classed(VTHTMLTagType type, const char *className, const VTHTMLTag::Ptr &parent)
{
    VTHTMLTag::Ptr tag = parent->addChildTagOfType(type);
    tag->addAttributeOfType(QStringLiteral("class"), QLatin1String(className));
    return tag;
}
} // namespace

MQGallerySkeleton::MQGallerySkeleton(const QString &htmlOutputId) : root(VTHTMLTag::tagWithType(VTHTMLTagTypeDiv))
{
    root->addAttributeOfType(QStringLiteral("id"), htmlOutputId);
    const VTHTMLTag::Ptr slideshow = classed(VTHTMLTagTypeDiv, "vt-marquel_slideshow", root);
    imageContainer = classed(VTHTMLTagTypeDiv, "vt-marquel_image", classed(VTHTMLTagTypeDiv, "vt-marquel_main", slideshow));
    const VTHTMLTag::Ptr reel = classed(VTHTMLTagTypeDiv, "vt-marquel_slidereel", root);
    // Read from the inside out: the reel gets "outer", that gets "inner", and the list ends up in
    // the innermost div. Callers fill the list and the image container through the kept pointers.
    thumbList = classed(VTHTMLTagTypeUL, "vt-marquel_thumbs",
                        classed(VTHTMLTagTypeDiv, "vt-marquel_inner", classed(VTHTMLTagTypeDiv, "vt-marquel_outer", reel)));
}
