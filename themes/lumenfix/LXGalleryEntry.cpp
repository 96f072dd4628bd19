#include "LXGalleryEntry.h"

#include "model/VTImageInfoKeys.h"
#include "themes/common/VTThemeText.h"

namespace {
constexpr auto addIfNotEmpty = &VTThemeElement::addIfNotEmpty;
} // namespace

LXGalleryEntry::LXGalleryEntry(qint64 index, const QVariantMap &imageInformation)
    : LXGalleryEntry(index, imageInformation.value(VTImageInfoTitleKey).toString(),
                     imageInformation.value(VTImageInfoDescriptionKey).toString())
{
}

LXGalleryEntry::LXGalleryEntry(qint64 index, QString title, QString description)
    : m_index(index), m_title(std::move(title)), m_description(std::move(description))
{
}

QString LXGalleryEntry::descriptionHTML() const
{
    return VTThemeText::descriptionHTML(m_description);
}

QString LXGalleryEntry::altText() const
{
    const QString description = VTThemeText::descriptionPlainText(m_description);
    return description.isEmpty() ? m_title : description;
}

QString LXGalleryEntry::listClass(bool group)
{
    return group ? QStringLiteral("lumenfix group") : QStringLiteral("lumenfix");
}

LXGalleryEntry::Attributes LXGalleryEntry::linkAttributes(const Form &form) const
{
    Attributes attributes;
    if (!form.linkId.isEmpty())
        attributes.append({QStringLiteral("id"), form.linkId});
    attributes.append({QStringLiteral("href"), form.imageURL});
    if (m_index == 0)
        attributes.append({QStringLiteral("class"), QStringLiteral("thumb")});
    if (form.withTexts) {
        addIfNotEmpty(attributes, QStringLiteral("title"), m_title);
        addIfNotEmpty(attributes, QStringLiteral("data-content"), descriptionHTML());
    }
    return attributes;
}

VTThemeElement LXGalleryEntry::element(const Form &form) const
{
    VTThemeElement link{VTHTMLTagTypeA, linkAttributes(form)};
    if (m_index > 0)
        return {VTHTMLTagTypeLI, {}, {link}};

    // The stack only draws a frame behind the thumbnail: an empty block, not an image without a
    // picture (which no page may hold).
    if (form.withStack) {
        Attributes stack{{QStringLiteral("class"), QStringLiteral("lumenfix-stack")}};
        if (!form.linkId.isEmpty())
            stack.append({QStringLiteral("id"), ThumbStackId});
        link.children.append({VTHTMLTagTypeDiv, stack});
    }
    Attributes thumb;
    if (!form.linkId.isEmpty())
        thumb.append({QStringLiteral("id"), ThumbImageId});
    thumb.append({QStringLiteral("src"), form.thumbURL});
    if (form.withTexts)
        addIfNotEmpty(thumb, QStringLiteral("title"), m_title);
    thumb.append({QStringLiteral("alt"), form.withTexts ? altText() : QString()});
    link.children.append({VTHTMLTagTypeImg, thumb});

    const VTThemeElement container{VTHTMLTagTypeDiv,
                                   {{QStringLiteral("class"), QStringLiteral("lumenfix-thumb-container")}},
                                   {link}};
    return {VTHTMLTagTypeLI, {}, {container}};
}
