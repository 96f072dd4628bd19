#pragma once

#include "themes/common/VTThemeElement.h"

#include <QJsonObject>
#include <QSizeF>
#include <QString>
#include <QVariantMap>

// One image of the gallery as Tessal's markup writes it: the anchor that carries the image's
// texts and URLs (the initial one, index 0, inside the thumbnail container with the initial
// thumbnail image), built once as elements so that the page markup and the live rebuild of the
// page write the same thing.
class TSGalleryEntry
{
public:
    using Attributes = VTThemeElement::Attributes;

    static inline const QString ThumbImageId = QStringLiteral("__ts_thumb_image__");
    static inline const QString ThumbStackId = QStringLiteral("__ts_thumb_stack__");

    // From an image information dictionary; missing texts are empty.
    TSGalleryEntry(qint64 index, const QVariantMap &imageInformation);
    TSGalleryEntry(qint64 index, const QString &title, const QString &description, const QString &linkURL,
                   const QSizeF &size);

    qint64 index() const { return m_index; }
    const QString &title() const { return m_title; }
    const QSizeF &size() const { return m_size; }

    // The anchor's class: "thumb" (+ " tessal-group" for a group) for index 0, "hidden" for the
    // others, + " thumb-title" when the image has a title.
    QString anchorClass(bool group) const;
    // Attributes in the order the page writes them. `postfix`, when given, is added to the
    // image and thumbnail URLs as a query so that the page fetches them again.
    Attributes anchorAttributes(bool group, const QString &postfix = QString()) const;
    Attributes initialImageAttributes(const QString &postfix = QString()) const;
    static Attributes stackImageAttributes();
    // data-content, data-width, data-height for the live updates.
    QString descriptionHTML() const;
    QString plainDescription() const;
    const QString &linkURL() const { return m_linkURL; }
    QString dimension(double value) const;

    // The initial entry (container, anchor, initial image; the stack image when asked) and a
    // plain entry (an empty anchor), written as markup or as nodes for the page's DOM builder.
    VTThemeElement initialEntry(bool group, bool withStack, const QString &postfix = QString()) const;
    VTThemeElement plainEntry(const QString &postfix = QString()) const;
    VTHTMLTag::Ptr initialEntryTag(bool group, bool withStack, const QString &postfix = QString()) const;
    VTHTMLTag::Ptr plainEntryTag(const QString &postfix = QString()) const;
    QJsonObject initialEntryNode(bool group, bool withStack, const QString &postfix) const;
    QJsonObject plainEntryNode(const QString &postfix) const;

    static VTHTMLTag::Ptr tag(VTHTMLTagType type, const Attributes &attributes)
    {
        return VTThemeElement{type, attributes}.tag();
    }

private:
    qint64 m_index;
    QString m_title;
    QString m_description;
    QString m_linkURL;
    QSizeF m_size;
};
