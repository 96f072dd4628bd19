#pragma once

// Source image files made at test time for the export's tests: JPEGs with an EXIF orientation,
// CMYK JPEGs (as print workflows write them), a palette GIF (Qt writes none), cut-short files.

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QImageWriter>
#include <QList>

#include <turbojpeg.h>

#include <functional>
#include <vector>

#include <gtest/gtest.h>

namespace ExportFixtures {

inline QByteArray bigEndian16(int value)
{
    return QByteArray(1, char((value >> 8) & 0xFF)) + QByteArray(1, char(value & 0xFF));
}

// An APP1 segment holding nothing but an EXIF orientation tag.
inline QByteArray exifOrientationSegment(int orientation)
{
    QByteArray tiff("MM", 2);
    tiff += QByteArray::fromHex("002a00000008" "0001" "011200030000000100");
    tiff += char(orientation);
    tiff += QByteArray::fromHex("0000" "00000000");
    const QByteArray payload = QByteArray("Exif\0\0", 6) + tiff;
    return QByteArray::fromHex("ffe1") + bigEndian16(payload.size() + 2) + payload;
}

inline QByteArray bigEndian32(quint32 value)
{
    return bigEndian16(int(value >> 16)) + bigEndian16(int(value & 0xFFFF));
}

// An APP1 segment holding `tiff` (a big-endian TIFF structure, its offsets counted from its "MM").
inline QByteArray exifSegment(const QByteArray &tiff)
{
    const QByteArray payload = QByteArray("Exif\0\0", 6) + tiff;
    return QByteArray::fromHex("ffe1") + bigEndian16(int(payload.size()) + 2) + payload;
}

// One 12-byte IFD entry: tag, type, count, value or offset.
inline QByteArray ifdEntry(int tag, int type, quint32 count, quint32 value)
{
    return bigEndian16(tag) + bigEndian16(type) + bigEndian32(count) + bigEndian32(value);
}

// EXIF whose directories lead in circles: the first directory's "next" is itself, and its EXIF
// and GPS sub-directories point back at it.
inline QByteArray exifWithLoops()
{
    QByteArray tiff = QByteArray::fromHex("4d4d002a00000008") + bigEndian16(3);
    tiff += ifdEntry(0x0112, 3, 1, 0x00010000); // orientation 1
    tiff += ifdEntry(0x8769, 4, 1, 8);          // EXIF directory: the first one again
    tiff += ifdEntry(0x8825, 4, 1, 8);          // GPS directory: the same
    tiff += bigEndian32(8);                     // next directory: itself
    return exifSegment(tiff);
}

// EXIF with values no camera writes: an orientation of 65535, counts of two thousand million
// items, offsets far past the end, a resolution of 1/0, a directory claiming 65535 entries.
inline QByteArray exifWithAbsurdValues()
{
    QByteArray tiff = QByteArray::fromHex("4d4d002a00000008") + bigEndian16(6);
    tiff += ifdEntry(0x0112, 3, 1, 0xFFFF0000);          // orientation 65535
    tiff += ifdEntry(0x010e, 2, 0x7FFFFFFF, 0x7FFFFFF0); // description: 2 GB of text, far away
    const quint32 rational = 8 + 2 + 6 * 12 + 4, subDirectory = rational + 8;
    tiff += ifdEntry(0x011a, 5, 1, rational);            // x resolution: 1/0, below
    tiff += ifdEntry(0x0110, 2, 0xFFFFFFFF, 0xFFFFFFF0); // camera model: count and offset at the top
    tiff += ifdEntry(0x8769, 4, 1, subDirectory);        // EXIF directory, below
    tiff += ifdEntry(0x0100, 4, 1, 0xFFFFFFFF);          // width: 4294967295
    tiff += bigEndian32(0xFFFFFF00);                     // next directory: past the end
    tiff += bigEndian32(1) + bigEndian32(0);
    tiff += bigEndian16(0xFFFF);                         // 65535 entries, of which one is here
    tiff += ifdEntry(0x9003, 2, 0x40000000, 0x10);
    return exifSegment(tiff);
}

// A JPEG with `segment` (an APPn segment) right after its start marker.
inline QByteArray withSegment(QByteArray jpeg, const QByteArray &segment)
{
    jpeg.insert(2, segment);
    return jpeg;
}

// The same JPEG with its frame header claiming `width` x `height` pixels.
inline QByteArray jpegClaimingSize(QByteArray jpeg, int width, int height)
{
    for (qsizetype at = 2; at + 9 < jpeg.size();) {
        const quint8 marker = quint8(jpeg[at + 1]);
        if (marker == 0xC0 || marker == 0xC2) {
            jpeg.replace(at + 5, 4, bigEndian16(height) + bigEndian16(width));
            return jpeg;
        }
        at += 2 + ((quint8(jpeg[at + 2]) << 8) | quint8(jpeg[at + 3]));
    }
    ADD_FAILURE() << "no frame header";
    return jpeg;
}

// The same PNG with its header claiming `width` x `height` pixels, its checksum made right so
// that only the size is a lie.
inline QByteArray pngClaimingSize(QByteArray png, quint32 width, quint32 height)
{
    png.replace(16, 8, bigEndian32(width) + bigEndian32(height));
    quint32 crc = 0xFFFFFFFF;
    for (qsizetype i = 12; i < 29; ++i) { // "IHDR" and its 13 bytes
        crc ^= quint8(png[i]);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
    }
    png.replace(29, 4, bigEndian32(~crc));
    return png;
}

// `compression` as the format's writer numbers it (for a TIFF, 1 is LZW); -1, its own default.
inline QByteArray encode(const QImage &image, const char *format, int quality = 95, bool progressive = false,
                         int compression = -1)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    writer.setProgressiveScanWrite(progressive);
    if (compression >= 0)
        writer.setCompression(compression);
    EXPECT_TRUE(writer.write(image)) << format;
    return data;
}

inline QByteArray jpegWithOrientation(const QImage &image, int orientation)
{
    QByteArray data = encode(image, "jpeg");
    data.insert(2, exifOrientationSegment(orientation)); // right after SOI
    return data;
}

// A GIF whose pixels are palette indices, LZW-coded with a clear code before every pixel so the
// code width stays at three bits.
inline QByteArray gif(int width, int height, const QList<QColor> &palette, const std::function<int(int, int)> &index)
{
    auto le16 = [](int v) { return QByteArray(1, char(v & 0xFF)) + QByteArray(1, char((v >> 8) & 0xFF)); };
    QByteArray out("GIF89a");
    out += le16(width) + le16(height) + QByteArray::fromHex("810000");
    for (int i = 0; i < 4; ++i) {
        const QColor c = palette.value(i, Qt::black);
        out += char(c.red()), out += char(c.green()), out += char(c.blue());
    }
    out += char(0x2C) + le16(0) + le16(0) + le16(width) + le16(height) + char(0);
    out += char(2); // minimum code size
    QByteArray bytes;
    quint32 bits = 0;
    int bitCount = 0;
    auto emitCode = [&](int code) {
        bits |= quint32(code) << bitCount;
        bitCount += 3;
        while (bitCount >= 8) {
            bytes += char(bits & 0xFF);
            bits >>= 8;
            bitCount -= 8;
        }
    };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            emitCode(4);
            emitCode(index(x, y));
        }
    emitCode(5);
    if (bitCount > 0)
        bytes += char(bits & 0xFF);
    for (qsizetype at = 0; at < bytes.size(); at += 255) {
        const QByteArray block = bytes.mid(at, 255);
        out += char(block.size()) + block;
    }
    out += char(0);
    out += char(0x3B);
    return out;
}

// A tiny GIF whose header states `side` x `side` pixels: what a damaged or hostile file can claim.
inline QByteArray gifClaimingSide(int side)
{
    QByteArray claim = gif(2, 2, {Qt::red}, [](int, int) { return 0; });
    const QByteArray sides = QByteArray(1, char(side & 0xFF)) + char((side >> 8) & 0xFF);
    claim.replace(6, 4, sides + sides);  // logical screen
    claim.replace(30, 4, sides + sides); // image descriptor
    return claim;
}

// A CMYK JPEG of one ink mix (each 0-1). Stored the way print software writes it (Adobe's
// inverted CMYK, 255 = no ink), which is what decoders expect; on screen the mix is
// R = 255 (1 - c)(1 - k), and so on.
inline QByteArray cmykJPEG(QSize size, double c, double m, double y, double k)
{
    auto stored = [](double ink) { return (unsigned char)(qRound(255 * (1.0 - ink))); };
    std::vector<unsigned char> pixels;
    for (int i = 0; i < size.width() * size.height(); ++i)
        pixels.insert(pixels.end(), {stored(c), stored(m), stored(y), stored(k)});
    tjhandle compressor = tjInitCompress();
    unsigned char *jpeg = nullptr;
    unsigned long length = 0;
    const int failed = tjCompress2(compressor, pixels.data(), size.width(), 0, size.height(), TJPF_CMYK, &jpeg,
                                   &length, TJSAMP_444, 95, 0);
    EXPECT_EQ(failed, 0) << tjGetErrorStr2(compressor);
    QByteArray data(reinterpret_cast<const char *>(jpeg), qsizetype(length));
    tjFree(jpeg);
    tjDestroy(compressor);
    return data;
}

inline QColor cmykOnScreen(double c, double m, double y, double k)
{
    return QColor(qRound(255 * (1 - c) * (1 - k)), qRound(255 * (1 - m) * (1 - k)), qRound(255 * (1 - y) * (1 - k)));
}

// The first `share` of a file: an interrupted copy or download.
inline QByteArray cutShort(const QByteArray &data, double share = 0.5)
{
    return data.left(qsizetype(data.size() * share));
}

inline QColor meanColour(const QImage &image)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    double r = 0, g = 0, b = 0;
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x) {
            const QRgb pixel = rgb.pixel(x, y);
            r += qRed(pixel), g += qGreen(pixel), b += qBlue(pixel);
        }
    const double n = double(rgb.width()) * rgb.height();
    return n > 0 ? QColor(qRound(r / n), qRound(g / n), qRound(b / n)) : QColor();
}

// Each channel within `tolerance`.
inline ::testing::AssertionResult near(const QColor &actual, const QColor &expected, int tolerance)
{
    if (std::abs(actual.red() - expected.red()) <= tolerance && std::abs(actual.green() - expected.green()) <= tolerance
        && std::abs(actual.blue() - expected.blue()) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << actual.name().toStdString() << ", expected "
                                         << expected.name().toStdString();
}

} // namespace ExportFixtures
