// The export's area-averaging resize: close to Qt's smooth scaling (which it replaces on the
// export's path), exact where the mean is known, and writing each of the eight orientations as
// turning the resized picture would.

#include "model/VTAreaResize.h"
#include "model/VTImageDecoder.h"

#include <gtest/gtest.h>

#include <QColorSpace>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Gradients, fine stripes, a checker and a hard-edged block: what shrinking can get wrong.
QImage pattern(int width, int height, QImage::Format format = QImage::Format_RGB32)
{
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int detail = int(60 * std::sin(x * 0.9) * std::sin(y * 0.7));
            image.setPixel(x, y, qRgba(std::clamp(x * 255 / width + detail, 0, 255), y * 255 / height,
                                       (x / 7 + y / 5) % 2 ? 220 : 30, format == QImage::Format_RGB32 ? 255 : (x * 7) % 256));
        }
    QPainter painter(&image);
    painter.fillRect(width / 8, height / 8, width / 4, height / 5, Qt::black);
    painter.end();
    return image.convertToFormat(format);
}

struct Difference {
    double mean = 0;
    int worst = 0;
};

Difference difference(const QImage &a, const QImage &b)
{
    Difference d;
    if (a.size() != b.size() || a.format() != b.format())
        return {255, 255};
    qint64 total = 0;
    for (int y = 0; y < a.height(); ++y) {
        const uchar *rowA = a.constScanLine(y), *rowB = b.constScanLine(y);
        for (int i = 0; i < 4 * a.width(); ++i) {
            const int delta = std::abs(int(rowA[i]) - int(rowB[i]));
            total += delta;
            d.worst = std::max(d.worst, delta);
        }
    }
    d.mean = double(total) / (4.0 * a.width() * a.height());
    return d;
}

TEST(AreaResize, StaysCloseToQtsSmoothScaling)
{
    const struct {
        QSize source, size;
    } cases[] = {
        {{2820, 1586}, {2048, 1152}}, // a half-scale decode to a double-size rendition
        {{2820, 1586}, {384, 216}},   // and to its thumbnail
        {{2820, 1586}, {512, 288}},   // a thumbnail's drawn size: eight source pixels an output one at most
        {{1000, 700}, {220, 150}},    // six at most
        {{301, 199}, {300, 199}},     // one pixel less on one side only
        {{97, 61}, {13, 61}},         // one axis untouched
        {{1000, 10}, {3, 7}},         // far more taps on one axis than the other
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.source.width() << "x" << c.source.height() << " to " << c.size.width()
                                        << "x" << c.size.height());
        for (const QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied}) {
            const QImage source = pattern(c.source.width(), c.source.height(), format);
            const QImage ours = VTAreaResize::shrunk(source, c.size, QImageIOHandler::TransformationNone);
            const QImage qts = source.scaled(c.size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            const Difference d = difference(ours, qts);
            // Qt truncates where this rounds, and its weights are coarser at the areas' edges (so
            // that it drifts further from the true mean the more it shrinks: see below).
            EXPECT_LE(d.mean, 1.0) << "format " << format;
            EXPECT_LE(d.worst, 4) << "format " << format;
        }
    }
}

TEST(AreaResize, GivesTheExactMeanOfEachArea)
{
    // A 0/255 checker halved: every output pixel covers two of each.
    QImage checker(64, 32, QImage::Format_RGB32);
    for (int y = 0; y < checker.height(); ++y)
        for (int x = 0; x < checker.width(); ++x)
            checker.setPixel(x, y, (x + y) % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    const QImage halved = VTAreaResize::shrunk(checker, {32, 16}, QImageIOHandler::TransformationNone);
    ASSERT_EQ(halved.size(), QSize(32, 16));
    for (int y = 0; y < halved.height(); ++y)
        for (int x = 0; x < halved.width(); ++x)
            ASSERT_EQ(halved.pixel(x, y), qRgb(128, 128, 128)) << x << "," << y;

    // The whole picture in one pixel: its mean, rounded.
    const QImage source = pattern(640, 480);
    double sums[4] = {0, 0, 0, 0};
    for (int y = 0; y < source.height(); ++y)
        for (int i = 0; i < 4 * source.width(); ++i)
            sums[i % 4] += source.constScanLine(y)[i];
    const QImage one = VTAreaResize::shrunk(source, {1, 1}, QImageIOHandler::TransformationNone);
    ASSERT_EQ(one.size(), QSize(1, 1));
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(one.constBits()[c], int(std::lround(sums[c] / (640.0 * 480.0)))) << "byte " << c;

    // One flat colour stays that colour at any ratio, opaque pixels stay opaque, and what the
    // picture says of itself goes along.
    QImage flat(1234, 567, QImage::Format_RGB32);
    flat.fill(qRgb(10, 200, 31));
    flat.setColorSpace(QColorSpace::DisplayP3);
    flat.setDotsPerMeterX(2835);
    flat.setDotsPerMeterY(2835);
    const QImage small = VTAreaResize::shrunk(flat, {77, 55}, QImageIOHandler::TransformationRotate90);
    ASSERT_EQ(small.size(), QSize(55, 77));
    for (int y = 0; y < small.height(); ++y)
        for (int x = 0; x < small.width(); ++x)
            ASSERT_EQ(small.pixel(x, y), qRgb(10, 200, 31)) << x << "," << y;
    EXPECT_EQ(small.colorSpace(), QColorSpace(QColorSpace::DisplayP3));
    EXPECT_EQ(small.dotsPerMeterX(), 2835);
}

TEST(AreaResize, WritesEachOrientationAsTurningTheResult)
{
    const QImage source = pattern(123, 77);
    const QSize size(50, 31);
    const QImage upright = VTAreaResize::shrunk(source, size, QImageIOHandler::TransformationNone);
    for (int exif = 1; exif <= 8; ++exif) {
        SCOPED_TRACE(testing::Message() << "orientation " << exif);
        const auto orientation = QImageIOHandler::Transformations(
            std::array{QImageIOHandler::TransformationNone, QImageIOHandler::TransformationMirror,
                       QImageIOHandler::TransformationRotate180, QImageIOHandler::TransformationFlip,
                       QImageIOHandler::TransformationFlipAndRotate90, QImageIOHandler::TransformationRotate90,
                       QImageIOHandler::TransformationMirrorAndRotate90,
                       QImageIOHandler::TransformationRotate270}[size_t(exif - 1)]);
        EXPECT_EQ(VTAreaResize::shrunk(source, size, orientation), VTImageDecoder::oriented(upright, orientation));
    }
}

TEST(AreaResize, RefusesWhatItCannotShrink)
{
    const QImage source = pattern(40, 30);
    const auto none = QImageIOHandler::TransformationNone;
    EXPECT_TRUE(VTAreaResize::shrunk(source, {41, 30}, none).isNull());
    EXPECT_TRUE(VTAreaResize::shrunk(source, {40, 0}, none).isNull());
    EXPECT_TRUE(VTAreaResize::shrunk(source.convertToFormat(QImage::Format_RGB888), {20, 15}, none).isNull());
    EXPECT_TRUE(VTAreaResize::shrunk(QImage(), {1, 1}, none).isNull());
}

} // namespace
