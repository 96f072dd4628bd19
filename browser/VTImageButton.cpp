/*
 * Draws a button from a resting image and an alternate shown while pressed, either of which can
 * appear mirrored. Each setter runs its picture through adopt, which fills that picture's pair and
 * hands back the side matching the flip state. setHorizontallyFlipped then swaps the shown
 * pictures between the stored sides, so mirroring costs work only when a new picture arrives.
 */
#include "browser/VTImageButton.h"

#include <QPainter>

namespace {

bool samePicture(const QImage &a, const QImage &b)
{
    // Compares identity, not pixels: copies sharing their data have one cache key, while the same
    // file loaded twice has two. Null matches nothing, so setting a null image empties the pair.
    return !a.isNull() && a.cacheKey() == b.cacheKey();
}

} // namespace

VTImageButton::VTImageButton(QWidget *parent)
    : QAbstractButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::ArrowCursor);
}

QImage VTImageButton::flipImage(const QImage &image)
{
    if (image.isNull())
        return QImage();
    // Whole pixels are moved, never resampled, so the mirror is as sharp as the original.
    QImage flipped = image.mirrored(true, false);
    flipped.setDevicePixelRatio(image.devicePixelRatio());
    return flipped;
}

QImage VTImageButton::adopt(Pair &pair, const QImage &image) const
{
    if (samePicture(image, pair.original) || samePicture(image, pair.flipped))
        return image;
    pair.original = image;
    pair.flipped = flipImage(image);
    return m_horizontallyFlipped ? pair.flipped : pair.original;
}

void VTImageButton::setImage(const QImage &image)
{
    m_image = adopt(m_pair, image);
    update();
}

void VTImageButton::setAlternateImage(const QImage &image)
{
    m_alternateImage = adopt(m_alternatePair, image);
    update();
}

void VTImageButton::setHorizontallyFlipped(bool flipped)
{
    if (m_horizontallyFlipped == flipped)
        return;
    m_horizontallyFlipped = flipped;
    const Pair &shown = m_pair;
    if (flipped && !samePicture(m_image, shown.flipped)) {
        m_image = m_pair.flipped;
        m_alternateImage = m_alternatePair.flipped;
    } else if (!flipped && !samePicture(m_image, shown.original)) {
        m_image = m_pair.original;
        m_alternateImage = m_alternatePair.original;
    }
    update();
}

void VTImageButton::paintEvent(QPaintEvent *)
{
    // Without an alternate the resting image stays while pressed.
    const QImage &picture = isDown() && !m_alternateImage.isNull() ? m_alternateImage : m_image;
    if (picture.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (!isEnabled())
        painter.setOpacity(0.4);
    painter.drawImage(QRectF(rect()), picture);
}
