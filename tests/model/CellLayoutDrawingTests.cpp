/*
 * Checks where a laid-out cell reacts to the pointer and what it paints. The hit tests and handle
 * rectangles work in cell coordinates with y pointing up, while images are read back with row 0 at
 * the top, so the painting tests set VTCellToPainterTransform on the painter first. Rendering is
 * judged by sampling single pixels of a source with four coloured quadrants, which reveals a wrong
 * turn, mirror or shift. The last test repeats a render on a worker thread and expects an
 * identical image.
 */
#include "model/VTCellLayout.h"
#include "model/VTCellPainting.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QCursor>
#include <QImage>
#include <QPainter>
#include <QtConcurrent/QtConcurrentRun>

namespace {

// Offset and crop are in reference units here, as the layout's constructor takes them. In a 400
// cell these equal cell units; in a 100 cell they are four times as large, so an offset of 40
// moves the image by 10.
VTCellLayoutProperties reference(QSizeF cell, QSizeF source, double scale, QPointF offset, qint64 rotation,
                                 QSizeF crop, bool trim)
{
    return VTMakeCellLayoutProperties(cell, source, scale, offset, rotation, crop, trim);
}

// Results 3 to 10 are the handles, clockwise from the top-left; 1 is the image inside the crop, 2
// the image outside it and 0 neither. Handles are tested first and in that order. In the 4 x 4
// crop from 198 to 202, the point 203, 196 lies below the top handles' areas, which start at y =
// 196.5, but in those of the right edge and the bottom-right corner, so 6 wins over 7.
TEST(CellLayoutHitTest, HandlesWinOverTheImageAndEdgesFollowTheHalfOpenRule)
{
    // 800 x 600 in a 400 cell: image (0, 50, 400, 300); crop (100, 150, 200, 100).
    const VTCellLayout cropped(reference({400, 400}, {800, 600}, 1, {}, 0, {200, 100}, false));
    // Crop larger than the image: (0, 0, 400, 400) over an image (0, 50, 400, 300).
    const VTCellLayout wideCrop(reference({400, 400}, {800, 600}, 1, {}, 0, {400, 400}, false));
    // A 4 x 4 crop: the eleven-point hit areas overlap.
    const VTCellLayout tiny(reference({400, 400}, {800, 600}, 1, {}, 0, {4, 4}, false));

    const struct {
        const char *name;
        // A reference, so the three layouts above have to outlive the table.
        const VTCellLayout &layout;
        QPointF point;
        // With handles ignored, a point on the crop's border is judged by the rectangles alone:
        // the minimum edges belong to the crop and the maximum edges do not, hence 1 at 100, 150
        // and 2 at 100, 250.
        bool ignoreHandles;
        qint64 expected;
    } cases[] = {
        {"top-left corner", cropped, {100, 250}, false, 3},
        {"top edge", cropped, {200, 250}, false, 4},
        {"top-right corner", cropped, {300, 250}, false, 5},
        {"right edge", cropped, {300, 200}, false, 6},
        {"bottom-right corner", cropped, {300, 150}, false, 7},
        {"bottom edge", cropped, {200, 150}, false, 8},
        {"bottom-left corner", cropped, {100, 150}, false, 9},
        {"left edge", cropped, {100, 200}, false, 10},
        {"hit area's minimum corner belongs to it", cropped, {94.5, 244.5}, false, 3},
        {"hit area's maximum edge does not", cropped, {105.5, 250}, false, 2},
        {"visible image", cropped, {150, 200}, false, 1},
        {"image outside the crop", cropped, {150, 300}, false, 2},
        {"outside the image", cropped, {150, 20}, false, 0},
        {"ignored handle on the crop's top edge", cropped, {100, 250}, true, 2},
        {"ignored handle on the crop's minimum corner", cropped, {100, 150}, true, 1},
        {"inside the crop but off the image", wideCrop, {200, 20}, false, 0},
        {"handle beyond the image's edge", wideCrop, {200, 0}, false, 8},
        {"overlap: first handle in order wins", tiny, {200, 200}, false, 3},
        {"overlap: right edge before bottom-right", tiny, {203, 196}, false, 6},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.layout.hitTestCell(c.point, c.ignoreHandles), c.expected) << c.name;
}

// Covers the values on both sides of the handle range, 2 and 11 as well as -1. Opposite handles
// share a cursor, so types four apart, such as 3 and 7, give the same shape.
TEST(CellLayoutHitTest, HandleTypesAndCursors)
{
    const struct {
        qint64 type;
        bool isHandle;
        Qt::CursorShape cursor;
    } cases[] = {
        {-1, false, Qt::ArrowCursor},       {0, false, Qt::ArrowCursor},        {1, false, Qt::ArrowCursor},
        {2, false, Qt::ArrowCursor},        {3, true, Qt::SizeFDiagCursor},     {4, true, Qt::SizeVerCursor},
        {5, true, Qt::SizeBDiagCursor},     {6, true, Qt::SizeHorCursor},       {7, true, Qt::SizeFDiagCursor},
        {8, true, Qt::SizeVerCursor},       {9, true, Qt::SizeBDiagCursor},     {10, true, Qt::SizeHorCursor},
        {11, false, Qt::ArrowCursor},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(VTCellLayout::isCropHandleHitTestType(c.type), c.isHandle) << c.type;
        EXPECT_EQ(VTCellLayout::cursorForHitTestCropHandle(c.type).shape(), c.cursor) << c.type;
    }
}

// The order matches the hit-test numbers: index 0 is the top-left handle, type 3, and index 7 the
// left edge, type 10. With y pointing up, the top of this rectangle is 20 + 50 = 70. The drawn
// squares are 7 wide, smaller than the area of 11 that reacts to the pointer.
TEST(CellLayoutHandles, RectanglesRunClockwiseFromTopLeft)
{
    VTCropHandleRects rects;
    VTCellLayout::copyCroppingHandleRectsForCroppingRect(QRectF(10, 20, 100, 50), rects);
    const QPointF centres[8] = {{10, 70}, {60, 70}, {110, 70}, {110, 45}, {110, 20}, {60, 20}, {10, 20}, {10, 45}};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(rects[i].size(), QSizeF(7, 7));
        EXPECT_EQ(rects[i].center(), centres[i]) << i;
    }
}

QColor pixel(const QImage &image, int x, int y)
{
    return image.pixelColor(x, y);
}

TEST(CellLayoutHandles, HandleImageLook)
{
    const QColor stroke(QStringLiteral("#5C7A80")), fill(QStringLiteral("#F9F9F9"));
    // The fill is required and gives a null image when absent; the stroke is optional, as the
    // unstroked case below shows.
    EXPECT_TRUE(VTCellLayout::cropHandleImageWithStrokeColor(&stroke, nullptr).isNull());

    const QImage normal = VTCellLayout::cropHandleImageAsLocked(false);
    ASSERT_EQ(normal.size(), QSize(12, 12));
    EXPECT_EQ(pixel(normal, 6, 6), fill);
    // Column 2 in the middle row lies on the handle's rim and 6, 6 in its centre.
    EXPECT_EQ(pixel(normal, 2, 6), stroke);
    // The shadow falls below the handle, not above it.
    EXPECT_GT(pixel(normal, 6, 10).alpha(), pixel(normal, 6, 1).alpha());

    EXPECT_EQ(pixel(VTCellLayout::cropHandleImageAsLocked(true), 6, 6), QColor(QStringLiteral("#FF2D55")));
    // A locked handle has the same colour on rim and centre.
    EXPECT_EQ(pixel(VTCellLayout::cropHandleImageAsLocked(true), 2, 6), QColor(QStringLiteral("#FF2D55")));

    const QImage unstroked = VTCellLayout::cropHandleImageWithStrokeColor(nullptr, &fill);
    EXPECT_NE(pixel(unstroked, 2, 6), stroke);
    EXPECT_EQ(pixel(unstroked, 6, 6), fill);
}

// Draws the handles through the y-up transform to make sure they land on their rectangles and not
// mirrored or shifted. Locked handles are used because rim and centre share one colour, so a
// sample close to the centre is enough.
TEST(CellLayoutHandles, DrawnCentredOnTheirRectangles)
{
    QImage canvas(100, 100, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    painter.setTransform(VTCellToPainterTransform(100));
    VTCropHandleRects rects;
    VTCellLayout::copyCroppingHandleRectsForCroppingRect(QRectF(20, 10, 60, 70), rects); // top edge at y = 80
    VTCellLayout::drawCroppingHandles(painter, rects, true);
    painter.end();
    const QColor locked(QStringLiteral("#FF2D55"));
    EXPECT_EQ(canvas.pixelColor(20, 19), locked); // top-left: y-up 80 is row 19/20
    EXPECT_EQ(canvas.pixelColor(80, 89), locked); // bottom-right: y-up 10
    // The middle of the crop stays transparent: only the handles are drawn, not the rectangle
    // between them.
    EXPECT_EQ(canvas.pixelColor(50, 50).alpha(), 0);
}

// A source with four coloured quadrants, top row first as images are stored.
const QColor kRed(255, 0, 0), kGreen(0, 255, 0), kBlue(0, 0, 255), kYellow(255, 255, 0);

// Four distinct colours without any symmetry, so each rotation or mirroring gives a different
// arrangement.
QImage quadrants(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool left = x < w / 2, top = y < h / 2;
            image.setPixelColor(x, y, top ? (left ? kRed : kGreen) : (left ? kBlue : kYellow));
        }
    return image;
}

// Renders on a black canvas of the given size. Black is none of the quadrant colours, so a pixel
// the image fails to cover shows up as a mismatch. The transform takes the canvas height because
// it is what flips y.
QImage render(const VTCellLayout &layout, const QImage &source, QSize canvasSize, bool atOrigin)
{
    QImage canvas(canvasSize, QImage::Format_RGB32);
    canvas.fill(Qt::black);
    QPainter painter(&canvas);
    painter.setTransform(VTCellToPainterTransform(canvasSize.height()));
    layout.drawImage(painter, source, atOrigin);
    return canvas;
}

struct Corners {
    QColor topLeft, topRight, bottomLeft, bottomRight;
};

// Samples a little inside each corner, as smoothing may blend the pixels at the border. On a 60 x
// 40 canvas with inset 4 the columns are 4 and 55 and the rows 4 and 35.
void expectCorners(const QImage &canvas, const Corners &expected, int inset = 4)
{
    const int r = canvas.width() - 1 - inset, b = canvas.height() - 1 - inset;
    EXPECT_EQ(canvas.pixelColor(inset, inset), expected.topLeft) << "top-left";
    EXPECT_EQ(canvas.pixelColor(r, inset), expected.topRight) << "top-right";
    EXPECT_EQ(canvas.pixelColor(inset, b), expected.bottomLeft) << "bottom-left";
    EXPECT_EQ(canvas.pixelColor(r, b), expected.bottomRight) << "bottom-right";
}

// Rotation is counterclockwise: at 90 the image's top-left corner ends at the bottom-left.
TEST(CellLayoutDrawing, RotationsPutEachQuadrantInTheRightCorner)
{
    const QImage source = quadrants(60, 40);
    const struct {
        qint64 rotation;
        // The cell's sides are swapped for the quarter turns, so the turned image fills the cell
        // exactly and each quadrant reaches its corner.
        QSize cell;
        Corners corners;
    } cases[] = {
        {0, {60, 40}, {kRed, kGreen, kBlue, kYellow}},
        {90, {40, 60}, {kGreen, kYellow, kRed, kBlue}},
        {180, {60, 40}, {kYellow, kBlue, kGreen, kRed}},
        {270, {40, 60}, {kBlue, kRed, kYellow, kGreen}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.rotation);
        const VTCellLayout layout(reference(c.cell, {60, 40}, 1, {}, c.rotation, {0, 0}, false));
        expectCorners(render(layout, source, c.cell, false), c.corners);
    }
}

TEST(CellLayoutDrawing, AtOriginDrawsTheVisiblePartFromTheCanvasOrigin)
{
    // A 100 cell that the image fills, shifted 10 to the right, cropped to 50 x 50: the visible
    // part is (25, 25, 50, 50) and the image's midline on the shifted axis lies at cell x = 60,
    // canvas column 35, so columns 5 and 30 fall on one side and column 45 on the other.
    const QImage source = quadrants(50, 50);
    const struct {
        qint64 rotation;
        // Names give column and row on the canvas. Column 30 is the telling one: if the shift were
        // lost the midline would be at 25, and if reversed at 15, and either would change its
        // colour. The shift follows the cell's axis at each rotation, not the image's.
        QColor at5_5, at30_5, at45_5, at5_45, at45_45;
    } cases[] = {
        {0, kRed, kRed, kGreen, kBlue, kYellow},
        {90, kGreen, kGreen, kYellow, kRed, kBlue},
        {180, kYellow, kYellow, kBlue, kGreen, kRed},
        {270, kBlue, kBlue, kRed, kYellow, kGreen},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.rotation);
        const VTCellLayout layout(reference({100, 100}, {50, 50}, 1, {40, 0}, c.rotation, {200, 200}, false));
        // The samples below mean something only if the visible part is exactly this rectangle, so
        // the test stops here otherwise.
        ASSERT_EQ(layout.activeContentRect(), QRectF(25, 25, 50, 50));
        const QImage canvas = render(layout, source, {50, 50}, true);
        EXPECT_EQ(canvas.pixelColor(5, 5), c.at5_5);
        EXPECT_EQ(canvas.pixelColor(30, 5), c.at30_5);
        EXPECT_EQ(canvas.pixelColor(45, 5), c.at45_5);
        EXPECT_EQ(canvas.pixelColor(5, 45), c.at5_45);
        EXPECT_EQ(canvas.pixelColor(45, 45), c.at45_45);
    }
}

// Combines zoom, offset, rotation, crop and scale and trim in a cell that is not square, to take
// the drawing through as much of its work as possible off the main thread.
TEST(CellLayoutDrawing, DrawsTheSameOnAWorkerThread)
{
    const QImage source = quadrants(64, 48);
    const VTCellLayout layout(reference({90, 70}, {64, 48}, 1.5, {13, -7}, 90, {150, 120}, true));
    const QImage here = render(layout, source, {90, 70}, false);
    // Capturing by reference works because result() waits for the worker before this function goes
    // on. Each render has its own canvas and painter; layout and source are shared and only read.
    const QImage there = QtConcurrent::run([&] { return render(layout, source, {90, 70}, false); }).result();
    EXPECT_EQ(here, there);
}

} // namespace
