#pragma once

#include <QString>
#include <QUrl>

// What QLSImageMetadataText reads.
enum VTImageMetadataTextKind : int {
    VTImageMetadataTitle = 0,
    VTImageMetadataCaption = 1,
};

// A title or caption the image file carries in its metadata, for filling item titles and
// descriptions. Title: the XMP title, else the IPTC object name, else the EXIF document name.
// Caption: the XMP description, else the IPTC caption, else the EXIF image description. IPTC and
// EXIF text is read as UTF-8 where IPTC declares it or the bytes are valid UTF-8, else as
// Latin-1. A null string for another kind (the file is not opened), for a file that cannot be
// read as an image, and when none of the three is there. Any thread.
QString QLSImageMetadataText(const QUrl &url, int kind);
