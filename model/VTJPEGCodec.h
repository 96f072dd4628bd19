#pragma once

// libjpeg-turbo used directly where rendering spends its time: a JPEG decodes at a DCT scale
// straight into the 32-bit pixels every renderer draws from, and 32-bit pixels encode without
// being copied into 24-bit rows first. Safe on any thread; nothing is shared.

#include <QByteArray>
#include <QImage>
#include <QString>

namespace VTJPEGCodec {

enum class DecodeStatus {
    Decoded,
    Unreadable,  // the file could not be opened
    Damaged,     // libjpeg gave up on the data
    Unsupported, // a colour model other than grey, YCbCr or RGB (CMYK): decode it another way
    NotEnoughMemory, // no memory for the pixels
};

// Decodes the JPEG at `path` at 1/denominator (1, 2, 4 or 8) of its stored size into
// Format_RGB32, as stored (no EXIF orientation applied), its ICC profile, when it has one, as the
// image's colour space. Corrupt data libjpeg can decode past (rows missing at the end) is not a
// failure. A null image unless `status` is Decoded.
QImage decodeScaled(const QString &path, int denominator, DecodeStatus *status);

// Baseline JPEG data of an opaque 32-bit image (Format_RGB32) at `quality` (0-100), its density
// taken from the image, no other markers. Empty when the image is not RGB32 or libjpeg fails,
// memory running out included.
QByteArray encode(const QImage &image, int quality);

} // namespace VTJPEGCodec
