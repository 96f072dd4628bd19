#pragma once

#include <QImage>
#include <QImageIOHandler>
#include <QSize>

// Shrinks a picture by area averaging: each output pixel is the mean of the source area it
// covers, the pixels cut by the area's edges weighted by the part they share. It works in two
// separable passes (rows of the source blended first, then along each blended row) on the
// calling thread, so an export that already keeps every core busy hands nothing to other
// threads, and it writes the result already turned by the picture's orientation, saving a pass
// over the result.
namespace VTAreaResize {

// `source` (32-bit opaque or premultiplied pixels) reduced to `size`, given in the source's own
// axes (neither side larger than the source's nor below one), then turned by `orientation` as
// VTImageDecoder::oriented turns a picture. Null for other formats, a size out of range or when
// memory runs out.
QImage shrunk(const QImage &source, QSize size, QImageIOHandler::Transformations orientation);

} // namespace VTAreaResize
