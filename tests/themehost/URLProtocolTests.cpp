/*
 * Checks the path a preview image request takes from its URL to the bytes that answer it.
 * VTStringAdditions splits a resource name into an index and a type string, VTURLProtocol draws
 * the same facts from a whole URL, renderCallForRequest joins them with the request's property
 * map, and dataForRequest passes the finished call to a renderer. Names and URLs are checked with
 * tables walked row by row. The render tests start from the map that imageInfo() builds, change
 * single keys in their own copy and wrap it with properties(), so no test depends on another
 * having run first.
 */
#include "model/VTImageInfoKeys.h"
#include "platform/VTArrayAdditions.h"
#include "platform/VTValue.h"
#include "themehost/preview/VTStringAdditions.h"
#include "themehost/preview/VTURLProtocol.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QSet>
#include <QThread>

#include <atomic>

namespace {

// One name with the answers expected from the four VTStringAdditions functions. When isResource is
// false, trimmed repeats the name unchanged, index is VTNotFound and typeString is null. The
// reverse does not hold: a name can be a resource and still lack an index, a type or both.
struct NameCase {
    const char *name;
    bool isResource;
    const char *trimmed;
    // Read as a decimal number, so leading zeros vanish: "007" is expected as 7. VTNotFound stands
    // for empty digits, for digits that overflow and for names that are no resource.
    qsizetype index;
    const char *typeString; // nullptr for a null string
};

// Names as the themes write them, and the odd ones a page or a user might produce.
const NameCase nameCases[] = {
    {"ts_oc_theme_thumb_12.vistrel", true, "ts_oc_theme_thumb_12", 12, "thumb"},
    {"ts_oc_theme_thumb_12.vistrel?0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0", true, "ts_oc_theme_thumb_12", 12, "thumb"},
    {"pb_oc_theme_image_0.vistrel", true, "pb_oc_theme_image_0", 0, "image"},
    {"lf_oc_theme_image_007.vistrel?x", true, "lf_oc_theme_image_007", 7, "image"},
    // The digits may be empty: a resource, but with no index.
    {"a_b_theme_image_.vistrel", true, "a_b_theme_image_", VTNotFound, "image"},
    {"x_oc_theme_image_.vistrel", true, "x_oc_theme_image_", VTNotFound, "image"},
    // A query that itself holds "?" and "_" goes with the extension.
    {"ts_oc_theme_image_3.vistrel?a?b_c_d", true, "ts_oc_theme_image_3", 3, "image"},
    // The extension is case-sensitive.
    {"ts_oc_theme_image_3.VISTREL", false, "ts_oc_theme_image_3.VISTREL", VTNotFound, nullptr},
    // A non-number index never reaches the extension, so it is no resource name at all.
    {"ts_oc_theme_image_x1.vistrel", false, "ts_oc_theme_image_x1.vistrel", VTNotFound, nullptr},
    {"ts_oc_theme_movie_1.vistrel", false, "ts_oc_theme_movie_1.vistrel", VTNotFound, nullptr},
    {"photo.vistrel", false, "photo.vistrel", VTNotFound, nullptr},
    {"style.css", false, "style.css", VTNotFound, nullptr},
    {"", false, "", VTNotFound, nullptr},
    // An earlier ".vistrel" cuts the name before the matching part: no index and no kind, and no crash.
    {"p.vistrelq_oc_theme_image_5.vistrel", true, "p", VTNotFound, nullptr},
    {"a_.vistrel_b_theme_thumb_5.vistrel", true, "a_", VTNotFound, nullptr},
    // An index too large for an index is no index.
    {"ts_oc_theme_thumb_99999999999999999999999.vistrel", true, "ts_oc_theme_thumb_99999999999999999999999",
     VTNotFound, "thumb"},
};

TEST(StringAdditionsTest, PreviewResourceNames)
{
    for (const NameCase &c : nameCases) {
        // Expectations do not stop the loop, so the trace is what ties a failure to its row.
        SCOPED_TRACE(c.name);
        const QString name = QString::fromUtf8(c.name);
        EXPECT_EQ(VTStringAdditions::isVistrelResource(name), c.isResource);
        EXPECT_EQ(VTStringAdditions::stringByTrimmingResourceExtensionAndQuery(name), QString::fromUtf8(c.trimmed));
        EXPECT_EQ(VTStringAdditions::imageIndexValue(name), c.index);
        const QString type = VTStringAdditions::imageTypeString(name);
        // A null QString compares equal to an empty one, so an equality check could not tell them
        // apart. The null rows therefore ask isNull(), and an empty but non-null type would fail
        // there.
        if (c.typeString)
            EXPECT_EQ(type, QString::fromUtf8(c.typeString));
        else
            EXPECT_TRUE(type.isNull()) << type.toStdString();
    }
}

TEST(StringAdditionsTest, ResourceUUIDsAreFreshUpperCaseUUIDs)
{
    // The match may start anywhere in the text, so the anchors are what make the pattern cover the
    // whole string. Lower-case digits, or the braces that QUuid::toString() adds by default, would
    // fail.
    const QRegularExpression form(QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"));
    QSet<QString> seen;
    for (int i = 0; i < 20; ++i) {
        const QString uuid = VTStringAdditions::resourceUUID();
        EXPECT_TRUE(form.match(uuid).hasMatch()) << uuid.toStdString();
        seen.insert(uuid);
    }
    // The set drops repeats, so a size of 20 means the 20 strings all differ.
    EXPECT_EQ(seen.size(), 20);
}

// The pattern is built on first use, possibly from the page-loading threads and the GUI thread
// at once; every thread must see the same answers.
TEST(StringAdditionsTest, RecognitionAgreesAcrossThreads)
{
    // Incremented from four threads at once, hence atomic. The threads hold it by reference, so
    // they must have finished before this function returns.
    std::atomic<int> wrong{0};
    QList<QThread *> threads;
    for (int t = 0; t < 4; ++t) {
        threads.append(QThread::create([&wrong] {
            // Every thread walks the same 200 names. For i = 37 the name is
            // "ts_oc_theme_thumb_37.vistrel?q" and the index must come back as 37. A mismatch is
            // counted here and asserted once, after the threads have ended.
            for (int i = 0; i < 200; ++i) {
                const QString name = QStringLiteral("ts_oc_theme_thumb_%1.vistrel?q").arg(i);
                if (VTStringAdditions::imageIndexValue(name) != i)
                    ++wrong;
            }
        }));
        // Started inside the creation loop, before any wait, so that the four threads can overlap.
        threads.last()->start();
    }
    for (QThread *thread : threads) {
        // A QThread must not be destroyed while it still runs, so the wait has to come before the
        // delete. QThread::create leaves ownership with the caller.
        thread->wait();
        delete thread;
    }
    EXPECT_EQ(wrong.load(), 0);
}

// Expected answers for one URL. Being claimed and naming an image are separate results: a URL can
// be claimed while info has no index, no type, or neither.
struct URLCase {
    const char *url;
    const char *resourceString;
    bool claimed;
    VTResourceRequestInfo info;
};

// Claiming is looser than isVistrelResource: "photo.vistrel" is no resource name in nameCases, yet
// its URL is claimed here. The resource string is the last path component, so "sub/" is dropped,
// plus whatever of the query stands before its last "?".
const URLCase urlCases[] = {
    {"vistrel-preview://doc/ts_oc_theme_thumb_12.vistrel?0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0",
     "ts_oc_theme_thumb_12.vistrel", true, {12, VTResourceRequestTypeThumb}},
    {"vistrel-preview://doc/ts_oc_theme_thumb_12.vistrel", "ts_oc_theme_thumb_12.vistrel", true,
     {12, VTResourceRequestTypeThumb}},
    {"vistrel-preview://doc/sub/pb_oc_theme_image_0.vistrel?x", "pb_oc_theme_image_0.vistrel", true,
     {0, VTResourceRequestTypeImage}},
    // Cut at the last "?": a "?" inside the query stays with the name but the parse still holds.
    {"vistrel-preview://doc/ts_oc_theme_image_4.vistrel?a?b", "ts_oc_theme_image_4.vistrel?a", true,
     {4, VTResourceRequestTypeImage}},
    {"vistrel-preview://doc/style.css", "style.css", false, {VTNotFound, VTResourceRequestTypeNone}},
    // Claimed because it contains ".vistrel", but it names no image.
    {"vistrel-preview://doc/photo.vistrel", "photo.vistrel", true, {VTNotFound, VTResourceRequestTypeNone}},
    {"vistrel-preview://doc/x_oc_theme_image_.vistrel?u", "x_oc_theme_image_.vistrel", true,
     {VTNotFound, VTResourceRequestTypeImage}},
    {"vistrel-preview://doc/TS_OC_THEME_IMAGE_1.VISTREL", "TS_OC_THEME_IMAGE_1.VISTREL", false,
     {VTNotFound, VTResourceRequestTypeNone}},
    // Trailing slashes do not make an empty last component.
    {"vistrel-preview://doc/ts_oc_theme_thumb_2.vistrel/", "ts_oc_theme_thumb_2.vistrel", true,
     {2, VTResourceRequestTypeThumb}},
};

TEST(URLProtocolTest, ResourceURLs)
{
    for (const URLCase &c : urlCases) {
        SCOPED_TRACE(c.url);
        const QUrl url(QString::fromUtf8(c.url));
        EXPECT_EQ(VTURLProtocol::vistrelResourceStringFromURL(url), QString::fromUtf8(c.resourceString));
        EXPECT_EQ(VTURLProtocol::isVistrelResourceRequestURL(url), c.claimed);
        const VTResourceRequestInfo info = VTURLProtocol::requestInfoFromURL(url);
        EXPECT_EQ(info.index, c.info.index);
        EXPECT_EQ(info.type, c.info.type);
    }
}

// The match is exact and case-sensitive. A null string, which imageTypeString gives for names
// without a kind, maps to VTResourceRequestTypeNone just as an empty one does.
TEST(URLProtocolTest, TypeStrings)
{
    EXPECT_EQ(VTURLProtocol::typeStringToType(QStringLiteral("thumb")), VTResourceRequestTypeThumb);
    EXPECT_EQ(VTURLProtocol::typeStringToType(QStringLiteral("image")), VTResourceRequestTypeImage);
    for (const QString &other : {QString(), QString(""), QStringLiteral("Thumb"), QStringLiteral("images")})
        EXPECT_EQ(VTURLProtocol::typeStringToType(other), VTResourceRequestTypeNone) << other.toStdString();
}

// Request properties for an image as the document would attach them.
QVariantMap imageInfo()
{
    // Thumb and large framing carry different values (zoom 1.5 against 2.0, rotation 90 against
    // 270), so a swapped pair of keys would show up in the render call. The three flags start as
    // false, and the zero minimum size means the image brings no minimum of its own.
    return {
        {VTImageInfoPlaceholderKey, false},
        {VTImageInfoURLKey, QUrl::fromLocalFile("/photos/a.jpg")},
        {VTImageInfoCellSizeKey, QSizeF(100, 80)},
        {VTImageInfoWillOutputDoubleSizeKey, false},
        {VTImageInfoWillOutputOriginalSizeKey, false},
        {VTImageInfoMinimumSizeKey, QSizeF(0, 0)},
        {VTImageInfoThumbScaleKey, 1.5},
        {VTImageInfoThumbOffsetKey, QPointF(10, -4)},
        {VTImageInfoThumbRotationKey, 90},
        {VTImageInfoThumbCropKey, QSizeF(300, 200)},
        {VTImageInfoLargeScaleKey, 2.0},
        {VTImageInfoLargeOffsetKey, QPointF(-3, 7)},
        {VTImageInfoLargeRotationKey, 270},
        {VTImageInfoLargeCropKey, QSizeF(0, 0)},
        {VTImageInfoPaddedImageColourKey, QColor(Qt::red)},
        {VTImageInfoPaddedSizeKey, QSizeF(120, 90)},
    };
}

// Builds the outer map of a request. The information is stored by value, so changing info
// afterwards does not reach a map that was built earlier.
QVariantMap properties(const QVariantMap &info, int scaling, bool padImage)
{
    return {{"imageInfo", info}, {"scaling", scaling}, {"padImage", padImage}};
}

// The two URLs differ in their kind alone. Both carry index 3 and a short query.
const QUrl thumbURL(QStringLiteral("vistrel-preview://doc/ts_oc_theme_thumb_3.vistrel?U"));
const QUrl imageURL(QStringLiteral("vistrel-preview://doc/ts_oc_theme_image_3.vistrel?U"));

// The steps build on each other: info and props keep the changes of the earlier steps, so their
// order matters.
TEST(URLProtocolTest, ThumbRenderCalls)
{
    QVariantMap info = imageInfo();
    QVariantMap props = properties(info, 1, false);
    props.insert("thumbnailExportSizeDiffers", false);
    props.insert("minimumThumbnailExportSize", QSizeF(120, 0));

    VTPreviewRenderCall call = VTURLProtocol::renderCallForRequest(thumbURL, props);
    EXPECT_EQ(call.kind, VTResourceRequestTypeThumb);
    EXPECT_EQ(call.url, QUrl::fromLocalFile("/photos/a.jpg"));
    EXPECT_EQ(call.cellSize, QSizeF(100, 80));
    EXPECT_FALSE(call.retina);
    EXPECT_EQ(call.scaling, 1);
    // The theme's minimum of 120 by 0 is present in props, but thumbnailExportSizeDiffers is
    // false, and that keeps the minimum switched off.
    EXPECT_FALSE(call.useMinimumSize);
    EXPECT_EQ(call.thumbZoom, 1.5);
    EXPECT_EQ(call.thumbOffset, QPointF(10, -4));
    EXPECT_EQ(call.thumbRotation, 90);
    EXPECT_EQ(call.thumbCrop, QSizeF(300, 200));
    EXPECT_EQ(call.largeZoom, 2.0);
    EXPECT_EQ(call.largeRotation, 270);

    // Retina doubles the cell and the minimum; a zero minimum in the information falls back to
    // the theme's minimum.
    info[VTImageInfoCellSizeKey] = QSizeF(100, 100);
    info[VTImageInfoWillOutputDoubleSizeKey] = true;
    // props holds its own copy of the information, so the changed map has to be put back after
    // each edit. Without this the next call would still see the old cell and flags.
    props["imageInfo"] = info;
    props["thumbnailExportSizeDiffers"] = true;
    call = VTURLProtocol::renderCallForRequest(thumbURL, props);
    EXPECT_TRUE(call.retina);
    EXPECT_EQ(call.cellSize, QSizeF(200, 200));
    EXPECT_TRUE(call.useMinimumSize);
    // The information's minimum is 0 by 0, so the theme's 120 by 0 is taken and doubled to 240 by
    // 0. The zero height stays zero.
    EXPECT_EQ(call.minimumSize, QSizeF(240, 0));

    // The information's own minimum wins when it has one.
    info[VTImageInfoMinimumSizeKey] = QSizeF(50, 60);
    props["imageInfo"] = info;
    // 50 by 60 doubles to 100 by 120, and the theme's 120 by 0 no longer counts.
    EXPECT_EQ(VTURLProtocol::renderCallForRequest(thumbURL, props).minimumSize, QSizeF(100, 120));

    // Original-size output is never doubled.
    info[VTImageInfoWillOutputOriginalSizeKey] = true;
    // The double-size flag is still true from the step above, so this checks which flag wins when
    // both are set: the cell stays at 100 by 100.
    props["imageInfo"] = info;
    call = VTURLProtocol::renderCallForRequest(thumbURL, props);
    EXPECT_FALSE(call.retina);
    EXPECT_EQ(call.cellSize, QSizeF(100, 100));
}

TEST(URLProtocolTest, LargeImagePadding)
{
    // Padding is expected when scaling is 0 and padImage is true. The padded size then follows the
    // retina flag: 120 by 90 becomes 240 by 180.
    struct Case {
        int scaling;
        bool padImage;
        bool retina;
        bool pad;
        QSizeF paddedSize;
    };
    const Case cases[] = {
        {0, true, false, true, QSizeF(120, 90)},
        {0, true, true, true, QSizeF(240, 180)},
        {1, true, false, false, QSizeF()}, // scale-and-trim images are never padded
        {0, false, false, false, QSizeF()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "scaling " << c.scaling << " padImage " << c.padImage);
        QVariantMap info = imageInfo();
        info[VTImageInfoWillOutputDoubleSizeKey] = c.retina;
        const VTPreviewRenderCall call = VTURLProtocol::renderCallForRequest(imageURL, properties(info, c.scaling, c.padImage));
        EXPECT_EQ(call.kind, VTResourceRequestTypeImage);
        EXPECT_EQ(call.pad, c.pad);
        // For rows without padding the expected value is a default QSizeF, which is -1 by -1 and
        // not zero, so a size of 0 by 0 would fail.
        EXPECT_EQ(call.paddedSize, c.paddedSize);
        // A default QColor is invalid, so this also checks that the red from the information is
        // left out when there is no padding.
        EXPECT_EQ(call.paddingColour.isValid(), c.pad);
    }
}

TEST(URLProtocolTest, PlaceholderKeepsNeutralFraming)
{
    QVariantMap info = imageInfo();
    // The map still holds zoom 1.5 and 2.0, the offsets, rotations and thumb crop. The neutral
    // results below therefore show that the flag overrides values that are present.
    info[VTImageInfoPlaceholderKey] = true;
    const VTPreviewRenderCall call = VTURLProtocol::renderCallForRequest(imageURL, properties(info, 0, false));
    EXPECT_TRUE(call.placeholder);
    EXPECT_EQ(call.thumbZoom, 1.0);
    EXPECT_EQ(call.largeZoom, 1.0);
    EXPECT_EQ(call.thumbOffset, QPointF());
    EXPECT_EQ(call.largeRotation, 0);
    // An absent crop is the default QSizeF of -1 by -1, whereas the neutral offset above is the
    // point 0, 0.
    EXPECT_EQ(call.thumbCrop, QSizeF());
}

TEST(URLProtocolTest, NothingToRenderGivesNoDataAndNoRenderCall)
{
    QVariantMap zeroCell = imageInfo();
    // One side of zero is enough to make the cell unusable, even with a width of 100.
    zeroCell[VTImageInfoCellSizeKey] = QSizeF(100, 0);
    struct Case {
        const char *what;
        QUrl url;
        QVariantMap properties;
    };
    // Each row spoils a single thing. The last has complete information, but "photo.vistrel"
    // carries no kind, although its URL is claimed.
    const Case cases[] = {
        {"no information", thumbURL, {{"scaling", 0}}},
        {"null information", thumbURL, {{"imageInfo", VTValue::null()}}},
        {"cell not positive", thumbURL, properties(zeroCell, 0, false)},
        {"unknown kind", QUrl("vistrel-preview://doc/photo.vistrel"), properties(imageInfo(), 0, false)},
    };
    int renders = 0;
    const VTURLProtocol protocol([&renders](const VTPreviewRenderCall &) {
        ++renders;
        return QByteArray("jpeg");
    });
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(protocol.dataForRequest(c.url, c.properties).isEmpty());
    }
    // Empty data alone would not tell a skipped render from one that produced nothing; the count
    // does.
    EXPECT_EQ(renders, 0);
    // The counterpart: with usable properties the same object calls the renderer once and returns
    // its bytes unchanged.
    EXPECT_EQ(protocol.dataForRequest(thumbURL, properties(imageInfo(), 0, false)), QByteArray("jpeg"));
    EXPECT_EQ(renders, 1);
}

// The default renderer is the export's: the preview shows what the export will write.
TEST(URLProtocolTest, DefaultRendererRendersTheFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("wide.png");
    // Wider than the square cell below. Keeping its shape inside 80 by 80 would give 80 by 40, but
    // the test asks only that neither side exceeds 80.
    QImage source(200, 100, QImage::Format_RGB32);
    source.fill(Qt::darkCyan);
    ASSERT_TRUE(source.save(path));

    QVariantMap info = imageInfo();
    info[VTImageInfoURLKey] = QUrl::fromLocalFile(path);
    info[VTImageInfoPlaceholderKey] = true; // neutral framing: the whole image fits the cell
    info[VTImageInfoCellSizeKey] = QSizeF(80, 80);
    // Built without a callback, which selects the default renderer, so real files are read and
    // encoded from here on.
    const VTURLProtocol protocol;

    QImage single = QImage::fromData(protocol.dataForRequest(thumbURL, properties(info, 0, false)), "JPEG");
    // Must stop the test, since the size comparison further down needs a decoded image.
    ASSERT_FALSE(single.isNull());
    EXPECT_LE(single.width(), 80);
    EXPECT_LE(single.height(), 80);

    info[VTImageInfoWillOutputDoubleSizeKey] = true;
    const QImage doubled = QImage::fromData(protocol.dataForRequest(thumbURL, properties(info, 0, false)), "JPEG");
    // Both sides must double exactly, so an 80 by 40 result has to become 160 by 80.
    EXPECT_EQ(doubled.size(), single.size() * 2);

    // With the real renderer a file that cannot be read ends as empty data, the same answer as for
    // a request with nothing to render.
    info[VTImageInfoURLKey] = QUrl::fromLocalFile(dir.filePath("missing.png"));
    EXPECT_TRUE(protocol.dataForRequest(imageURL, properties(info, 0, false)).isEmpty());
}

} // namespace
