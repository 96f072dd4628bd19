#pragma once

#include "themes/common/VTThemeElement.h"

#include <QJsonArray>
#include <QSize>
#include <QString>
#include <QStringList>

// One image of the grid: li (class "vtps_portrait" for an upright image) > figure > a > img,
// and a figcaption holding the description, one line of text a line. Written as markup for the
// page and the export, and as a node with its lines for the live rebuild, from the same values.
struct PSGalleryEntry
{
    QString imageId;       // the img's id in the preview; empty in the export
    QString imageHref;     // the large image
    QString thumbSrc;      // the thumbnail
    QSize imageSize;       // what the overlay is told (PSImageSize)
    QSize thumbSize;
    QString title;
    QString description;   // lines joined with "<br/>", as the host gives them
    bool hasDescription = false;
    bool portrait = false;

    // The li without its figcaption.
    VTThemeElement element() const;
    VTHTMLTag::Ptr tag() const;
    // The description's lines, as text.
    QStringList descriptionLines() const;
    // The img's alt text: the title, else the plain description.
    QString altText() const;

private:
    VTThemeElement anchorElement() const;
    VTThemeElement itemElement(const QList<VTThemeElement> &children) const;
};
