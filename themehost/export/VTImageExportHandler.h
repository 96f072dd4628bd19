#pragma once

// Renders one source image file into JPEG data for a thumbnail or a large image, framed the way
// the user framed it (zoom, offset, rotation and crop, kept apart for the two renditions).
// Decoding and orientation are the process's shared decoder's (VTImageDecoder), which the
// thumbnail cache uses too.
//
// A handler lives for one image and is used by one thread at a time; several handlers may render
// on different threads at once. It touches no document: QImage and QPainter on QImage only. The
// source is decoded once per handler, at the resolution its renditions need: a JPEG at the
// smallest DCT scale that serves (1/8, 1/4, 1/2), a format whose reader decodes to a given size
// (PNG) at that size, anything else in full. Call planImageData() before a thumbnail to have that
// one decode also cover the large image that follows.
//
// Memory: a decode is reserved in the process's decoding budget (VTDecodingBudget) before it is
// made and held until the handler lets it go (destroyed, or releaseSourceImage()). A decode that
// does not fit beside the others waits for them; only one larger than the whole budget is
// refused (a JPEG is then decoded at a coarser DCT scale first). A handler gives back the
// decode it holds before it waits for a larger one.
//
// Output carries no metadata of the source (no EXIF, no ICC profile): pixels are converted to
// sRGB, EXIF orientation is applied exactly once, and transparent areas show white (or the
// padding colour on a padded canvas).
//
// Speed: the decode is resized before anything else touches it, and the EXIF orientation is
// applied to that smaller copy. A framing that only scales and crops (no rotation, the resized
// source landing within half a pixel of whole-pixel positions) is cut out of the resized source
// instead of being drawn through a painter.

#include "model/VTFraming.h"
#include "model/VTCellLayout.h"
#include "platform/VTError.h"
#include "themehost/contract/VTScaleAndTrimCalculator.h"
#include "model/VTDecodingBudget.h"
#include "model/VTImageSource.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QPointF>
#include <QSizeF>
#include <QUrl>

#include <optional>

class VTImage;
class VTImageGeometricProperties;

class VTImageExportHandler
{
public:
    // The two framings as the image stores them (offsets and crops in reference units).
    VTImageExportHandler(const QUrl &url, double thumbZoom, QPointF thumbOffset, qint64 thumbRotation,
                         QSizeF thumbCrop, double largeZoom, QPointF largeOffset, qint64 largeRotation,
                         QSizeF largeCrop);
    // Zoom 1, no offset, no rotation and no crop for both renditions (placeholder images).
    explicit VTImageExportHandler(const QUrl &url);
    // The framings copied from an image's properties.
    VTImageExportHandler(const QUrl &url, const VTImageGeometricProperties &image);
    // An image's file (looked for now) and both its framings.
    explicit VTImageExportHandler(VTImage &image);

    QUrl sourceURL() const { return m_sourceURL; }

    // Decodes the source if no decode is held yet: reduced when planImageData() asked for less,
    // else at full resolution. A file that cannot be decoded leaves no image and sourceError()
    // says why. True when an image is held.
    bool loadImage();
    bool hasSourceImage() const { return !m_sourceImage.isNull(); }
    // Lets the decode go and gives its memory back to the budget; a later rendering decodes again.
    void releaseSourceImage();
    // The source's pixel size as shown (orientation applied); zero until loaded.
    QSizeF sourceSize() const { return m_sourceSize; }
    // Why the source gave no image: not an image, unreadable, damaged or too large (a VTError
    // naming the file). Null while nothing has failed.
    const VTError &sourceError() const { return m_sourceError; }
    // The budget decodes are reserved in; the process's shared one unless set (before rendering).
    void setDecodingBudget(VTDecodingBudget &budget) { m_budget = &budget; }

    // Makes the one decode cover the large image that a later imageData() call with these
    // arguments will render. Without it a large image rendered after a smaller thumbnail decodes
    // the file a second time. Only matters before the first rendering.
    void planImageData(QSizeF size, qint64 scaling, bool padImages, QSizeF paddedSize);

    // JPEG data, or an empty array when the source cannot be decoded. Sizes are output pixels;
    // `forRetina` only picks the compression. `scaling` is a VTScalingMode.
    QByteArray thumbData(QSizeF size, bool forRetina, qint64 scaling);
    QByteArray thumbData(QSizeF size, bool forRetina, QSizeF minimumSize, qint64 scaling);
    // With padding (scale and pad only) the image is centred on a paddedSize canvas of the
    // padding colour; an empty padded size or an invalid colour renders without padding.
    QByteArray imageData(QSizeF size, bool forRetina, qint64 scaling, bool padImages, const QColor &paddingColour,
                         QSizeF paddedSize);

    // Pixel sizes of the last thumbnail and the last large image (before padding); zero until
    // one is rendered.
    QSizeF exportedThumbSize() const { return m_exportedThumbSize; }
    QSizeF exportedImageSize() const { return m_exportedImageSize; }

    // The cell to use for a thumbnail that must be at least `minimumSize` (only width, or only
    // height when no width is given) in scale-and-pad mode; other modes keep `cellSize`.
    static QSizeF adjustCellSize(QSizeF cellSize, QSizeF forImageSize, QSizeF withMinimumSize, qint64 andScaling,
                                 qint64 andRotation);
    // An image's layout in a cell of `size`, from its thumbnail framing (`asThumb`) or its large
    // one. `sourceSize` zero: the file's pixel size. No layout without a file URL.
    static std::optional<VTCellLayout> cellLayoutForImage(const VTImageGeometricProperties &image,
                                                          const QUrl &fileURL, QSizeF sourceSize, QSizeF withSize,
                                                          qint64 andScaling, bool asThumb);
    static std::optional<VTCellLayout> cellLayoutForImage(const VTImageGeometricProperties &image,
                                                          const QUrl &fileURL, QSizeF sourceSize, QSizeF withSize,
                                                          QSizeF andMinimumSize, qint64 andScaling, bool asThumb);
    // The same for a gallery image: its file URL (looked for now) and its stored source size.
    static std::optional<VTCellLayout> cellLayoutForImage(VTImage &image, QSizeF withSize, qint64 andScaling,
                                                          bool asThumb);
    static std::optional<VTCellLayout> cellLayoutForImage(VTImage &image, QSizeF withSize, QSizeF andMinimumSize,
                                                          qint64 andScaling, bool asThumb);

    // The largest output image (thumbnail, large image or padded canvas) a handler makes, in
    // pixels; larger cells give no data.
    static qint64 maximumOutputPixelCount();
    // The JPEG quality (0-100) a rendering uses: 85, or the retina default for double size.
    static int jpegQualityForRetina(bool forRetina);

private:
    using Framing = VTFraming;

    VTCellLayout layoutFor(const Framing &framing, QSizeF cellSize, qint64 scaling) const;
    // The share of the source's resolution a rendering with this layout needs (1 = full).
    double resolutionNeededFor(const VTCellLayout &layout) const;
    bool readSourceHeader();
    // The size (as stored) to decode at for that share of the source's resolution.
    QSize decodeSizeFor(double resolution) const;
    bool loadImageAtResolution(double resolution);
    // Null when the output is no size or beyond what is ever drawn, or memory runs out;
    // sourceError() then says which.
    QImage renderVisiblePart(const VTCellLayout &layout, bool clip);
    QImage sourceImageFor(const VTCellLayout &layout) const;
    // The held decode resized to `size` (as shown) and turned upright.
    QImage resizedFromDecode(QSize size) const;
    static QSizeF paddedCellSize(QSizeF size, QSizeF paddedSize);
    // `image` centred on a canvas of `colour`; null as renderVisiblePart() is.
    QImage padded(const QImage &image, const QColor &colour, QSizeF paddedSize);
    static QByteArray encodeJPEG(const QImage &image, bool forRetina);
    // `data`, and when it is empty, a sourceError() that says why.
    QByteArray madeOrExplained(QByteArray data);
    // A null image, sourceError() set to `reason` unless an earlier step already said why.
    QImage failed(const VTError &reason);
    QString sourcePath() const;

    QUrl m_sourceURL;
    QImage m_sourceImage; // sRGB, possibly reduced; upright once m_pendingOrientation is applied
    QImageIOHandler::Transformations m_pendingOrientation = QImageIOHandler::TransformationNone;
    QSizeF m_sourceSize;  // full pixel size as shown
    std::optional<VTImageSource> m_header;
    QSize m_heldDecodeSize; // the held decode's size as stored
    VTDecodingBudget *m_budget = &VTDecodingBudget::shared();
    VTDecodingBudget::Reservation m_reservation;
    VTError m_sourceError;
    bool m_decodeFailed = false;
    double m_plannedResolution = 0.0;
    QSizeF m_exportedThumbSize{0, 0};
    QSizeF m_exportedImageSize{0, 0};
    Framing m_thumb;
    Framing m_large;
};
