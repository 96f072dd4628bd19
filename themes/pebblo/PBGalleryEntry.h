#pragma once

#include "themes/common/VTThemeElement.h"

#include <QString>
#include <QVariantMap>

// One image of the gallery as Pebblo writes it: "li > a > img". The anchor links to the large
// image, or, with large images off, to the image's own link; the img carries the thumbnail and
// the texts the page script shows in its overlay. Preview and export build their entries here,
// so the page, its live rewrites and the exported page write the same markup.
class PBGalleryEntry
{
public:
    using Attributes = VTThemeElement::Attributes;

    // The class the preview's anchors carry, by which the live page finds them all.
    static inline const QString PreviewLinkClass = QStringLiteral("__vt-image_link__");

    // How the gallery shows its images.
    struct Options
    {
        bool showImages = true;
        bool openLinksInNewWindow = false;
    };

    // From an image information dictionary; missing texts are empty.
    PBGalleryEntry(qint64 index, const QVariantMap &imageInformation);
    PBGalleryEntry(qint64 index, QString title, QString description, QString linkURL);

    // The link as it may stand in a page, or empty: only web, mail and relative links. Anything
    // else a user typed ("javascript:", "data:") would run in the visitor's page once followed.
    static QString followableLink(const QString &url);
    // Descriptions arrive as lines joined with "<br/>": the lines as plain text, one per line.
    static QString descriptionText(const QString &description);

    QString linkURL() const { return followableLink(m_linkURL); }
    // The img's alt text: the description, or the title when there is none, so the image and the
    // link around it are never nameless.
    QString altText() const;

    // The preview's entry: the anchor and img carry the ids the live updates find them by, and
    // both URLs the same postfix, so the page fetches a changed image and thumbnail again.
    VTThemeElement previewEntry(const Options &options, const QString &postfix) const;
    // The exported entry: no ids or classes; `imagePath` is empty with large images off.
    VTThemeElement exportEntry(const Options &options, const QString &thumbPath, const QString &imagePath) const;

    // The attributes themselves, for the live update of one entry.
    Attributes anchorAttributes(const Options &options, const QString &imagePath, bool forPreview) const;
    Attributes imageAttributes(const Options &options, const QString &thumbPath, bool forPreview) const;

private:
    VTThemeElement entry(const Attributes &anchor, const Attributes &image) const;

    qint64 m_index;
    QString m_title;
    QString m_description;
    QString m_linkURL;
};
