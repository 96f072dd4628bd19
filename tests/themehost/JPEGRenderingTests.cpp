// JPEG rendering's own decoder and encoder against what Qt's JPEG plug-in gives, and the
// export's renditions against a straightforward rendering of the same picture: decode upright,
// area-average to the drawn size, cut out the visible part.

#include "themehost/export/VTImageExportHandler.h"

#include "model/VTJPEGCodec.h"

#include <QCoreApplication>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

#include <sys/resource.h>
#include <unistd.h>

#include "ExportImageFixtures.h"

using namespace ExportFixtures;

namespace {

QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &data)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
    return path;
}

// Smooth gradients, fine stripes and hard edges: what a photograph holds, small.
QImage photoLike(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int detail = int(60 * std::sin(x * 0.35) * std::sin(y * 0.21));
            const int red = std::clamp(x * 255 / width + detail, 0, 255), green = y * 255 / height;
            image.setPixel(x, y, qRgb(red, green, (x / 40 + y / 40) % 2 ? 220 : 30));
        }
    QPainter painter(&image);
    painter.fillRect(width / 8, height / 8, width / 4, height / 5, Qt::black);
    return image;
}

// The same picture stored in another chroma subsampling, through libjpeg-turbo.
QByteArray jpegWithSubsampling(const QImage &image, int subsampling)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    tjhandle compressor = tjInitCompress();
    unsigned char *jpeg = nullptr;
    unsigned long length = 0;
    EXPECT_EQ(tjCompress2(compressor, rgb.constBits(), rgb.width(), int(rgb.bytesPerLine()), rgb.height(), TJPF_RGB,
                          &jpeg, &length, subsampling, 90, 0),
              0);
    QByteArray data(reinterpret_cast<const char *>(jpeg), qsizetype(length));
    tjFree(jpeg);
    tjDestroy(compressor);
    return data;
}

struct Difference {
    double mean = 0;
    int worst = 0;
};

Difference difference(const QImage &a, const QImage &b)
{
    Difference d;
    if (a.size() != b.size()) {
        ADD_FAILURE() << "sizes differ";
        d.worst = 255;
        return d;
    }
    const QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int column = 0; column < x.width(); ++column) {
            const QRgb p = x.pixel(column, row), q = y.pixel(column, row);
            for (int channel : {std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                std::abs(qBlue(p) - qBlue(q))}) {
                sum += channel;
                d.worst = std::max(d.worst, channel);
            }
        }
    d.mean = sum / (3.0 * x.width() * x.height());
    return d;
}

// `source` (32-bit) shrunk to `size` by the exact mean of the area each pixel covers, in floating
// point: the rendering a resize should come close to.
QImage areaMean(const QImage &source, QSize size)
{
    const QImage image = source.convertToFormat(QImage::Format_RGB32);
    QImage result(size, QImage::Format_RGB32);
    const double scaleX = double(image.width()) / size.width(), scaleY = double(image.height()) / size.height();
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            const double left = x * scaleX, right = (x + 1) * scaleX, top = y * scaleY, bottom = (y + 1) * scaleY;
            double sums[3] = {0, 0, 0};
            for (int sy = int(top); sy < std::min(image.height(), int(std::ceil(bottom))); ++sy)
                for (int sx = int(left); sx < std::min(image.width(), int(std::ceil(right))); ++sx) {
                    const double weight = (std::min(right, sx + 1.0) - std::max(left, double(sx)))
                                          * (std::min(bottom, sy + 1.0) - std::max(top, double(sy)));
                    const QRgb pixel = image.pixel(sx, sy);
                    sums[0] += weight * qRed(pixel);
                    sums[1] += weight * qGreen(pixel);
                    sums[2] += weight * qBlue(pixel);
                }
            const double area = scaleX * scaleY;
            result.setPixel(x, y, qRgb(int(std::lround(sums[0] / area)), int(std::lround(sums[1] / area)),
                                       int(std::lround(sums[2] / area))));
        }
    return result;
}

QByteArray writtenByQt(const QImage &image, int quality)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(quality);
    EXPECT_TRUE(writer.write(image));
    return data;
}

} // namespace

// Decoding at every DCT scale gives Qt's JPEG plug-in's pixels, for each chroma subsampling and
// grey; encoding gives the plug-in's bytes. So the exported files are what they were before
// libjpeg-turbo was called directly.
TEST(VTJPEGCodec, DecodesAndEncodesAsQtsJPEGPlugIn)
{
    QTemporaryDir dir;
    // Sides divisible by eight: for other sides Qt's plug-in decodes in full and resamples.
    const QImage picture = photoLike(208, 144);
    QImage grey(208, 144, QImage::Format_Grayscale8);
    for (int y = 0; y < grey.height(); ++y)
        for (int x = 0; x < grey.width(); ++x)
            grey.setPixel(x, y, qGray(picture.pixel(x, y)));
    const struct {
        const char *name;
        QByteArray file;
    } sources[] = {
        {"4:2:0", jpegWithSubsampling(picture, TJSAMP_420)},
        {"4:2:2", jpegWithSubsampling(picture, TJSAMP_422)},
        {"4:4:4", jpegWithSubsampling(picture, TJSAMP_444)},
        {"grey", encode(grey, "jpeg")},
    };
    for (const auto &source : sources) {
        const QString path = writeFile(dir, QString::fromLatin1(source.name).remove(':') + ".jpg", source.file);
        for (int denominator : {1, 2, 4, 8}) {
            SCOPED_TRACE(QStringLiteral("%1 at 1/%2").arg(source.name).arg(denominator).toStdString());
            VTJPEGCodec::DecodeStatus status;
            const QImage ours = VTJPEGCodec::decodeScaled(path, denominator, &status);
            ASSERT_EQ(status, VTJPEGCodec::DecodeStatus::Decoded);
            QImageReader reader(path);
            reader.setScaledSize(QSize(208 / denominator, 144 / denominator));
            const QImage qts = reader.read().convertToFormat(QImage::Format_RGB32);
            ASSERT_EQ(ours.size(), qts.size());
            EXPECT_EQ(difference(ours, qts).worst, 0);
        }
    }

    for (int quality : {35, 85})
        EXPECT_EQ(VTJPEGCodec::encode(picture, quality), writtenByQt(picture, quality)) << "quality " << quality;

    VTJPEGCodec::DecodeStatus status;
    EXPECT_TRUE(VTJPEGCodec::decodeScaled(dir.filePath("missing.jpg"), 1, &status).isNull());
    EXPECT_EQ(status, VTJPEGCodec::DecodeStatus::Unreadable);
    EXPECT_TRUE(VTJPEGCodec::decodeScaled(writeFile(dir, "noise.jpg", QByteArray(4000, 'x')), 1, &status).isNull());
    EXPECT_EQ(status, VTJPEGCodec::DecodeStatus::Damaged);
    // CMYK is left to Qt's plug-in, which knows how print software stores it.
    const QString cmyk = writeFile(dir, "cmyk.jpg", cmykJPEG({16, 16}, 0.1, 0.2, 0.3, 0.4));
    EXPECT_TRUE(VTJPEGCodec::decodeScaled(cmyk, 1, &status).isNull());
    EXPECT_EQ(status, VTJPEGCodec::DecodeStatus::Unsupported);
}

// The encoding of a large picture of noise in this process, once its address space is capped a
// little (VISTREL_JPEG_ENCODE_MARGIN bytes) above what it holds: the test below runs it in a
// process of its own, where memory freed by earlier tests cannot serve the encoding. Exits 0 for
// nothing encoded, 1 for bytes, 2 for an exception.
TEST(VTJPEGCodec, EncodingInAFreshProcessUnderAnAddressSpaceLimit)
{
    const QByteArray margin = qgetenv("VISTREL_JPEG_ENCODE_MARGIN");
    if (margin.isEmpty())
        GTEST_SKIP() << "run by AnEncodingThatRunsOutOfMemoryEndsWithNothing";
    // Noise: its JPEG is large, so the buffer doubles many times.
    QImage noise(2400, 1600, QImage::Format_RGB32);
    quint32 seed = 7;
    for (int y = 0; y < noise.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(noise.scanLine(y));
        for (int x = 0; x < noise.width(); ++x)
            line[x] = (seed = seed * 1664525u + 1013904223u) | 0xff000000u;
    }
    rlim_t mapped = 0;
    QFile status(QStringLiteral("/proc/self/statm"));
    if (status.open(QIODevice::ReadOnly))
        mapped = rlim_t(status.readAll().split(' ').value(0).toULongLong()) * rlim_t(::sysconf(_SC_PAGESIZE));
    const rlimit limit{mapped + margin.toULongLong(), mapped + margin.toULongLong()};
    ::setrlimit(RLIMIT_AS, &limit);
    try {
        ::_exit(VTJPEGCodec::encode(noise, 95).isEmpty() ? 0 : 1);
    } catch (...) {
        ::_exit(2);
    }
}

// Memory that runs out while the encoded bytes grow ends the encoding with nothing, never with a
// crash: the buffer the bytes were going into is freed once. At several margins, so that the
// failure falls at different sizes of the buffer.
TEST(VTJPEGCodec, AnEncodingThatRunsOutOfMemoryEndsWithNothing)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a sanitizer's shadow memory does not fit an address-space limit";
#endif
    for (const qint64 margin : {qint64(1) << 20, qint64(2) << 20, qint64(3) << 20, qint64(5) << 20}) {
        SCOPED_TRACE(margin);
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("VISTREL_JPEG_ENCODE_MARGIN"), QString::number(margin));
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=VTJPEGCodec.EncodingInAFreshProcessUnderAnAddressSpaceLimit")});
        ASSERT_TRUE(child.waitForFinished(60000));
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << child.readAll().toStdString();
        // 1: the margin was enough after all; 2: an exception.
        EXPECT_EQ(child.exitCode(), 0) << child.readAll().toStdString();
    }
}

// In every EXIF orientation the large image (fitted, planned before the thumbnail) and the
// thumbnail (trimmed to 4:3) stay close to the direct
// rendering: decoded upright by Qt at the same DCT scale, shrunk to the drawn size by the exact
// mean of each pixel's area, the visible part cut out, written at the same quality.
TEST(VTImageExportHandler, RenditionsStayCloseToTheDirectRendering)
{
    QTemporaryDir dir;
    const QImage picture = photoLike(1200, 800);
    const QSizeF largeCell(500, 500), thumbCell(160, 120);
    for (int orientation = 1; orientation <= 8; ++orientation) {
        SCOPED_TRACE(QStringLiteral("orientation %1").arg(orientation).toStdString());
        const QString path = writeFile(dir, QStringLiteral("o%1.jpg").arg(orientation),
                                       jpegWithOrientation(picture, orientation));
        VTImageExportHandler handler(QUrl::fromLocalFile(path));
        handler.planImageData(largeCell, VTScalingModeScaleAndPad, false, QSizeF());
        const QImage thumb = QImage::fromData(handler.thumbData(thumbCell, false, VTScalingModeScaleAndTrim), "jpeg");
        const QImage large = QImage::fromData(
            handler.imageData(largeCell, false, VTScalingModeScaleAndPad, false, QColor(), QSizeF()), "jpeg");

        // Upright, both needs served by the 1/2 decode.
        QImageReader reader(path);
        reader.setAutoTransform(true);
        reader.setScaledSize(QSize(600, 400));
        const QImage upright = reader.read().convertToFormat(QImage::Format_RGB32);
        const bool turned = orientation >= 5;
        const QSize largeSize = turned ? QSize(333, 500) : QSize(500, 333);
        ASSERT_EQ(large.size(), largeSize);
        const QImage expectedLarge = QImage::fromData(
            writtenByQt(areaMean(upright, largeSize), 85), "jpeg");
        const QSize drawn = turned ? QSize(160, 240) : QSize(180, 120);
        const QSize thumbSize(160, 120);
        ASSERT_EQ(thumb.size(), thumbSize);
        const QImage expectedThumb = QImage::fromData(
            writtenByQt(areaMean(upright, drawn)
                            .copy(QRect(QPoint((drawn.width() - thumbSize.width()) / 2,
                                               (drawn.height() - thumbSize.height()) / 2),
                                        thumbSize)),
                        85),
            "jpeg");
        for (const auto &[name, ours, expected] :
             {std::tuple{"large", large, expectedLarge}, std::tuple{"thumbnail", thumb, expectedThumb}}) {
            const Difference d = difference(ours, expected);
            // The export resizes in the stored axes, where the rounding of a level falls elsewhere;
            // the JPEG coding around it makes that up to a few tens of levels at hard edges. A
            // resize that drifts from the true mean (one that truncates: Qt's is 1.5 levels off
            // here) shows in the mean.
            EXPECT_LE(d.mean, 0.5) << name;
            EXPECT_LE(d.worst, 32) << name;
        }
    }
}
