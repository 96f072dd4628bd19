#pragma once

#include "themes/common/VTThemeElement.h"

#include <QSizeF>
#include <QString>
#include <QVariantMap>

// One image of a Marquel gallery: its large picture ("img", wrapped in
// "a.vt-marquel_image-link" when the image links somewhere) and its thumbnail in the reel
// ("li > a > img"). The page, its live rewrites and the export all build their markup here.
//
// Texts are the user's: every img gets an alt (the description's lines, else the title, else
// "Image n"), so each thumbnail link has a name; only web, mail and relative links are written.
class MQGalleryEntry
{
public:
    using Attributes = VTThemeElement::Attributes;

    static inline const QString ImageLinkClass = QStringLiteral("vt-marquel_image-link");

    // From an image information dictionary; absent texts are empty.
    MQGalleryEntry(qint64 index, const QVariantMap &imageInformation);
    MQGalleryEntry(qint64 index, QString title, QString description, QString linkURL, QSizeF thumbSize);

    QString title() const { return m_title; }
    QString linkURL() const;
    QString altText() const;

    // The large picture showing `source`.
    VTThemeElement largeImage(const QString &source, bool openLinksInNewWindow) const;

    // The thumbnail's anchor and img. The preview's carry the ids its live updates find them by.
    Attributes anchorAttributes(const QString &imagePath, bool withId) const;
    Attributes thumbImageAttributes(const QString &thumbPath, bool withId) const;
    VTThemeElement thumbnail(const QString &thumbPath, const QString &imagePath, bool withIds) const;

    // Preview forms: the image and thumbnail URLs of the host, both with `postfix`.
    VTThemeElement previewLargeImage(const QString &postfix, bool openLinksInNewWindow) const;
    VTThemeElement previewThumbnail(const QString &postfix) const;

private:
    qint64 m_index;
    QString m_title;
    QString m_description;
    QString m_linkURL;
    QSizeF m_thumbSize;
};

// The gallery's frame, the same in the preview and the export: the root "div#<id>", the
// slideshow holding the image container "div.vt-marquel_image", and the reel holding the
// thumbnail list "ul.vt-marquel_thumbs".
struct MQGallerySkeleton
{
    static inline const QString ImageContainerClass = QStringLiteral("vt-marquel_image");
    static inline const QString ThumbListClass = QStringLiteral("vt-marquel_thumbs");

    explicit MQGallerySkeleton(const QString &htmlOutputId);

    VTHTMLTag::Ptr root;
    VTHTMLTag::Ptr imageContainer;
    VTHTMLTag::Ptr thumbList;
};
