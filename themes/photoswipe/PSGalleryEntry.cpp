/*
 * Turns one image's values into the grid's markup. The link with its thumbnail is built once and
 * used by both outputs: element() gives a plain element tree without the caption, for the live
 * rebuild, and tag() gives a finished tag with the caption added. Whatever must look the same in
 * both belongs in the shared helpers.
 */
#include "PSGalleryEntry.h"

#include "PSImageSize.h"
#include "themes/common/VTThemeText.h"

VTThemeElement PSGalleryEntry::anchorElement() const
{
    VTThemeElement::Attributes imageAttributes;
    VTThemeElement::addIfNotEmpty(imageAttributes, QStringLiteral("id"), imageId);
    imageAttributes.append({QStringLiteral("src"), thumbSrc});
    imageAttributes.append({QStringLiteral("data-size"), PSImageSize::dataSize(thumbSize)});
    // Only a null title drops the attribute; an empty one that is not null is still written. The
    // alt text below treats both as missing.
    if (!title.isNull())
        imageAttributes.append({QStringLiteral("title"), title});
    // Without an alt text the link around the picture has no name.
    imageAttributes.append({QStringLiteral("alt"), altText()});

    const VTThemeElement image{VTHTMLTagTypeImg, imageAttributes};
    return {VTHTMLTagTypeA,
            {{QStringLiteral("href"), imageHref}, {QStringLiteral("data-size"), PSImageSize::dataSize(imageSize)}},
            {image}};
}

VTThemeElement PSGalleryEntry::itemElement(const QList<VTThemeElement> &children) const
{
    VTThemeElement::Attributes attributes;
    if (portrait)
        attributes.append({QStringLiteral("class"), QStringLiteral("vtps_portrait")});
    return {VTHTMLTagTypeLI, attributes, children};
}

VTThemeElement PSGalleryEntry::element() const
{
    return itemElement({VTThemeElement{VTHTMLTagTypeFigure, {}, {anchorElement()}}});
}

VTHTMLTag::Ptr PSGalleryEntry::tag() const
{
    const VTHTMLTag::Ptr figure = VTThemeElement{VTHTMLTagTypeFigure, {}, {anchorElement()}}.tag();
    // Each line is escaped as text: the description never becomes markup.
    if (hasDescription)
        figure->addChildTag(VTHTMLTag::tagWithType(VTHTMLTagTypeFigcaption, descriptionLines()));
    // The item starts without children because the figure is already a tag, with its caption
    // inside, and is added afterwards.
    const VTHTMLTag::Ptr item = itemElement({}).tag();
    item->addChildTag(figure);
    return item;
}

QStringList PSGalleryEntry::descriptionLines() const
{
    // An empty description gives one empty line, not an empty list.
    return description.split(VTThemeText::LineBreak);
}

QString PSGalleryEntry::altText() const
{
    return title.isEmpty() ? VTThemeText::descriptionPlainText(description) : title;
}
