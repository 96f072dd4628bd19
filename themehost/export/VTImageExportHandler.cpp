/*
 * Turns one source image into JPEG bytes for its thumb and its large rendition, each with its own
 * framing. A request reads the file's header, lays the picture out in its cell, decodes at the
 * resolution that layout needs, shrinks, draws and encodes. The header, the decode, its memory
 * reservation and the first error are shared by both renditions, so calling planImageData before
 * thumbData lets one decode serve both. Failures come back as empty data, with the reason kept in
 * m_sourceError. The static layout functions answer the same geometry questions without decoding
 * the picture.
 */
#include "themehost/export/VTImageExportHandler.h"

#include "model/VTAreaResize.h"
#include "model/VTCellPainting.h"
#include "model/VTFileUtilities.h"
#include "model/VTGeometryFunctions.h"
#include "model/VTDocument.h" // VTImage.h needs the complete type
#include "model/VTImage.h"
#include "model/VTImageDecoder.h"
#include "model/VTImageGeometricProperties.h"
#include "model/VTImageGeometricPropertiesTransfer.h"
#include "model/VTJPEGCodec.h"
#include "model/VTPixelMemory.h"
#include "platform/VTUserDefaults.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr qint64 kMaximumOutputPixels = qint64(1) << 26; // 256 MiB at four bytes a pixel
// The longest side a JPEG may have (libjpeg's limit).
constexpr int kMaximumOutputSide = 65500;

// The whole pixels a rendering of the visible part makes: its sides rounded down, as exported
// sizes always were, but a part of less than a pixel still makes one. Empty when nothing of the
// picture is visible.
QSize outputPixelSize(const QRectF &visible)
{
    // Written as a negated test so that a NaN side also counts as nothing visible.
    if (!(visible.width() > 0 && visible.height() > 0))
        return QSize(0, 0);
    // A side of 199.9 makes 199 pixels and one of 0.4 makes 1. The upper bound keeps the
    // conversion to int defined for huge lengths.
    const auto side = [](double length) {
        return int(std::clamp(std::floor(length), 1.0, double(std::numeric_limits<int>::max())));
    };
    return QSize(side(visible.width()), side(visible.height()));
}

bool isWithinOutputLimits(QSize size)
{
    // Both tests are needed: 65500 x 65500 passes the side limit but is 4,290,250,000 pixels,
    // which is also why the product is taken in 64 bits. A picture of 8192 x 8192 is exactly at
    // the area limit and passes.
    return size.width() <= kMaximumOutputSide && size.height() <= kMaximumOutputSide
        && qint64(size.width()) * size.height() <= kMaximumOutputPixels;
}

// The whole pixels a layout draws its source at (the source's own axes, before rotation).
QSize drawnPixelSize(const VTCellLayout &layout)
{
    // A very thin picture can round to a side of 0 here; resizedFromDecode then skips the resize.
    const QSizeF drawn = layout.minimumTotalContentRectInDrawingCoordinates().size() * layout.scale();
    return QSize(qRound(drawn.width()), qRound(drawn.height()));
}

} // namespace

VTImageExportHandler::VTImageExportHandler(const QUrl &url, double thumbZoom, QPointF thumbOffset,
                                           qint64 thumbRotation, QSizeF thumbCrop, double largeZoom,
                                           QPointF largeOffset, qint64 largeRotation, QSizeF largeCrop)
    : m_sourceURL(url)
    , m_thumb{thumbZoom, thumbOffset, thumbRotation, thumbCrop}
    , m_large{largeZoom, largeOffset, largeRotation, largeCrop}
{
}

// Neutral framing for both renditions: zoom 1, no offset, no rotation and a zero crop.
VTImageExportHandler::VTImageExportHandler(const QUrl &url)
    : VTImageExportHandler(url, 1.0, QPointF(0, 0), 0, QSizeF(0, 0), 1.0, QPointF(0, 0), 0, QSizeF(0, 0))
{
}

VTImageExportHandler::VTImageExportHandler(const QUrl &url, const VTImageGeometricProperties &image)
    : VTImageExportHandler(url, image.thumbZoom(), image.thumbOffset(), image.thumbRotation(), image.thumbCrop(),
                           image.largeZoom(), image.largeOffset(), image.largeRotation(), image.largeCrop())
{
}

VTImageExportHandler::VTImageExportHandler(VTImage &image)
    : VTImageExportHandler(image.fileURL(), image)
{
}

qint64 VTImageExportHandler::maximumOutputPixelCount()
{
    return kMaximumOutputPixels;
}

// ---- Decoding

bool VTImageExportHandler::readSourceHeader()
{
    // The outcome is kept whether good or bad, so a file that failed is not read again and later
    // calls return false at once.
    if (!m_header) {
        m_header = VTImageSource::read(m_sourceURL.isLocalFile() ? m_sourceURL.toLocalFile() : QString(),
                                       m_budget->capacity());
        // The size after orientation is the one the layouts work with, so framing refers to the
        // picture as it is seen, not as its pixels are stored.
        if (m_header->isUsable())
            m_sourceSize = QSizeF(m_header->orientedSize());
        else
            m_sourceError = m_header->error();
    }
    return m_header->isUsable();
}

bool VTImageExportHandler::loadImage()
{
    if (hasSourceImage())
        return true;
    // Without a plan the picture is decoded at full resolution, since nothing tells yet how small
    // it will be drawn.
    return readSourceHeader() && loadImageAtResolution(m_plannedResolution > 0.0 ? m_plannedResolution : 1.0);
}

void VTImageExportHandler::releaseSourceImage()
{
    // The handler lets go of its pixels before it gives their share of the budget back. The header
    // and the planned resolution stay, so a later request can decode again.
    m_sourceImage = QImage();
    m_heldDecodeSize = QSize();
    m_reservation.release();
}

QSize VTImageExportHandler::decodeSizeFor(double resolution) const
{
    // Needs the header, so readSourceHeader must have run before this is called.
    return VTImageDecoder::decodeSizeFor(*m_header, resolution, m_budget->capacity());
}

bool VTImageExportHandler::loadImageAtResolution(double resolution)
{
    if (!readSourceHeader())
        return false;
    const QSize wanted = decodeSizeFor(resolution);
    // A larger decode serves a smaller request: with 2000 x 1500 held, a request for 1000 x 750
    // returns here. Both sides must suffice, or one axis would be enlarged from too few pixels.
    if (hasSourceImage() && m_heldDecodeSize.width() >= wanted.width() && m_heldDecodeSize.height() >= wanted.height())
        return true;
    // A decode that failed is not tried again at another resolution; the reason from the first
    // attempt stays in m_sourceError.
    if (m_decodeFailed)
        return false;

    // The decode held so far goes first: waiting for budget while holding some could leave
    // handlers waiting for each other.
    releaseSourceImage();
    // A JPEG is turned upright once resized, when the budget has room for that third copy.
    const bool jpeg =
        m_header->isJPEG() && VTImageDecoder::decodeAsStoredBytes(*m_header, wanted) <= m_budget->capacity();
    const QImage image = jpeg ? VTImageDecoder::decodeAsStored(*m_header, wanted, *m_budget, m_reservation,
                                                               &m_sourceError)
                              : VTImageDecoder::decode(*m_header, wanted, *m_budget, m_reservation, &m_sourceError);
    if (image.isNull()) {
        m_decodeFailed = true;
        return false;
    }
    m_sourceImage = image;
    // A JPEG decoded as stored still lies on the file's own axes, so its turn is remembered for
    // resizedFromDecode. With the other decoder no turn is left to make.
    m_pendingOrientation = jpeg ? m_header->transformation() : QImageIOHandler::TransformationNone;
    // Holds the size asked for rather than the image's own, so the test above compares two answers
    // of decodeSizeFor.
    m_heldDecodeSize = wanted;
    // The image and its resized copy; for a JPEG also that copy turned upright.
    m_reservation.shrinkTo((jpeg ? 3 : 2) * qint64(image.sizeInBytes()));
    return true;
}

void VTImageExportHandler::planImageData(QSizeF size, qint64 scaling, bool padImages, QSizeF paddedSize)
{
    if (!readSourceHeader())
        return;
    const bool pad = scaling == VTScalingModeScaleAndPad && padImages && !paddedSize.isEmpty();
    const QSizeF cellSize = pad ? paddedCellSize(size, paddedSize) : size;
    // Plans can only raise the resolution, so after several calls the most demanding size decides.
    // The large framing is used, and thumbData later takes the higher of this value and its own
    // need.
    m_plannedResolution = std::max(m_plannedResolution, resolutionNeededFor(layoutFor(m_large, cellSize, scaling)));
}

// ---- Layout

VTCellLayout VTImageExportHandler::layoutFor(const Framing &framing, QSizeF cellSize, qint64 scaling) const
{
    // Trimming is the one mode passed on as true; any other scaling value lays the picture out
    // untrimmed.
    return VTCellLayout(VTMakeCellLayoutProperties(cellSize, m_sourceSize, framing.zoom, framing.offset,
                                                   framing.rotation, framing.crop,
                                                   scaling == VTScalingModeScaleAndTrim));
}

double VTImageExportHandler::resolutionNeededFor(const VTCellLayout &layout) const
{
    const QSizeF drawn = layout.minimumTotalContentRectInDrawingCoordinates().size() * layout.scale();
    // The more demanding axis decides. A 4000 x 3000 source drawn at 800 x 600 needs 0.2; a
    // picture drawn larger than its source gives a value above 1.
    const double needed = std::max(drawn.width() / m_sourceSize.width(), drawn.height() / m_sourceSize.height());
    // A layout without a usable size falls back to full resolution instead of handing zero or NaN
    // to the decoder.
    return std::isfinite(needed) && needed > 0.0 ? needed : 1.0;
}

QSizeF VTImageExportHandler::adjustCellSize(QSizeF cellSize, QSizeF forImageSize, QSizeF withMinimumSize,
                                            qint64 andScaling, qint64 andRotation)
{
    // The minimum applies to the picture as it will stand in the cell, so a quarter turn swaps its
    // sides first.
    QSizeF rotated = forImageSize;
    if (andRotation == 90 || andRotation == 270)
        rotated.transpose();
    if (andScaling != VTScalingModeScaleAndPad)
        return cellSize;

    // A picture much longer than it is thin would need a cell beyond any picture the export
    // makes for its thin side to reach the minimum (a 1 x 4000 line 192 wide is 768000 long): it
    // gets the largest cell whose picture can still be made.
    const double longSide = std::max(rotated.width(), rotated.height());
    const double shortSide = std::min(rotated.width(), rotated.height());
    // A picture with side ratio r fitted into a square cell of side s covers s * s / r pixels, so
    // the largest s is the root of the pixel limit times r. For 3000 x 2000 that is 10033, a
    // picture of about 10033 x 6688. For the 1 x 4000 line the root is far above 65500, and the
    // side limit decides.
    const double largest =
        shortSide > 0 ? std::min(double(kMaximumOutputSide),
                                 std::floor(std::sqrt(double(kMaximumOutputPixels) * (longSide / shortSide))))
                      : double(kMaximumOutputSide);
    const auto square = [largest](double side) {
        const double capped = std::min(side, largest);
        return QSizeF(capped, capped);
    };

    const double mw = withMinimumSize.width(), mh = withMinimumSize.height();
    // The picture's long side fills a square cell. When that is also the side the minimum is given
    // for, the minimum itself is the cell's side.
    if (mw > 0 && rotated.height() <= rotated.width())
        return square(mw);
    if (mw <= 0 && rotated.height() > rotated.width())
        return square(mh);
    // Here the minimum is for the short side, so the cell must grow until that side reaches it:
    // 2000 x 3000 with a minimum width of 192 covers 192 x 288 and gets a cell of 288. A positive
    // minimum width takes precedence, and the height is then not looked at.
    const double side = mw > 0 ? mw : mh;
    const QRectF covering = QLSAspectFillRectInRect(QRectF(0, 0, side, side), QRectF(QPointF(0, 0), rotated));
    return square(std::max(covering.width(), covering.height()));
}

std::optional<VTCellLayout> VTImageExportHandler::cellLayoutForImage(const VTImageGeometricProperties &image,
                                                                     const QUrl &fileURL, QSizeF sourceSize,
                                                                     QSizeF withSize, qint64 andScaling, bool asThumb)
{
    if (fileURL.isEmpty())
        return std::nullopt;
    // A caller that does not know the source's size passes zero, and the size is then taken from
    // the file.
    const QSizeF size = VTIsZeroSize(sourceSize) ? QLSPixelSizeOfImageAtURL(fileURL) : sourceSize;
    return VTCellLayout(VTImageGeometricPropertiesTransfer::cellLayoutPropertiesFromImageGeometricProperties(
        image, asThumb ? VTImageGeometryGroupThumb : VTImageGeometryGroupLarge, withSize, size,
        andScaling == VTScalingModeScaleAndTrim));
}

std::optional<VTCellLayout> VTImageExportHandler::cellLayoutForImage(const VTImageGeometricProperties &image,
                                                                     const QUrl &fileURL, QSizeF sourceSize,
                                                                     QSizeF withSize, QSizeF andMinimumSize,
                                                                     qint64 andScaling, bool asThumb)
{
    if (fileURL.isEmpty())
        return std::nullopt;
    const QSizeF size = VTIsZeroSize(sourceSize) ? QLSPixelSizeOfImageAtURL(fileURL) : sourceSize;
    QSizeF cellSize = withSize;
    // A picture of unknown size has no shape to adjust the cell to, so the requested cell stays as
    // it is.
    if (size.width() != 0 && size.height() != 0)
        cellSize = adjustCellSize(withSize, size, andMinimumSize, andScaling,
                                  asThumb ? image.thumbRotation() : image.largeRotation());
    // The size found above is passed on, so the other overload need not ask the file for it again.
    return cellLayoutForImage(image, fileURL, size, cellSize, andScaling, asThumb);
}

std::optional<VTCellLayout> VTImageExportHandler::cellLayoutForImage(VTImage &image, QSizeF withSize,
                                                                     qint64 andScaling, bool asThumb)
{
    return cellLayoutForImage(image, image.fileURL(), image.sourceSize(), withSize, andScaling, asThumb);
}

std::optional<VTCellLayout> VTImageExportHandler::cellLayoutForImage(VTImage &image, QSizeF withSize,
                                                                     QSizeF andMinimumSize, qint64 andScaling,
                                                                     bool asThumb)
{
    return cellLayoutForImage(image, image.fileURL(), image.sourceSize(), withSize, andMinimumSize, andScaling,
                              asThumb);
}

QSizeF VTImageExportHandler::paddedCellSize(QSizeF size, QSizeF paddedSize)
{
    // The cell is enlarged until a picture of the requested shape covers the whole padded canvas.
    // For 800 x 600 and a canvas of 1000 x 1000 the covering rectangle is about 1333 x 1000, which
    // makes a square cell of about 1333.
    const QRectF covering = QLSAspectFillRectInRect(QRectF(QPointF(0, 0), paddedSize), QRectF(QPointF(0, 0), size));
    const double larger = std::max(covering.width(), covering.height());
    return QSizeF(larger, larger);
}

// ---- Rendering

QImage VTImageExportHandler::resizedFromDecode(QSize size) const
{
    // Drawing through a transform samples bilinearly, which aliases when shrinking by more than
    // half; an area-averaging resize to the drawn size first keeps the output clean, and the
    // transformed draw is then close to one to one. The resize runs along the decode's stored
    // axes and writes the picture upright, which moves fewer pixels than turning the decode.
    const QImageIOHandler::Transformations orientation = m_pendingOrientation;
    // Qt sets the Rotate90 bit in every transformation that swaps the sides, 270 degrees included.
    // A photo stored as 4000 x 3000 and seen upright at 600 x 800 is therefore resized to 800 x
    // 600 along its stored axes.
    const QSize stored = orientation & QImageIOHandler::TransformationRotate90 ? size.transposed() : size;
    // The resize runs when both sides really shrink. Otherwise the decode is just turned upright,
    // and the painter's transform does the remaining scaling.
    if (stored.width() < 1 || stored.height() < 1 || stored.width() >= m_sourceImage.width()
        || stored.height() >= m_sourceImage.height())
        return VTImageDecoder::oriented(m_sourceImage, orientation);
    // The decoder gives 32-bit opaque or premultiplied pixels, which the resize takes.
    return VTAreaResize::shrunk(m_sourceImage, stored, orientation);
}

QImage VTImageExportHandler::sourceImageFor(const VTCellLayout &layout) const
{
    return resizedFromDecode(drawnPixelSize(layout));
}

namespace {

// The part of `source` a layout shows, when drawing it would only cut it: no rotation, scale one
// and whole-pixel positions, each within half a pixel. Shares `source`'s pixels. Null otherwise.
QImage plainCrop(const QImage &source, const QTransform &toCanvas, QSize canvas)
{
    // Turns away rotation, shear and mirroring, which a view on the source's rows cannot express.
    if (toCanvas.type() > QTransform::TxScale || toCanvas.m11() <= 0
        || toCanvas.m22() <= 0)
        return {};
    const QPointF topLeft = toCanvas.map(QPointF(0, 0));
    const QPointF bottomRight = toCanvas.map(QPointF(source.width(), source.height()));
    const QPoint at(qRound(topLeft.x()), qRound(topLeft.y()));
    // This difference also reveals scaling: a source 1000 pixels wide drawn at 1.001 ends a whole
    // pixel further right and is refused.
    const QPointF off = bottomRight - QPointF(at + QPoint(source.width(), source.height()));
    if (std::abs(topLeft.x() - at.x()) > 0.5 || std::abs(topLeft.y() - at.y()) > 0.5 || std::abs(off.x()) > 0.5
        || std::abs(off.y()) > 0.5)
        return {};
    // The canvas seen from the source: a picture placed at (-50, -20) on a 200 x 100 canvas shows
    // the part that starts at (50, 20).
    const QRect part(-at.x(), -at.y(), canvas.width(), canvas.height());
    // When the canvas reaches beyond the picture, its margin has to be painted, which a view
    // cannot do.
    if (!source.rect().contains(part))
        return {};
    // A view on the source's pixels that keeps them alive as long as it lives.
    auto *keeper = new QImage(source);
    // Counts four bytes a pixel, which holds because the caller passes only Format_RGB32.
    const uchar *first = keeper->constScanLine(part.y()) + part.x() * 4;
    // Rows keep the full source's stride, since the view skips the pixels beside it. The cleanup
    // function deletes the keeper once the last copy of the view is gone.
    return QImage(first, part.width(), part.height(), keeper->bytesPerLine(), keeper->format(),
                  [](void *image) { delete static_cast<QImage *>(image); }, keeper);
}

} // namespace

QImage VTImageExportHandler::renderVisiblePart(const VTCellLayout &layout, bool clip)
{
    const QSize output = outputPixelSize(layout.activeContentRect());
    // The size is checked before any pixels are resized or allocated, so a rendition that cannot
    // be made fails cheaply.
    if (output.isEmpty())
        return failed(VTImageSource::framedOutOfView(sourcePath()));
    if (!isWithinOutputLimits(output))
        return failed(VTImageSource::tooLarge(sourcePath(), output));
    const int width = output.width(), height = output.height();
    const QImage source = sourceImageFor(layout);
    if (source.isNull())
        return failed(VTImageSource::notEnoughMemory(sourcePath()));
    if (source.format() == QImage::Format_RGB32) {
        // Qt applies the left factor first: from the image into the cell, then from the cell to
        // the painter's coordinates.
        const QTransform toCanvas = layout.imageTransform(source.size(), true) * VTCellToPainterTransform(height);
        const QImage part = plainCrop(source, toCanvas, output);
        if (!part.isNull())
            return part;
    }
    QImage canvas = VTPixelMemory::madeBy(
        VTPixelMemory::Step::Canvas,
        QImage(width, height,
               source.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32));
    if (canvas.isNull())
        return failed(VTImageSource::notEnoughMemory(sourcePath()));
    // Parts of the canvas the picture does not cover stay transparent or white, depending on the
    // source.
    canvas.fill(source.hasAlphaChannel() ? QColor(Qt::transparent) : QColor(Qt::white));
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.setTransform(VTCellToPainterTransform(height));
    if (clip)
        painter.setClipRect(QRectF(0, 0, width, height));
    layout.drawImage(painter, source, true);
    // Painting must have ended before the canvas is handed on.
    painter.end();
    return canvas;
}

QImage VTImageExportHandler::padded(const QImage &image, const QColor &colour, QSizeF paddedSize)
{
    // Sides are cut to whole pixels, not rounded: 800.9 makes 800.
    const auto side = [](double length) { return int(std::clamp(length, 0.0, double(std::numeric_limits<int>::max()))); };
    const int width = side(paddedSize.width()), height = side(paddedSize.height());
    if (width < 1 || height < 1 || !isWithinOutputLimits(QSize(width, height)))
        return failed(VTImageSource::tooLarge(sourcePath(), QSize(width, height)));
    // An alpha canvas lets the padding colour be translucent; encodeJPEG later lays it over white.
    QImage canvas = VTPixelMemory::madeBy(VTPixelMemory::Step::Canvas,
                                          QImage(width, height, QImage::Format_ARGB32_Premultiplied));
    if (canvas.isNull())
        return failed(VTImageSource::notEnoughMemory(sourcePath()));
    canvas.fill(colour);
    // A 1500 x 1000 picture on a 900 x 900 canvas is drawn at 900 x 600, and the remaining 300
    // rows show the padding colour.
    const QRectF fitted = QLSAspectFitRectInRect(QLSRectPlacementCenteredAtZero, QRectF(0, 0, width, height),
                                                 QRectF(QPointF(0, 0), QSizeF(image.size())));
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.setTransform(VTCellToPainterTransform(height));
    VTDrawImageInYUpRect(painter, image, fitted);
    painter.end();
    return canvas;
}

int VTImageExportHandler::jpegQualityForRetina(bool forRetina)
{
    const float quality =
        forRetina ? VTUserDefaults::standardUserDefaults().floatForKey(QStringLiteral("VTOutputForRetinaCompression"))
                  : 85.0f;
    const float factor = quality / 100.0f; // the compression factor, in single precision
    // The setting may hold anything, so a value that is not finite gives quality 0, and the clamp
    // below keeps the others between 0 and 100.
    if (!std::isfinite(factor))
        return 0;
    // Rounding undoes the error of single precision: 57 becomes a factor slightly below 0.57,
    // which truncation would turn into 56.
    return std::clamp(int(std::lround(double(factor) * 100.0)), 0, 100);
}

QByteArray VTImageExportHandler::encodeJPEG(const QImage &image, bool forRetina)
{
    if (image.isNull())
        return {};
    // JPEG has no alpha: what is transparent shows white rather than whatever the colour
    // channels hold. The encoder writes no text, profile or other source metadata.
    QImage opaque;
    if (image.hasAlphaChannel()) {
        opaque = VTPixelMemory::madeBy(VTPixelMemory::Step::Canvas, QImage(image.size(), QImage::Format_RGB32));
        if (opaque.isNull())
            return {};
        opaque.fill(Qt::white);
        QPainter painter(&opaque);
        painter.drawImage(0, 0, image);
    } else {
        opaque = image.convertToFormat(QImage::Format_RGB32);
    }
    return opaque.isNull() ? QByteArray() : VTJPEGCodec::encode(opaque, jpegQualityForRetina(forRetina));
}

QByteArray VTImageExportHandler::thumbData(QSizeF size, bool forRetina, qint64 scaling)
{
    if (!readSourceHeader())
        return {};
    const VTCellLayout layout = layoutFor(m_thumb, size, scaling);
    // Taking the planned resolution into account makes the first rendition decode enough for the
    // next. If the thumb needs 0.05 and the large image was planned at 0.4, the decode is made at
    // 0.4 and imageData finds it ready.
    if (!loadImageAtResolution(std::max(resolutionNeededFor(layout), m_plannedResolution)))
        return {};
    // Recorded before rendering, so the size is set even if drawing or encoding then fails.
    m_exportedThumbSize = QSizeF(outputPixelSize(layout.activeContentRect()));
    const QImage image = renderVisiblePart(layout, false);
    return madeOrExplained(image.isNull() ? QByteArray() : encodeJPEG(image, forRetina));
}

QByteArray VTImageExportHandler::thumbData(QSizeF size, bool forRetina, QSizeF minimumSize, qint64 scaling)
{
    // The header comes first because adjustCellSize needs the source's size, which is not known
    // before.
    if (!readSourceHeader())
        return {};
    return thumbData(adjustCellSize(size, m_sourceSize, minimumSize, scaling, m_thumb.rotation), forRetina, scaling);
}

QByteArray VTImageExportHandler::imageData(QSizeF size, bool forRetina, qint64 scaling, bool padImages,
                                           const QColor &paddingColour, QSizeF paddedSize)
{
    // Without a colour or a canvas there is nothing to pad with: render the plain image.
    const bool pad = scaling == VTScalingModeScaleAndPad && padImages && paddingColour.isValid()
                     && paddedSize.width() >= 1 && paddedSize.height() >= 1;
    const QSizeF cellSize = pad ? paddedCellSize(size, paddedSize) : size;
    if (!readSourceHeader())
        return {};
    const VTCellLayout layout = layoutFor(m_large, cellSize, scaling);
    if (!loadImageAtResolution(std::max(resolutionNeededFor(layout), m_plannedResolution)))
        return {};
    // This is the picture's size in its cell. Padding comes afterwards and does not change it, so
    // it can differ from the size of the encoded image.
    m_exportedImageSize = QSizeF(outputPixelSize(layout.activeContentRect()));
    QImage image = renderVisiblePart(layout, true);
    if (pad && !image.isNull())
        image = padded(image, paddingColour, paddedSize);
    return madeOrExplained(image.isNull() ? QByteArray() : encodeJPEG(image, forRetina));
}

QString VTImageExportHandler::sourcePath() const
{
    // Before the header has been read, the path comes from the URL.
    return m_header ? m_header->path() : m_sourceURL.toLocalFile();
}

QImage VTImageExportHandler::failed(const VTError &reason)
{
    // The first reason wins, so a later and more general failure does not hide what really went
    // wrong.
    if (m_sourceError.isNull())
        m_sourceError = reason;
    return {};
}

QByteArray VTImageExportHandler::madeOrExplained(QByteArray data)
{
    // A picture that was drawn and could not be encoded: the encoder's buffers are what failed.
    if (data.isEmpty())
        failed(VTImageSource::notEnoughMemory(sourcePath()));
    return data;
}
