#pragma once

#include <QString>
#include <QUrl>

// What QLSImageMetadataText reads.
enum VTImageMetadataTextKind : int {
    VTImageMetadataTitle = 0,
    VTImageMetadataCaption = 1,
};

// A title or caption the image file carries in its metadata, for filling item titles and
// descriptions. Title: the IPTC object name, else the XMP title (many photo tools write only
// XMP), else the EXIF document name. Caption: the IPTC caption, else the XMP description, else
// the EXIF image description. A null string for another kind (the file is not opened), for a
// file that cannot be read as an image, and when none of the three is there. Any thread.
QString QLSImageMetadataText(const QUrl &url, int kind);
