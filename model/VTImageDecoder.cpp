#include "model/VTImageDecoder.h"

#include "model/VTJPEGCodec.h"
#include "model/VTPixelMemory.h"
#include "platform/VTError.h"
#include "platform/VTRegularFile.h"

#include <QColorSpace>
#include <QFile>
#include <QImageReader>
#include <QTransform>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <mutex>

namespace {

std::atomic<quint64> decodes{0};

// The DCT scalings the JPEG decoder offers cheaply: 1/1, 1/2, 1/4, 1/8.
int jpegScaleDenominatorFor(double resolution)
{
    for (int denominator : {8, 4, 2})
        if (1.0 / denominator >= resolution)
            return denominator;
    return 1;
}

// The size the JPEG decoder gives at 1/denominator: sides rounded up.
QSize reducedSize(QSize stored, int denominator)
{
    return QSize((stored.width() + denominator - 1) / denominator, (stored.height() + denominator - 1) / denominator);
}

// The DCT scale at which a JPEG decodes to exactly `decodeSize`; 0 for any other source or size.
int jpegScaleDenominatorMaking(const VTImageSource &source, QSize decodeSize)
{
    if (source.isJPEG())
        for (int denominator : {1, 2, 4, 8})
            if (reducedSize(source.storedSize(), denominator) == decodeSize)
                return denominator;
    return 0;
}

// Makes pixel values sRGB and drops the profile, so that what is drawn and written is plain sRGB
// and no profile travels into the output.
void convertToPlainSRGB(QImage &image)
{
    const QColorSpace space = image.colorSpace();
    if (space.isValid() && space != QColorSpace(QColorSpace::SRgb))
        image.convertToColorSpace(QColorSpace(QColorSpace::SRgb));
    image.setColorSpace(QColorSpace());
}

// Qt refuses decodes above its own allocation limit (256 MiB by default), which would refuse
// images the budget lets through; the budget is the limit that counts.
void allowDecodesUpTo(qint64 bytes)
{
    static std::once_flag raised;
    std::call_once(raised, [bytes] {
        const int megabytes = int(std::min<qint64>(bytes >> 20, std::numeric_limits<int>::max()));
        if (QImageReader::allocationLimit() != 0 && QImageReader::allocationLimit() < megabytes)
            QImageReader::setAllocationLimit(megabytes);
    });
}

void failForMemory(const VTImageSource &source, VTDecodingBudget::Reservation &reservation, VTError *error)
{
    reservation.release();
    if (error)
        *error = VTImageSource::notEnoughMemory(source.path());
}

// Decodes as stored with `bytes` reserved.
QImage decodeReserving(const VTImageSource &source, QSize decodeSize, qint64 bytes, VTDecodingBudget &budget,
                       VTDecodingBudget::Reservation &reservation, VTError *error)
{
    reservation.release();
    if (!budget.reserve(bytes, reservation)) {
        if (error)
            *error = VTImageSource::tooLarge(source.path(), source.orientedSize());
        return {};
    }
    allowDecodesUpTo(budget.capacity());

    ++decodes;
    QImage image;
    bool decoded = false;
    if (const int denominator = jpegScaleDenominatorMaking(source, decodeSize)) {
        VTJPEGCodec::DecodeStatus status;
        image = VTJPEGCodec::decodeScaled(source.path(), denominator, &status);
        decoded = status != VTJPEGCodec::DecodeStatus::Unsupported;
        if (error && status == VTJPEGCodec::DecodeStatus::Unreadable)
            *error = VTImageSource::unreadable(source.path());
        else if (error && status == VTJPEGCodec::DecodeStatus::Damaged)
            *error = VTImageSource::damaged(source.path());
        else if (error && status == VTJPEGCodec::DecodeStatus::NotEnoughMemory)
            *error = VTImageSource::notEnoughMemory(source.path());
    }
    QFile file;
    if (!decoded && VTRegularFile::open(file, source.path()) != VTRegularFile::Opened::Yes) {
        reservation.release();
        if (error)
            *error = VTImageSource::unreadable(source.path());
        return {};
    }
    if (!decoded) {
        QImageReader reader(&file);
        reader.setAutoTransform(false);
        // Formats that decode to a given size (PNG, and JPEGs libjpeg-turbo is not called for
        // directly, such as CMYK) decode to it; others decode in full.
        if (decodeSize != source.storedSize())
            reader.setScaledSize(decodeSize);
        image = reader.read();
        if (image.isNull() && error)
            *error = source.errorOfDecode(reader, decodeSize);
    }
    if (image.isNull()) {
        reservation.release();
        return {};
    }
    convertToPlainSRGB(image);
    image = VTPixelMemory::madeBy(VTPixelMemory::Step::Conversion,
                                  image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                                                : QImage::Format_RGB32));
    if (image.isNull())
        failForMemory(source, reservation, error);
    return image;
}

} // namespace

QSize VTImageDecoder::decodeSizeFor(const VTImageSource &source, double resolution, qint64 budgetCapacity)
{
    const QSize stored = source.storedSize();
    if (!std::isfinite(resolution) || resolution <= 0.0 || resolution > 1.0)
        resolution = 1.0;
    if (source.isJPEG()) {
        int denominator = jpegScaleDenominatorFor(resolution);
        while (denominator < 8 && source.decodeBytes(reducedSize(stored, denominator)) > budgetCapacity)
            denominator *= 2;
        return reducedSize(stored, denominator);
    }
    if (!source.decodesScaled())
        return stored;
    // What a reader that decodes in full before scaling holds for that costs the same at every
    // size; the smaller copies shrink with the scale.
    auto sizeAt = [stored](double scale) {
        return QSize(std::clamp(int(std::ceil(stored.width() * scale)), 1, stored.width()),
                     std::clamp(int(std::ceil(stored.height() * scale)), 1, stored.height()));
    };
    double scale = resolution;
    QSize size = sizeAt(scale);
    while (source.decodeBytes(size) > budgetCapacity && (size.width() > 1 || size.height() > 1)) {
        scale /= 2.0;
        size = sizeAt(scale);
    }
    return size;
}

QImage VTImageDecoder::decode(const VTImageSource &source, QSize decodeSize, VTDecodingBudget &budget,
                              VTDecodingBudget::Reservation &reservation, VTError *error)
{
    QImage decoded = decodeReserving(source, decodeSize, source.decodeBytes(decodeSize), budget, reservation, error);
    if (decoded.isNull())
        return {};
    // Moved in, so a mirroring works in place.
    QImage upright = oriented(std::move(decoded), source.transformation());
    if (upright.isNull())
        failForMemory(source, reservation, error);
    return upright;
}

qint64 VTImageDecoder::decodeAsStoredBytes(const VTImageSource &source, QSize decodeSize)
{
    return source.decodeBytes(decodeSize) + 4 * qint64(decodeSize.width()) * decodeSize.height();
}

QImage VTImageDecoder::decodeAsStored(const VTImageSource &source, QSize decodeSize, VTDecodingBudget &budget,
                                      VTDecodingBudget::Reservation &reservation, VTError *error)
{
    return decodeReserving(source, decodeSize, decodeAsStoredBytes(source, decodeSize), budget, reservation, error);
}

QImage VTImageDecoder::oriented(QImage image, QImageIOHandler::Transformations transformation)
{
    if (image.isNull() || transformation == QImageIOHandler::TransformationNone)
        return image;
    // Quarter turns of exactly 90 degrees take QImage's rotation paths, not a resampling draw.
    if (transformation == QImageIOHandler::TransformationRotate270) {
        image = image.transformed(QTransform().rotate(270));
    } else {
        image = std::move(image).mirrored(transformation & QImageIOHandler::TransformationMirror,
                                          transformation & QImageIOHandler::TransformationFlip);
        if (transformation & QImageIOHandler::TransformationRotate90 && !image.isNull())
            image = image.transformed(QTransform().rotate(90));
    }
    return VTPixelMemory::madeBy(VTPixelMemory::Step::Orientation, std::move(image));
}

quint64 VTImageDecoder::decodeCount()
{
    return decodes.load();
}
