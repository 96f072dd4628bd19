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

inline QByteArray encode(const QImage &image, const char *format, int quality = 95, bool progressive = false)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    writer.setProgressiveScanWrite(progressive);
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
