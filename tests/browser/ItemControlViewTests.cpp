/*
 * Checks the strip of controls shown for an item: its layout for each type number, the tips and
 * pictures of its controls, and the mirroring of its rotate button. A type number is turned into
 * options, and the options decide both the computed size and the controls a strip is built with.
 * The layout test therefore compares the two, so that space reserved from the computed size fits
 * the real strip.
 */
#include "browser/VTImageButton.h"
#include "browser/VTItemControlView.h"

#include <gtest/gtest.h>

#include <QAbstractButton>

namespace {

TEST(ItemControlViewTest, EachTypeHasItsControlsAtTheirPlacesInAStripOfItsWidth)
{
    struct Case {
        int type;
        int width;
        QList<int> xs; // left edges of the controls, left to right
        // Zero stands for a strip that must have no slider at all.
        int sliderWidth;
    };
    // Where there is a slider it comes first and the next control starts 4 pixels after it: 84 + 4
    // = 88 for type 1, 116 + 4 = 120 for type 3. The width reaches past the last left edge to
    // cover that control: 222 + 30 = 252 for type 1.
    const Case cases[] = {
        {0, 30, {0}, 0},
        {1, 252, {0, 88, 120, 152, 190, 222}, 84},
        {2, 220, {0, 88, 120, 158, 190}, 84},
        {3, 252, {0, 120, 152, 184, 222}, 116},
        {4, 220, {0, 120, 152, 190}, 116},
        {5, 68, {0, 32}, 0},
        {6, 252, {0, 120, 152, 190, 222}, 116},
        {7, 252, {0, 120, 152, 190, 222}, 116},
        {8, 220, {0, 120, 154, 186}, 116},
        {9, 220, {0, 120, 154, 186}, 116},
        {42, 30, {0}, 0}, // unknown types are read-only strips
    };
    for (const Case &c : cases) {
        const VTItemControlViewOptions options = VTItemControlView::optionsForType(c.type);
        EXPECT_EQ(VTItemControlView::viewSizeForOptions(options), QSize(c.width, 30)) << "type " << c.type;
        VTItemControlView strip(nullptr, 0, options);
        EXPECT_EQ(strip.size(), QSize(c.width, 30)) << "type " << c.type;
        QList<int> xs;
        // The positions are taken in the order controls() returns them and not sorted, so that
        // order has to run from left to right.
        for (QWidget *control : strip.controls())
            xs.append(control->x());
        EXPECT_EQ(xs, c.xs) << "type " << c.type;
        if (c.sliderWidth) {
            ASSERT_NE(strip.zoomSlider(), nullptr) << "type " << c.type;
            EXPECT_EQ(strip.zoomSlider()->size(), QSize(c.sliderWidth, 20));
            // A slider 20 high in a strip 30 high leaves (30 - 20) / 2 = 5 above it.
            EXPECT_EQ(strip.zoomSlider()->y(), 5) << "centred in the strip";
            EXPECT_EQ(strip.zoomSlider()->floatValue(), 1.0);
        } else {
            EXPECT_EQ(strip.zoomSlider(), nullptr) << "type " << c.type;
        }
    }
}

TEST(ItemControlViewTest, TipsNameWhatEachControlEditsAndEveryButtonHasItsPictures)
{
    struct Case {
        int type;
        QStringList tips;
    };
    // The tips follow the order of the controls, so type 1 has six here to match its six positions
    // in the layout test, and type 7 has five.
    const Case cases[] = {
        {1,
         {"Scale Thumbnail", "Crop Thumbnail", "Show Thumbnail Aspect Ratios", "Rotate Thumbnail", "Crop Large Image",
          "Show Metadata"}},
        {7,
         {"Scale Large Image", "Show Large Image Aspect Ratios", "Rotate Large Image", "Show Metadata",
          "End Cropping"}},
    };
    for (const Case &c : cases) {
        VTItemControlView strip(nullptr, 0, VTItemControlView::optionsForType(c.type));
        QStringList tips;
        for (QWidget *control : strip.controls()) {
            tips.append(control->toolTip());
            // Assistive technology reads the accessible name, which has to say the same as the
            // tip.
            EXPECT_EQ(control->accessibleName(), control->toolTip());
            // Every button has both its pictures from the application's resources.
            if (auto *button = qobject_cast<VTImageButton *>(control)) {
                EXPECT_FALSE(button->image().isNull()) << control->toolTip().toStdString();
                EXPECT_FALSE(button->alternateImage().isNull()) << control->toolTip().toStdString();
            }
        }
        EXPECT_EQ(tips, c.tips);
    }
}

TEST(ItemControlViewTest, FlippingTheStripMirrorsTheRotateButtonAndBackAgain)
{
    VTItemControlView strip(nullptr, 0, VTItemControlView::optionsForType(1));
    VTImageButton *rotate = strip.rotateButton();
    ASSERT_NE(rotate, nullptr);
    ASSERT_FALSE(rotate->image().isNull()) << "the button pictures are in the application's resources";
    // Keeps the unflipped picture alive, both to mirror it for the comparison below and so that
    // its cache key goes on naming existing data.
    const QImage originalImage = rotate->image();
    const qint64 original = originalImage.cacheKey();
    const qint64 originalAlternate = rotate->alternateImage().cacheKey();

    strip.setFlippableControlsFlipped(true);
    EXPECT_TRUE(rotate->horizontallyFlipped());
    // QImage compares by pixels, so a separately mirrored copy is equal although its cache key
    // differs.
    EXPECT_EQ(rotate->image(), VTImageButton::flipImage(originalImage));
    EXPECT_NE(rotate->image().cacheKey(), original);

    strip.setFlippableControlsFlipped(false);
    // The same key as before shows that the stored original returned, not a picture mirrored a
    // second time.
    EXPECT_EQ(rotate->image().cacheKey(), original);
    EXPECT_EQ(rotate->alternateImage().cacheKey(), originalAlternate);
}

} // namespace
