/*
 * Turns one image's texts and link into its list entry. previewEntry and exportEntry both pass
 * through anchorAttributes and imageAttributes, then entry nests the result; they differ in where
 * the URLs come from and in the forPreview flag that adds ids and the class. The live page calls
 * the two attribute methods directly when it rewrites an entry in place.
 */
#include "PBGalleryEntry.h"

#include "model/VTImageInfoKeys.h"
#include "themes/common/VTThemePageNames.h"
#include "themes/common/VTThemeText.h"


namespace {
// The live page builds its own names from the same "pb". The two must stay equal, or the ids
// written here no longer match those its updates look up.
const VTThemePageNames names(QStringLiteral("pb"));
} // namespace

PBGalleryEntry::PBGalleryEntry(qint64 index, const QVariantMap &imageInformation)
    : PBGalleryEntry(index, imageInformation.value(VTImageInfoTitleKey).toString(),
                     imageInformation.value(VTImageInfoDescriptionKey).toString(),
                     imageInformation.value(VTImageInfoLinkURLKey).toString())
{
}

PBGalleryEntry::PBGalleryEntry(qint64 index, QString title, QString description, QString linkURL)
    : m_index(index), m_title(std::move(title)), m_description(std::move(description)), m_linkURL(std::move(linkURL))
{
}

QString PBGalleryEntry::followableLink(const QString &url)
{
    return VTThemeText::followableLink(url);
}

QString PBGalleryEntry::descriptionText(const QString &description)
{
    return VTThemeText::descriptionLines(description);
}

QString PBGalleryEntry::altText() const
{
    // Trimming serves only the test. A description of two spaces falls back to the title, while
    // one with text is returned with its outer spaces kept.
    const QString text = descriptionText(m_description);
    return text.trimmed().isEmpty() ? m_title : text;
}

PBGalleryEntry::Attributes PBGalleryEntry::anchorAttributes(const Options &options, const QString &imagePath,
                                                            bool forPreview) const
{
    Attributes attributes;
    // This assigns the whole list instead of appending, so it has to come before the attributes
    // added below.
    if (forPreview)
        attributes = {{QStringLiteral("id"), names.thumbAnchorId(m_index)}, {QStringLiteral("class"), PreviewLinkClass}};
    // With large images on, the anchor leads to the picture and gets no target. With them off and
    // no followable link, it gets no href either, and target is left out with it.
    if (options.showImages) {
        attributes.append({QStringLiteral("href"), imagePath});
    } else if (const QString link = linkURL(); !link.isEmpty()) {
        attributes.append({QStringLiteral("href"), link});
        if (options.openLinksInNewWindow)
            attributes.append({QStringLiteral("target"), QStringLiteral("_blank")});
    }
    return attributes;
}

PBGalleryEntry::Attributes PBGalleryEntry::imageAttributes(const Options &options, const QString &thumbPath,
                                                           bool forPreview) const
{
    Attributes attributes;
    if (forPreview)
        attributes.append({QStringLiteral("id"), names.thumbImageId(m_index)});
    attributes.append({QStringLiteral("src"), thumbPath});
    VTThemeElement::addIfNotEmpty(attributes, QStringLiteral("title"), m_title);
    // Written even when empty, unlike the title: an image with neither description nor title still
    // has an alt attribute.
    attributes.append({QStringLiteral("alt"), altText()});
    // The anchor's href is taken by the large image here, so the image's own link travels on the
    // img for the page script.
    if (options.showImages)
        VTThemeElement::addIfNotEmpty(attributes, QStringLiteral("data-url"), linkURL());
    return attributes;
}

VTThemeElement PBGalleryEntry::entry(const Attributes &anchor, const Attributes &image) const
{
    VTThemeElement img{VTHTMLTagTypeImg, image};
    VTThemeElement a{VTHTMLTagTypeA, anchor, {img}};
    return {VTHTMLTagTypeLI, {}, {a}};
}

VTThemeElement PBGalleryEntry::previewEntry(const Options &options, const QString &postfix) const
{
    // The ids and both URLs are derived from the same index, so an entry must be built with its
    // image's index for the live updates to reach it.
    return entry(anchorAttributes(options, names.previewImageURL(m_index, postfix), true),
                 imageAttributes(options, names.previewThumbURL(m_index, postfix), true));
}

VTThemeElement PBGalleryEntry::exportEntry(const Options &options, const QString &thumbPath,
                                           const QString &imagePath) const
{
    return entry(anchorAttributes(options, imagePath, false), imageAttributes(options, thumbPath, false));
}
