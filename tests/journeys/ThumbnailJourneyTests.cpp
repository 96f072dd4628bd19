// The thumbnails: both crop modes entered by keys, the picture and a handle dragged, Escape,
// Undo; a quarter turn; the strip's zoom slider.

#include "JourneyTest.h"

#include "browser/VTItemControlView.h"
#include "browser/VTSliderCell.h"

using namespace VTAppTest;

namespace {

class ThumbnailJourney : public JourneyTest
{
protected:
    std::shared_ptr<VTImage> image(qsizetype index) const
    {
        return frontDocument()->documentData()->imageCollection()->imageAtIndex(index);
    }
    // The picture under edit, and where one of its crop handles is (found by the grid's own hit
    // test, as the pointer's shape would show it to a user).
    QRect picture() const { return grid()->croppingPictureRect().toRect(); }
    QPoint handle() const
    {
        const QRect area = picture().adjusted(-40, -40, 40, 40);
        for (int y = area.top(); y <= area.bottom(); y += 2) {
            for (int x = area.left(); x <= area.right(); x += 2) {
                if (grid()->thumbnailViewHitTest(QPointF(x, y)) >= 3)
                    return QPoint(x, y);
            }
        }
        return QPoint(-1, -1);
    }

};

TEST_F(ThumbnailJourney, CropModesByKeysDragsEscapeUndoRotateAndZoom)
{
    ASSERT_TRUE(startWithGallery(QStringLiteral("Thumbs.vistrel"),
                                 {QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three")}));
    ASSERT_EQ(window->visiblePanel(), 405);
    click(grid(), cellCentre(1));
    ASSERT_EQ(contents()->selectedItemIndexes(), QList<qsizetype>{1});
    const VTImage::Framing thumbBefore = image(1)->thumbFraming();
    const VTImage::Framing largeBefore = image(1)->largeFraming();

    struct CropMode
    {
        const char *name;
        Qt::KeyboardModifiers modifiers;
        bool thumb;
    };
    for (const CropMode mode : {CropMode{"thumbnail", Qt::ShiftModifier, true}, CropMode{"large image", {}, false}}) {
        SCOPED_TRACE(mode.name);
        key(Qt::Key_Return, mode.modifiers);
        ASSERT_EQ(grid()->inThumbCropping(), mode.thumb);
        ASSERT_EQ(grid()->inImageCropping(), !mode.thumb);
        const auto framing = [&] { return mode.thumb ? image(1)->thumbFraming() : image(1)->largeFraming(); };
        const VTImage::Framing start = framing();
        VTTest::spinEventLoopOnce();

        // The picture moves with the pointer; a handle changes the crop.
        const auto surface = [&]() -> QWidget * {
            return mode.thumb ? static_cast<QWidget *>(grid()) : grid()->largeImageCroppingDrawView();
        };
        ASSERT_TRUE(surface());
        const QRect onPicture = picture();
        ASSERT_FALSE(onPicture.isEmpty());
        const QPoint centre = surface()->mapFromGlobal(grid()->mapToGlobal(onPicture.center()));
        drag(surface(), centre, centre + QPoint(25, 15));
        ASSERT_TRUE(surface()) << "the mode goes on after a drag";
        const VTImage::Framing moved = framing();
        EXPECT_NE(moved.offset, start.offset) << "dragging the picture moves it";
        const QPoint onHandle = handle();
        ASSERT_NE(onHandle, QPoint(-1, -1)) << "the crop mode shows its handles";
        const QPoint corner = surface()->mapFromGlobal(grid()->mapToGlobal(onHandle));
        drag(surface(), corner, corner + QPoint(20, 20));
        EXPECT_FALSE(framing().crop == moved.crop && framing().zoom == moved.zoom && framing().offset == moved.offset)
            << "dragging a handle changes the framing";

        key(Qt::Key_Escape);
        EXPECT_FALSE(grid()->inThumbCropping() || grid()->inImageCropping()) << "Escape ends the mode";
        keys(QKeySequence::Undo);
        keys(QKeySequence::Undo);
        EXPECT_EQ(framing().offset, start.offset) << "two steps undone: the framing is as it was";
        EXPECT_EQ(framing().crop, start.crop);
    }
    EXPECT_EQ(image(1)->thumbFraming().offset, thumbBefore.offset);
    EXPECT_EQ(image(1)->largeFraming().offset, largeBefore.offset);

    // A quarter turn clockwise by its keys, and back by Undo.
    key(Qt::Key_BracketRight, Qt::ControlModifier);
    EXPECT_NE(image(1)->thumbRotation(), thumbBefore.rotation);
    keys(QKeySequence::Undo);
    EXPECT_EQ(image(1)->thumbRotation(), thumbBefore.rotation);

    // The strip under the pointer: its zoom slider dragged to the right zooms in, one undo step.
    QTest::mouseMove(window->windowHandle(), grid()->mapTo(window, cellCentre(1)));
    QTest::mouseMove(window->windowHandle(), grid()->mapTo(window, cellCentre(1) + QPoint(1, 1)));
    const auto stripShown = [&] { return grid()->thumbControlView() && grid()->thumbControlView()->isVisible(); };
    ASSERT_TRUE(VTTest::waitUntil(stripShown));
    VTSliderCell *slider = grid()->thumbControlView()->zoomSlider();
    ASSERT_TRUE(slider);
    const QRect knob = VTTest::sliderKnobRect(slider);
    drag(slider, knob.center(), knob.center() + QPoint(40, 0));
    EXPECT_GT(image(1)->thumbZoom(), thumbBefore.zoom);
    keys(QKeySequence::Undo);
    EXPECT_EQ(image(1)->thumbZoom(), thumbBefore.zoom);
}

} // namespace
