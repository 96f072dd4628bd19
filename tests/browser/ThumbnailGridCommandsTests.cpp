/*
 * Exercises the thumbnail grid's commands directly, without a grid widget. Most tests build items
 * with BoundItems, wrap one item's thumbnail or large-image settings in a VTItemFraming, run a
 * command on it and read the result back from the item. The fixture's tally of writes shows which
 * properties a command touched and its undo manager how many steps it left, so set-up is cleared
 * from them before the command whose effect is counted. The enabling test needs only a state
 * structure, and the pinch tests follow the grouping level of an undo manager.
 */
#include "browser/VTThumbnailGridCommands.h"

#include "BoundItemsFixture.h"
#include "model/VTGeometryFunctions.h"

#include <gtest/gtest.h>

using VTTest::BoundItems;

namespace {

// Crops and offsets passed together with this cell are in its units: a crop of 180 x 180 covers
// nine tenths of each side.
const QSizeF kCell(200, 200);

// The tolerance is there because values are scaled between cell units and reference units, and
// doubles need not come back exact. EXPECT does not end the test, so both coordinates are reported
// when both are off.
void expectNear(QPointF actual, QPointF expected, const char *what)
{
    EXPECT_NEAR(actual.x(), expected.x(), 1e-6) << what;
    EXPECT_NEAR(actual.y(), expected.y(), 1e-6) << what;
}

void expectNear(QSizeF actual, QSizeF expected, const char *what)
{
    EXPECT_NEAR(actual.width(), expected.width(), 1e-6) << what;
    EXPECT_NEAR(actual.height(), expected.height(), 1e-6) << what;
}

} // namespace

// Four turns in one direction must end where they began, for the rotation as well as for the
// offset and crop that turn along with it.
TEST(ThumbnailGridCommands, FourQuarterTurnsReturnAndWriteOnlyWhatChanges)
{
    struct Case {
        const char *name;
        QPointF offset; // reference units
        QSizeF crop;
        bool clockwise;
        QSizeF cell;
        // Writes expected over all four turns together: one per turn when there is a value to
        // turn, none when it is zero. A zero offset must not be written back as another zero.
        int offsetWrites;
        int cropWrites;
    } cases[] = {
        {"nothing to move", {0, 0}, {0, 0}, true, {200, 200}, 0, 0},
        {"an offset and a crop turn along", {30, 10}, {150, 100}, true, {200, 200}, 4, 4},
        {"anticlockwise alike", {30, 10}, {150, 100}, false, {200, 200}, 4, 4},
    };
    for (const Case &c : cases) {
        BoundItems items(1);
        VTGridViewItem *item = items.item(0);
        item->setThumbZoom(2.0);
        item->setThumbOffset(c.offset);
        // Without a cell size the crop is taken in reference units; the form with a cell, used
        // further down, takes it in that cell's units.
        item->setThumbCrop(c.crop);
        // The setters above were tallied too, so the tally is emptied before the turns.
        items.writes.clear();
        for (int turn = 0; turn < 4; ++turn)
            VTRotateFramingByQuarterTurn(VTItemFraming::thumb(item), c.clockwise, c.cell,
                                         [&](qint64) { return c.cell; }, false);
        // The angle wraps: the fourth turn gives 0 again, not 360 or -360.
        EXPECT_EQ(item->thumbRotation(), 0) << c.name;
        expectNear(item->thumbOffset(), c.offset, c.name);
        expectNear(item->thumbCrop(), c.crop, c.name);
        EXPECT_EQ(items.writes.value("thumbRotation"), 4) << c.name;
        EXPECT_EQ(items.writes.value("thumbOffset"), c.offsetWrites) << c.name;
        EXPECT_EQ(items.writes.value("thumbCrop"), c.cropWrites) << c.name;
    }
}

// The large framing turns while the cell changes its shape, and the thumbnail framing of the same
// item must not notice.
TEST(ThumbnailGridCommands, QuarterTurnOfALargeImageInATrimmedCellFollowsItsShape)
{
    BoundItems items(1);
    VTGridViewItem *item = items.item(0);
    item->setLargeZoom(1.5);
    item->setLargeOffset(QPointF(20, 0));
    items.writes.clear();
    // A 3 : 2 cell that stands up after the turn.
    VTRotateFramingByQuarterTurn(VTItemFraming::large(item), true, QSizeF(300, 200),
                                 [](qint64 rotation) { return rotation % 180 ? QSizeF(200, 300) : QSizeF(300, 200); },
                                 true);
    // A clockwise turn from 0 gives 270, so the stored angle grows anticlockwise. At 270 the
    // remainder by 180 is 90, and the function passed above answers with the standing 200 x 300
    // cell.
    EXPECT_EQ(item->largeRotation(), 270);
    EXPECT_EQ(item->thumbRotation(), 0);
    // Only that the offset is a number is required here; a division by an empty extent would show
    // up as infinity or NaN.
    EXPECT_TRUE(std::isfinite(item->largeOffset().x()) && std::isfinite(item->largeOffset().y()));
    EXPECT_EQ(items.writes.value("thumbOffset") + items.writes.value("thumbRotation"), 0);

    // An item not laid out yet has no cell: it turns without touching offset or crop.
    items.writes.clear();
    // The cell function is empty as well, so this turn has to manage without calling it.
    VTRotateFramingByQuarterTurn(VTItemFraming::thumb(item), true, QSizeF(0, 0), {}, false);
    // The thumbnail had not been turned before, so one clockwise turn takes it from 0 to 270,
    // whatever the large image's angle is.
    EXPECT_EQ(item->thumbRotation(), 270);
    EXPECT_EQ(items.writes.value("thumbOffset") + items.writes.value("thumbCrop"), 0);
}

// VTZoomChange spans a whole series of zoom steps, from the first call of scale to finish. What
// scale returns tells whether the minimum replaced the zoom that was asked for.
TEST(ThumbnailGridCommands, ZoomBelowTheMinimumTakesTheMinimum)
{
    BoundItems items(1);
    VTGridViewItem *item = items.item(0);
    item->setThumbZoom(2.0);
    VTZoomChange change;
    const VTItemFraming thumb = VTItemFraming::thumb(item);

    // 3.0 is above the minimum and is taken as it is, hence false. This first step also opens the
    // change, which the next line checks.
    EXPECT_FALSE(change.scale(thumb, 3.0, kCell, false, {}));
    EXPECT_TRUE(change.inScale());
    EXPECT_EQ(item->thumbZoom(), 3.0);
    // The minimum comes from the framing when the change began.
    const double minimum =
        VTCellLayout(VTReferencePropertiesFromCellLayoutProperties(change.layoutPropertiesBeforeScaling()))
            .minScaleWithCropping(false, false);
    // 0.25 is too small: the minimum is stored in its place and the call returns true. The exact
    // comparison below works because both sides come from the same computation on the same saved
    // properties.
    EXPECT_TRUE(change.scale(thumb, 0.25, kCell, false, {}));
    EXPECT_EQ(item->thumbZoom(), minimum);
    EXPECT_GE(minimum, 0.25);
    change.finish();
    // After finish the object can be used again, as the call with an empty cell below does.
    EXPECT_FALSE(change.inScale());

    // An empty cell (an item not laid out) changes nothing.
    EXPECT_FALSE(change.scale(thumb, 4.0, QSizeF(), false, {}));
    // The zoom is still the one the earlier step left, not the 4.0 just asked for.
    EXPECT_EQ(item->thumbZoom(), minimum);
}

// With the crop size locked the crop cannot shrink to suit the zoom, so the smallest allowed zoom
// has to rise instead.
TEST(ThumbnailGridCommands, ZoomUnderTheSizeLockKeepsTheCropAndTheMinimumRises)
{
    BoundItems items(1);
    VTGridViewItem *item = items.item(0);
    item->setThumbZoom(2.0);
    item->setThumbCrop(QSizeF(180, 180), kCell);
    VTZoomChange change;
    // The first member is the lock on the crop's size, the second the lock on its proportions,
    // which stays off.
    const VTCroppingDragLocks sizeLock{true, false};

    // At zoom 1 a 4 : 3 picture covers only 200 x 150 of the cell, less than the held height of
    // 180. The zoom asked for is therefore too small and the result is true; covering the crop
    // takes at least 180 / 150 = 1.2.
    EXPECT_TRUE(change.scale(VTItemFraming::thumb(item), 1.0, kCell, false, sizeLock));
    expectNear(item->thumbCropForCellSize(kCell), QSizeF(180, 180), "crop held");
    // The picture is zoomed no further out than the held crop allows.
    const VTCellLayout after = item->cellLayoutForThumb(kCell, false);
    // The small allowance sits on the left so that a height short of 180 by rounding alone still
    // passes.
    EXPECT_GE(after.totalContentRect().height() + 1e-6, 180);
}

// Proportions are width to height. The thumbnail tags 321 to 327 and the large-image tags 342 to
// 348 run through the same list, 21 apart: 322 and 343 both give 4 : 3. Tag 341 returns the padded
// size handed in, here 5 x 4, and a zero size means that the tag stands for no fixed proportions.
TEST(ThumbnailGridCommands, CropPresetTagsGiveTheirProportions)
{
    struct Case {
        int tag;
        QSizeF expected;
    } cases[] = {
        {320, {0, 0}}, {321, {2, 2}},   {322, {4, 3}},   {323, {3, 4}},  {324, {6, 4}}, {325, {4, 6}},
        {326, {16, 9}}, {327, {9, 16}}, {328, {0, 0}},   {340, {0, 0}},  {341, {5, 4}}, {342, {2, 2}},
        {343, {4, 3}}, {344, {3, 4}},   {345, {6, 4}},   {346, {4, 6}},  {347, {16, 9}}, {348, {9, 16}},
        {351, {0, 0}}, {352, {0, 0}},   {329, {0, 0}},   {999, {0, 0}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(VTCropRatioForTag(c.tag, QSizeF(5, 4)), c.expected) << c.tag;
}

// Applying a preset must give the crop its proportions and also pull the picture back within the
// limits that the new crop allows.
TEST(ThumbnailGridCommands, CropPresetTagsCropAndKeepThePictureInItsLimits)
{
    struct Case {
        const char *name;
        int tag;
        bool thumb;
        bool trim;
        double expectedRatio; // crop height / width; 0: no crop
    } cases[] = {
        {"4:3 on a thumbnail", 322, true, false, 0.75},
        {"9:16 on a large image", 348, false, false, 16.0 / 9.0},
        {"the padded size's proportions", 341, false, false, 0.8},
        {"none removes the crop", 320, true, false, 0},
        {"none on a large image", 340, false, false, 0},
    };
    for (const Case &c : cases) {
        BoundItems items(1);
        VTGridViewItem *item = items.item(0);
        const VTItemFraming framing = c.thumb ? VTItemFraming::thumb(item) : VTItemFraming::large(item);
        // Each case starts zoomed in, cropped and pushed aside, so that both a new crop and the
        // removal of the old one have an offset to correct.
        framing.setZoom(2.0);
        framing.setCrop(QSizeF(60, 60), kCell);
        // Far off to the side, so that without the crop the picture would leave its limits.
        framing.setOffset(QPointF(95, 0), kCell);
        VTApplyCroppingTag(framing, c.tag, kCell, c.trim, QSizeF(5, 4));

        const QSizeF crop = framing.referenceCrop();
        // Zero marks the cases that remove the crop. They are kept apart because the ratio would
        // otherwise divide zero by zero.
        if (c.expectedRatio == 0)
            EXPECT_EQ(crop, QSizeF(0, 0)) << c.name;
        else
            EXPECT_NEAR(crop.height() / crop.width(), c.expectedRatio, 0.02) << c.name;
        // The limits are worked out after the command, from the framing as it now stands, since a
        // changed crop changes how far the picture may move.
        const VTCellLayout limits = framing.layout(kCell, false);
        const QPointF offset = framing.offsetForCellSize(kCell);
        EXPECT_LE(offset.x(), limits.maxOffsetWithCropping(true, true).x() + 1e-6) << c.name;
        EXPECT_GE(offset.x(), limits.minOffsetWithCropping(true, true).x() - 1e-6) << c.name;
        // Only one framing was given a crop, so the other must still have none, whichever of the
        // two the case works on.
        EXPECT_EQ(c.thumb ? item->largeCrop() : item->thumbCrop(), QSizeF(0, 0)) << c.name << ": other framing";
    }
}

TEST(ThumbnailGridCommands, OriginalCropTagsApplyToPaddedPicturesOnly)
{
    BoundItems items(1);
    VTGridViewItem *item = items.item(0);
    const VTItemFraming thumb = VTItemFraming::thumb(item);
    thumb.setCrop(QSizeF(60, 60), kCell);

    // Shortcuts reach the command without the menu's check: trimmed pictures stay as they are.
    items.writes.clear();
    VTApplyCroppingTag(thumb, 351, kCell, true, {});
    EXPECT_TRUE(items.writes.isEmpty());

    VTApplyCroppingTag(thumb, 351, kCell, false, {});
    // The expected crop is derived from the item as the command left it, so the comparison also
    // needs the original crop to stay the same when it is worked out a second time.
    const VTCellLayoutProperties original =
        item->cellLayoutForThumb(kCell, false).referencePropertiesBySettingCropSizeToOriginal();
    EXPECT_EQ(item->thumbCrop(), original.cropSize);
    // Rules out that the command did nothing: the crop set at the start, converted to reference
    // units, must be gone.
    EXPECT_NE(item->thumbCrop(), VTCellLayout::referenceCropSizeFromCropSize(QSizeF(60, 60), kCell));

    items.writes.clear();
    VTApplyCroppingTag(thumb, 328, kCell, false, {});
    EXPECT_TRUE(items.writes.isEmpty()) << "328 is the matching command's";
}

// Items 0 and 2 carry the same crop, 1 and 3 have none. Matching to item 0 must write to the
// latter two only and bring both back with one undo.
TEST(ThumbnailGridCommands, MatchingCropSizesIsOneUndoStepAndSkipsThoseThatMatch)
{
    BoundItems items(4);
    items.item(0)->setThumbZoom(2.0);
    items.item(0)->setThumbCrop(QSizeF(120, 80), kCell);
    items.item(2)->setThumbZoom(2.0);
    items.item(2)->setThumbCrop(QSizeF(120, 80), kCell);
    items.item(3)->setThumbOffset(QPointF(40, 0));
    // Drops the steps made by the set-up, so that the count below is the command's alone.
    items.doc.undo.removeAllActions();
    items.writes.clear();

    VTMatchThumbCropSizes(items.contents->contentItems(), 0, kCell, false, &items.doc.undo);

    for (qsizetype i : {1, 3})
        expectNear(items.item(i)->thumbCropForCellSize(kCell), QSizeF(120, 80), "matched");
    EXPECT_EQ(items.writes.value("thumbCrop"), 2) << "items 0 and 2 already have the size";
    EXPECT_EQ(items.undoSteps(), 1);
    items.doc.undo.undo();
    for (qsizetype i : {1, 3})
        EXPECT_EQ(items.item(i)->thumbCrop(), QSizeF(0, 0)) << i;
    // Item 3 had an offset before the command; the same single undo must leave it with that
    // offset.
    EXPECT_EQ(items.item(3)->thumbOffset(), QPointF(40, 0));
}

TEST(ThumbnailGridCommands, MatchingFromAnItemWithoutCropUsesItsVisiblePicture)
{
    BoundItems items(2);
    VTMatchThumbCropSizes(items.contents->contentItems(), 0, kCell, false, &items.doc.undo);
    // A 4 : 3 picture padded in a square cell shows 200 x 150.
    expectNear(items.item(1)->thumbCropForCellSize(kCell), QSizeF(200, 150), "visible picture");

    // A source outside the list changes nothing.
    items.writes.clear();
    // With two items the valid positions are 0 and 1, so 5 names no source.
    VTMatchThumbCropSizes(items.contents->contentItems(), 5, kCell, false, &items.doc.undo);
    EXPECT_TRUE(items.writes.isEmpty());
}

// Both framings of the item start with the same unusual values; after the reset of one, every
// difference between them comes from the reset.
TEST(ThumbnailGridCommands, ResetClearsOneFramingWhateverItHeld)
{
    for (bool thumb : {true, false}) {
        BoundItems items(1);
        VTGridViewItem *item = items.item(0);
        for (const VTItemFraming &f : {VTItemFraming::thumb(item), VTItemFraming::large(item)}) {
            f.setZoom(3.0);
            f.setReferenceOffset(QPointF(12, -7));
            f.setReferenceCrop(QSizeF(100, 50));
            f.setRotation(90);
        }
        const VTItemFraming framing = thumb ? VTItemFraming::thumb(item) : VTItemFraming::large(item);
        const VTItemFraming other = thumb ? VTItemFraming::large(item) : VTItemFraming::thumb(item);
        VTResetFraming(framing);
        EXPECT_EQ(framing.referenceCrop(), QSizeF(0, 0));
        EXPECT_EQ(framing.referenceOffset(), QPointF(0, 0));
        // The neutral zoom is 1, not 0, unlike the other three values.
        EXPECT_EQ(framing.zoom(), 1.0);
        EXPECT_EQ(framing.rotation(), 0);
        EXPECT_EQ(other.zoom(), 3.0) << "the other framing stays";
        EXPECT_EQ(other.rotation(), 90);
    }
}

// Each case states one rule as a command tag, a state and the answer. The states are variations on
// ordinary browsing with an item selected, so a case differs from the base only in what its
// variation names.
TEST(ThumbnailGridCommands, EnablingFollowsModeThemeAndSelection)
{
    VTThumbnailGridCommandState browsing;
    browsing.validLastIndex = true;
    browsing.hasSelection = true;
    browsing.themeRequiresThumbnails = true;
    browsing.themeRequiresImages = true;
    browsing.largeImageCroppingAvailable = true;
    browsing.padImages = true;

    // Works on a copy, so no variation leaks into the next one.
    auto with = [&](auto change) {
        VTThumbnailGridCommandState s = browsing;
        change(s);
        return s;
    };
    // Both crop states have no selection but keep a valid last index, which shows that commands on
    // the edited item do not depend on the selection.
    const auto thumbCrop = with([](auto &s) { s.inThumbCropping = true; s.hasSelection = false; });
    const auto imageCrop = with([](auto &s) { s.inImageCropping = true; s.hasSelection = false; });
    const auto readOnly = with([](auto &s) { s.readOnly = true; });
    const auto thumbTrim = with([](auto &s) { s.thumbScaleAndTrim = true; });
    const auto imageTrim = with([](auto &s) { s.imageScaleAndTrim = true; });
    const auto linked = with([](auto &s) { s.thumbAndImagePropertiesLinked = true; });
    const auto linkedImageCrop = with([](auto &s) { s.thumbAndImagePropertiesLinked = true; s.inImageCropping = true; });
    const auto unpadded = with([](auto &s) { s.padImages = false; });
    const auto noSelection = with([](auto &s) { s.hasSelection = false; s.validLastIndex = false; });
    // No selection and no last index either: presets chosen from a thumbnail's own strip must be
    // enabled without them.
    const auto fromStrip = with([](auto &s) { s.hasSelection = false; s.validLastIndex = false;
                                              s.fromThumbControlStrip = true; });
    const auto noImages = with([](auto &s) { s.themeRequiresImages = false; s.largeImageCroppingAvailable = false; });

    struct Case {
        const char *name;
        VTThumbnailGridCommandState state;
        int tag;
        bool enabled;
    } cases[] = {
        {"rotate while browsing", browsing, 301, true},
        {"rotate in a crop mode", imageCrop, 302, true},
        {"rotate without an item", noSelection, 301, false},
        {"rotate read-only", readOnly, 301, false},
        {"large crop while browsing", browsing, 303, true},
        {"large crop in large crop", imageCrop, 303, true},
        {"large crop in thumbnail crop", thumbCrop, 303, false},
        {"large crop without large images", noImages, 303, false},
        {"thumbnail crop in thumbnail crop", thumbCrop, 306, true},
        {"thumbnail crop in large crop", imageCrop, 306, false},
        {"trim disables thumbnail presets", thumbTrim, 322, false},
        {"... and the original crop", thumbTrim, 351, false},
        {"... but not the thumbnail reset", thumbTrim, 307, true},
        {"thumbnail presets while browsing", browsing, 328, true},
        {"thumbnail presets from the strip", fromStrip, 320, true},
        {"thumbnail presets in large crop", imageCrop, 322, false},
        {"image trim disables image presets", imageTrim, 343, false},
        {"... and the original crop", imageTrim, 352, false},
        {"... but not the image reset", imageTrim, 308, true},
        {"image reset while linked", linked, 308, false},
        {"image reset while linked in large crop", linkedImageCrop, 308, true},
        {"image presets in thumbnail crop", thumbCrop, 343, false},
        {"padded size needs padded images", unpadded, 341, false},
        {"padded size with padded images", browsing, 341, true},
        {"show in file manager needs a selection", noSelection, 309, false},
    };
    for (const Case &c : cases) {
        const std::optional<bool> enabled = VTThumbnailGridCommandEnabled(c.tag, c.state);
        // An empty result means that the tag is not one the grid answers for. The check is fatal
        // because the next line reads the value.
        ASSERT_TRUE(enabled) << c.name;
        EXPECT_EQ(*enabled, c.enabled) << c.name;
    }
    EXPECT_FALSE(VTThumbnailGridCommandEnabled(201, browsing)) << "not the grid's own";

    using Action = VTThumbnailGridEditAction;
    // The last argument decides for these three while browsing, but a crop mode turns them off
    // even when it is true.
    for (Action action : {Action::Cut, Action::Copy, Action::Paste}) {
        EXPECT_FALSE(VTThumbnailGridEditActionEnabled(action, thumbCrop, true));
        EXPECT_FALSE(VTThumbnailGridEditActionEnabled(action, imageCrop, true));
        EXPECT_TRUE(VTThumbnailGridEditActionEnabled(action, browsing, true));
        EXPECT_FALSE(VTThumbnailGridEditActionEnabled(action, browsing, false));
    }
    // In thumbnail crop mode Delete is enabled although the last argument is false; read-only
    // turns it off there, and browsing without that argument does too.
    EXPECT_TRUE(VTThumbnailGridEditActionEnabled(Action::Delete, thumbCrop, false));
    EXPECT_FALSE(VTThumbnailGridEditActionEnabled(Action::Delete, with([](auto &s) { s.readOnly = true;
                                                                                     s.inThumbCropping = true; }),
                                                  false));
    EXPECT_FALSE(VTThumbnailGridEditActionEnabled(Action::Delete, browsing, false));
}

// The undo group is opened by the first magnification rather than by begin, so a touch that never
// zooms leaves no empty step.
TEST(PinchZoom, EachPinchIsOneUndoGroupOpenedByItsFirstStep)
{
    VTUndoManager undo;
    VTPinchZoomTracker pinch;

    // Zooms stay between 1 and 5.
    EXPECT_FALSE(pinch.begin(0));
    EXPECT_EQ(undo.groupingLevel(), 0);
    // The amount is added to the current zoom and the sum is limited: 1.2 - 0.5 = 0.7 becomes 1,
    // 4.8 + 0.5 = 5.3 becomes 5, and 2.0 + 0.25 stays 2.25. The third argument is the number of
    // items.
    EXPECT_EQ(pinch.magnify(-0.5, 1.2, 3, &undo), 1.0);
    EXPECT_EQ(undo.groupingLevel(), 1);
    EXPECT_EQ(pinch.magnify(0.5, 4.8, 3, &undo), 5.0);
    EXPECT_EQ(pinch.magnify(0.25, 2.0, 3, &undo), 2.25);
    EXPECT_EQ(undo.groupingLevel(), 1) << "one group for the whole pinch";
    // True tells the caller that this pinch had opened a group, which is closed now.
    EXPECT_TRUE(pinch.end());
    EXPECT_EQ(undo.groupingLevel(), 0);

    // A gesture without a magnification opens and closes nothing.
    pinch.begin(1);
    EXPECT_FALSE(pinch.end());
    EXPECT_EQ(undo.groupingLevel(), 0);

    // Outside every item, or without a begin, nothing zooms.
    pinch.begin(-1);
    EXPECT_FALSE(pinch.magnify(0.5, 1.0, 3, &undo));
    pinch.end();
    EXPECT_FALSE(pinch.magnify(0.5, 1.0, 3, &undo));
    pinch.begin(3);
    EXPECT_FALSE(pinch.magnify(0.5, 1.0, 3, &undo)) << "the item went";
    pinch.end();
    // Valid positions were 0 to 2, so neither -1 nor 3 was an item, and none of the refused steps
    // may have opened a group.
    EXPECT_EQ(undo.groupingLevel(), 0);
}

// A gesture's end can fail to arrive. The next begin must then close the open group, or the two
// pinches would be undone as one.
TEST(PinchZoom, PinchWhoseEndWasLostIsClosedByTheNext)
{
    VTUndoManager undo;
    VTPinchZoomTracker pinch;
    pinch.begin(0);
    ASSERT_TRUE(pinch.magnify(0.5, 1.0, 1, &undo));
    // No end: the next pinch begins.
    EXPECT_TRUE(pinch.begin(0)) << "the caller finishes the lost pinch's zoom change";
    // The level is back to 0 before the second pinch magnifies: begin closed the old group and did
    // not open a new one.
    EXPECT_EQ(undo.groupingLevel(), 0);
    ASSERT_TRUE(pinch.magnify(0.5, 1.5, 1, &undo));
    EXPECT_EQ(undo.groupingLevel(), 1);
    EXPECT_TRUE(pinch.end());
    EXPECT_EQ(undo.groupingLevel(), 0);
}
