#include "model/VTImageDecoder.h"

#include "platform/VTError.h"

#include <QColorSpace>
#include <QImageReader>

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
    reservation.release();
    if (!budget.reserve(source.decodeBytes(decodeSize), reservation)) {
        if (error)
            *error = VTImageSource::tooLarge(source.path(), source.orientedSize());
        return {};
    }
    allowDecodesUpTo(budget.capacity());

    ++decodes;
    QImageReader reader(source.path());
    reader.setAutoTransform(true);
    // JPEG: the decoder rounds reduced sides up; asking for exactly that size keeps it from
    // resampling the reduced image again.
    if (decodeSize != source.storedSize())
        reader.setScaledSize(decodeSize);
    QImage image = reader.read();
    if (image.isNull()) {
        if (error)
            *error = VTImageSource::errorOfReader(source.path(), reader);
        reservation.release();
        return {};
    }
    convertToPlainSRGB(image);
    return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                         : QImage::Format_RGB32);
}

quint64 VTImageDecoder::decodeCount()
{
    return decodes.load();
}
