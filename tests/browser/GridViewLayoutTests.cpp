#include "browser/VTGridViewGeometry.h"
#include "browser/VTGridViewLayout.h"

#include <gtest/gtest.h>

#include <QPainterPath>

namespace {

// The thumbnail grid's measures: margin 10, spacings 15 and 50, 32 below the last row.
VTGridViewLayout thumbnailLayout(qint64 cellSize, qint64 gridWidth, qint64 cellCount, qint32 type = 0)
{
    return VTGridViewLayout(cellSize, 10, 15, 50, 32, gridWidth, type, cellCount);
}

} // namespace

TEST(GridViewLayout, CellsPerRowFitsWholeCellsWithSpacingAndMargins)
{
    struct Case {
        qint64 cellSize, width, count;
        qint32 type;
        qint64 perRow;
    };
    const Case cases[] = {
        {250, 500, 7, 0, 1},  // n = 1: one per row
        {250, 800, 7, 0, 3},  // 3 x 250 + 2 x 15 + 20 = 800 exactly
        {250, 799, 7, 0, 2},
        {250, 269, 7, 0, 0},  // narrower than both margins and a cell
        {250, 10, 7, 0, 0},   // narrower than both margins
        {0, 800, 7, 0, 0},    // no cell size yet
        {-5, 800, 7, 0, 0},
        {250, 1000000, 7, 0, 3773}, // (10^6 - 20 + 15) / 265
        {250, 100, 7, 1, 7},  // one row holds every cell
    };
    for (const Case &c : cases) {
        const VTGridViewLayout layout = thumbnailLayout(c.cellSize, c.width, c.count, c.type);
        EXPECT_EQ(layout.cellsPerRow(), c.perRow) << c.cellSize << " in " << c.width;
    }
}

TEST(GridViewLayout, RowsColumnsAndCellsOfSevenInThreeColumns)
{
    const VTGridViewLayout layout = thumbnailLayout(250, 800, 7);
    EXPECT_EQ(layout.rowCount(), 3);
    EXPECT_EQ(layout.lastRowIndex(), 2);
    EXPECT_EQ(layout.lastColumnIndex(), 2);
    EXPECT_EQ(layout.lastCellInRow(0), 2);
    EXPECT_EQ(layout.lastCellInRow(2), 6); // not 8
    EXPECT_EQ(layout.rowForCellIndex(4), 1);
    EXPECT_EQ(layout.columnForCellIndex(4), 1);
    EXPECT_EQ(layout.gridSize(), QSizeF(800, 2 * 50 + 3 * 250 + 20 + 32));
    EXPECT_EQ(layout.rowWidth(), 800);
    EXPECT_EQ(layout.gridXOrigin(), 0);
    EXPECT_EQ(layout.rowHeight(0), 250 + 10 + 50);
    EXPECT_EQ(layout.rowHeight(1), 250 + 50);
    EXPECT_EQ(layout.rowHeight(2), 250 + 10);
    EXPECT_EQ(layout.columnWidth(0), 250 + 10 + 15);
    EXPECT_EQ(layout.columnWidth(2), 250 + 10);
    EXPECT_EQ(layout.innerCell(4), QRectF(10 + 265, 10 + 300, 250, 250));
    EXPECT_EQ(layout.innerCellArray().size(), 7);
    EXPECT_EQ(layout.outerCellArray().at(4), layout.outerCell(4));

    VTGridViewCellRects rects;
    layout.cellLayout(&rects, 5);
    EXPECT_EQ(rects.inner, layout.innerCell(5));
    EXPECT_EQ(rects.outer, layout.outerCell(5));
    layout.cellLayout(nullptr, 5); // does nothing
}

TEST(GridViewLayout, OuterCellsTileTheirRowsAndColumnsAsWritten)
{
    const VTGridViewLayout layout = thumbnailLayout(250, 800, 7);
    // Neighbours in a row and in a column touch.
    EXPECT_EQ(layout.outerCell(0).right(), layout.outerCell(1).left());
    EXPECT_EQ(layout.outerCell(1).right(), layout.outerCell(2).left());
    EXPECT_EQ(layout.outerCell(0).bottom(), layout.outerCell(3).top());
    EXPECT_EQ(layout.outerCell(3).bottom(), layout.outerCell(6).top());
    EXPECT_EQ(layout.outerCell(0), QRectF(-7, -25, 250 + 10 + 15, 250 + 10 + 50));
    // The last row's outer cell ends 5 points above its inner cell; a single row's 15.
    EXPECT_EQ(layout.innerCell(6).bottom() - layout.outerCell(6).bottom(), 5);
    const VTGridViewLayout oneRow = thumbnailLayout(250, 800, 2);
    EXPECT_EQ(oneRow.innerCell(1).bottom() - oneRow.outerCell(1).bottom(), 15);
}

TEST(GridViewLayout, CentredGridStartsAtHalfTheSpareWidthTruncated)
{
    const VTGridViewLayout layout = thumbnailLayout(250, 900, 7);
    EXPECT_EQ(layout.cellsPerRow(), 3);
    EXPECT_EQ(layout.gridXOrigin(), 50);
    const VTGridViewLayout odd = thumbnailLayout(250, 901, 7);
    EXPECT_EQ(odd.gridXOrigin(), 50); // 101 / 2
    const VTGridViewLayout oneRow = thumbnailLayout(250, 100, 3, 1);
    EXPECT_EQ(oneRow.gridXOrigin(), 0);
    EXPECT_EQ(oneRow.innerCell(2), QRectF(10 + 2 * 265, 10, 250, 250));
}

TEST(GridViewLayout, PointQueries)
{
    const VTGridViewLayout layout = thumbnailLayout(250, 900, 7); // x origin 50, rows 0..2
    struct Case {
        QPointF point;
        VTGridViewLayoutHitTestResult expected;
    };
    const Case cases[] = {
        {{60 + 10, 20}, {0, 0, 0}},
        {{50 + 10 + 265 + 5, 10 + 300 + 5}, {4, 1, 1}},
        {{45, 20}, {0, 0, -1}},            // left of the origin: in cell 0's outer margin, no column
        {{10, 20}, {-1, 0, -1}},           // left of every outer cell
        {{50 + 10 + 530 + 5, 10 + 600 + 5}, {-1, 2, 2}}, // the last row has no third cell
        {{60 + 10, 880}, {-1, -1, 0}},     // below the last row, in the bottom spacing
        {{60 + 10, 10 + 600 + 250 + 1}, {-1, 2, 0}}, // the last-row strip past the outer cell
        {{60 + 10, -1}, {0, -1, 0}},       // above y = 0, inside cell 0's outer rectangle
    };
    for (const Case &c : cases) {
        EXPECT_EQ(layout.hitTest(c.point), c.expected) << c.point.x() << ", " << c.point.y();
    }
}

TEST(GridViewLayout, WithoutCellsPerRowEveryQueryIsEmpty)
{
    for (qint64 cellSize : {qint64(0), qint64(-5), qint64(250)}) {
        const VTGridViewLayout layout = thumbnailLayout(cellSize, cellSize == 250 ? 260 : 800, 7);
        EXPECT_EQ(layout.cellsPerRow(), 0);
        EXPECT_EQ(layout.rowCount(), 0);
        EXPECT_EQ(layout.rowForCellIndex(3), -1);
        EXPECT_EQ(layout.columnForCellIndex(3), -1);
        EXPECT_EQ(layout.gridSize(), QSizeF(0, 0));
        EXPECT_EQ(layout.innerCell(0), QRectF());
        EXPECT_EQ(layout.outerCell(0), QRectF());
        EXPECT_EQ(layout.rowHeight(0), 0);
        EXPECT_EQ(layout.columnWidth(0), 0);
        EXPECT_EQ(layout.hitTest(QPointF(20, 20)), (VTGridViewLayoutHitTestResult{-1, -1, -1}));
    }
    const VTGridViewLayout empty = thumbnailLayout(250, 800, 0);
    EXPECT_TRUE(empty.innerCellArray().isEmpty());
    EXPECT_EQ(empty.rowCount(), 0);
    EXPECT_EQ(empty.gridSize(), QSizeF(20, 20 + 32));
}

TEST(GridViewGeometry, ConversionsBetweenViewCellAndInternalSpaces)
{
    const QRectF cell(100, 200, 250, 250);
    EXPECT_EQ(VTViewPointFromPointInCellRect(QPointF(10, 20), cell), QPointF(110, 430));
    EXPECT_EQ(VTPointInCellRectFromViewPoint(cell, QPointF(110, 430)), QPointF(10, 20));
    // A picture 200 x 100 at cell (25, 75): its top-left corner in view coordinates.
    EXPECT_EQ(VTViewRectFromRectInCellRect(QRectF(25, 75, 200, 100), cell), QRectF(125, 275, 200, 100));
    const QRectF internal(25, 75, 200, 100);
    EXPECT_EQ(VTCellPointFromPointInInternalRect(QPointF(1, 2), internal), QPointF(26, 77));
    EXPECT_EQ(VTPointInInternalRectFromCellPoint(internal, QPointF(26, 77)), QPointF(1, 2));
    EXPECT_EQ(VTCellRectFromRectInInternalRect(QRectF(1, 2, 3, 4), internal), QRectF(26, 77, 3, 4));
    EXPECT_EQ(VTRectInInternalRectFromCellRect(internal, QRectF(26, 77, 3, 4)), QRectF(1, 2, 3, 4));
}

TEST(GridViewGeometry, RoundedRectPathCornersAndControlPoints)
{
    const QPainterPath path = QLSRoundedRectPath(QRectF(0, 0, 100, 50), 10, 20, 5, 0);
    // Start, then down the left edge to the lower-left corner's curve.
    ASSERT_GE(path.elementCount(), 5); // zero-radius corners add no lines of their own
    EXPECT_EQ(QPointF(path.elementAt(0)), QPointF(0, 40));
    EXPECT_EQ(QPointF(path.elementAt(1)), QPointF(0, 5));
    // The lower-left curve: control points 0.45 x 5 from (0, 0) on both edges.
    EXPECT_EQ(QPointF(path.elementAt(2)), QPointF(0, double(0.45f * 5.0f)));
    EXPECT_EQ(QPointF(path.elementAt(3)), QPointF(double(0.45f * 5.0f), 0));
    EXPECT_EQ(QPointF(path.elementAt(4)), QPointF(5, 0));
    EXPECT_EQ(path.boundingRect(), QRectF(0, 0, 100, 50));
    const QPainterPath even = QLSRoundedRectPath(QRectF(0, 0, 40, 40), 10);
    EXPECT_TRUE(even.contains(QPointF(20, 20)));
    EXPECT_FALSE(even.contains(QPointF(0.5, 0.5))); // the corner is cut
}
