#include "themehost/export/VTImageExportHandler.h"

#include "model/VTDocument.h" // VTImage.h needs the complete type
#include "model/VTImage.h"
#include "model/VTImageGeometricProperties.h"
#include "platform/VTUserDefaults.h"
#include "model/VTDecodingBudget.h"
#include "model/VTImageSource.h"
#include "model/VTPixelMemory.h"

#include <QBuffer>
#include <QColorSpace>
#include <QColorTransform>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "ExportImageFixtures.h"

using namespace ExportFixtures;

namespace {

const QColor kRed(255, 0, 0), kGreen(0, 255, 0), kBlue(0, 0, 255), kYellow(255, 255, 0);

QUrl writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &data)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
    return QUrl::fromLocalFile(path);
}

// Stored quadrants: red top-left, green top-right, blue bottom-left, yellow bottom-right.
QImage quadrants(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.fillRect(0, 0, width / 2, height / 2, kRed);
    painter.fillRect(width / 2, 0, width - width / 2, height / 2, kGreen);
    painter.fillRect(0, height / 2, width / 2, height - height / 2, kBlue);
    painter.fillRect(width / 2, height / 2, width - width / 2, height - height / 2, kYellow);
    return image;
}

QImage solid(int width, int height, const QColor &colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

struct Segment {
    int marker;
    QByteArray payload;
};

// The marker segments up to the start of the scan.
QList<Segment> jpegSegments(const QByteArray &data)
{
    QList<Segment> segments;
    if (data.size() < 4 || quint8(data[0]) != 0xFF || quint8(data[1]) != 0xD8)
        return segments;
    qsizetype at = 2;
    while (at + 4 <= data.size() && quint8(data[at]) == 0xFF) {
        const int marker = quint8(data[at + 1]);
        const int length = (quint8(data[at + 2]) << 8) | quint8(data[at + 3]);
        segments.append({marker, data.mid(at + 4, length - 2)});
        if (marker == 0xDA)
            break;
        at += 2 + length;
    }
    return segments;
}

// Markers that would carry something of the source: APP1 (EXIF, XMP), APP2 (ICC), COM.
QList<int> metadataMarkers(const QByteArray &jpeg)
{
    QList<int> found;
    for (const Segment &segment : jpegSegments(jpeg))
        if (segment.marker == 0xE1 || segment.marker == 0xE2 || segment.marker == 0xFE)
            found.append(segment.marker);
    return found;
}

// The luminance quantisation table (table 0) in the file's zigzag order.
QList<int> luminanceQuantisationTable(const QByteArray &jpeg)
{
    for (const Segment &segment : jpegSegments(jpeg)) {
        if (segment.marker != 0xDB)
            continue;
        for (qsizetype at = 0; at + 65 <= segment.payload.size();) {
            const int precisionAndId = quint8(segment.payload[at]);
            const int entrySize = (precisionAndId >> 4) ? 2 : 1;
            if ((precisionAndId & 0x0F) == 0) {
                QList<int> table;
                for (int i = 0; i < 64; ++i)
                    table.append(entrySize == 1 ? quint8(segment.payload[at + 1 + i])
                                                : (quint8(segment.payload[at + 1 + 2 * i]) << 8)
                                                      | quint8(segment.payload[at + 2 + 2 * i]));
                return table;
            }
            at += 1 + 64 * entrySize;
        }
    }
    return {};
}

QImage decode(const QByteArray &jpeg)
{
    return QImage::fromData(jpeg, "jpeg");
}


class StubGeometry : public VTImageGeometricProperties
{
public:
    double thumbZoom() const override { return 1.0; }
    void setThumbZoom(double) override {}
    QPointF thumbOffset() const override { return {}; }
    void setThumbOffset(QPointF) override {}
    qint64 thumbRotation() const override { return thumbRotationValue; }
    void setThumbRotation(qint64) override {}
    QSizeF thumbCrop() const override { return {0, 0}; }
    void setThumbCrop(QSizeF) override {}
    double largeZoom() const override { return 1.0; }
    void setLargeZoom(double) override {}
    QPointF largeOffset() const override { return {}; }
    void setLargeOffset(QPointF) override {}
    qint64 largeRotation() const override { return 0; }
    void setLargeRotation(qint64) override {}
    QSizeF largeCrop() const override { return {0, 0}; }
    void setLargeCrop(QSizeF) override {}
    qint64 thumbRotationValue = 0;
};

} // namespace

// Orientation must be applied exactly once, whether the decoder reduces the image or not, and
// the user's rotation on top of it; the output carries neither the EXIF block nor anything else.
TEST(VTImageExportHandler, AppliesOrientationOnceAtFullAndReducedDecodes)
{
    struct Case {
        int orientation;
        qint64 rotation;
        QColor topLeft, topRight, bottomLeft, bottomRight;
    };
    const Case cases[] = {
        {1, 0, kRed, kGreen, kBlue, kYellow},   {2, 0, kGreen, kRed, kYellow, kBlue},
        {3, 0, kYellow, kBlue, kGreen, kRed},   {4, 0, kBlue, kYellow, kRed, kGreen},
        {5, 0, kRed, kBlue, kGreen, kYellow},   {6, 0, kBlue, kRed, kYellow, kGreen},
        {7, 0, kYellow, kGreen, kBlue, kRed},   {8, 0, kGreen, kYellow, kRed, kBlue},
        {1, 90, kGreen, kYellow, kRed, kBlue},  {6, 90, kRed, kGreen, kBlue, kYellow},
    };
    QTemporaryDir dir;
    for (const Case &c : cases) {
        const QUrl url = writeFile(dir, QStringLiteral("o%1-%2.jpg").arg(c.orientation).arg(c.rotation),
                                   jpegWithOrientation(quadrants(256, 128), c.orientation));
        const bool turned = (c.orientation >= 5) != (c.rotation == 90 || c.rotation == 270);
        for (int cell : {256, 64}) { // full decode, then a quarter-size DCT decode
            SCOPED_TRACE(QStringLiteral("orientation %1 rotation %2 cell %3")
                             .arg(c.orientation).arg(c.rotation).arg(cell).toStdString());
            VTImageExportHandler handler(url, 1.0, QPointF(), c.rotation, QSizeF(0, 0), 1.0, QPointF(), 0,
                                         QSizeF(0, 0));
            const QByteArray data = handler.thumbData(QSizeF(cell, cell), false, VTScalingModeScaleAndPad);
            const QImage out = decode(data);
            const QSize expected = turned ? QSize(cell / 2, cell) : QSize(cell, cell / 2);
            ASSERT_EQ(out.size(), expected);
            EXPECT_EQ(handler.exportedThumbSize(), QSizeF(expected));
            const int w = out.width(), h = out.height();
            EXPECT_TRUE(near(out.pixelColor(w / 4, h / 4), c.topLeft, 60));
            EXPECT_TRUE(near(out.pixelColor(3 * w / 4, h / 4), c.topRight, 60));
            EXPECT_TRUE(near(out.pixelColor(w / 4, 3 * h / 4), c.bottomLeft, 60));
            EXPECT_TRUE(near(out.pixelColor(3 * w / 4, 3 * h / 4), c.bottomRight, 60));
            EXPECT_TRUE(metadataMarkers(data).isEmpty());
        }
    }
}

// Sources of other kinds: transparency shows white (JPEG has no alpha), GIF decodes, and a
// source in another colour space is converted to sRGB with no profile left in the output.
TEST(VTImageExportHandler, RendersOtherFormatsAsPlainSRGB)
{
    QTemporaryDir dir;

    QImage alpha(32, 32, QImage::Format_ARGB32);
    alpha.fill(Qt::transparent);
    QPainter(&alpha).fillRect(16, 0, 16, 32, kGreen);
    const QUrl png = writeFile(dir, "alpha.png", encode(alpha, "png"));

    const QUrl gifURL = writeFile(dir, "two.gif", gif(32, 32, {kRed, kBlue}, [](int x, int) { return x < 16 ? 0 : 1; }));

    const QColor adobeColour(60, 180, 60);
    QImage wide = solid(32, 32, adobeColour);
    wide.setColorSpace(QColorSpace(QColorSpace::AdobeRgb));
    const QByteArray widePNG = encode(wide, "png");
    ASSERT_EQ(QImage::fromData(widePNG).colorSpace(), QColorSpace(QColorSpace::AdobeRgb)) << "fixture keeps its profile";
    const QUrl wideURL = writeFile(dir, "adobe.png", widePNG);
    QImage wideJPEGImage = wide;
    wideJPEGImage.setText("Description", "private note");
    const QUrl wideJPEG = writeFile(dir, "adobe.jpg", encode(wideJPEGImage, "jpeg"));
    const QColor inSRGB =
        QColorSpace(QColorSpace::AdobeRgb).transformationToColorSpace(QColorSpace(QColorSpace::SRgb)).map(adobeColour);
    ASSERT_FALSE(near(inSRGB, adobeColour, 15)) << "the fixture colour must change visibly";

    struct Case {
        const char *name;
        QUrl url;
        QColor left, right;
    };
    const Case cases[] = {
        {"png with alpha", png, Qt::white, kGreen},
        {"gif", gifURL, kRed, kBlue},
        {"png tagged Adobe RGB", wideURL, inSRGB, inSRGB},
        {"jpeg tagged Adobe RGB with a comment", wideJPEG, inSRGB, inSRGB},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        VTImageExportHandler handler(c.url);
        const QByteArray data = handler.imageData(QSizeF(32, 32), false, VTScalingModeScaleAndPad, false, QColor(), {});
        const QImage out = decode(data);
        ASSERT_EQ(out.size(), QSize(32, 32));
        EXPECT_FALSE(out.colorSpace().isValid());
        EXPECT_TRUE(near(out.pixelColor(6, 16), c.left, 12));
        EXPECT_TRUE(near(out.pixelColor(25, 16), c.right, 12));
        EXPECT_TRUE(metadataMarkers(data).isEmpty());
    }
}

// Shrinking a fine pattern must average it, not pick every n-th pixel.
TEST(VTImageExportHandler, DownscalesByAveraging)
{
    QImage stripes(256, 256, QImage::Format_RGB32);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            stripes.setPixelColor(x, y, ((x + y) % 2) ? Qt::white : Qt::black);
    QTemporaryDir dir;
    VTImageExportHandler handler(writeFile(dir, "stripes.png", encode(stripes, "png")));
    // An uneven factor, so that point sampling lands on varying mixes of black and white.
    const QImage out = decode(handler.thumbData(QSizeF(37, 37), false, VTScalingModeScaleAndPad));
    ASSERT_EQ(out.size(), QSize(37, 37));
    int worst = 0;
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x)
            worst = std::max(worst, std::abs(qGray(out.pixel(x, y)) - 128));
    EXPECT_LE(worst, 20);
}

// The quality follows libjpeg's scaling of its standard table: 85 normally, the retina
// default the application registers (35) for double size.
TEST(VTImageExportHandler, CompressionShowsInQuantisationTables)
{
    EXPECT_EQ(VTImageExportHandler::jpegQualityForRetina(false), 85);
    EXPECT_EQ(VTImageExportHandler::jpegQualityForRetina(true), 35);

    QTemporaryDir dir;
    VTImageExportHandler handler(writeFile(dir, "q.jpg", encode(quadrants(64, 64), "jpeg")));
    const int zigzagBase[] = {16, 11, 12, 14, 12, 10, 16, 14}; // the standard table's first entries
    for (const auto &[retina, quality] : {std::pair{false, 85}, std::pair{true, 35}}) {
        SCOPED_TRACE(quality);
        const QList<int> table = luminanceQuantisationTable(handler.thumbData(QSizeF(64, 64), retina, 0));
        ASSERT_EQ(table.size(), 64);
        const int scale = quality < 50 ? 5000 / quality : 200 - 2 * quality;
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(table[i], std::clamp((zigzagBase[i] * scale + 50) / 100, 1, 255)) << i;
    }
}

// Zoomed and cropped to a 199.6 x 150.2 visible part: the output is cut down, never rounded up.
TEST(VTImageExportHandler, OutputIsTheVisiblePartRoundedDown)
{
    QTemporaryDir dir;
    const QUrl url = writeFile(dir, "l.png", encode(solid(400, 300, kBlue), "png"));
    const QSizeF crop(399.2, 300.4); // reference units: 199.6 x 150.2 in a 200 cell
    VTImageExportHandler handler(url, 1.1, QPointF(), 0, crop, 1.1, QPointF(), 0, crop);
    EXPECT_EQ(decode(handler.thumbData(QSizeF(200, 200), false, VTScalingModeScaleAndPad)).size(), QSize(199, 150));
    EXPECT_EQ(handler.exportedThumbSize(), QSizeF(199, 150));
    EXPECT_EQ(decode(handler.imageData(QSizeF(200, 200), false, VTScalingModeScaleAndPad, false, QColor(), {})).size(),
              QSize(199, 150));
    EXPECT_EQ(handler.exportedImageSize(), QSizeF(199, 150));
}

TEST(VTImageExportHandler, AdjustsCellForMinimumThumbSize)
{
    struct Case {
        QSizeF image, minimum;
        qint64 scaling, rotation;
        QSizeF expected;
    };
    const Case cases[] = {
        {{400, 300}, {120, 0}, 0, 0, {120, 120}},  // landscape, minimum width
        {{300, 400}, {120, 0}, 0, 0, {160, 160}},  // portrait covers a 120 square: 120 x 160
        {{300, 400}, {0, 90}, 0, 0, {90, 90}},     // portrait, minimum height
        {{400, 300}, {0, 90}, 0, 0, {120, 120}},   // landscape covers a 90 square: 120 x 90
        {{3000, 2000}, {0, 90}, 0, 90, {90, 90}},  // turned a quarter: portrait
        {{400, 300}, {120, 0}, 1, 0, {50, 40}},    // scale and trim keeps the cell
    };
    for (const Case &c : cases)
        EXPECT_EQ(VTImageExportHandler::adjustCellSize(QSizeF(50, 40), c.image, c.minimum, c.scaling, c.rotation),
                  c.expected)
            << c.image.width() << "x" << c.image.height() << " rotation " << c.rotation;

    QTemporaryDir dir;
    const QUrl landscape = writeFile(dir, "l.png", encode(solid(400, 300, kBlue), "png"));
    const QUrl portrait = writeFile(dir, "p.png", encode(solid(300, 400, kBlue), "png"));
    struct Render {
        QUrl url;
        qint64 scaling;
        QSize expected;
    };
    for (const Render &r : {Render{landscape, 0, {120, 90}}, Render{portrait, 0, {120, 160}},
                            Render{landscape, 1, {50, 50}}}) {
        VTImageExportHandler handler(r.url);
        const QImage out = decode(handler.thumbData(QSizeF(50, 50), false, QSizeF(120, 0), r.scaling));
        EXPECT_EQ(out.size(), r.expected);
        EXPECT_EQ(handler.exportedThumbSize(), QSizeF(r.expected));
    }
}

// A 300 x 400 image asked at 100 x 100 on an 80 x 60 canvas: the cell becomes 80 x 80, the
// image 60 x 80, drawn at 45 x 60 in the middle of the canvas. Trimming never pads.
TEST(VTImageExportHandler, PadsLargeImageOnCanvasOfThemeColour)
{
    QTemporaryDir dir;
    const QUrl url = writeFile(dir, "p.png", encode(solid(300, 400, kBlue), "png"));

    VTImageExportHandler handler(url);
    const QImage padded = decode(handler.imageData(QSizeF(100, 100), false, 0, true, kRed, QSizeF(80, 60)));
    ASSERT_EQ(padded.size(), QSize(80, 60));
    EXPECT_EQ(handler.exportedImageSize(), QSizeF(60, 80));
    for (QPoint p : {QPoint(2, 2), QPoint(8, 30), QPoint(77, 57), QPoint(72, 30)})
        EXPECT_TRUE(near(padded.pixelColor(p), kRed, 30)) << p.x() << "," << p.y();
    for (QPoint p : {QPoint(40, 2), QPoint(40, 30), QPoint(24, 57), QPoint(56, 30)})
        EXPECT_TRUE(near(padded.pixelColor(p), kBlue, 30)) << p.x() << "," << p.y();

    const QImage trimmed = decode(handler.imageData(QSizeF(100, 100), false, 1, true, kRed, QSizeF(80, 60)));
    EXPECT_EQ(trimmed.size(), QSize(100, 100));
    EXPECT_EQ(handler.exportedImageSize(), QSizeF(100, 100));
    EXPECT_TRUE(near(trimmed.pixelColor(2, 50), kBlue, 30));

    // Nothing to pad with: the plain image.
    const QImage plain = decode(handler.imageData(QSizeF(100, 100), false, 0, true, QColor(), QSizeF(80, 60)));
    EXPECT_EQ(plain.size(), QSize(75, 100));
}

// Bad input is an error for that one image: empty data, sizes untouched, no crash and no
// attempt to allocate what an enormous header claims.
TEST(VTImageExportHandler, GivesNoDataForUnreadableOrOversizedSources)
{
    QTemporaryDir dir;
    // A GIF whose header claims 60000 x 60000 pixels: far more than any decode may take.
    const QByteArray huge = gifClaimingSide(60000);
    ASSERT_EQ(QImageReader(writeFile(dir, "huge.gif", huge).toLocalFile()).size(), QSize(60000, 60000));

    const QUrl cases[] = {
        writeFile(dir, "garbage.jpg", QByteArray(4096, '\x5a')),
        writeFile(dir, "huge.gif", huge),
        QUrl::fromLocalFile(dir.filePath("missing.jpg")),
        QUrl(),
    };
    for (const QUrl &url : cases) {
        SCOPED_TRACE(url.toString().toStdString());
        VTImageExportHandler handler(url);
        EXPECT_TRUE(handler.thumbData(QSizeF(200, 200), false, 0).isEmpty());
        EXPECT_TRUE(handler.thumbData(QSizeF(200, 200), false, QSizeF(120, 0), 0).isEmpty());
        EXPECT_TRUE(handler.imageData(QSizeF(20000, 20000), false, 0, true, kRed, QSizeF(800, 600)).isEmpty());
        EXPECT_EQ(handler.exportedThumbSize(), QSizeF(0, 0));
        EXPECT_EQ(handler.exportedImageSize(), QSizeF(0, 0));
    }
}

// A thumbnail decoded small must not leave the large image that follows to be blown up from
// that small decode, whether or not the large image was planned.
TEST(VTImageExportHandler, LargeImageDoesNotDependOnRenderingOrder)
{
    QImage detail(1024, 768, QImage::Format_RGB32);
    for (int y = 0; y < detail.height(); ++y)
        for (int x = 0; x < detail.width(); ++x)
            detail.setPixelColor(x, y, QColor((x * 7) % 256, (y * 5) % 256, ((x ^ y) & 1) * 255));
    QTemporaryDir dir;
    const QUrl url = writeFile(dir, "detail.jpg", jpegWithOrientation(detail, 1));
    auto large = [](VTImageExportHandler &handler) {
        return handler.imageData(QSizeF(400, 400), false, 0, false, QColor(), QSizeF());
    };

    VTImageExportHandler largeFirst(url), thumbFirst(url), planned(url);
    const QByteArray expected = large(largeFirst);
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_FALSE(thumbFirst.thumbData(QSizeF(60, 60), false, 0).isEmpty());
    EXPECT_EQ(large(thumbFirst), expected);
    planned.planImageData(QSizeF(400, 400), 0, false, QSizeF());
    EXPECT_FALSE(planned.thumbData(QSizeF(60, 60), false, 0).isEmpty());
    EXPECT_EQ(large(planned), expected);
}

// Handlers share nothing: rendering on several threads at once gives what one thread gives.
TEST(VTImageExportHandler, RendersOnSeveralThreadsAtOnce)
{
    QTemporaryDir dir;
    const QUrl url = writeFile(dir, "t.jpg", jpegWithOrientation(quadrants(512, 256), 6));
    auto render = [&url] {
        VTImageExportHandler handler(url, 1.2, QPointF(10, -5), 90, QSizeF(300, 200), 1.0, QPointF(), 0, QSizeF());
        handler.planImageData(QSizeF(200, 200), 0, true, QSizeF(180, 120));
        return handler.thumbData(QSizeF(60, 60), false, 1)
               + handler.imageData(QSizeF(200, 200), false, 0, true, kRed, QSizeF(180, 120));
    };
    const QByteArray expected = render();
    ASSERT_FALSE(expected.isEmpty());
    QByteArray results[4];
    std::vector<std::thread> threads;
    for (QByteArray &result : results)
        threads.emplace_back([&result, &render] { result = render(); });
    for (std::thread &t : threads)
        t.join();
    for (const QByteArray &result : results)
        EXPECT_EQ(result, expected);
}

TEST(VTImageExportHandler, BuildsCellLayoutsForImages)
{
    QTemporaryDir dir;
    const QUrl url = writeFile(dir, "o6.jpg", jpegWithOrientation(quadrants(256, 128), 6));
    StubGeometry image;

    EXPECT_FALSE(VTImageExportHandler::cellLayoutForImage(image, QUrl(), QSizeF(256, 128), QSizeF(100, 100), 0, true));

    // No stored size: the file's size as shown, orientation applied.
    const auto fromFile = VTImageExportHandler::cellLayoutForImage(image, url, QSizeF(0, 0), QSizeF(100, 100), 0, true);
    ASSERT_TRUE(fromFile);
    EXPECT_EQ(fromFile->sourceSize(), QSizeF(128, 256));
    EXPECT_EQ(fromFile->activeContentRect().size(), QSizeF(50, 100));

    // The minimum-size rule looks at the thumbnail's rotation only when asked for the thumbnail.
    image.thumbRotationValue = 90; // 128 x 256 turned: landscape
    const auto thumb =
        VTImageExportHandler::cellLayoutForImage(image, url, QSizeF(0, 0), QSizeF(50, 50), QSizeF(120, 0), 0, true);
    const auto large =
        VTImageExportHandler::cellLayoutForImage(image, url, QSizeF(0, 0), QSizeF(50, 50), QSizeF(120, 0), 0, false);
    ASSERT_TRUE(thumb && large);
    EXPECT_EQ(thumb->cellSize(), QSizeF(120, 120));
    EXPECT_EQ(large->cellSize(), QSizeF(240, 240));
}

// A gallery image hands over its file and its own framings; one without a file has no layout.
TEST(VTImageExportHandler, TakesFileAndFramingsFromGalleryImage)
{
    QTemporaryDir dir;
    const QUrl url = writeFile(dir, "o6.jpg", jpegWithOrientation(quadrants(256, 128), 6));
    const auto image = VTImage::createWithFilePath(url.toLocalFile(), QString(), QString(), QString(),
                                                   VTImage::Framing{1.0, QPointF(), 90, QSizeF(0, 0)},
                                                   VTImage::Framing{});

    VTImageExportHandler handler(*image);
    EXPECT_EQ(handler.sourceURL(), url);
    // Shown 128 x 256, turned a quarter by the thumbnail framing: landscape again.
    EXPECT_EQ(decode(handler.thumbData(QSizeF(64, 64), false, VTScalingModeScaleAndPad)).size(), QSize(64, 32));
    EXPECT_EQ(decode(handler.imageData(QSizeF(64, 64), false, VTScalingModeScaleAndPad, false, QColor(), {})).size(),
              QSize(32, 64));

    const auto thumb = VTImageExportHandler::cellLayoutForImage(*image, QSizeF(50, 50), QSizeF(120, 0),
                                                                VTScalingModeScaleAndPad, true);
    ASSERT_TRUE(thumb);
    EXPECT_EQ(thumb->cellSize(), QSizeF(120, 120));
    EXPECT_EQ(thumb->sourceSize(), QSizeF(128, 256));

    const auto withoutFile = VTImage::create();
    EXPECT_FALSE(VTImageExportHandler::cellLayoutForImage(*withoutFile, QSizeF(50, 50), VTScalingModeScaleAndPad, true));
    EXPECT_TRUE(VTImageExportHandler(*withoutFile).thumbData(QSizeF(50, 50), false, VTScalingModeScaleAndPad).isEmpty());
}

// Colour survives every decode path (full and DCT-reduced): CMYK as print software stores it,
// a wide-gamut profile converted to sRGB, and grey.
TEST(VTImageExportHandler, KeepsTheSourcesColourAtEveryDecodeSize)
{
    QTemporaryDir dir;
    const QColor proPhotoColour(60, 180, 60);
    QImage wide = solid(256, 256, proPhotoColour);
    wide.setColorSpace(QColorSpace(QColorSpace::ProPhotoRgb));
    const QColor wideInSRGB = QColorSpace(QColorSpace::ProPhotoRgb)
                                  .transformationToColorSpace(QColorSpace(QColorSpace::SRgb))
                                  .map(proPhotoColour);
    ASSERT_FALSE(near(wideInSRGB, proPhotoColour, 20)) << "the fixture colour must change visibly";
    QImage grey(256, 256, QImage::Format_Grayscale8);
    grey.fill(90);

    struct Case {
        const char *name;
        QByteArray file;
        QColor expected;
    };
    const Case cases[] = {
        {"CMYK", cmykJPEG({256, 256}, 0.0, 0.5, 1.0, 0.2), cmykOnScreen(0.0, 0.5, 1.0, 0.2)},
        {"ProPhoto RGB profile", encode(wide, "jpeg"), wideInSRGB},
        {"grey", encode(grey, "jpeg"), QColor(90, 90, 90)},
    };
    for (const Case &c : cases) {
        const QUrl url = writeFile(dir, QStringLiteral("%1.jpg").arg(c.name), c.file);
        for (int cell : {256, 32}) {
            SCOPED_TRACE(QStringLiteral("%1 at %2").arg(c.name).arg(cell).toStdString());
            VTImageExportHandler handler(url);
            const QImage out = decode(handler.thumbData(QSizeF(cell, cell), false, VTScalingModeScaleAndPad));
            ASSERT_EQ(out.size(), QSize(cell, cell));
            EXPECT_TRUE(near(meanColour(out), c.expected, 5));
        }
    }
}

// Why a source gives no image is told with the file's name, for the export to report.
TEST(VTImageExportHandler, SaysWhyASourceGivesNoImage)
{
    QTemporaryDir dir;
    const QByteArray huge = gifClaimingSide(60000); // far over the budget
    struct Case {
        const char *name;
        QUrl url;
        qint64 code;
        QString reason;
    };
    const Case cases[] = {
        {"text named .jpg", writeFile(dir, "notes.jpg", "shopping list"), VTExportImageNotAnImageError,
         "notes.jpg: not an image"},
        {"cut-short JPEG", writeFile(dir, "cut.jpg", cutShort(encode(quadrants(400, 300), "jpeg"))),
         VTExportImageDamagedError, "cut.jpg: damaged"},
        {"cut-short PNG", writeFile(dir, "cut.png", cutShort(encode(quadrants(400, 300), "png"), 0.9)),
         VTExportImageDamagedError, "cut.png: damaged"},
        {"JPEG start and nothing else", writeFile(dir, "stub.jpg", "\xFF\xD8\xFF"), VTExportImageDamagedError,
         "stub.jpg: damaged"},
        {"header over the budget", writeFile(dir, "huge.gif", huge), VTExportImageTooLargeError,
         "huge.gif: too large (60000 x 60000 pixels)"},
        {"folder", QUrl::fromLocalFile(dir.path()), VTExportImageUnreadableError,
         QFileInfo(dir.path()).fileName() + ": unreadable"},
        {"missing", QUrl::fromLocalFile(dir.filePath("gone.jpg")), VTExportImageUnreadableError,
         "gone.jpg: unreadable"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        VTImageExportHandler handler(c.url);
        EXPECT_TRUE(handler.thumbData(QSizeF(200, 200), false, 0).isEmpty());
        EXPECT_TRUE(handler.imageData(QSizeF(800, 800), false, 0, false, QColor(), {}).isEmpty());
        EXPECT_EQ(handler.sourceError().code(), c.code);
        EXPECT_EQ(handler.sourceError().localizedDescription(), c.reason);
        EXPECT_EQ(handler.sourceError().userInfo().value(VTError::FilePathKey).toString(), c.url.toLocalFile());
        // The cheap check the export makes first comes to the same answer.
        EXPECT_EQ(VTImageSource::read(c.url.toLocalFile(), VTDecodingBudget::defaultCapacity()).error().code(),
                  c.code);
    }
}

// A picture thinner than a pixel of its cell (a line of pixels) is drawn as a line, not left out:
// every rendering makes a picture, at least a pixel across, and says no reason.
TEST(VTImageExportHandler, RendersPicturesThinnerThanAPixel)
{
    QTemporaryDir dir;
    const QUrl wide = writeFile(dir, "wide.png", encode(solid(4000, 1, kBlue), "png"));
    const QUrl tall = writeFile(dir, "tall.png", encode(solid(1, 4000, kBlue), "png"));
    const QUrl widest = writeFile(dir, "widest.png", encode(solid(65500, 2, kBlue), "png"));
    enum Rendering { Thumb, ThumbWithMinimum, Large };
    struct Case {
        const char *name;
        QUrl url;
        Rendering rendering;
        QSizeF cell;
        qint64 scaling;
        QSize expected;
    };
    const Case cases[] = {
        {"a wide line fitted", wide, Thumb, {200, 200}, VTScalingModeScaleAndPad, {200, 1}},
        {"a tall line fitted", tall, Large, {650, 650}, VTScalingModeScaleAndPad, {1, 650}},
        {"a wide line trimmed", wide, Thumb, {192, 144}, VTScalingModeScaleAndTrim, {192, 144}},
        {"a tall line trimmed", tall, Large, {650, 650}, VTScalingModeScaleAndTrim, {650, 650}},
        {"a wide line at least 192 wide", wide, ThumbWithMinimum, {50, 50}, VTScalingModeScaleAndPad, {192, 1}},
        // 192 wide it would be 768000 long, beyond any JPEG: as long as a JPEG can be.
        {"a tall line at least 192 wide", tall, ThumbWithMinimum, {50, 50}, VTScalingModeScaleAndPad, {16, 65500}},
        {"the longest line a JPEG holds", widest, Large, {650, 650}, VTScalingModeScaleAndPad, {650, 1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        VTImageExportHandler handler(c.url);
        QByteArray data;
        switch (c.rendering) {
        case Thumb: data = handler.thumbData(c.cell, false, c.scaling); break;
        case ThumbWithMinimum: data = handler.thumbData(c.cell, false, QSizeF(192, 0), c.scaling); break;
        case Large: data = handler.imageData(c.cell, false, c.scaling, false, QColor(), {}); break;
        }
        EXPECT_TRUE(handler.sourceError().isNull()) << handler.sourceError().localizedDescription().toStdString();
        const QImage out = decode(data);
        EXPECT_EQ(out.size(), c.expected);
        EXPECT_EQ(c.rendering == Large ? handler.exportedImageSize() : handler.exportedThumbSize(), QSizeF(c.expected));
        if (!out.isNull()) {
            EXPECT_TRUE(near(out.pixelColor(out.width() / 2, out.height() / 2), kBlue, 40));
        }
    }
}

// A framing from another program may move the whole picture out of its cell: that is the reason
// given, not a size of nothing.
TEST(VTImageExportHandler, SaysWhenAFramingShowsNothingOfThePicture)
{
    QTemporaryDir dir;
    const QUrl url = writeFile(dir, "moved.png", encode(solid(400, 300, kBlue), "png"));
    VTImageExportHandler handler(url, 1.0, QPointF(1e9, 0), 0, QSizeF(0, 0), 1.0, QPointF(0, -1e9), 0, QSizeF(0, 0));
    EXPECT_TRUE(handler.thumbData(QSizeF(200, 200), false, VTScalingModeScaleAndPad).isEmpty());
    EXPECT_EQ(handler.sourceError().code(), VTExportImageFramedOutOfViewError);
    EXPECT_EQ(handler.sourceError().localizedDescription(), "moved.png: framed out of view");
    EXPECT_TRUE(handler.imageData(QSizeF(650, 650), false, VTScalingModeScaleAndPad, false, QColor(), {}).isEmpty());
    EXPECT_EQ(handler.exportedThumbSize(), QSizeF(0, 0));
}

namespace {

// `data` with `length` bytes at `share` of its length overwritten.
QByteArray overwritten(QByteArray data, double share, qsizetype length = 64, char with = '\xFF')
{
    const qsizetype at = qsizetype(data.size() * share);
    data.replace(at, std::min(length, data.size() - at), QByteArray(std::min(length, data.size() - at), with));
    return data;
}

} // namespace

// Damaged files of the common formats, cut short or with their header or data overwritten, are
// each called damaged, never "not enough memory"; their sound copies make pictures.
TEST(VTImageExportHandler, CallsDamagedFilesDamagedAndMakesTheirSoundCopies)
{
    QTemporaryDir dir;
    const QImage photo = quadrants(600, 400);
    // LZW strips, so that damage inside them shows only when they are decoded.
    const QByteArray tiff = encode(photo, "tiff", 95, false, 1);
    const QByteArray png = encode(photo, "png"), jpeg = encode(photo, "jpeg");
    ASSERT_FALSE(tiff.isEmpty());
    struct Case {
        const char *name;
        QByteArray bytes;
        bool sound;
    };
    const Case cases[] = {
        {"sound.tif", tiff, true},
        {"sound.png", png, true},
        {"sound.jpg", jpeg, true},
        {"cut.tif", cutShort(tiff), false},
        {"cut.png", cutShort(png, 0.9), false},
        {"cut.jpg", cutShort(jpeg), false},
        {"data.tif", overwritten(tiff, 0.3), false},
        {"data.png", overwritten(png, 0.5), false},
        {"header.tif", overwritten(tiff, 0.0, 16, '\x7A').replace(0, 4, QByteArray("II*\0", 4)), false},
        {"header.png", overwritten(png, 16.0 / png.size(), 8), false}, // the size in IHDR, its checksum wrong
        {"header.jpg", overwritten(jpeg, 0.0, 200, '\x00').replace(0, 2, "\xFF\xD8"), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QUrl url = writeFile(dir, c.name, c.bytes);
        for (const bool thumb : {true, false}) {
            VTImageExportHandler handler(url);
            const QByteArray data = thumb ? handler.thumbData(QSizeF(200, 200), false, VTScalingModeScaleAndPad)
                                          : handler.imageData(QSizeF(650, 650), false, VTScalingModeScaleAndPad,
                                                              false, QColor(), {});
            EXPECT_EQ(!data.isEmpty(), c.sound);
            const VTError &error = handler.sourceError();
            EXPECT_EQ(error.isNull() ? std::string() : error.localizedDescription().toStdString(),
                      c.sound ? std::string() : std::string(c.name) + ": damaged");
        }
    }
}

// Memory that runs out for a picture's pixels, at any step from the decode to the output canvas,
// is said as the reason: never an empty result without one, nor a blank picture passed off as made.
TEST(VTImageExportHandler, SaysWhenMemoryRunsOut)
{
    QTemporaryDir dir;
    const QUrl turned = writeFile(dir, "turned.jpg", jpegWithOrientation(quadrants(256, 128), 6));
    const QUrl png = writeFile(dir, "plain.png", encode(quadrants(256, 128), "png"));
    QImage translucent = quadrants(256, 128).convertToFormat(QImage::Format_ARGB32);
    translucent.setPixelColor(0, 0, Qt::transparent);
    const QUrl alpha = writeFile(dir, "alpha.png", encode(translucent, "png"));
    // Room for the decode and its resized copy, but not for a turned one: the decoder turns it.
    const qint64 noRoomToTurnLater = 300000;
    using Step = VTPixelMemory::Step;
    struct Case {
        const char *name;
        QUrl url;
        Step step;
        double cell;
        qint64 budget = VTDecodingBudget::defaultCapacity();
    };
    const Case cases[] = {
        {"decoding a JPEG", turned, Step::Decode, 256},
        {"converting a decode to 32 bits", png, Step::Conversion, 256},
        {"turning upright while decoding", turned, Step::Orientation, 256, noRoomToTurnLater},
        {"turning upright at full size", turned, Step::Orientation, 256},
        {"resizing", turned, Step::Resize, 48}, // a 1/4 decode, 64 x 32, shrunk to 48 x 24
        {"drawing on the output canvas", alpha, Step::Canvas, 256},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QFileInfo(c.url.toLocalFile()).fileName();
        VTDecodingBudget budget(c.budget);
        for (const bool thumb : {true, false}) {
            SCOPED_TRACE(thumb ? "thumbnail" : "large image, padded");
            auto render = [&](VTImageExportHandler &handler) {
                handler.setDecodingBudget(budget);
                return thumb ? handler.thumbData(QSizeF(c.cell, c.cell), false, VTScalingModeScaleAndPad)
                             : handler.imageData(QSizeF(c.cell, c.cell), false, VTScalingModeScaleAndPad, true, kRed,
                                                 QSizeF(c.cell, c.cell));
            };
            {
                const VTPixelMemory::ScopedFailure outOfMemory(c.step);
                VTImageExportHandler handler(c.url);
                EXPECT_TRUE(render(handler).isEmpty());
                EXPECT_EQ(handler.sourceError().code(), VTExportImageNotEnoughMemoryError);
                EXPECT_EQ(handler.sourceError().localizedDescription().toStdString(),
                          (name + ": not enough memory").toStdString());
            }
            EXPECT_EQ(budget.bytesInUse(), 0);
            VTImageExportHandler handler(c.url);
            EXPECT_FALSE(render(handler).isEmpty()) << "with memory to spare the same rendering is made";
        }
    }
}

// With a budget of 4 MB: what decodes reduced (JPEG, an 8-bit colour PNG) is made whatever its
// size; what is decoded in full, also a grey PNG asked for a smaller size (its reader scales
// the full decode down), is refused when that exceeds the budget.
TEST(VTImageExportHandler, DecodesLargeSourcesReducedWithinTheBudget)
{
    QTemporaryDir dir;
    VTDecodingBudget budget(4 << 20);
    const QImage big = quadrants(1600, 1200); // 7.7 MB decoded
    struct Case {
        const char *name;
        QUrl url;
        QSizeF cell;
        bool made;
    };
    const Case cases[] = {
        {"JPEG, thumbnail", writeFile(dir, "big.jpg", encode(big, "jpeg")), {200, 200}, true},
        {"JPEG, full size asked: decoded coarser", writeFile(dir, "big2.jpg", encode(big, "jpeg")), {1600, 1600}, true},
        {"PNG, thumbnail", writeFile(dir, "big.png", encode(big, "png")), {200, 200}, true},
        {"grey PNG, thumbnail", writeFile(dir, "grey.png", encode(big.convertToFormat(QImage::Format_Grayscale8), "png")),
         {200, 200}, false},
        {"BMP", writeFile(dir, "big.bmp", encode(big, "bmp")), {200, 200}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        VTImageExportHandler handler(c.url);
        handler.setDecodingBudget(budget);
        const QImage out = decode(handler.imageData(c.cell, false, 0, false, QColor(), {}));
        EXPECT_EQ(!out.isNull(), c.made);
        if (c.made) {
            EXPECT_TRUE(near(out.pixelColor(out.width() / 4, out.height() / 4), kRed, 40));
            EXPECT_TRUE(near(out.pixelColor(3 * out.width() / 4, 3 * out.height() / 4), kYellow, 40));
        } else {
            EXPECT_EQ(handler.sourceError().localizedDescription(),
                      QFileInfo(c.url.toLocalFile()).fileName() + ": too large (1600 x 1200 pixels)");
        }
        EXPECT_LE(budget.peakBytesInUse(), budget.capacity());
    }
    EXPECT_EQ(budget.bytesInUse(), 0);
}

// A decode that does not fit beside another waits for it instead of failing.
TEST(VTImageExportHandler, ALargeDecodeWaitsForTheBudget)
{
    QTemporaryDir dir;
    const QUrl url = writeFile(dir, "big.bmp", encode(quadrants(800, 600), "bmp")); // 1.9 MB decoded
    VTDecodingBudget budget(6 << 20); // room for one decode and its resized copy, not two
    VTImageExportHandler first(url);
    first.setDecodingBudget(budget);
    ASSERT_FALSE(first.thumbData(QSizeF(100, 100), false, 0).isEmpty()); // holds its decode

    std::atomic<bool> secondDone{false};
    QByteArray secondData;
    std::thread second([&] {
        VTImageExportHandler handler(url);
        handler.setDecodingBudget(budget);
        secondData = handler.thumbData(QSizeF(100, 100), false, 0);
        secondDone = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(secondDone.load()) << "the second decode must wait while the first holds the budget";
    first.releaseSourceImage();
    second.join();
    EXPECT_FALSE(secondData.isEmpty());
    EXPECT_LE(budget.peakBytesInUse(), budget.capacity());
}

TEST(VTDecodingBudget, ServesInTurnAndRefusesOnlyWhatNeverFits)
{
    VTDecodingBudget budget(100);
    VTDecodingBudget::Reservation tooMuch;
    EXPECT_FALSE(budget.reserve(101, tooMuch));
    EXPECT_EQ(tooMuch.bytes(), 0);

    VTDecodingBudget::Reservation held;
    ASSERT_TRUE(budget.reserve(70, held));
    // A large reservation waits; a small one that came after it waits behind it.
    std::vector<int> order;
    std::mutex orderMutex;
    auto reserveThenNote = [&](qint64 bytes, int name) {
        VTDecodingBudget::Reservation reservation;
        budget.reserve(bytes, reservation);
        std::lock_guard lock(orderMutex);
        order.push_back(name);
    };
    std::thread large(reserveThenNote, 90, 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::thread small(reserveThenNote, 20, 2);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_TRUE(order.empty());
    held.shrinkTo(20); // still too little room for the large one
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_TRUE(order.empty());
    held.release();
    large.join();
    small.join();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_EQ(budget.bytesInUse(), 0);
    EXPECT_EQ(budget.peakBytesInUse(), 90);
}
