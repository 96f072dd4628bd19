// Where each model change goes on its way to the theme's live preview.

#include "app/document/VTPreviewChangeRouting.h"
#include "model/VTPropertyChange.h"

#include <gtest/gtest.h>

namespace {

// A table of change types is run through the two routing functions, one for image changes and one
// for document changes, and each returned route is compared field by field with its row. A row
// holds the inputs first, then the expected route: file status call, thumbnail batch, image batch,
// whether every image is meant, and the key for a document info change. Two plain tests after the
// table cover the neighbouring rules, which file status changes count and when images may pass
// through unscaled.
struct RouteCase {
    QString changeType;
    bool imageChange;
    bool requiresThumbnails;
    bool fileStatus;
    bool thumbBatch;
    bool imageBatch;
    bool everyImage;
    QString documentInfoKey;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// RouteCase; without it a failing row would be printed as raw bytes.
void PrintTo(const RouteCase &c, std::ostream *os)
{
    *os << c.changeType.toStdString() << (c.requiresThumbnails ? " (thumbnails)" : " (no thumbnails)");
}

class PreviewChangeRouting : public ::testing::TestWithParam<RouteCase> {};

TEST_P(PreviewChangeRouting, SendsEachChangeTypeToItsBatches)
{
    const RouteCase &c = GetParam();
    // The imageChange column picks the function; both return the same route type, so one set of
    // checks serves all the rows.
    const VTPreviewChangeRoute route = c.imageChange
                                           ? VTPreviewRouteForImageChange(c.changeType, c.requiresThumbnails)
                                           : VTPreviewRouteForDocumentChange(c.changeType, c.requiresThumbnails);
    EXPECT_EQ(route.fileStatus, c.fileStatus);
    EXPECT_EQ(route.thumbBatch, c.thumbBatch);
    EXPECT_EQ(route.imageBatch, c.imageBatch);
    EXPECT_EQ(route.everyImage, c.everyImage);
    EXPECT_EQ(route.documentInfoKey, c.documentInfoKey);
}

// Marks the rows whose change carries no document info key.
const QString None;

// Themes without thumbnails lose only the thumbnail batch: a title goes to both batches with them
// and to the image batch alone without. A thumbnail crop then goes nowhere, and a thumbnail scale
// still means every image but has no batch to put them in. File status is routed the same for both
// kinds of theme. An unknown type and the last four document types give an empty route, so the
// theme hears nothing of them.
INSTANTIATE_TEST_SUITE_P(
    ChangeTypeByThemeKind, PreviewChangeRouting,
    ::testing::Values(
        // Image changes: type, image, requires thumbnails -> file status, thumb, image, every, key.
        RouteCase{VTImagePropertyChangeTypeFileStatus, true, true, true, false, false, false, None},
        RouteCase{VTImagePropertyChangeTypeFileStatus, true, false, true, false, false, false, None},
        RouteCase{VTImagePropertyChangeTypeThumbZoom, true, true, false, true, false, false, None},
        RouteCase{VTImagePropertyChangeTypeThumbCrop, true, false, false, false, false, false, None},
        RouteCase{VTImagePropertyChangeTypeThumbOffset, true, true, false, true, false, false, None},
        RouteCase{VTImagePropertyChangeTypeThumbRotation, true, true, false, true, false, false, None},
        RouteCase{VTImagePropertyChangeTypeLargeZoom, true, true, false, false, true, false, None},
        RouteCase{VTImagePropertyChangeTypeLargeCrop, true, false, false, false, true, false, None},
        RouteCase{VTImagePropertyChangeTypeLargeOffset, true, true, false, false, true, false, None},
        RouteCase{VTImagePropertyChangeTypeLargeRotation, true, true, false, false, true, false, None},
        RouteCase{VTImagePropertyChangeTypeTitle, true, true, false, true, true, false, None},
        RouteCase{VTImagePropertyChangeTypeTitle, true, false, false, false, true, false, None},
        RouteCase{VTImagePropertyChangeTypeDescription, true, true, false, true, true, false, None},
        RouteCase{VTImagePropertyChangeTypeLinkURL, true, true, false, true, true, false, None},
        RouteCase{VTImagePropertyChangeTypeFileBookmark, true, true, false, true, true, false, None},
        RouteCase{QStringLiteral("SomethingElse"), true, true, false, false, false, false, None},
        // Document changes.
        RouteCase{VTDocumentPropertyChangeTypeThumbScale, false, true, false, true, false, true, None},
        RouteCase{VTDocumentPropertyChangeTypeThumbScale, false, false, false, false, false, true, None},
        RouteCase{VTDocumentPropertyChangeTypeOptimiseOption, false, false, false, false, true, true, None},
        RouteCase{VTDocumentPropertyChangeTypeImagePassthrough, false, true, false, false, true, true, None},
        RouteCase{VTDocumentPropertyChangeTypeHtmlOutputId, false, true, false, false, false, false,
                  VTDocumentInfoHtmlOutputIdKey},
        RouteCase{VTDocumentPropertyChangeTypeOpenLinksInNewWindow, false, true, false, false, false, false,
                  VTDocumentInfoOpenLinksInNewWindowKey},
        RouteCase{VTDocumentPropertyChangeTypeThumbScaling, false, true, false, false, false, false, None},
        RouteCase{VTDocumentPropertyChangeTypeImageScaling, false, true, false, false, false, false, None},
        RouteCase{VTDocumentPropertyChangeTypeImageTrimSize, false, true, false, false, false, false, None},
        RouteCase{VTDocumentPropertyChangeTypeRemoveGeolocation, false, true, false, false, false, false, None}));

// The old status comes first, the new one second. Only the step between 0 and 1 counts, its
// direction telling added from removed; an unchanged status, or a step from 0 to 2, gives nothing
// to tell.
TEST(FileStatusTransition, OnlyFoundAndLostReachTheTheme)
{
    EXPECT_EQ(VTFileStatusTransitionFrom(1, 0), VTFileStatusTransition::Added);
    EXPECT_EQ(VTFileStatusTransitionFrom(0, 1), VTFileStatusTransition::Removed);
    EXPECT_EQ(VTFileStatusTransitionFrom(1, 1), VTFileStatusTransition::None);
    EXPECT_EQ(VTFileStatusTransitionFrom(0, 2), VTFileStatusTransition::None);
}

// Starting from the one passing pair, 0 and false, the next two lines change one argument each,
// which shows that either alone is enough to rule passthrough out.
TEST(ImagePassthroughRule, OnlyUnscaledImagesOfThemesThatDoNotPad)
{
    EXPECT_TRUE(VTThemeSupportsImagePassthroughs(0, false));
    EXPECT_FALSE(VTThemeSupportsImagePassthroughs(0, true));
    EXPECT_FALSE(VTThemeSupportsImagePassthroughs(1, false));
    EXPECT_FALSE(VTThemeSupportsImagePassthroughs(2, true));
}

} // namespace
