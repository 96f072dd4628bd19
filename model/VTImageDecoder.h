#pragma once

// Decodes source image files at the resolution a rendering needs, for every renderer of the
// process: the export's JPEG rendering and the thumbnail cache share it, and with it the
// process's decoding budget.
//
// A JPEG is decoded at the smallest DCT scale that serves (1/8, 1/4, 1/2, 1/1), a format whose
// reader scales to any size (PNG) at that size (grey, palette, 16-bit and interlaced PNGs are
// decoded in full first, and the budget counts that), anything else in full. The result is oriented
// as its EXIF orientation says (exactly once), converted to plain sRGB (no profile attached) and
// 32-bit (premultiplied when it has alpha). Safe on any thread; nothing here is shared but the
// budget.

#include "model/VTDecodingBudget.h"
#include "model/VTImageSource.h"

#include <QImage>
#include <QSize>

class VTError;

namespace VTImageDecoder {

// The size, as stored, to decode `source` at for a rendering that needs `resolution` of its
// pixels in each direction (1 or more, or anything not a finite positive number: all of them).
// A JPEG too large for the whole budget at the scale it needs is decoded coarser rather than not
// at all; a format whose reader scales to any size is reduced to what fits.
QSize decodeSizeFor(const VTImageSource &source, double resolution, qint64 budgetCapacity);

// Decodes `source` (which must be usable) at `decodeSize` from decodeSizeFor(). The decode is
// reserved in `budget` first, into `reservation`, which keeps the whole peak of the decode on
// return: the caller shrinks it to what it keeps, or releases it. A reservation the caller held
// is released before waiting, so callers never wait on each other while holding budget. A null
// image on failure, with `error` (when given) naming the file: too large for the budget,
// what the reader found, or not enough memory for the pixels.
QImage decode(const VTImageSource &source, QSize decodeSize, VTDecodingBudget &budget,
              VTDecodingBudget::Reservation &reservation, VTError *error = nullptr);

// The same, but as stored: the EXIF orientation (source.transformation()) is left for the caller
// to apply with oriented() once the image is smaller. The reservation then also covers that
// turned copy: decodeAsStoredBytes().
QImage decodeAsStored(const VTImageSource &source, QSize decodeSize, VTDecodingBudget &budget,
                      VTDecodingBudget::Reservation &reservation, VTError *error = nullptr);
qint64 decodeAsStoredBytes(const VTImageSource &source, QSize decodeSize);

// `image` turned as `transformation` says (mirror or flip first, then a quarter turn clockwise).
// Null when memory runs out for the turned copy.
QImage oriented(QImage image, QImageIOHandler::Transformations transformation);

// How many decodes this process has made (successful or not); for benchmarks and tests.
quint64 decodeCount();

} // namespace VTImageDecoder
