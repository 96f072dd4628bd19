// Hit testing, crop handles, cursors and drawing of VTCellLayout.

#include "model/VTCellLayout.h"

#include "model/VTCellPainting.h"
#include "model/VTGeometryFunctions.h"

#include <QColor>
#include <QCursor>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

constexpr double kHandleSide = 7.0;
constexpr double kHandleHitMargin = 2.0; // the hit area is 11 x 11
constexpr int kHandleImageSide = 12;     // the handle plus room for its shadow

// The platform's default shadow: one third black, offset one point down, blur radius 2.
const QColor kShadowColor(0, 0, 0, 85);
// Negative because the shift is applied in y-up coordinates, before the flip to image rows, so it
// moves the shadow down.
constexpr double kShadowOffsetY = -1.0;
constexpr int kShadowBlurRadius = 2;

// A separable box blur, run twice, approximates the platform's Gaussian shadow blur closely
// enough for a 12-pixel handle.
QImage blurred(const QImage &source, int radius)
{
    // Premultiplied pixels let the four channels be averaged separately: a transparent neighbour
    // adds nothing to the colour sums, and the averages can be packed back as they are.
    QImage image = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int w = image.width(), h = image.height();
    // Radius 2 gives a box radius of 1, so each step averages 3 pixels. The lower bound of 1 means
    // that even a radius of 0 blurs a little.
    const int boxRadius = std::max(1, radius / 2);
    for (int pass = 0; pass < 2; ++pass) {
        for (int horizontal = 0; horizontal < 2; ++horizontal) {
            // Each direction writes to a fresh image, because the neighbours it reads must still
            // hold the values from before this step.
            QImage out(image.size(), image.format());
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x) {
                    int sum[4] = {0, 0, 0, 0};
                    const int count = 2 * boxRadius + 1;
                    for (int d = -boxRadius; d <= boxRadius; ++d) {
                        const int sx = horizontal ? x + d : x, sy = horizontal ? y : y + d;
                        // Pixels beyond the edge count as transparent, yet the divisor stays the
                        // full box width, so the blur fades out at the border: with alpha 85 in
                        // the two pixels inside, the result is 170 / 3 = 56.
                        if (sx < 0 || sy < 0 || sx >= w || sy >= h)
                            continue;
                        const QRgb p = reinterpret_cast<const QRgb *>(image.constScanLine(sy))[sx];
                        sum[0] += qAlpha(p);
                        sum[1] += qRed(p);
                        sum[2] += qGreen(p);
                        sum[3] += qBlue(p);
                    }
                    reinterpret_cast<QRgb *>(out.scanLine(y))[x] =
                        qRgba(sum[1] / count, sum[2] / count, sum[3] / count, sum[0] / count);
                }
            }
            image = out;
        }
    }
    return image;
}

} // namespace

// Tests from front to back: handles straddle the crop's edge and so must win over the content
// beneath them. Pass ignoreHandles to learn which content lies under a handle.
VTCellLayoutHitTestType VTCellLayout::hitTestCell(QPointF point, bool ignoreHandles) const
{
    if (!ignoreHandles) {
        VTCropHandleRects handles;
        copyCroppingHandleRectsForCroppingRect(cropRect(), handles);
        for (std::size_t i = 0; i < handles.size(); ++i) {
            const QRectF hitArea =
                handles[i].adjusted(-kHandleHitMargin, -kHandleHitMargin, kHandleHitMargin, kHandleHitMargin);
            // A handle centred at (100, 50) covers x from 96.5 to 103.5 and is hit from 94.5 to
            // 105.5. When a small crop makes hit areas overlap, the lowest index wins. Adding the
            // index to the first handle's type needs the enum values to run in the same order as
            // the points in copyCroppingHandleRectsForCroppingRect.
            if (VTRectContainsPoint(hitArea, point))
                return VTCellLayoutHitTestType(VTCellLayoutHitTestTopLeftHandle + qint64(i));
        }
    }
    // The total rectangle is tested second, so its result means inside the image but outside the
    // active part.
    if (VTRectContainsPoint(m_activeContentRect, point))
        return VTCellLayoutHitTestActiveContent;
    if (VTRectContainsPoint(m_totalContentRect, point))
        return VTCellLayoutHitTestHiddenContent;
    return VTCellLayoutHitTestNone;
}

// A plain range test, which holds only while the handle types stay contiguous, from the top left
// one to the left one.
bool VTCellLayout::isCropHandleHitTestType(qint64 type)
{
    return type >= VTCellLayoutHitTestTopLeftHandle && type <= VTCellLayoutHitTestLeftHandle;
}

// Opposite handles share a cursor because they resize along the same line. Types that are not
// handles get the arrow.
QCursor VTCellLayout::cursorForHitTestCropHandle(qint64 type)
{
    switch (type) {
    case VTCellLayoutHitTestTopLeftHandle:
    case VTCellLayoutHitTestBottomRightHandle:
        return QCursor(Qt::SizeFDiagCursor);
    case VTCellLayoutHitTestTopRightHandle:
    case VTCellLayoutHitTestBottomLeftHandle:
        return QCursor(Qt::SizeBDiagCursor);
    case VTCellLayoutHitTestTopHandle:
    case VTCellLayoutHitTestBottomHandle:
        return QCursor(Qt::SizeVerCursor);
    case VTCellLayoutHitTestRightHandle:
    case VTCellLayoutHitTestLeftHandle:
        return QCursor(Qt::SizeHorCursor);
    default:
        return QCursor(Qt::ArrowCursor);
    }
}

QRectF VTCellLayout::croppingHandleRectForCroppingHandlePoint(QPointF point)
{
    return QRectF(point.x() - kHandleSide * 0.5, point.y() - kHandleSide * 0.5, kHandleSide, kHandleSide);
}

// Fills the rectangles clockwise from the top left; maxY is the top edge because cell coordinates
// run upwards. For a crop at (0, 0) sized 100 x 60, entry 0 is centred on (0, 60) and entry 3 on
// (100, 30). hitTestCell turns these indexes into hit types, so the order must not change on its
// own.
void VTCellLayout::copyCroppingHandleRectsForCroppingRect(const QRectF &croppingRect, VTCropHandleRects &toArray)
{
    const QRectF r = VTStandardizedRect(croppingRect);
    const double minX = VTMinX(r), midX = VTMidX(r), maxX = VTMaxX(r);
    const double minY = VTMinY(r), midY = VTMidY(r), maxY = VTMaxY(r);
    const QPointF points[8] = {{minX, maxY}, {midX, maxY}, {maxX, maxY}, {maxX, midY},
                               {maxX, minY}, {midX, minY}, {minX, minY}, {minX, midY}};
    for (std::size_t i = 0; i < toArray.size(); ++i)
        toArray[i] = croppingHandleRectForCroppingHandlePoint(points[i]);
}

// Returns a null image without a fill colour; without a stroke colour only the outline is left
// out. The colours are read during the call and not kept.
QImage VTCellLayout::cropHandleImageWithStrokeColor(const QColor *strokeColor, const QColor *fillColor)
{
    if (!fillColor)
        return QImage();

    QPainterPath path;
    path.addRect(croppingHandleRectForCroppingHandlePoint(QPointF(0, 0)));
    // Qt applies the left factor first: the handle's centre moves from (0, 0) to (6, 6), then the
    // 12-high surface is flipped, which leaves the centre in the middle.
    const QTransform centred =
        QTransform::fromTranslate(kHandleImageSide * 0.5, kHandleImageSide * 0.5) * VTCellToPainterTransform(kHandleImageSide);

    QImage shadow(kHandleImageSide, kHandleImageSide, QImage::Format_ARGB32_Premultiplied);
    shadow.fill(Qt::transparent);
    {
        // The inner block ends this painter before blurred() reads the shadow's pixels.
        QPainter p(&shadow);
        p.setRenderHint(QPainter::Antialiasing);
        p.setTransform(QTransform::fromTranslate(0, kShadowOffsetY) * centred);
        p.fillPath(path, kShadowColor);
    }

    QImage image(kHandleImageSide, kHandleImageSide, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    // Drawn before the transform is set, since the shadow is already in image pixels and would
    // otherwise be shifted and flipped again.
    p.drawImage(0, 0, blurred(shadow, kShadowBlurRadius));
    p.setRenderHint(QPainter::Antialiasing);
    p.setTransform(centred);
    p.fillPath(path, Qt::black); // the shape that casts the shadow, covered by the fill below
    p.fillPath(path, *fillColor);
    if (strokeColor) {
        // The 7-wide square starts at 2.5 in the image, so a pen 1 wide covers exactly the pixel
        // from 2 to 3 and the outline stays sharp.
        p.setPen(QPen(*strokeColor, 1.0));
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
    }
    return image;
}

// The first call builds both images, whichever one is asked for.
QImage VTCellLayout::cropHandleImageAsLocked(bool locked)
{
    // Made once and shared; QImage's implicit sharing makes the copies safe to hand out.
    static const QImage normal = [] {
        const QColor stroke(QStringLiteral("#5C7A80")), fill(QStringLiteral("#F9F9F9"));
        return cropHandleImageWithStrokeColor(&stroke, &fill);
    }();
    static const QImage lockedImage = [] {
        const QColor colour(QStringLiteral("#FF2D55"));
        return cropHandleImageWithStrokeColor(&colour, &colour);
    }();
    return locked ? lockedImage : normal;
}

// Expects a painter already set to y-up cell coordinates, and restores its state afterwards.
void VTCellLayout::drawCroppingHandles(QPainter &painter, const VTCropHandleRects &handleRects, bool locked)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    const QImage image = cropHandleImageAsLocked(locked);
    const double w = image.width(), h = image.height();
    // Widens each rectangle evenly to the image's size so that the handle lands on it: 12 against
    // 7 adds 2.5 per side, and x = 96.5 becomes 94.
    for (const QRectF &r : handleRects)
        VTDrawImageInYUpRect(painter, image, QRectF(r.x() - (w - r.width()) * 0.5, r.y() - (h - r.height()) * 0.5, w, h));
    painter.restore();
}

void VTCellLayout::drawImage(QPainter &painter, const QImage &image, bool atOrigin) const
{
    // An empty image would also make imageTransform divide by zero.
    if (image.isNull())
        return;
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setOpacity(1.0);
    // Combined with the painter's current transform, not replacing it, so the caller's y-up
    // mapping stays in force. The whole image is drawn, hidden parts included, as no clip is set
    // here.
    painter.setTransform(imageTransform(image.size(), atOrigin), true);
    painter.drawImage(QPointF(0, 0), image);
    painter.restore();
}

// Each call acts before those above it, so read the steps from the bottom up: image pixels become
// a centred y-up rectangle, which is offset, scaled, rotated and moved to the cell's centre.
QTransform VTCellLayout::imageTransform(QSizeF imageSize, bool atOrigin) const
{
    QTransform transform;
    transform.translate(m_cellSize.width() * 0.5, m_cellSize.height() * 0.5);
    // In y-up coordinates a positive angle turns counterclockwise, as the rotation means.
    transform.rotate(double(m_rotation));
    transform.scale(m_scale, m_scale);
    transform.translate(untransformedOffset().x(), untransformedOffset().y());

    if (atOrigin) {
        // The cell-space move by minus the visible part's origin, expressed in the rotated,
        // scaled system, so that the visible part starts at the origin.
        const QPointF a = m_activeContentRect.topLeft() / m_scale;
        // Each case turns the move back by the rotation. With scale 2, rotation 90 and a visible
        // origin of (30, 10), a is (15, 5); translating by (-5, 15) becomes (-15, -5) once rotated
        // and (-30, -10) once scaled, as needed.
        switch (m_rotation) {
        case 0:
            transform.translate(-a.x(), -a.y());
            break;
        case 90:
            transform.translate(-a.y(), a.x());
            break;
        case 180:
            transform.translate(a.x(), a.y());
            break;
        case 270:
            transform.translate(a.y(), -a.x());
            break;
        default:
            break;
        }
    }

    // The image fills the unrotated content rectangle centred on the origin, its top row at the
    // rectangle's top: rows run down in the image and up in the cell.
    const QSizeF size = minimumTotalContentRectInDrawingCoordinates().size();
    // For an 800 x 600 image in a 400 x 300 rectangle, the scale is (0.5, -0.5): pixel (0, 0) goes
    // to (-200, 150) and the far corner to (200, -150).
    transform.translate(-size.width() * 0.5, size.height() * 0.5);
    transform.scale(size.width() / imageSize.width(), -size.height() / imageSize.height());
    return transform;
}
