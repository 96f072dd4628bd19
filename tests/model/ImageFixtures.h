#pragma once

// Small image files written by the tests themselves.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QSize>
#include <QString>

namespace VTTest {

// A JPEG of `image` (as stored) whose EXIF orientation is `orientation` (0: no EXIF at all).
// The image writer cannot write EXIF, so a minimal APP1 segment holding only the orientation
// tag goes in right after the start-of-image marker.
inline QByteArray jpegWithOrientation(const QImage &image, int orientation)
{
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(95);
    EXPECT_TRUE(writer.write(image));
    if (orientation == 0)
        return jpeg;

    QByteArray exif("Exif\0\0", 6);
    exif += QByteArray("MM\0\x2a\0\0\0\x08", 8);             // big-endian TIFF header, IFD0 at 8
    exif += QByteArray("\0\x01", 2);                          // one entry
    exif += QByteArray("\x01\x12\0\x03\0\0\0\x01", 8);        // Orientation, SHORT, count 1
    exif += char(0);
    exif += char(orientation);
    exif += QByteArray("\0\0", 2);                            // value padding
    exif += QByteArray("\0\0\0\0", 4);                        // no next IFD
    const int length = int(exif.size()) + 2;
    QByteArray segment("\xff\xe1", 2);
    segment += char(length >> 8);
    segment += char(length & 0xff);
    segment += exif;
    return jpeg.left(2) + segment + jpeg.mid(2);
}

// The same for a white picture of `storedSize` with a red top-left pixel.
inline QByteArray jpegWithOrientation(QSize storedSize, int orientation)
{
    QImage image(storedSize, QImage::Format_RGB32);
    image.fill(Qt::white);
    image.setPixel(0, 0, qRgb(255, 0, 0)); // a red top-left corner shows where the turn put it
    return jpegWithOrientation(image, orientation);
}

inline QString writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
    return path;
}

} // namespace VTTest
