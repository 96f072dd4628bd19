/*
 * Checks horizontal mirroring in the image button, first as a plain function on an image, then
 * through a button that holds a picture and an alternate. The second test takes one button through
 * flipping, being handed its own mirrored picture, unflipping and a new picture, so its steps
 * depend on their order.
 */
#include "browser/VTImageButton.h"

#include <gtest/gtest.h>

#include <QImage>

namespace {

// Two pixels, red then blue: a mirror swaps them.
QImage redBlue()
{
    QImage image(2, 1, QImage::Format_ARGB32);
    image.setPixel(0, 0, qRgb(255, 0, 0));
    image.setPixel(1, 0, qRgb(0, 0, 255));
    return image;
}

TEST(ImageButtonTest, MirrorsPixelForPixelAndNullStaysNull)
{
    const QImage flipped = VTImageButton::flipImage(redBlue());
    ASSERT_EQ(flipped.size(), QSize(2, 1));
    EXPECT_EQ(flipped.pixel(0, 0), qRgb(0, 0, 255));
    EXPECT_EQ(flipped.pixel(1, 0), qRgb(255, 0, 0));
    EXPECT_TRUE(VTImageButton::flipImage(QImage()).isNull());
}

TEST(ImageButtonTest, FlippingOnAndOffRestoresBothPicturesAndAPairPictureIsNeverMirroredTwice)
{
    VTImageButton button;
    const QImage image = redBlue();
    // The other format makes this a separate image with its own cache key, so mixing up the two
    // pictures would show below.
    const QImage alternate = redBlue().convertToFormat(QImage::Format_RGB32);
    button.setImage(image);
    button.setAlternateImage(alternate);

    button.setHorizontallyFlipped(true);
    EXPECT_EQ(button.image().pixel(0, 0), qRgb(0, 0, 255));
    EXPECT_EQ(button.alternateImage().pixel(0, 0), qRgb(0, 0, 255));
    const QImage shownFlipped = button.image();

    // The mirrored picture given back is shown as it is, not mirrored again.
    button.setImage(shownFlipped);
    EXPECT_EQ(button.image().cacheKey(), shownFlipped.cacheKey());

    button.setHorizontallyFlipped(false);
    // Equal cache keys mean the same image data came back; mirroring twice would give equal pixels
    // under a new key.
    EXPECT_EQ(button.image().cacheKey(), image.cacheKey());
    EXPECT_EQ(button.alternateImage().cacheKey(), alternate.cacheKey());

    // A new picture while flipped is shown mirrored.
    button.setHorizontallyFlipped(true);
    QImage other(2, 1, QImage::Format_ARGB32);
    other.setPixel(0, 0, qRgb(0, 255, 0));
    other.setPixel(1, 0, qRgb(0, 0, 0));
    button.setImage(other);
    EXPECT_EQ(button.image().pixel(0, 0), qRgb(0, 0, 0));
}

} // namespace
