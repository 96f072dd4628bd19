#pragma once

#include "themes/common/VTThemeElement.h"

#include <QString>
#include <QVariantMap>

// One image of the gallery as Lumenfix's list writes it: an entry whose link carries the large
// image (href), the title and the description; the first entry also shows the thumbnail, with
// the stack image behind it when asked. Built once as elements, so the preview page, its live
// rebuild and the export write the same markup.
class LXGalleryEntry
{
public:
    using Attributes = VTThemeElement::Attributes;

    static inline const QString ListId = QStringLiteral("__lx_thumb_list__");
    static inline const QString ThumbImageId = QStringLiteral("__lx_thumb_image__");
    static inline const QString ThumbStackId = QStringLiteral("__lx_thumb_stack__");

    // Where an entry's link and thumbnail point, and what of the entry is written.
    struct Form
    {
        QString imageURL;  // the link's href
        QString thumbURL;  // the thumbnail's src (first entry only)
        QString linkId;    // the preview's element id of the link; empty in an export
        bool withTexts;    // title, data-content and alt texts
        bool withStack;    // the stack image behind the thumbnail (first entry only)
    };

    // From an image information dictionary; missing texts are empty.
    LXGalleryEntry(qint64 index, const QVariantMap &imageInformation);
    LXGalleryEntry(qint64 index, QString title, QString description);

    qint64 index() const { return m_index; }
    const QString &title() const { return m_title; }
    // The description as an HTML fragment whose only markup is line breaks, for data-content.
    QString descriptionHTML() const;
    // The thumbnail's alt text: the plain description, else the title, so the link that holds
    // the thumbnail always has a name.
    QString altText() const;

    // li > a for a later entry; li > div.lumenfix-thumb-container > a.thumb > [div.lumenfix-stack] img
    // for the first.
    VTThemeElement element(const Form &form) const;
    // The list's class: "lumenfix", with " group" while a stack is shown.
    static QString listClass(bool group);

private:
    Attributes linkAttributes(const Form &form) const;

    qint64 m_index;
    QString m_title;
    QString m_description;
};
