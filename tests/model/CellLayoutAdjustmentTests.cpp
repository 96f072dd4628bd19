/*
 * Checks the arithmetic that keeps a cell's zoom, offset and crop consistent when one of them, the
 * rotation, the cell size or the scaling mode changes. In the table-driven tests a record holds
 * the state before, a VTCellLayout call computes the value that has to follow, and the expected
 * number can be worked out by hand from the cell and image sizes. The static adjust calls take
 * records in cell units, those with Reference in their names take reference units, and layoutOf
 * converts where a layout's own geometry is needed. The zoom and drag tests also pass the record
 * from the start of the drag, which limits how far a value may return.
 */
#include "model/VTCellLayout.h"
#include "model/VTGeometryFunctions.h"

#include "platform/VTException.h"

#include <gtest/gtest.h>

#include <QString>

namespace {

// Records in cell units unless a name says otherwise. The usual fixture: a 400 x 400 cell
// (reference scaling 1), scale and pad, an 800 x 600 image, which fits as 400 x 300.
VTCellLayoutProperties record(double scale, QPointF offset, QSizeF crop, QSizeF source = {800, 600},
                              QSizeF cell = {400, 400}, qint64 rotation = 0, bool trim = false)
{
    // The factory takes cell and source first and the rotation before the crop, so the arguments
    // are reordered here. Three of them are QSizeF, and a mix-up would go through silently.
    return VTMakeCellLayoutProperties(cell, source, scale, offset, rotation, crop, trim);
}

// The default tolerance also absorbs table values written to six decimals: 266.666667 differs from
// 800 / 3 by about 3.3e-7, which is below 1e-6.
void expectPoint(const QPointF &actual, const QPointF &expected, double tolerance = 1e-6)
{
    EXPECT_NEAR(actual.x(), expected.x(), tolerance);
    EXPECT_NEAR(actual.y(), expected.y(), tolerance);
}

// Failures are reported at these helper lines, so callers that loop over cases set a SCOPED_TRACE
// to show which case was running.
void expectSize(const QSizeF &actual, const QSizeF &expected, double tolerance = 1e-6)
{
    EXPECT_NEAR(actual.width(), expected.width(), tolerance);
    EXPECT_NEAR(actual.height(), expected.height(), tolerance);
}

// Converts a record in cell units to reference units before building the layout, as the
// constructor expects. Records already in reference units go straight to the constructor;
// converting them again would rescale offset and crop wherever the cell's reference scaling is not
// 1.
VTCellLayout layoutOf(const VTCellLayoutProperties &actual)
{
    return VTCellLayout(VTReferencePropertiesFromCellLayoutProperties(actual));
}

// Turns a record by a quarter in either direction and demands that the cell's centre still shows
// the same fraction of the image. Comparing fractions in the image's own coordinates makes the
// check independent of the rotation and the cell size.
TEST(CellLayoutRotation, KeepsTheImagePointUnderTheCentre)
{
    // A square, a wide and a tall cell, because a turn changes the fitted size of the image
    // differently in each. The offsets include zero and mixed signs, so a swapped axis or a lost
    // sign shows up.
    const QSizeF cells[] = {{400, 400}, {300, 200}, {200, 300}};
    const QPointF offsets[] = {{0, 0}, {30, -20}, {-55, 41}};
    // The loops combine four rotations, three cells, both scaling modes, three offsets, two
    // directions and two new cells, 288 runs in all. The new cell is either the old one or the old
    // one with its sides swapped, as when the cell turns along with the image.
    for (qint64 rotation : {0, 90, 180, 270})
        for (const QSizeF &cell : cells)
            for (bool trim : {false, true})
                for (const QPointF &offset : offsets)
                    for (qint64 newRotation : {VTRotateCounterclockwise(rotation), VTRotateClockwise(rotation)})
                        for (const QSizeF &newCell : {cell, QSizeF(cell.height(), cell.width())}) {
                            SCOPED_TRACE(QStringLiteral("%1 -> %2, cell %3x%4 -> %5x%6, trim %7, offset %8,%9")
                                             .arg(rotation).arg(newRotation).arg(cell.width()).arg(cell.height())
                                             .arg(newCell.width()).arg(newCell.height()).arg(trim).arg(offset.x())
                                             .arg(offset.y()).toStdString());
                            const VTCellLayoutProperties P =
                                record(1.5, offset, {120, 80}, {640, 480}, cell, rotation, trim);
                            // The crop stays as it was in P; the comparison below is about
                            // rotation, cell and offset, and the crop's own change is checked
                            // separately.
                            VTCellLayoutProperties N = P;
                            N.rotation = newRotation;
                            N.cellSize = newCell;
                            N.offset = VTCellLayout::adjustOffsetForRotationChangeToNewRotation(newRotation, newCell, P);
                            expectPoint(layoutOf(N).focalPointInContentCoordinatesAsFractionOfSize(),
                                        layoutOf(P).focalPointInContentCoordinatesAsFractionOfSize(), 1e-9);
                            // A quarter turn swaps the crop's sides, 120 x 80 to 80 x 120,
                            // whichever direction, cell or scaling mode is in use.
                            expectSize(VTCellLayout::adjustCropSizeForRotationChangeToNewRotation(newRotation, P),
                                       {80, 120});
                        }
}

// The whole-record form of the rotation: one call must update rotation, cell, crop and offset
// together. Input and result are both in reference units, so they go to the constructor without
// layoutOf.
TEST(CellLayoutRotation, RotatedRecordKeepsTheCropsShareOfTheImage)
{
    const struct {
        const char *name;
        VTCellLayoutProperties reference;
        QSizeF newCell;
        // Expected in reference units. In the 200 cell, 150 x 200 stands for 75 x 100 cell units,
        // half of each side of the 150 x 200 image. Before the turn, 200 x 150 was half of 400 x
        // 300.
        QSizeF crop;
    } cases[] = {
        {"same square cell", record(1, {20, 10}, {200, 150}), {400, 400}, {150, 200}},
        // The image fits as 150 x 200 in the new cell: the crop still covers half of each side.
        {"smaller cell", record(1, {20, 10}, {200, 150}), {200, 200}, {150, 200}},
        {"no crop stays no crop", record(1.3, {-20, 10}, {0, 0}), {300, 200}, {0, 0}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const VTCellLayout before(c.reference);
        const VTCellLayoutProperties after = before.referencePropertiesBySettingRotationTo(90, c.newCell);
        EXPECT_EQ(after.rotation, 90);
        EXPECT_EQ(after.cellSize, c.newCell);
        expectSize(after.cropSize, c.crop);
        // The centre must still show the same part of the image, even where the cell shrinks at
        // the same time.
        expectPoint(VTCellLayout(after).focalPointInContentCoordinatesAsFractionOfSize(),
                    before.focalPointInContentCoordinatesAsFractionOfSize(), 1e-9);
    }
}

TEST(CellLayoutRotation, ScaleAndTrimKeepsTheCellCovered)
{
    // A portrait image in a wide cell, moved near its top; turned sideways the image is exactly
    // as wide as the cell, so it cannot stay off-centre horizontally.
    const VTCellLayout before(record(1, {0, 160}, {0, 0}, {600, 800}, {400, 200}, 0, true));
    // Before the turn the covering image is 400 x 533.33, so an offset of 160 is within the limit
    // of (533.33 - 200) / 2 = 166.67. Turned, it is 400 x 300: the offset now points along x,
    // where (400 - 400) / 2 leaves no room, and it has to become 0.
    const VTCellLayoutProperties after = before.referencePropertiesBySettingRotationTo(90, {400, 200});
    expectPoint(after.offset, {0, 0});
    const VTCellLayout layout(after);
    // The rule behind the expected zero: in scale and trim the image must cover the whole cell,
    // with no empty strip at any side.
    EXPECT_TRUE(VTRectContainsRect(layout.totalContentRect(), layout.cellRect()));
}

// Resetting the crop depends on the zoom. At scale 1 crop and offset are both cleared; when
// zoomed, the crop becomes the size the image has at scale 1. At scale 2 the image is 800 x 600
// and the crop 400 x 300, so x may reach (800 - 400) / 2 = 200 and an offset of 300 is cut to 200,
// while -50, 40 lies inside the limits and is kept.
TEST(CellLayoutCropReset, ClearsOrRestoresTheUnzoomedImage)
{
    const struct {
        const char *name;
        VTCellLayoutProperties reference;
        QSizeF crop;
        QPointF offset;
    } cases[] = {
        {"scale 1 clears crop and offset", record(1, {30, 20}, {200, 100}), {0, 0}, {0, 0}},
        {"zoomed: crop = unzoomed image, offset limited", record(2, {300, 0}, {100, 100}), {400, 300}, {200, 0}},
        {"zoomed: offset inside the limits stays", record(2, {-50, 40}, {100, 100}), {400, 300}, {-50, 40}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const VTCellLayoutProperties reset = VTCellLayout(c.reference).referencePropertiesBySettingCropSizeToOriginal();
        expectSize(reset.cropSize, c.crop);
        expectPoint(reset.offset, c.offset);
        // The reset touches crop and offset but must leave the zoom alone.
        EXPECT_EQ(reset.scale, c.reference.scale);
    }

    // Resetting is not defined for scale and trim and has to throw. ADD_FAILURE is reached only
    // when the call returns normally, and both name and reason are compared.
    try {
        VTCellLayout(record(1, {}, {0, 0}, {800, 600}, {400, 400}, 0, true)).referencePropertiesBySettingCropSizeToOriginal();
        ADD_FAILURE() << "no exception on a scale-and-trim layout";
    } catch (const VTException &e) {
        EXPECT_EQ(e.name(), VTInternalInconsistencyException);
        EXPECT_EQ(e.reason(),
                  QStringLiteral("VTCellLayout referencePropertiesBySettingCropSizeToOriginal called on scale and trim layout"));
    }
}

// A preset yields the largest crop of the given ratio that fits both the cell and the image. For
// 16:9 over a 300 x 400 image the width is the limit: 300 wide gives 300 * 9 / 16 = 168.75 high.
// For a square over a 400 x 300 image the height is the limit, giving 300 x 300.
TEST(CellLayoutCropPreset, FitsTheRatioIntoCellAndImage)
{
    const struct {
        const char *name;
        VTCellLayoutProperties reference;
        QSizeF ratio;
        QSizeF crop;
    } cases[] = {
        {"16:9 over a wide image", record(1, {}, {0, 0}), {16, 9}, {400, 225}},
        {"16:9 shrinks to a narrower image", record(1, {}, {0, 0}, {600, 800}), {16, 9}, {300, 168.75}},
        {"square shrinks to the image's height", record(1, {}, {0, 0}), {1, 1}, {300, 300}},
        // Spanning the cell's width would give 400 x 300 in a cell 200 high.
        {"4:3 stays inside a wide cell", record(2, {}, {0, 0}, {800, 400}, {400, 200}), {4, 3}, {266.666667, 200}},
        {"3:4 in a tall cell", record(1, {}, {0, 0}, {600, 800}, {200, 400}), {3, 4}, {200, 266.666667}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const VTCellLayout layout(c.reference);
        // A null offset pointer is allowed here: the caller then gets the crop alone.
        const QSizeF crop = layout.referenceCropForAspectRatio(c.ratio, nullptr);
        expectSize(crop, c.crop);
        // The crop comes back in reference units, so it is converted before being compared with
        // the cell. The 1e-9 leaves room for rounding when the crop spans a full side.
        const QSizeF cell = VTCellLayout::cropSizeFromReferenceCropSize(crop, c.reference.cellSize);
        EXPECT_LE(cell.width(), c.reference.cellSize.width() + 1e-9);
        EXPECT_LE(cell.height(), c.reference.cellSize.height() + 1e-9);
    }
}

TEST(CellLayoutCropPreset, ReportsAnOffsetOnlyWhenOneIsNeeded)
{
    // A value no calculation here would produce. If it is still there after the call, the offset
    // was not written, which is how the caller learns that the image need not move.
    const QPointF untouched(-999, -999);
    QPointF offset = untouched;
    VTCellLayout(record(1, {20, 0}, {0, 0})).referenceCropForAspectRatio({16, 9}, &offset);
    EXPECT_EQ(offset, untouched);

    // The image's left edge lies past the cell's centre: the image is brought back to it.
    VTCellLayout(record(1, {250, 0}, {0, 0})).referenceCropForAspectRatio({16, 9}, &offset);
    // At offset 250 the 400 wide image starts at x = 250, right of the cell's centre at 200. An
    // offset of 200 puts its left edge exactly on the centre.
    expectPoint(offset, {200, 0});
}

// One zoom step: the inputs down to the three flags, then the expected offset, whether the crop
// was changed, and the crop. The member order matters because the table fills it by position.
struct ZoomCase {
    const char *name;
    // current is the state before this step, original the state when the drag began. They differ
    // in the cases where an earlier step has already shrunk the crop.
    VTCellLayoutProperties current, original;
    double newScale;
    bool previouslyAdjusted, lockedSize, lockedRatio;
    QPointF offset;
    bool cropAdjusted;
    QSizeF crop;
};

// Zooming scales the offset by the ratio of new to old scale, then fits the crop to the resized
// image and centres each axis on which the crop is the larger one. For example, zooming a 300 x
// 400 image from 2 to 1 turns offset 50, 30 into 25, 15; the 400 wide crop exceeds the image's
// 300, so x becomes 0 and the crop 300 x 200.
TEST(CellLayoutZoom, OffsetAndCropFollowTheZoom)
{
    // In the last case the image spans y = 80 to 380 after the zoom, so a crop centred at 200 can
    // reach 120 each way and is 240 high. Its ratio of 400 to 280 then sets the width. The
    // expected width divides by 0.7f because the float's rounding moves the result by about 6e-6,
    // more than the tolerance of 1e-6.
    const ZoomCase cases[] = {
        {"the point under the centre stays", record(1, {40, 0}, {0, 0}), record(1, {40, 0}, {0, 0}), 2,
         false, false, false, {80, 0}, false, {0, 0}},
        {"a crop wider than the image centres it horizontally",
         record(2, {50, 30}, {400, 200}, {600, 800}), record(2, {50, 30}, {400, 200}, {600, 800}), 1,
         false, false, false, {0, 15}, true, {300, 200}},
        {"a crop larger on both axes centres both", record(2, {40, 60}, {400, 400}),
         record(2, {40, 60}, {400, 400}), 0.9, false, false, false, {0, 0}, true, {360, 270}},
        {"a locked ratio without a crop fixes the visible crop", record(1, {}, {0, 0}), record(1, {}, {0, 0}), 2,
         false, false, true, {0, 0}, true, {400, 300}},
        {"a locked size brings back the crop before the drag", record(2, {}, {200, 150}), record(2, {}, {300, 200}),
         2, false, true, false, {0, 0}, true, {300, 200}},
        {"a shrunken crop grows back", record(1.5, {}, {200, 300}), record(1.5, {}, {300, 300}), 2,
         true, false, false, {0, 0}, true, {300, 300}},
        {"...but only when it was shrunk in this drag", record(1.5, {}, {200, 300}), record(1.5, {}, {300, 300}), 2,
         false, false, false, {0, 0}, false, {200, 300}},
        {"a locked ratio is restored after the crop is limited", record(2, {0, 60}, {400, 280}),
         record(2, {0, 60}, {400, 280}), 1, false, false, true, {0, 30}, true, {240 / double(0.7f), 240}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Both outputs start at values that give a missed write away where it matters: the crop
        // has to be filled in even when it is reported as unchanged, as the first case shows with
        // its 0 x 0.
        bool cropAdjusted = false;
        QSizeF crop(-1, -1);
        const QPointF offset = VTCellLayout::adjustOffsetForScaleChangeToNewScale(
            c.newScale, c.current, c.original, &cropAdjusted, &crop, c.previouslyAdjusted, c.lockedSize,
            c.lockedRatio);
        expectPoint(offset, c.offset);
        EXPECT_EQ(cropAdjusted, c.cropAdjusted);
        expectSize(crop, c.crop);
    }
}

// One step of dragging the image with the scale fixed. Both records keep offset zero and differ
// only in the crop; the new position is passed on its own.
struct DragCase {
    const char *name;
    QSizeF currentCrop, originalCrop;
    QPointF newOffset;
    bool previouslyAdjusted, lockedSize, lockedRatio;
    QSizeF crop;
    bool cropAdjusted;
};

// The crop stays centred in the cell, so the image edge nearest the centre limits it on both
// sides. At x offset 100 the image begins at 100, which leaves 100 to each side of 200 and a crop
// 200 wide. Moving back to 50 allows 300 again, but the crop regrows only if this drag shrank it,
// and no further than its original size. With a locked ratio the square 300 x 300 becomes 200 x
// 200.
TEST(CellLayoutImageDrag, CropFollowsTheImage)
{
    // Scale 1: the image is (0, 50, 400, 300) before the drag.
    const DragCase cases[] = {
        {"no crop chosen, nothing locked", {0, 0}, {0, 0}, {50, 0}, false, false, false, {0, 0}, false},
        {"a locked ratio fixes the visible crop", {0, 0}, {0, 0}, {50, 0}, false, false, true, {300, 300}, true},
        {"a locked size brings back the original", {200, 200}, {300, 300}, {0, 0}, false, true, false, {300, 300}, true},
        {"the crop shrinks with the image under it", {300, 300}, {300, 300}, {100, 0}, false, false, false,
         {200, 300}, true},
        {"and grows back when the drag reverses", {200, 300}, {300, 300}, {50, 0}, true, false, false, {300, 300},
         true},
        {"...only when it was shrunk in this drag", {200, 300}, {300, 300}, {50, 0}, false, false, false, {200, 300},
         false},
        {"a locked ratio is kept", {300, 300}, {300, 300}, {100, 0}, false, false, true, {200, 200}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        bool adjusted = false;
        const QSizeF crop = VTCellLayout::adjustCropSizeForOffsetChangeToNewOffset(
            c.newOffset, record(1, {}, c.currentCrop), record(1, {}, c.originalCrop), c.previouslyAdjusted, &adjusted,
            c.lockedSize, c.lockedRatio);
        expectSize(crop, c.crop);
        EXPECT_EQ(adjusted, c.cropAdjusted);
    }
}

// The mirror image of the previous test: here the crop is resized and the image gives way. The
// offset limit on an axis is half the difference between image and crop, so a 400 high crop on the
// 600 high image allows 100 and a 300 high one 150. An image pushed earlier in the drag goes back
// towards its original offset as far as that limit permits.
TEST(CellLayoutCropDrag, ImageFollowsTheCropAndReturnsWhenTheDragReverses)
{
    // Scale 2: the image is 800 x 600; at offset y = -120 its top edge lies at 380.
    const struct {
        const char *name;
        QPointF current, original;
        QSizeF newCrop;
        // Without this flag an offset that already fits is left where it is; with it, the offset
        // may return towards the original.
        bool previouslyAdjusted;
        QPointF offset;
        // Reports whether this step moved the image, so it is false when the offset has already
        // reached the original.
        bool adjusted;
    } cases[] = {
        {"pushed past the top edge", {0, -120}, {0, -120}, {400, 400}, false, {0, -100}, true},
        {"pushed past the bottom edge", {0, 120}, {0, 120}, {400, 400}, false, {0, 100}, true},
        {"returns to the original offset inside the limits", {0, -100}, {0, -120}, {400, 300}, true, {0, -120}, true},
        {"stops at the limit short of the original", {0, -100}, {0, -200}, {400, 300}, true, {0, -150}, true},
        {"at the original already", {0, -100}, {0, -100}, {400, 300}, true, {0, -100}, false},
        {"a crop well inside the image", {0, 0}, {0, 0}, {200, 200}, false, {0, 0}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        bool adjusted = false;
        const QPointF offset = VTCellLayout::adjustOffsetForCropSizeChangeToNewCropSize(
            c.newCrop, record(2, c.current, {400, 400}), record(2, c.original, {400, 400}), c.previouslyAdjusted,
            &adjusted);
        expectPoint(offset, c.offset);
        EXPECT_EQ(adjusted, c.adjusted);
    }

    // The reference form converts in and out: the first case in a cell twice the size.
    bool adjusted = false;
    // With a reference scaling of 2 the image is 1600 x 1200 and the crop 800 x 800 in cell units.
    // The limit is 200 there, and 100 once converted back.
    const QPointF offset = VTCellLayout::adjustReferenceOffsetForCropSizeChangeToNewReferenceCropSize(
        {400, 400}, record(2, {0, -120}, {0, 0}, {800, 600}, {800, 800}),
        record(2, {0, -120}, {0, 0}, {800, 600}, {800, 800}), false, &adjusted);
    expectPoint(offset, {0, -100});
    EXPECT_TRUE(adjusted);
}

// When a new crop reaches past the image, the scale grows by the ratio of the crop's side to the
// part of it the image covers. An image at offset 30 spans y = 80 to 380 and covers 270 of a crop
// from 50 to 350, so the scale becomes 300 / 270. The image is then 333.33 high, which allows an
// offset of 16.67, hence 50 / 3. With no overlap at all there is no ratio to grow by, and the
// scale stays.
TEST(CellLayoutScaleForCrop, GrowsTheImageToCoverTheCropAtAnyZoom)
{
    const struct {
        const char *name;
        VTCellLayoutProperties current;
        QSizeF newCrop;
        double scale;
        bool scaleAdjusted, offsetAdjusted;
        QPointF offset;
    } cases[] = {
        {"the image already covers the crop", record(2, {}, {0, 0}), {400, 400}, 2, false, false, {}},
        {"crop and image apart", record(1, {1000, 0}, {0, 0}), {100, 100}, 1, false, false, {}},
        // At scale 1.2 the image is 360 high: it must grow by 400 / 360 from there.
        {"zoomed image too low for the crop", record(1.2, {}, {0, 0}), {400, 400}, 1.2 * 400 / 360, true, false, {}},
        {"displaced image grows and moves back", record(1, {0, 30}, {0, 0}), {400, 300}, 300.0 / 270, true, true,
         {0, 50.0 / 3}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        bool scaleAdjusted = false, offsetAdjusted = false;
        // Starts at the current offset so that the record rebuilt below is right even when the
        // call leaves it alone.
        QPointF offset = c.current.offset;
        const double scale = VTCellLayout::adjustScaleForCropSizeChangeToNewCropSize(
            c.newCrop, c.current, &scaleAdjusted, &offsetAdjusted, &offset);
        EXPECT_NEAR(scale, c.scale, 1e-9);
        EXPECT_EQ(scaleAdjusted, c.scaleAdjusted);
        EXPECT_EQ(offsetAdjusted, c.offsetAdjusted);
        if (c.offsetAdjusted)
            expectPoint(offset, c.offset);
        if (scaleAdjusted) {
            VTCellLayoutProperties after = c.current;
            after.scale = scale;
            after.offset = offset;
            after.cropSize = c.newCrop;
            const VTCellLayout layout = layoutOf(after);
            // Checks the outcome and not just the numbers: the enlarged image must contain the
            // crop. The rectangle is widened by 1e-9 because the edges meet exactly and rounding
            // could put them on the wrong side.
            const QRectF t = layout.totalContentRect().adjusted(-1e-9, -1e-9, 1e-9, 1e-9);
            EXPECT_TRUE(VTRectContainsRect(t, layout.cropRect()));
        }
    }
}

// The scale is relative to the size that fits or covers the cell, so resizing a cell in the same
// mode keeps it, while changing the mode converts it and limits it to 1 to 5. A 400 x 300 image at
// scale 3 is 1200 wide; covering the 400 cell at scale 1 takes 533.33, and the expected quotient
// uses the whole number 533, which the 1e-9 tolerance can tell apart.
TEST(CellLayoutRefit, ScaleAfterACellOrScalingChange)
{
    // Both helpers take the record by value and return the changed copy, so a table entry can vary
    // one field of a plain record.
    const auto trim = [](VTCellLayoutProperties p) {
        p.scaleAndTrim = true;
        return p;
    };
    const auto inCell = [](VTCellLayoutProperties p, QSizeF cell) {
        p.cellSize = cell;
        return p;
    };
    const struct {
        const char *name;
        VTCellLayoutProperties newRecord, oldRecord;
        double scale;
    } cases[] = {
        {"unchanged", record(2, {}, {0, 0}), record(2, {}, {0, 0}), 2},
        {"half-size cell keeps the zoom", inCell(record(2, {}, {0, 0}), {200, 200}), record(2, {}, {0, 0}), 2},
        {"pad to trim never below 1", trim(record(1, {}, {0, 0})), record(1, {}, {0, 0}), 1},
        {"pad to trim keeps the visible part", trim(record(3, {}, {0, 0})), record(3, {}, {0, 0}), 1200.0 / 533},
        {"never above 5", trim(record(1, {}, {40, 20})), record(1, {}, {40, 20}), 5},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(VTCellLayout::adjustScaleForScalingChangeWithNewProperties(c.newRecord, c.oldRecord), c.scale,
                    1e-9);
    }
    EXPECT_DOUBLE_EQ(VTCellLayout::adjustScaleForScalingChangeWithNewReferenceProperties(
                         record(2, {}, {0, 0}, {800, 600}, {800, 800}), record(2, {}, {0, 0})),
                     2);
}

// The new crop takes its shape from what was visible in the old cell and is made as large as the
// new cell allows. If nothing was visible there is no shape to follow, and the new record's own
// crop, 12 x 34, is returned rather than the old 100 x 100.
TEST(CellLayoutRefit, CropKeepsTheVisibleShapeInsideTheNewCell)
{
    const struct {
        const char *name;
        VTCellLayoutProperties newRecord, oldRecord;
        QSizeF crop;
    } cases[] = {
        {"scale and trim has no crop", record(1, {}, {0, 0}, {800, 600}, {400, 400}, 0, true), record(1, {}, {0, 0}),
         {0, 0}},
        {"same cell", record(1, {}, {0, 0}), record(1, {}, {0, 0}), {400, 300}},
        // Spanning the width would give 400 x 300 in a cell 200 high.
        {"landscape visible part, wide low cell", record(1, {}, {0, 0}, {800, 600}, {400, 200}),
         record(1, {}, {0, 0}), {266.666667, 200}},
        // Spanning the height would give 300 x 400 in a cell 100 wide.
        {"portrait visible part, narrow cell", record(1, {}, {0, 0}, {800, 600}, {100, 400}, 90),
         record(1, {}, {0, 0}, {800, 600}, {400, 400}, 90), {100, 133.333333}},
        {"nothing visible keeps the crop", record(1, {}, {12, 34}), record(1, {1000, 0}, {100, 100}), {12, 34}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        expectSize(VTCellLayout::adjustCropSizeForScalingChangeWithNewProperties(c.newRecord, c.oldRecord), c.crop);
    }
    // In reference units the doubled cell gives the same 400 x 300 as the plain one, although the
    // crop is 800 x 600 in cell units.
    expectSize(VTCellLayout::adjustReferenceCropSizeForScalingChangeWithNewReferenceProperties(
                   record(1, {}, {0, 0}, {800, 600}, {800, 800}), record(1, {}, {0, 0})),
               {400, 300});
}

// Zero sides make the geometry not-a-number; nothing is validated, but nothing may crash or
// recurse without end either (a lock with nothing visible cannot fix a visible crop).
TEST(CellLayoutAdjustments, DegenerateRecordsStayHarmless)
{
    const VTCellLayoutProperties empty = record(1, {}, {0, 0}, {0, 0}, {0, 0});
    // An ordinary image pushed so far away that none of it lies in the cell, which leaves the
    // visible part empty without any zero side.
    const VTCellLayoutProperties offImage = record(1, {5000, 5000}, {0, 0});
    for (const VTCellLayoutProperties &p : {empty, offImage}) {
        bool flag = false;
        QSizeF crop;
        // The results are ignored in these calls; returning at all is what is tested. All three
        // flags are set to go through the restoring and locking steps together.
        VTCellLayout::adjustOffsetForScaleChangeToNewScale(2, p, p, &flag, &crop, true, true, true);
        VTCellLayout::adjustCropSizeForOffsetChangeToNewOffset({1, 1}, p, p, true, &flag, false, true);
        VTCellLayout::adjustOffsetForCropSizeChangeToNewCropSize({10, 10}, p, p, true, &flag);
        // One flag serves both outputs and the offset pointer is null, since neither result is
        // looked at.
        VTCellLayout::adjustScaleForCropSizeChangeToNewCropSize({10, 10}, p, &flag, &flag, nullptr);
        const double scale = VTCellLayout::adjustScaleForScalingChangeWithNewProperties(p, p);
        // Comparisons with a not-a-number are false, so these two lines also fail if the limits
        // let one through.
        EXPECT_GE(scale, 1.0);
        EXPECT_LE(scale, 5.0);
        VTCellLayout::adjustCropSizeForScalingChangeWithNewProperties(p, p);
        const VTCellLayout layout = layoutOf(p);
        layout.hitTestCell({1, 1}, false);
        layout.referenceCropForAspectRatio({16, 9}, nullptr);
        layout.referencePropertiesBySettingRotationTo(90, {400, 400});
    }
}

} // namespace
