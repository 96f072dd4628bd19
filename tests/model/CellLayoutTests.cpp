/*
 * Checks the geometry of a cell layout: where a scaled, shifted and rotated image lands in its
 * cell, which part of it shows, and how far it may be moved or shrunk. The tests go through one
 * builder for the input properties and compare the layout's answers with worked-out numbers, using
 * three helpers that compare component by component. Fixed tables cover both scaling modes, the
 * four right-angle rotations and crops, and a final sweep over many combinations checks that the
 * coordinate conversions undo each other. Cells are 400 on their longer side in many cases, so
 * that reference units and cell units coincide there.
 */
#include "model/VTCellLayout.h"
#include "model/VTGeometryFunctions.h"

#include <gtest/gtest.h>

#include <QString>

namespace {

// Offset and crop are in reference units, which belong to a cell whose longer side is 400. In a
// 200 x 300 cell the factor is 300 / 400 = 0.75, so a 100 x 100 crop shows as 75 x 75. An empty
// offset or a zero crop means centred and uncropped.
VTCellLayoutProperties reference(QSizeF cell, QSizeF source, double scale, QPointF offset, qint64 rotation,
                                 QSizeF crop, bool trim)
{
    return VTMakeCellLayoutProperties(cell, source, scale, offset, rotation, crop, trim);
}

// Each component has its own non-fatal check, so one failure still reports the other three. The
// tolerance absorbs floating-point noise but would not hide a wrong rounding, which shifts results
// by half a unit or more.
void expectRect(const QRectF &actual, const QRectF &expected)
{
    EXPECT_NEAR(actual.x(), expected.x(), 1e-9);
    EXPECT_NEAR(actual.y(), expected.y(), 1e-9);
    EXPECT_NEAR(actual.width(), expected.width(), 1e-9);
    EXPECT_NEAR(actual.height(), expected.height(), 1e-9);
}

// The tolerance can be tightened by the caller, which matters for fractions of the image size,
// where an error is magnified once it is multiplied back to cell units.
void expectPoint(const QPointF &actual, const QPointF &expected, double tolerance = 1e-9)
{
    EXPECT_NEAR(actual.x(), expected.x(), tolerance);
    EXPECT_NEAR(actual.y(), expected.y(), tolerance);
}

void expectSize(const QSizeF &actual, const QSizeF &expected)
{
    EXPECT_NEAR(actual.width(), expected.width(), 1e-9);
    EXPECT_NEAR(actual.height(), expected.height(), 1e-9);
}

// The minimum total size is the image at scale 1, rounded to whole units before the scale is
// applied. Trimming 800 x 600 into 400 x 400 gives 533.33, rounded to 533, and centring puts its
// left edge at (400 - 533) / 2 = -66.5. In the zoomed wide cell 266.67 becomes 267 first and then
// doubles to 534; scaling before rounding would give 533.
TEST(CellLayout, ComputesItsRectanglesInBothScalingModesAndEveryRotation)
{
    const QSizeF square(400, 400), landscape(800, 600), zero(0, 0);
    const struct {
        const char *name;
        VTCellLayoutProperties properties; // reference units
        QSizeF minimumTotal;
        // The total rectangle is the whole image and may reach outside the cell; the active one is
        // the part that shows.
        QRectF total, active;
    } cases[] = {
        {"pad, rotation 0", reference(square, landscape, 1, {}, 0, zero, false), {400, 300},
         {0, 50, 400, 300}, {0, 50, 400, 300}},
        {"pad, rotation 90", reference(square, landscape, 1, {}, 90, zero, false), {300, 400},
         {50, 0, 300, 400}, {50, 0, 300, 400}},
        {"pad, rotation 180", reference(square, landscape, 1, {}, 180, zero, false), {400, 300},
         {0, 50, 400, 300}, {0, 50, 400, 300}},
        {"pad, rotation 270", reference(square, landscape, 1, {}, 270, zero, false), {300, 400},
         {50, 0, 300, 400}, {50, 0, 300, 400}},
        {"trim, rotation 0", reference(square, landscape, 1, {}, 0, zero, true), {533, 400},
         {-66.5, 0, 533, 400}, {0, 0, 400, 400}},
        {"trim, rotation 90", reference(square, landscape, 1, {}, 90, zero, true), {400, 533},
         {0, -66.5, 400, 533}, {0, 0, 400, 400}},
        {"pad, crop and offset", reference(square, landscape, 2, {40, -20}, 0, {200, 100}, false), {400, 300},
         {-160, -120, 800, 600}, {100, 150, 200, 100}},
        // 300 x 200 cell: reference scaling 0.75, offset (40, -20) -> (30, -15)
        {"pad, wide cell, zoomed", reference({300, 200}, landscape, 2, {40, -20}, 0, zero, false), {267, 200},
         {-87, -115, 534, 400}, {0, 0, 300, 200}},
        {"trim, tall cell, rotation 270", reference({200, 300}, landscape, 1, {}, 270, zero, true), {225, 300},
         {-12.5, 0, 225, 300}, {0, 0, 200, 300}},
        {"pad, tall cell, crop", reference({200, 300}, landscape, 1, {}, 0, {100, 100}, false), {200, 150},
         {0, 75, 200, 150}, {62.5, 112.5, 75, 75}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const VTCellLayout layout(c.properties);
        expectSize(layout.minimumTotalContentSize(), c.minimumTotal);
        expectRect(layout.totalContentRect(), c.total);
        expectRect(layout.activeContentRect(), c.active);
        // The layout must hand back the reference values it was given, even for cells where offset
        // and crop were scaled by 0.75 on the way in.
        EXPECT_TRUE(VTEqualCellLayoutProperties(layout.referenceLayoutProperties(), c.properties))
            << VTStringFromCellLayoutProperties(layout.referenceLayoutProperties()).toStdString();
    }
}

// With a rotation of 90 the image occupies 300 x 400 in the cell, but the drawing rectangle keeps
// the image's own orientation, 400 x 300, with the sides not swapped.
TEST(CellLayout, DrawingRectangleIsTheUnrotatedImage)
{
    const VTCellLayout layout(reference({400, 400}, {800, 600}, 1, {}, 90, {0, 0}, false));
    expectSize(layout.minimumTotalContentRectInDrawingCoordinates().size(), {400, 300});
}

TEST(CellLayout, NoCropMeansTheLargestCentredCropThatShowsOnlyImage)
{
    // The image's left edge sits at x = 250, past the centre: no centred crop shows only image.
    const VTCellLayout pastCentre(reference({400, 400}, {800, 600}, 1, {250, 0}, 0, {0, 0}, false));
    // The image spans x = 250 to 650 and the centre is 200, so the nearer edge is at 200 - 250 =
    // -50 and twice that is -100. The negative width is kept rather than clamped to zero, which
    // lets a caller recognise this state.
    EXPECT_LT(pastCentre.maxActiveContentSizeAtCurrentOffset().width(), 0);
    EXPECT_DOUBLE_EQ(pastCentre.maxActiveContentSizeAtCurrentOffset().width(), -100);

    const VTCellLayout shifted(reference({400, 400}, {800, 600}, 1, {50, 0}, 0, {0, 0}, false));
    // Shifted by 50, the image spans 50 to 450. The left edge is nearer to the centre, 150 away,
    // so the centred crop is 2 x 150 = 300 wide; the height stays the full 300.
    expectSize(shifted.maxActiveContentSizeAtCurrentOffset(), {300, 300});
    expectRect(shifted.cropRect(), {50, 50, 300, 300});
    expectRect(shifted.activeContentRect(), {50, 50, 300, 300});

    // Any non-zero crop is used as it stands, however small.
    const VTCellLayout tiny(reference({400, 400}, {800, 600}, 1, {}, 0, {0.001, 0}, false));
    // A crop with one zero side still counts as a crop, since just one side has to differ from
    // zero. It is centred on (200, 200), hence 200 - 0.0005 = 199.9995.
    expectRect(tiny.cropRect(), {199.9995, 200, 0.001, 0});
}

// When padding, the expected minimum is a tenth of each cell side with the fraction dropped, but
// at least 50: 300 gives 30 and so 50, 1000 gives 100, and 505 gives 50. When trimming, the
// visible part is the cell itself, so the minimum is the whole cell.
TEST(CellLayout, ActiveSizeLimits)
{
    const struct {
        QSizeF cell;
        bool trim;
        QSizeF minimum;
    } cases[] = {{{300, 1000}, false, {50, 100}}, {{120, 120}, false, {50, 50}}, {{1000, 505}, false, {100, 50}},
                 {{300, 200}, true, {300, 200}}};
    for (const auto &c : cases) {
        const VTCellLayout layout(reference(c.cell, {800, 600}, 1, {}, 0, {0, 0}, c.trim));
        expectSize(layout.minActiveContentSize(), c.minimum);
    }
    const VTCellLayout zoomed(reference({400, 400}, {800, 600}, 1.2, {}, 0, {0, 0}, false));
    // The largest visible size is the smaller of cell and image on each axis. At scale 1.2 the
    // image is 480 x 360, so the width stops at the cell's 400 and the height at the image's 360.
    expectSize(zoomed.maxActiveContentSize(), {400, 360});
}

// The limits keep the smallest visible part covered by image. The offset may reach half the
// difference between total and minimum size: (800 - 50) / 2 = 375 and (600 - 50) / 2 = 275. The
// smallest scale while cropping or locked is the larger of the two ratios of minimum size to size
// at scale 1, for a 200 x 100 crop max(200 / 400, 100 / 300) = 0.5.
TEST(CellLayout, OffsetAndScaleLimitsFollowTheFlags)
{
    // pad, scale 2: total 800 x 600; crop (200, 100)
    const VTCellLayout pad(reference({400, 400}, {800, 600}, 2, {}, 0, {200, 100}, false));
    // trim, scale 2: total 1066 x 800
    const VTCellLayout trim(reference({400, 400}, {800, 600}, 2, {}, 0, {200, 100}, true));
    // pad, a line of pixels: total 512 x 1, narrower than the smallest visible part (51)
    const VTCellLayout line(reference({512, 512}, {4096, 1}, 1, {}, 0, {0, 0}, false));
    // ... moved off the cell's centre by a file: no crop can be had around the centre
    const VTCellLayout missing(reference({400, 400}, {800, 600}, 1, {0, 380}, 0, {0, 0}, false));
    const struct {
        const char *name;
        // The table refers to the layouts above instead of copying them, so they have to be
        // declared before it and outlive the loop.
        const VTCellLayout &layout;
        bool cropping, locked;
        QSizeF minimumActive;
        QPointF minOffset;
        float minScale;
    } cases[] = {
        {"pad, no flags", pad, false, false, {50, 50}, {-375, -275}, 1.0f},
        {"pad, cropping", pad, true, false, {200, 100}, {-300, -250}, 0.5f},
        {"pad, cropping wins over locked", pad, true, true, {200, 100}, {-300, -250}, 0.5f},
        {"pad, locked ratio 1:2", pad, false, true, {100, 50}, {-350, -275}, 0.25f},
        // the tighter axis is the height: 2 / (800 / 400)
        {"trim ignores the flags", trim, true, true, {400, 400}, {-333, -200}, 1.0f},
        {"trim, no flags", trim, false, false, {400, 400}, {-333, -200}, 1.0f},
        {"a line stays centred across itself", line, false, false, {51, 51}, {-230.5, 0}, 1.0f},
        // its visible part, 512 x 1, keeps its proportions at the smallest height
        {"... also when its proportions are locked", line, false, true, {26112, 51}, {0, 0}, 51.0f},
        {"a picture off the centre, cropping: what is visible", missing, true, false, {400, 300}, {0, 0}, 1.0f},
        {"... locked: the smallest crop", missing, false, true, {50, 50}, {-175, -125}, 1.0f / 6},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        expectSize(c.layout.minimumActiveContentSizeWithCropping(c.cropping, c.locked), c.minimumActive);
        expectPoint(c.layout.minOffsetWithCropping(c.cropping, c.locked), c.minOffset);
        // The range is symmetric about zero, so the upper limit is the lower one negated. Where
        // the image is smaller than the minimum part, as with the line's height of 1 against 51,
        // both limits collapse to zero.
        expectPoint(c.layout.maxOffsetWithCropping(c.cropping, c.locked), -c.minOffset);
        // Scales are floats, and 1 / 6 has no exact binary form, so this compares within a few
        // units in the last place.
        EXPECT_FLOAT_EQ(c.layout.minScaleWithCropping(c.cropping, c.locked), c.minScale);
    }

    // A tall locked crop: ratio 2 scales the minimum width up.
    const VTCellLayout tall(reference({400, 400}, {800, 600}, 2, {}, 0, {100, 200}, false));
    // Here the width is the shorter side of the crop and takes the minimum of 50; the height
    // follows from the locked ratio as 100.
    expectSize(tall.minimumActiveContentSizeWithCropping(false, true), {50, 100});
}

// Turning the offset back into the image's axes maps (10, 5) to (5, -10) at 90 degrees. An angle
// that is not a right angle leaves the offset as it is. The untransformed offset is additionally
// divided by the scale, here 2.
TEST(CellLayout, OffsetInTheImagesOwnAxes)
{
    const struct {
        qint64 rotation;
        QPointF unrotated;
    } cases[] = {{0, {10, 5}}, {90, {5, -10}}, {180, {-10, -5}}, {270, {-5, 10}}, {45, {10, 5}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.rotation);
        const VTCellLayout layout(reference({400, 400}, {800, 600}, 2, {10, 5}, c.rotation, {0, 0}, false));
        expectPoint(layout.unrotatedOffset(), c.unrotated);
        expectPoint(layout.untransformedOffset(), c.unrotated / 2);
    }
}

// Angles wrap around, so 450 acts as 90 and -90 as 270, and a directionality of 1 reverses the
// turn, making 90 behave as 270. Unlike the layout's own offset, a point converted at an
// unsupported angle such as 45 comes back as (0, 0).
TEST(CellLayout, RotatedSystemHelpers)
{
    const QPointF p(3, 2);
    const struct {
        qint64 angle, directionality;
        QPointF converted;
    } cases[] = {{0, 0, {3, 2}},     {90, 0, {2, -3}},  {180, 0, {-3, -2}}, {270, 0, {-2, 3}}, {-90, 0, {-2, 3}},
                 {450, 0, {2, -3}},  {90, 1, {-2, 3}},  {270, 1, {2, -3}},  {0, 1, {3, 2}},    {45, 0, {0, 0}}};
    for (const auto &c : cases)
        expectPoint(VTCellLayout::convertPoint(p, c.angle, c.directionality), c.converted);

    const QRectF r(1, 2, 10, 20);
    // The origin is the corner that becomes the lowest one in the turned system: x + width = 11
    // one way round, y + height = 22 the other.
    expectPoint(VTCellLayout::originOfRectInUnrotatedCoordinates(r, 90, 0), {11, 2});
    expectPoint(VTCellLayout::originOfRectInUnrotatedCoordinates(r, 90, 1), {1, 22});
    expectPoint(VTCellLayout::originOfRectInUnrotatedCoordinates(r, 33, 0), {0, 0});
    // The chosen corner (11, 2) converts to (2, -11), and width and height trade places.
    expectRect(VTCellLayout::convertRect(r, 90, 0), {2, -11, 20, 10});
    // This overload takes a point as the new origin and merely subtracts it, leaving the size
    // alone.
    expectRect(VTCellLayout::convertRect(r, QPointF(1, 1)), {0, 1, 10, 20});
}

// The image's own corners, as fractions of its own size, land on the expected corners of the
// total rectangle: rotation is counterclockwise with y upwards.
TEST(CellLayout, ContentCornersFollowTheRotation)
{
    // Three corners are enough to fix both the turn and the absence of mirroring. At 90 degrees
    // the total rectangle is 300 x 400 at (50, 0), and the image's lower left corner lies at its
    // lower right, (350, 0).
    const struct {
        qint64 rotation;
        QPointF lowerLeft, lowerRight, upperLeft;
    } cases[] = {
        {0, {0, 50}, {400, 50}, {0, 350}},
        {90, {350, 0}, {350, 400}, {50, 0}},
        {180, {400, 350}, {0, 350}, {400, 50}},
        {270, {50, 400}, {50, 0}, {350, 400}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.rotation);
        const VTCellLayout layout(reference({400, 400}, {800, 600}, 1, {}, c.rotation, {0, 0}, false));
        expectPoint(layout.totalContentOriginInCellCoordinates(), c.lowerLeft);
        expectPoint(layout.convertPointFromContentCoordinatesAsFractionOfSizeToCellCoordinates({0, 0}), c.lowerLeft);
        expectPoint(layout.convertPointFromContentCoordinatesAsFractionOfSizeToCellCoordinates({1, 0}), c.lowerRight);
        expectPoint(layout.convertPointFromContentCoordinatesAsFractionOfSizeToCellCoordinates({0, 1}), c.upperLeft);
    }
}

// Property check over rotations, cells, modes and offsets: cell -> content -> cell returns the
// point, the rectangle form agrees with the point form, and the focal point gives back the offset.
TEST(CellLayout, CoordinateConversionsRoundTrip)
{
    const QSizeF cells[] = {{400, 400}, {300, 200}, {200, 300}, {123, 457}};
    const QSizeF sources[] = {{800, 600}, {600, 800}, {100, 100}};
    const QPointF offsets[] = {{0, 0}, {37, -12}, {-80, 55}};
    // The last point lies outside the cell on purpose: conversions are not clamped to the visible
    // part.
    const QPointF points[] = {{0, 0}, {10, 170}, {199.5, 3.25}, {-40, 500}};
    for (qint64 rotation : {0, 90, 180, 270})
        for (const QSizeF &cell : cells)
            for (const QSizeF &source : sources)
                for (bool trim : {false, true})
                    for (const QPointF &offset : offsets) {
                        SCOPED_TRACE(QStringLiteral("rotation %1 cell %2x%3 source %4x%5 trim %6 offset %7,%8")
                                         .arg(rotation).arg(cell.width()).arg(cell.height()).arg(source.width())
                                         .arg(source.height()).arg(trim).arg(offset.x()).arg(offset.y())
                                         .toStdString());
                        // The scale of 1.7 and the 123 x 457 cell give uneven totals, so an error
                        // that cancels out for round numbers would show up here.
                        const VTCellLayout layout(reference(cell, source, 1.7, offset, rotation, {0, 0}, trim));
                        for (const QPointF &p : points) {
                            const QPointF content = layout.convertPointFromCellCoordinatesToContentCoordinates(p);
                            expectPoint(layout.convertPointFromContentCoordinatesToCellCoordinates(content), p, 1e-9);
                            const QPointF fraction =
                                layout.convertPointFromCellCoordinatesToContentCoordinatesAsFractionOfSize(p);
                            expectPoint(layout.convertPointFromContentCoordinatesAsFractionOfSizeToCellCoordinates(
                                            fraction),
                                        p, 1e-9);
                        }
                        // The whole image maps onto (0, 0, content size).
                        const QRectF content =
                            layout.convertRectFromCellCoordinatesToContentCoordinates(layout.totalContentRect());
                        expectPoint(content.topLeft(), {0, 0}, 1e-9);
                        expectPoint(layout.convertPointFromCellCoordinatesToContentCoordinatesAsFractionOfSize(
                                        layout.totalContentRect().center()),
                                    {0.5, 0.5}, 1e-12);
                        // The offset comes back in reference units. In a 300 x 200 cell (37, -12)
                        // is applied as (27.75, -9), and the focal point must still yield (37,
                        // -12).
                        expectPoint(layout.referenceOffsetForFocalPointInContentCoordinatesAsFractionOfSize(
                                        layout.focalPointInContentCoordinatesAsFractionOfSize()),
                                    offset, 1e-9);
                    }
}

// The limiting side takes the full length and the other is rounded to a whole number: 1:3 in 301 x
// 301 gives 100.33, stored as 100. The rectangle's origin plays no part.
TEST(CellLayout, TrimSizeIsTheLargestRoundedFitOfTheRatio)
{
    expectSize(VTCellLayout::trimSizeForAspectRatio({16, 9}, {0, 0, 400, 400}), {400, 225});
    expectSize(VTCellLayout::trimSizeForAspectRatio({3, 4}, {20, 20, 300, 200}), {150, 200});
    expectSize(VTCellLayout::trimSizeForAspectRatio({1, 3}, {0, 0, 301, 301}), {100, 301});
}

} // namespace
