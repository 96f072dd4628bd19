/*
 * Turns one image's texts, link and size into the element tree of its slide. Both constructors
 * only store the raw values; escaping and link filtering happen when a value is asked for, in
 * descriptionHTML() and linkURL(). slide() joins these with the position derived from the index
 * and with altText(), and it changes nothing in the entry, so it can be called repeatedly.
 */
#include "SNGalleryEntry.h"

#include "model/VTImageInfoKeys.h"
#include "themes/common/VTThemeText.h"
#include "themes/common/VTThemeValues.h"

// A missing key gives an invalid QVariant, which converts to an empty string, so the entry then
// behaves as an image without that text or link.
SNGalleryEntry::SNGalleryEntry(qint64 index, const QVariantMap &imageInformation)
    : SNGalleryEntry(index, imageInformation.value(VTImageInfoTitleKey).toString(),
                     imageInformation.value(VTImageInfoDescriptionKey).toString(),
                     imageInformation.value(VTImageInfoLinkURLKey).toString(),
                     imageInformation.value(VTImageInfoExportSizeKey).toSizeF())
{
}

SNGalleryEntry::SNGalleryEntry(qint64 index, QString title, QString description, QString linkURL, QSizeF size)
    : m_index(index), m_title(std::move(title)), m_description(std::move(description)), m_linkURL(std::move(linkURL)),
      m_size(size)
{
}

QString SNGalleryEntry::slideId(qint64 index)
{
    return QStringLiteral("sn_entry_%1").arg(index);
}

SNGalleryEntry::Attributes SNGalleryEntry::positionAttributes(qint64 index)
{
    // Index 7 gives 7 % 5 = 2, so it gets x 2000, y 2000 and rotation 170. Indexes 0, 5 and 10
    // reach the default and carry no position attributes.
    switch (index % 5) {
    case 1:
        return {{QStringLiteral("data-x"), QStringLiteral("500")},
                {QStringLiteral("data-y"), QStringLiteral("-1500")},
                {QStringLiteral("data-rotate"), QStringLiteral("45")}};
    case 2:
        return {{QStringLiteral("data-x"), QStringLiteral("2000")},
                {QStringLiteral("data-y"), QStringLiteral("2000")},
                {QStringLiteral("data-rotate"), QStringLiteral("170")}};
    case 3: return {{QStringLiteral("data-x"), QStringLiteral("3000")}};
    case 4: return {{QStringLiteral("data-x"), QStringLiteral("4500")}, {QStringLiteral("data-rotate"), QStringLiteral("45")}};
    default: return {};
    }
}

QString SNGalleryEntry::linkURL() const
{
    return VTThemeText::followableLink(m_linkURL);
}

QString SNGalleryEntry::altText() const
{
    // Trimming serves the test alone: a title of blanks is passed over, but a title with text is
    // returned with its outer spaces.
    if (!m_title.trimmed().isEmpty())
        return m_title;
    const QString description = VTThemeText::descriptionPlainText(m_description);
    if (!description.trimmed().isEmpty())
        return description;
    // Without a followable link this is empty too, so the alt attribute is written with an empty
    // value.
    return linkURL();
}

QString SNGalleryEntry::descriptionHTML() const
{
    return VTThemeText::descriptionHTML(m_description);
}

VTThemeElement SNGalleryEntry::slide(const QString &imageSource, bool openLinksInNewWindow, bool forPreview) const
{
    Attributes attributes;
    // SNLivePage::imagesDidPropertyChange() addresses slides by this id, so both must build it
    // with slideId() from the same index.
    if (forPreview)
        attributes.append({QStringLiteral("id"), slideId(m_index)});
    attributes.append({QStringLiteral("class"), SlideClass});
    attributes.append({QStringLiteral("data-color"), StepColour});
    attributes += positionAttributes(m_index);
    VTThemeElement result{VTHTMLTagTypeDiv, attributes};

    if (hasTextBlock()) {
        VTThemeElement text{VTHTMLTagTypeDiv, {{QStringLiteral("class"), TextBlockClass}}};
        // The title is handed over as text, while the description is already markup with its lines
        // escaped. Swapping the two fields would show the description's "<br/>" as text or let
        // title characters act as markup.
        if (!m_title.isEmpty())
            text.children.append(VTThemeElement{.type = VTHTMLTagTypeH3, .text = m_title});
        if (!m_description.isEmpty())
            text.children.append(VTThemeElement{.type = VTHTMLTagTypeP, .markup = descriptionHTML()});
        result.children.append(text);
    }

    const VTThemeElement image{VTHTMLTagTypeImg,
                               {{QStringLiteral("src"), imageSource},
                                {QStringLiteral("width"), VTThemeValues::wholeNumber(m_size.width())},
                                {QStringLiteral("height"), VTThemeValues::wholeNumber(m_size.height())},
                                {QStringLiteral("alt"), altText()}}};
    VTThemeElement block{VTHTMLTagTypeDiv,
                         {{QStringLiteral("class"), hasTextBlock() ? ImageBlockWithTextClass : ImageBlockClass}}};
    // The filtered link decides, not the stored one: a link that followableLink() answers with an
    // empty string leaves the image without an anchor.
    if (const QString link = linkURL(); !link.isEmpty()) {
        Attributes anchor{{QStringLiteral("href"), link}};
        if (openLinksInNewWindow)
            anchor.append({QStringLiteral("target"), QStringLiteral("_blank")});
        block.children.append(VTThemeElement{VTHTMLTagTypeA, anchor, {image}});
    } else {
        block.children.append(image);
    }
    result.children.append(block);
    return result;
}
