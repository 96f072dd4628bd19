#include "model/VTImageSource.h"

#include "model/VTPixelMemory.h"
#include "platform/VTLocalizedString.h"
#include "platform/VTRegularFile.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>

#include <algorithm>

namespace {

VTError sourceError(VTErrorCode code, const QString &path, const QString &reason)
{
    const QString entry = VTLocalizedString(QStringLiteral("export.leftOut.entry"), QStringLiteral("%1: %2"))
                              .arg(QFileInfo(path).fileName(), reason);
    return VTError(VTErrorDomain, code,
                   {{VTError::LocalizedDescriptionKey, entry},
                    {VTError::LocalizedFailureReasonKey, reason},
                    {VTError::FilePathKey, path}});
}

qint64 pixelCount(QSize size)
{
    return size.isValid() ? qint64(size.width()) * qint64(size.height()) : 0;
}

// Whether Qt's PNG reader makes a smaller image row by row, holding little more than the result:
// it does for a non-interlaced PNG of 8-bit RGB or RGBA. Any other PNG (interlaced, grey,
// palette, 16-bit) it decodes whole and then scales down.
bool isPNGScaledWhileRead(QIODevice &file)
{
    if (!file.seek(0))
        return false;
    // Signature (8), chunk length (4), "IHDR", width, height, then bit depth, colour type,
    // compression, filter and interlace method.
    const QByteArray header = file.read(29);
    if (header.size() < 29 || header.mid(12, 4) != "IHDR")
        return false;
    const int bitDepth = quint8(header[24]);
    const int colourType = quint8(header[25]);
    const int interlace = quint8(header[28]);
    return bitDepth == 8 && (colourType == 2 || colourType == 6) && interlace == 0;
}

// Whether a frame header's marker is one of the Huffman-coded frames: there every 8 x 8 block of
// every component costs at least one bit (a code for its DC value, at least one bit long).
bool isHuffmanFrame(quint8 code)
{
    return (code >= 0xC0 && code <= 0xC3) || (code >= 0xC5 && code <= 0xC7);
}

// Where the first scan's data begins, walking the marker segments from the start; -1 when the
// segments do not lead to a scan. `*leastDataBytes` becomes the fewest bytes of compressed data
// that can hold the pixels the frame header claims (0 where that cannot be told).
qint64 firstScanOffset(QIODevice &file, qint64 *leastDataBytes)
{
    *leastDataBytes = 0;
    qint64 at = 2; // after SOI
    const qint64 size = file.size();
    while (at + 4 <= size) {
        file.seek(at);
        const QByteArray marker = file.read(4);
        if (marker.size() < 4 || quint8(marker[0]) != 0xFF)
            return -1;
        const quint8 code = quint8(marker[1]);
        if (code == 0xFF) { // fill byte
            ++at;
            continue;
        }
        if (code == 0x01 || (code >= 0xD0 && code <= 0xD7)) { // no length
            at += 2;
            continue;
        }
        const qint64 length = (quint8(marker[2]) << 8) | quint8(marker[3]);
        if (isHuffmanFrame(code) && length >= 7) {
            const QByteArray frame = file.read(5); // precision, height, width
            if (frame.size() == 5) {
                const qint64 height = (quint8(frame[1]) << 8) | quint8(frame[2]);
                const qint64 width = (quint8(frame[3]) << 8) | quint8(frame[4]);
                *leastDataBytes = ((width + 7) / 8) * ((height + 7) / 8) / 8;
            }
        }
        if (code == 0xDA)
            return at + 2 + length;
        if (code == 0xD9 || length < 2)
            return -1;
        at += 2 + length;
    }
    return -1;
}

} // namespace

VTImageSource VTImageSource::read(const QString &path, qint64 budgetBytes)
{
    VTImageSource source;
    source.m_path = path;
    // Opened once, and read through that one opening: a file swapped for a named pipe meanwhile
    // would otherwise hold the reader for ever.
    QFile file;
    switch (path.isEmpty() ? VTRegularFile::Opened::Failed : VTRegularFile::open(file, path)) {
    case VTRegularFile::Opened::Yes:
        break;
    case VTRegularFile::Opened::NotRegular:
        source.m_error = QFileInfo(path).isDir() ? unreadable(path) : notAnImage(path);
        return source;
    case VTRegularFile::Opened::Failed:
        source.m_error = unreadable(path);
        return source;
    }

    QImageReader reader(&file);
    reader.setAutoTransform(true);
    if (!reader.canRead()) {
        source.m_error = errorOfReader(path, reader);
        return source;
    }
    source.m_format = reader.format();
    source.m_storedSize = reader.size();
    source.m_transformation = reader.transformation();
    source.m_decodesScaled = reader.supportsOption(QImageIOHandler::ScaledSize);
    // A header that could not be read can leave the format unset, garbage included.
    // It is taken as a number: a value outside the enumeration must not be held as one.
    const int decodedFormat = reader.imageFormat();
    if (decodedFormat > QImage::Format_Invalid && decodedFormat < QImage::NImageFormats) {
        source.m_decodedBytesPerPixel =
            std::max(1, QImage::toPixelFormat(QImage::Format(decodedFormat)).bitsPerPixel() / 8);
        source.m_scalesThrough64Bits =
            decodedFormat == QImage::Format_RGBA64 || decodedFormat == QImage::Format_Grayscale16;
    } else {
        source.m_decodedBytesPerPixel = 8; // not stated: assume the widest common decode
        source.m_scalesThrough64Bits = true;
    }
    if (!source.m_storedSize.isValid() || source.m_storedSize.isEmpty()) {
        // Some formats state no size up front (and a broken header states none): only a
        // decode tells.
        const QImage image = reader.read();
        if (image.isNull()) {
            source.m_error = errorOfReader(path, reader);
            return source;
        }
        source.m_storedSize = source.m_transformation & QImageIOHandler::TransformationRotate90
                                  ? image.size().transposed()
                                  : image.size();
    }
    // The reader is done with the file: what follows reads it on its own.
    source.m_scalesWhileDecoding = source.isJPEG() || (source.m_format == "png" && isPNGScaledWhileRead(file));
    if (source.decodeBytes(source.smallestDecodeSize()) > budgetBytes) {
        source.m_error = tooLarge(path, source.orientedSize());
        return source;
    }
    if ((source.isJPEG() && !isCompleteJPEG(file)) || (source.m_format == "png" && !isCompletePNG(file)))
        source.m_error = damaged(path);
    return source;
}

QSize VTImageSource::orientedSize() const
{
    return (m_transformation & QImageIOHandler::TransformationRotate90) ? m_storedSize.transposed() : m_storedSize;
}

qint64 VTImageSource::decodeBytes(QSize decodedSize) const
{
    // A decode that is not 32-bit already exists twice while it is converted; the held 32-bit
    // image and the resized copy drawn from it exist together while it is rendered.
    const int converting = m_decodedBytesPerPixel == 4 ? 0 : m_decodedBytesPerPixel;
    if (m_scalesWhileDecoding || decodedSize == m_storedSize)
        return pixelCount(decodedSize) * (converting + 4 + 4);
    // A reader that takes a smaller size but decodes the whole image first, then scales it down:
    // the full decode, at 32 bits a pixel or wider, and the copy the scaling works on exist until
    // the smaller image is made. That copy is 32-bit, but for 16-bit colour with alpha and 16-bit
    // grey 64-bit, and so is the smaller image then (measured with grey, palette, 16-bit and
    // interlaced PNGs).
    const int scalingCopy = m_scalesThrough64Bits ? 8 : 4;
    const int scaled = m_scalesThrough64Bits ? 8 : converting;
    return pixelCount(m_storedSize) * (std::max(m_decodedBytesPerPixel, 4) + scalingCopy)
           + pixelCount(decodedSize) * (scaled + 4 + 4);
}

qint64 VTImageSource::readBytes(QSize decodedSize) const
{
    if (m_scalesWhileDecoding || decodedSize == m_storedSize)
        return pixelCount(decodedSize) * m_decodedBytesPerPixel;
    const int scalingCopy = m_scalesThrough64Bits ? 8 : 4;
    return pixelCount(m_storedSize) * (std::max(m_decodedBytesPerPixel, 4) + scalingCopy)
           + pixelCount(decodedSize) * (m_scalesThrough64Bits ? 8 : 4);
}

QSize VTImageSource::smallestDecodeSize() const
{
    if (isJPEG())
        return QSize((m_storedSize.width() + 7) / 8, (m_storedSize.height() + 7) / 8);
    if (m_decodesScaled)
        return QSize(1, 1);
    return m_storedSize;
}

VTError VTImageSource::notAnImage(const QString &path)
{
    return sourceError(VTExportImageNotAnImageError, path,
                       VTLocalizedString(QStringLiteral("export.leftOut.notAnImage"), QStringLiteral("not an image")));
}

VTError VTImageSource::damaged(const QString &path)
{
    return sourceError(VTExportImageDamagedError, path,
                       VTLocalizedString(QStringLiteral("export.leftOut.damaged"), QStringLiteral("damaged")));
}

VTError VTImageSource::tooLarge(const QString &path, QSize size)
{
    return sourceError(VTExportImageTooLargeError, path,
                       VTLocalizedString(QStringLiteral("export.leftOut.tooLarge"),
                                         QStringLiteral("too large (%1 x %2 pixels)"))
                           .arg(size.width())
                           .arg(size.height()));
}

VTError VTImageSource::unreadable(const QString &path)
{
    return sourceError(VTExportImageUnreadableError, path,
                       VTLocalizedString(QStringLiteral("export.leftOut.unreadable"), QStringLiteral("unreadable")));
}

VTError VTImageSource::missing(const QString &path)
{
    return sourceError(VTExportImageMissingError, path,
                       VTLocalizedString(QStringLiteral("export.leftOut.missing"), QStringLiteral("missing")));
}

VTError VTImageSource::notEnoughMemory(const QString &path)
{
    return sourceError(VTExportImageNotEnoughMemoryError, path,
                       VTLocalizedString(QStringLiteral("export.leftOut.notEnoughMemory"),
                                         QStringLiteral("not enough memory")));
}

VTError VTImageSource::framedOutOfView(const QString &path)
{
    return sourceError(VTExportImageFramedOutOfViewError, path,
                       VTLocalizedString(QStringLiteral("export.leftOut.framedOutOfView"),
                                         QStringLiteral("framed out of view")));
}

VTError VTImageSource::errorOfReader(const QString &path, const QImageReader &reader)
{
    switch (reader.error()) {
    case QImageReader::FileNotFoundError:
    case QImageReader::DeviceError:
        return unreadable(path);
    case QImageReader::UnsupportedFormatError:
        return notAnImage(path);
    case QImageReader::InvalidDataError:
    case QImageReader::UnknownError:
        break;
    }
    return damaged(path);
}

VTError VTImageSource::errorOfDecode(const QImageReader &reader, QSize decodedSize) const
{
    VTError error = errorOfReader(m_path, reader);
    // The header and the end of the file were sound when it was read; a reader that then fails
    // as on damaged data is as likely to have been refused its pixels. Only the reader's own
    // memory is asked for again: what converting and rendering the decode would take later is
    // not what it was refused.
    if (error.code() == VTExportImageDamagedError && !VTPixelMemory::canHold(readBytes(decodedSize)))
        error = notEnoughMemory(m_path);
    return error;
}

QStringList VTImageSource::listedReasons(const QList<VTError> &errors, qsizetype listed)
{
    QStringList lines;
    for (qsizetype i = 0; i < errors.size() && i < listed; ++i)
        lines << errors.at(i).localizedDescription();
    if (errors.size() > listed)
        lines << VTLocalizedString(QStringLiteral("export.leftOut.more"), QStringLiteral("and %1 more"))
                     .arg(errors.size() - listed);
    return lines;
}

bool VTImageSource::isCompletePNG(const QString &path)
{
    QFile file;
    return VTRegularFile::open(file, path) == VTRegularFile::Opened::Yes && isCompletePNG(file);
}

bool VTImageSource::isCompletePNG(QIODevice &file)
{
    // The last chunk of every PNG is IEND; a file cut short has none. Only the end is read.
    constexpr qint64 kTail = 4096;
    file.seek(std::max<qint64>(0, file.size() - kTail));
    return file.read(kTail).contains("IEND");
}

bool VTImageSource::isCompleteJPEG(const QString &path)
{
    QFile file;
    return VTRegularFile::open(file, path) == VTRegularFile::Opened::Yes && isCompleteJPEG(file);
}

bool VTImageSource::isCompleteJPEG(QIODevice &file)
{
    qint64 leastDataBytes = 0;
    const qint64 scan = firstScanOffset(file, &leastDataBytes);
    // A header that claims far more pixels than the file could hold (60000 x 60000 pixels in a
    // few kilobytes) is not an image: the decoder would fill every missing row with grey, at the
    // size claimed, without saying so.
    if (scan < 0 || file.size() - scan < leastDataBytes)
        return false;
    // Inside the compressed data a 0xFF byte is always followed by 0x00 or a restart marker, so
    // the first 0xFF 0xD9 from the end is the end marker. Most files end with it; the search
    // goes back in chunks, stopping at the scan, for files with trailing data.
    constexpr qint64 kChunk = 64 * 1024;
    qint64 end = file.size();
    while (end > scan) {
        const qint64 start = std::max(scan, end - kChunk);
        file.seek(start);
        const QByteArray chunk = file.read(end - start + (end < file.size() ? 1 : 0));
        if (chunk.lastIndexOf(QByteArrayView("\xFF\xD9", 2)) >= 0)
            return true;
        end = start;
    }
    return false;
}
