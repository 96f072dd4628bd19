/*
 * Checks the fitting, filling, centring, rotation and rectangle helpers against worked numbers,
 * then the cell layout record and its transfer to and from an image's framing. Rounding comes
 * first because the fit and fill cases rest on it: sides and centred origins go to the nearest
 * integer, with ties going to the even one. The record tests start from one sample and change it
 * field by field. The transfer tests use a recording image whose setters log their names, so they
 * can tell which properties were written as well as what was read.
 */
#include "model/VTCellLayoutProperties.h"
#include "model/VTGeometryFunctions.h"
#include "model/VTImageGeometricProperties.h"
#include "model/VTImageGeometricPropertiesTransfer.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <cmath>
#include <limits>

namespace {

// The four checks are non-fatal, so one wrong coordinate does not hide the others. A failure
// points into this helper, so a looping caller needs a SCOPED_TRACE to show which case failed.
void expectRect(const QRectF &actual, double x, double y, double w, double h)
{
    EXPECT_DOUBLE_EQ(actual.x(), x);
    EXPECT_DOUBLE_EQ(actual.y(), y);
    EXPECT_DOUBLE_EQ(actual.width(), w);
    EXPECT_DOUBLE_EQ(actual.height(), h);
}

TEST(RoundHalfToEven, TiesGoToTheEvenNeighbour)
{
    // The sign does not steer the direction: -66.5 goes up to -66 while -67.5 goes down to -68.
    // The pair 2.4999 and 2.5001 pins that only exact ties are special. A result of negative zero
    // for -0.2 would pass too, since it compares equal to 0.
    const struct {
        double in, out;
    } cases[] = {{2.5, 2}, {3.5, 4}, {0.5, 0}, {1.5, 2}, {-66.5, -66}, {-67.5, -68}, {2.4999, 2}, {2.5001, 3},
                 {-0.2, 0}, {533.33, 533}};
    for (const auto &c : cases)
        EXPECT_EQ(VTRoundHalfToEven(c.in), c.out) << c.in;
}

TEST(AspectFit, PlacesTheFittedSizeByMode)
{
    // The fitted size is 400 x 300 in each mode, which leaves 100 of spare height, so only the
    // origin varies. Mode 0 uses the container's corner (10, 20) and mode 1 uses (0, 0). Mode 2
    // centres inside the container, y = 20 + 100 / 2 = 70. Mode 3 centres without adding the
    // container's origin, y = 50. The value 7 gives the same result as mode 0.
    const QRectF container(10, 20, 400, 400);
    const QRectF source(0, 0, 800, 600);
    const struct {
        qint32 mode;
        double x, y;
    } cases[] = {{0, 10, 20}, {1, 0, 0}, {2, 10, 70}, {3, 0, 50}, {7, 10, 20}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mode);
        expectRect(QLSAspectFitRectInRect(c.mode, container, source), c.x, c.y, 400, 300);
    }
}

TEST(AspectFit, RoundsSidesAndCentredOriginsHalfToEven)
{
    // The centred origin is worked out from the final side, not the raw one: 1 x 4000 gives a
    // width of 0.1625, raised to 1, and then x = (650 - 1) / 2 = 324.5 -> 324. The raw width would
    // give 324.92 -> 325. In the last row 600 x 800 shrinks by 0.25 to 150 x 200, and mode 3
    // leaves out the container's origin of 5, so x = (300 - 150) / 2 = 75.
    const struct {
        qint32 mode;
        QRectF container, source;
        QRectF expected;
    } cases[] = {
        // k = 0.5 exactly: 5 x 2 -> 2.5 x 1 -> 2 x 1
        {0, QRectF(0, 0, 2.5, 10), QRectF(0, 0, 5, 2), QRectF(0, 0, 2, 1)},
        // a picture thinner than a unit keeps one: 4000 x 1 -> 650 x 0.1625 -> 650 x 1, and
        // 5 x 1 -> 2.5 x 0.5 -> 2 x 1 rather than nothing
        {0, QRectF(0, 0, 650, 650), QRectF(0, 0, 4000, 1), QRectF(0, 0, 650, 1)},
        {2, QRectF(0, 0, 650, 650), QRectF(0, 0, 1, 4000), QRectF(324, 0, 1, 650)},
        {0, QRectF(0, 0, 2.5, 10), QRectF(0, 0, 5, 1), QRectF(0, 0, 2, 1)},
        // 7 x 3 -> 3.5 x 1.5 -> 4 x 2
        {0, QRectF(0, 0, 3.5, 10), QRectF(0, 0, 7, 3), QRectF(0, 0, 4, 2)},
        // centred origin (401 - 300) / 2 = 50.5 -> 50; (403 - 300) / 2 = 51.5 -> 52
        {2, QRectF(0, 0, 400, 401), QRectF(0, 0, 400, 300), QRectF(0, 50, 400, 300)},
        {2, QRectF(0, 0, 400, 403), QRectF(0, 0, 400, 300), QRectF(0, 52, 400, 300)},
        // a square source is fitted by height first and lands centred in a wide container
        {2, QRectF(0, 0, 400, 300), QRectF(0, 0, 100, 100), QRectF(50, 0, 300, 300)},
        // portrait source into a landscape container
        {3, QRectF(5, 5, 300, 200), QRectF(0, 0, 600, 800), QRectF(75, 0, 150, 200)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("mode %1 source %2x%3").arg(c.mode).arg(c.source.width()).arg(c.source.height())
                         .toStdString());
        const QRectF r = QLSAspectFitRectInRect(c.mode, c.container, c.source);
        expectRect(r, c.expected.x(), c.expected.y(), c.expected.width(), c.expected.height());
    }
}

TEST(AspectFill, CoversTheContainerCentredAndRounded)
{
    // The larger of the two scales wins, so 800 x 600 in a 400 square uses 400 / 600 and the width
    // overflows. The origin follows from the rounded width: (400 - 533) / 2 = -66.5 -> -66, where
    // the unrounded 533.33 would give -66.67 -> -67. The container's origin is added, as in the
    // third row: y = 10 + (100 - 300) / 2 = -90.
    const struct {
        QRectF container, source, expected;
    } cases[] = {
        // 533.33 -> 533; origin -66.5 -> -66
        {QRectF(0, 0, 400, 400), QRectF(0, 0, 800, 600), QRectF(-66, 0, 533, 400)},
        {QRectF(0, 0, 400, 400), QRectF(0, 0, 600, 800), QRectF(0, -66, 400, 533)},
        {QRectF(10, 10, 300, 100), QRectF(0, 0, 100, 100), QRectF(10, -90, 300, 300)},
        {QRectF(0, 0, 400, 300), QRectF(0, 0, 400, 300), QRectF(0, 0, 400, 300)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.source.width());
        expectRect(QLSAspectFillRectInRect(c.container, c.source), c.expected.x(), c.expected.y(),
                   c.expected.width(), c.expected.height());
    }
}

TEST(CenterRect, CentresWithoutRounding)
{
    // Half units survive here, unlike in the fit and fill functions: x = 10 + (101 - 50) / 2 =
    // 35.5. Modes 0 and 2 agree, while mode 3 leaves out the container's origin and gives 25.5.
    expectRect(QLSCenterRectInRect(0, QRectF(10, 10, 101, 100), QRectF(0, 0, 50, 50)), 35.5, 35, 50, 50);
    expectRect(QLSCenterRectInRect(2, QRectF(10, 10, 101, 100), QRectF(0, 0, 50, 50)), 35.5, 35, 50, 50);
    expectRect(QLSCenterRectInRect(3, QRectF(10, 10, 101, 100), QRectF(0, 0, 50, 50)), 25.5, 25, 50, 50);
}

TEST(Rotation, QuarterTurnsAreNormalised)
{
    // Clockwise takes 90 away and counterclockwise adds it, with results from 0 to 359. For 719
    // the remainder is 359, giving 269 and 449 - 360 = 89. The input has to be reduced modulo 360
    // before the turn, because at the limits of qint64 the turn itself would overflow. The maximum
    // leaves 7, hence 277 and 97; the minimum leaves -8, which is 352, hence 262 and 82.
    const struct {
        qint64 in, clockwise, counterclockwise;
    } cases[] = {{0, 270, 90}, {90, 0, 180}, {180, 90, 270}, {270, 180, 0},
                 {-90, 180, 0}, {450, 0, 180}, {-450, 180, 0}, {719, 269, 89},
                 // Rotations read from files and clipboards may be any integer.
                 {std::numeric_limits<qint64>::max(), 277, 97}, {std::numeric_limits<qint64>::min(), 262, 82}};
    for (const auto &c : cases) {
        EXPECT_EQ(VTRotateClockwise(c.in), c.clockwise) << c.in;
        EXPECT_EQ(VTRotateCounterclockwise(c.in), c.counterclockwise) << c.in;
    }
}

TEST(RectFunctions, ContainmentIsHalfOpenAndIntersectionsCanBeEmpty)
{
    const QRectF r(0, 0, 10, 10);
    EXPECT_TRUE(VTRectContainsPoint(r, QPointF(0, 0)));
    EXPECT_FALSE(VTRectContainsPoint(r, QPointF(10, 5)));
    EXPECT_FALSE(VTRectContainsPoint(r, QPointF(5, 10)));
    // The negative sides describe the same square as r, starting from its far corner. It is
    // treated as if normalised, so (0, 0) is its low corner and lies inside.
    EXPECT_TRUE(VTRectContainsPoint(QRectF(10, 10, -10, -10), QPointF(0, 0)));
    expectRect(VTRectIntersection(r, QRectF(5, -5, 10, 10)), 5, 0, 5, 5);
    expectRect(VTRectIntersection(r, QRectF(20, 20, 5, 5)), 0, 0, 0, 0);
    // Sharing only the edge x = 10 counts as no overlap, in line with half-open containment. The
    // result is the zero rectangle, not an empty one placed at (10, 0).
    expectRect(VTRectIntersection(r, QRectF(10, 0, 5, 5)), 0, 0, 0, 0);
}

// Records.

VTCellLayoutProperties sampleRecord()
{
    // The offset has a negative and a positive fraction and the crop has a fraction as well, which
    // makes the direction of rounding visible in the description test.
    return VTMakeCellLayoutProperties(QSizeF(300, 200), QSizeF(800, 600), 1.25, QPointF(-15.2, 2.7), 90,
                                      QSizeF(10.9, 20), true);
}

TEST(CellLayoutProperties, ConvertsOffsetAndCropByTheLongerCellSide)
{
    // The factor is the longer cell side over 400. Here 300 / 400 = 0.75 turns (40, -20) into (30,
    // -15) and 200 x 100 into 150 x 75, while scale and rotation pass through unchanged.
    // Converting back has to restore the reference exactly, because the equality function allows
    // no tolerance.
    VTCellLayoutProperties reference = sampleRecord();
    reference.offset = QPointF(40, -20);
    reference.cropSize = QSizeF(200, 100);
    const VTCellLayoutProperties actual = VTCellLayoutPropertiesFromReferenceProperties(reference);
    EXPECT_EQ(actual.offset, QPointF(30, -15));
    EXPECT_EQ(actual.cropSize, QSizeF(150, 75));
    EXPECT_EQ(actual.scale, reference.scale);
    EXPECT_EQ(actual.rotation, reference.rotation);
    EXPECT_TRUE(VTEqualCellLayoutProperties(VTReferencePropertiesFromCellLayoutProperties(actual), reference));

    // A square cell uses its height; a tall cell its height too.
    reference.cellSize = QSizeF(250, 250);
    // 250 / 400 = 0.625 gives 25 and -12.5. The tall cell below has 800 / 400 = 2, so a cell
    // longer than 400 enlarges the offset.
    EXPECT_EQ(VTCellLayoutPropertiesFromReferenceProperties(reference).offset, QPointF(25, -12.5));
    reference.cellSize = QSizeF(100, 800);
    EXPECT_EQ(VTCellLayoutPropertiesFromReferenceProperties(reference).offset, QPointF(80, -40));
}

TEST(CellLayoutProperties, EqualityIsExactOnEveryField)
{
    const VTCellLayoutProperties base = sampleRecord();
    EXPECT_TRUE(VTEqualCellLayoutProperties(base, base));

    // Each entry alters one field of a fresh copy, so a field left out of the comparison shows up
    // as its own failure. The NaN stands on one side only, against a scale of 1.25.
    const std::function<void(VTCellLayoutProperties &)> changes[] = {
        [](auto &p) { p.cellSize.setWidth(300.000001); },
        [](auto &p) { p.sourceSize.setHeight(601); },
        [](auto &p) { p.scale = 1.2500001; },
        [](auto &p) { p.offset.setX(-15.2000001); },
        [](auto &p) { p.rotation = 270; },
        [](auto &p) { p.cropSize = QSizeF(0, 0); },
        [](auto &p) { p.scaleAndTrim = false; },
        [](auto &p) { p.scale = std::numeric_limits<double>::quiet_NaN(); },
    };
    for (const auto &change : changes) {
        VTCellLayoutProperties other = base;
        change(other);
        EXPECT_FALSE(VTEqualCellLayoutProperties(base, other)) << VTStringFromCellLayoutProperties(other).toStdString();
    }
}

TEST(CellLayoutProperties, DescriptionRoundsDown)
{
    // This is a floor, not a truncation: -15.2 becomes -16, while 2.7 becomes 2 and 10.9 becomes
    // 10. The scale keeps its fraction. The comparison covers the whole text, including the final
    // newline.
    EXPECT_EQ(VTStringFromCellLayoutProperties(sampleRecord()),
              QStringLiteral("cellSize: {300, 200}\nsourceSize: {800, 600}\nscale:1.25\noffset:{-16, 2}\n"
                             "rotation:90\ncropSize:{10, 20}\nscaleAndTrim:YES\n"));
}

// Transfer to and from an image's framing.

class RecordingImage : public VTImageGeometricProperties
{
public:
    // Tests seed and inspect these public fields directly, which leaves the call log untouched.
    // The starting values equal the neutral record in WritesOnlyWhatDiffers, so an unprepared
    // image needs no writes there.
    double tz = 1, lz = 1;
    QPointF to, lo;
    qint64 tr = 0, lr = 0;
    // The explicit zeros matter: a default QSizeF is -1 x -1, which would differ from the record's
    // zero crop and add an unexpected crop write to the log.
    QSizeF tc{0, 0}, lc{0, 0};
    QStringList calls;

    double thumbZoom() const override { return tz; }
    // A setter logs even when the value it is given equals the stored one, so a needless write
    // becomes visible.
    void setThumbZoom(double v) override { tz = v; calls << QStringLiteral("thumbZoom"); }
    QPointF thumbOffset() const override { return to; }
    void setThumbOffset(QPointF v) override { to = v; calls << QStringLiteral("thumbOffset"); }
    qint64 thumbRotation() const override { return tr; }
    void setThumbRotation(qint64 v) override { tr = v; calls << QStringLiteral("thumbRotation"); }
    QSizeF thumbCrop() const override { return tc; }
    void setThumbCrop(QSizeF v) override { tc = v; calls << QStringLiteral("thumbCrop"); }
    double largeZoom() const override { return lz; }
    void setLargeZoom(double v) override { lz = v; calls << QStringLiteral("largeZoom"); }
    QPointF largeOffset() const override { return lo; }
    void setLargeOffset(QPointF v) override { lo = v; calls << QStringLiteral("largeOffset"); }
    qint64 largeRotation() const override { return lr; }
    void setLargeRotation(qint64 v) override { lr = v; calls << QStringLiteral("largeRotation"); }
    QSizeF largeCrop() const override { return lc; }
    void setLargeCrop(QSizeF v) override { lc = v; calls << QStringLiteral("largeCrop"); }
};

TEST(GeometricPropertiesTransfer, ReadsTheChosenGroup)
{
    // The two groups hold different values throughout, so reading a property from the wrong group
    // is caught. Cell size, source size and the trim flag come from the arguments, since the image
    // does not carry them.
    RecordingImage image;
    image.tz = 2;
    image.to = QPointF(1, 2);
    image.tr = 90;
    image.tc = QSizeF(3, 4);
    image.lz = 3;
    image.lo = QPointF(5, 6);
    image.lr = 180;
    image.lc = QSizeF(7, 8);

    const auto thumb = VTImageGeometricPropertiesTransfer::cellLayoutPropertiesFromImageGeometricProperties(
        image, VTImageGeometryGroupThumb, QSizeF(100, 50), QSizeF(640, 480), true);
    EXPECT_TRUE(VTEqualCellLayoutProperties(
        thumb, VTMakeCellLayoutProperties(QSizeF(100, 50), QSizeF(640, 480), 2, QPointF(1, 2), 90, QSizeF(3, 4), true)));
    const auto large = VTImageGeometricPropertiesTransfer::cellLayoutPropertiesFromImageGeometricProperties(
        image, VTImageGeometryGroupLarge, QSizeF(100, 50), QSizeF(640, 480), false);
    EXPECT_TRUE(VTEqualCellLayoutProperties(
        large, VTMakeCellLayoutProperties(QSizeF(100, 50), QSizeF(640, 480), 3, QPointF(5, 6), 180, QSizeF(7, 8), false)));
}

TEST(GeometricPropertiesTransfer, WritesOnlyWhatDiffers)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Image and record start with equal framings; prepare then alters the image and change alters
    // the record. An offset of 1e-9 still counts as a difference. A stored NaN equals nothing, so
    // the record's zoom of 1 replaces it. In the last case a scale of 4 differs from both stored
    // zooms, so falling back to either group would log a write.
    const struct {
        const char *name;
        qint64 group;
        std::function<void(RecordingImage &)> prepare;
        std::function<void(VTCellLayoutProperties &)> change;
        QStringList expectedCalls;
    } cases[] = {
        {"unchanged framing", 0, [](auto &) {}, [](auto &) {}, {}},
        {"zoom and crop", 0, [](auto &) {}, [](auto &p) { p.scale = 2; p.cropSize = QSizeF(10, 10); },
         {QStringLiteral("thumbZoom"), QStringLiteral("thumbCrop")}},
        {"large offset and rotation", 1, [](auto &) {},
         [](auto &p) { p.offset = QPointF(0, 1e-9); p.rotation = 270; },
         {QStringLiteral("largeOffset"), QStringLiteral("largeRotation")}},
        {"stored zoom not a number", 0, [nan](auto &i) { i.tz = nan; }, [](auto &) {},
         {QStringLiteral("thumbZoom")}},
        {"unknown group", 2, [](auto &) {}, [](auto &p) { p.scale = 4; }, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        RecordingImage image;
        c.prepare(image);
        VTCellLayoutProperties record = VTMakeCellLayoutProperties(QSizeF(400, 400), QSizeF(10, 10), 1, QPointF(0, 0),
                                                                   0, QSizeF(0, 0), false);
        c.change(record);
        VTImageGeometricPropertiesTransfer::updateImageGeometricProperties(image, record,
                                                                           VTImageGeometryGroup(c.group));
        // Comparing the joined names checks the order of the writes as well: zoom before crop,
        // offset before rotation.
        EXPECT_EQ(image.calls.join(u',').toStdString(), c.expectedCalls.join(u',').toStdString());
    }
}

} // namespace
