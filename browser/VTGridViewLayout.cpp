/*
 * Works out where the cells of a grid lie and which cell, row or column a point falls in. The
 * constructor derives the cells per row once from the sizes given, and the other results follow
 * from that number. Inner cells are the bare squares, while outer cells reach into the spacing and
 * margins around them. A layout type other than 0 puts all cells in a single row starting at x 0.
 * Point lookups answer -1 when nothing is hit.
 */
#include "browser/VTGridViewLayout.h"

#include <algorithm>
#include <cmath>
#include <limits>

VTGridViewLayout::VTGridViewLayout(qint64 cellSize, qint64 margin, qint64 xSpacing, qint64 ySpacing,
                                   qint64 bottomSpacing, qint64 gridWidth, qint32 layoutType, qint64 cellCount)
    : m_layoutType(layoutType)
    , m_cellSize(cellSize)
    , m_margin(margin)
    , m_xSpacing(xSpacing)
    , m_ySpacing(ySpacing)
    , m_bottomSpacing(bottomSpacing)
    , m_gridWidth(gridWidth)
    , m_cellCount(cellCount)
    , m_cellsPerRow(0)
{
    m_cellsPerRow = computeCellsPerRow();
}

qint64 VTGridViewLayout::computeCellsPerRow() const
{
    if (m_layoutType != 0)
        return m_cellCount;
    // A grid without a cell size yet (the thumbnail grid before its theme is set) has no rows;
    // dividing by it would give an infinite count.
    if (m_cellSize <= 0)
        return 0;
    // An upper bound that ignores the gaps. With width 1000, margin 20 and cell size 100 it is
    // floor(960 / 100) = 9.
    const double n = std::floor(double(m_gridWidth - 2 * m_margin) / double(m_cellSize));
    if (!std::isfinite(n) || n <= 0)
        return 0;
    if (n < 2)
        return 1;
    // Capped before the cast, because converting a double beyond the range of qint64 is undefined.
    const qint64 most = n >= double(std::numeric_limits<qint64>::max() / 2) ? std::numeric_limits<qint64>::max() / 2
                                                                            : qint64(n);
    // The largest k <= n with k cells, k - 1 gaps and both margins within the width. The used
    // width grows with k when a cell and a gap are wider than nothing, so the bound is a division;
    // otherwise it shrinks with k and n itself fits or nothing from 2 up does.
    const long double step = (long double)m_cellSize + m_xSpacing;
    // One spacing is added because k cells have only k - 1 gaps. With spacing 10 the example above
    // gives 970 / 110, so 8 cells: they use 910 of the 1000, while 9 would need 1020.
    const long double room = (long double)m_gridWidth - 2.0L * m_margin + m_xSpacing;
    qint64 k;
    if (step > 0) {
        const long double bound = std::floor(room / step);
        k = bound >= (long double)most ? most : qint64(bound);
    } else {
        k = (long double)most * step <= room ? most : 1;
    }
    return k < 2 ? 1 : k;
}

qint64 VTGridViewLayout::rowCount() const
{
    if (!hasCells() || m_cellCount <= 0)
        return 0;
    // Rounds up, so a partly filled last row counts: 10 cells at 4 per row make 3 rows.
    return (m_cellCount + m_cellsPerRow - 1) / m_cellsPerRow;
}

qint64 VTGridViewLayout::lastCellInRow(qint64 row) const
{
    // The last row may be short, so it ends at the last cell. With 10 cells at 4 per row, row 1
    // ends at 7 and row 2 at 9.
    if (row >= rowCount() - 1)
        return m_cellCount - 1;
    return m_cellsPerRow * (row + 1) - 1;
}

qint64 VTGridViewLayout::rowForCellIndex(qint64 index) const
{
    if (!hasCells())
        return -1;
    // Rounds down rather than toward zero, so index -1 gives row -1 and not row 0.
    return qint64(std::floor(double(index) / double(m_cellsPerRow)));
}

qint64 VTGridViewLayout::columnForCellIndex(qint64 index) const
{
    if (!hasCells())
        return -1;
    return index % m_cellsPerRow;
}

qint64 VTGridViewLayout::gridXOrigin() const
{
    if (m_layoutType != 0)
        return 0;
    // Centers the row in the grid; integer division drops an odd half unit.
    return (m_gridWidth - rowWidth()) / 2;
}

QSizeF VTGridViewLayout::gridSize() const
{
    if (!hasCells())
        return QSizeF(0, 0);
    const qint64 rows = rowCount();
    // Fewer cells than fit in a row make the grid narrower. The max() calls below keep the number
    // of gaps from going negative when there are no cells.
    const qint64 cols = std::min(m_cellsPerRow, m_cellCount);
    const double width = double(std::max<qint64>(cols, 1) - 1) * m_xSpacing + double(cols) * m_cellSize + 2.0 * m_margin;
    const double height = double(std::max<qint64>(rows, 1) - 1) * m_ySpacing + double(rows) * m_cellSize
        + 2.0 * m_margin + m_bottomSpacing;
    return QSizeF(width, height);
}

// The gap below a row belongs to that row, and the last row has the margin instead. Three rows
// with cell size 100, margin 20 and spacing 10 are 130, 110 and 120 high, which adds up to the
// grid's height without the bottom spacing.
qint64 VTGridViewLayout::rowHeight(qint64 row) const
{
    if (rowCount() < 1)
        return 0;
    return m_cellSize + (row == 0 ? m_margin : 0) + (row == lastRowIndex() ? m_margin : m_ySpacing);
}

qint64 VTGridViewLayout::columnWidth(qint64 column) const
{
    if (!hasCells())
        return 0;
    return m_cellSize + (column == 0 ? m_margin : 0) + (column == lastColumnIndex() ? m_margin : m_xSpacing);
}

// The index is not checked against the cell count, so one past the end gives the place where that
// cell would be.
QRectF VTGridViewLayout::innerCell(qint64 index) const
{
    if (!hasCells())
        return QRectF();
    const qint64 row = rowForCellIndex(index);
    const qint64 col = columnForCellIndex(index);
    return QRectF(double(gridXOrigin() + m_margin + (m_xSpacing + m_cellSize) * col),
                  double(m_margin + (m_cellSize + m_ySpacing) * row), double(m_cellSize), double(m_cellSize));
}

// Bands meet halfway through the spacing, leaving no holes between rows. With cell size 100,
// margin 20 and spacing 10, three rows cover -5 to 125, 125 to 235 and 235 to 375.
void VTGridViewLayout::outerRowBand(qint64 row, double &top, double &height) const
{
    const bool first = row == 0;
    const bool last = row == lastRowIndex();
    top = double((m_ySpacing + m_cellSize) * row + (row > 0 ? m_margin : 0) - m_ySpacing / 2);
    height = double(m_cellSize + (first || last ? m_margin : 0) + (last ? m_margin : m_ySpacing));
}

void VTGridViewLayout::outerColumnBand(qint64 column, double &left, double &width) const
{
    const bool first = column == 0;
    const bool last = column == lastColumnIndex();
    // The same scheme as for rows, shifted by the grid's origin.
    left = double(gridXOrigin() + (m_xSpacing + m_cellSize) * column + (column > 0 ? m_margin : 0) - m_xSpacing / 2);
    width = double(m_cellSize + (first || last ? m_margin : 0) + (last ? m_margin : m_xSpacing));
}

QRectF VTGridViewLayout::outerCell(qint64 index) const
{
    if (!hasCells())
        return QRectF();
    double top, height, left, width;
    outerRowBand(rowForCellIndex(index), top, height);
    outerColumnBand(columnForCellIndex(index), left, width);
    return QRectF(left, top, width, height);
}

QList<QRectF> VTGridViewLayout::innerCellArray() const
{
    QList<QRectF> cells;
    if (m_cellCount <= 0)
        return cells;
    cells.reserve(m_cellCount);
    // If no cells fit, innerCell() gives null rectangles, so the list still has one entry per
    // cell.
    for (qint64 i = 0; i < m_cellCount; ++i)
        cells.append(innerCell(i));
    return cells;
}

QList<QRectF> VTGridViewLayout::outerCellArray() const
{
    QList<QRectF> cells;
    if (m_cellCount <= 0)
        return cells;
    cells.reserve(m_cellCount);
    for (qint64 i = 0; i < m_cellCount; ++i)
        cells.append(outerCell(i));
    return cells;
}

void VTGridViewLayout::cellLayout(VTGridViewCellRects *rects, qint64 index) const
{
    if (!rects)
        return;
    rects->inner = innerCell(index);
    rects->outer = outerCell(index);
}

qint64 VTGridViewLayout::cellAtPoint(QPointF point) const
{
    if (!hasCells())
        return -1;
    // An outer cell's rows and columns are bands of its own; the first cell in ascending order is
    // the first row band, then the first column band, that holds the point.
    const qint64 rows = rowCount();
    for (qint64 row = 0; row < rows; ++row) {
        double top, height;
        outerRowBand(row, top, height);
        // The lower edge is excluded, so a point on a shared edge belongs to the next row only.
        if (!(point.y() >= top && point.y() < top + height))
            continue;
        for (qint64 col = 0; col < m_cellsPerRow; ++col) {
            const qint64 index = row * m_cellsPerRow + col;
            // The last row may be short; a point to the right of its last cell hits no cell.
            if (index >= m_cellCount)
                break;
            double left, width;
            outerColumnBand(col, left, width);
            if (point.x() >= left && point.x() < left + width)
                return index;
        }
    }
    return -1;
}

// Stacks the row heights from 0, so its edges differ from those of the outer cells: with the sizes
// used for outerRowBand(), row 0 ends at 130, not 125.
qint64 VTGridViewLayout::rowAtPoint(QPointF point) const
{
    const qint64 rows = rowCount();
    double top = 0;
    for (qint64 row = 0; row < rows; ++row) {
        const double height = double(rowHeight(row));
        if (point.y() >= top && point.y() < top + height)
            return row;
        top += height;
    }
    return -1;
}

qint64 VTGridViewLayout::columnAtPoint(QPointF point) const
{
    if (!hasCells())
        return -1;
    // Columns start at the grid's origin, so a point in the free space left of it has no column.
    double left = double(gridXOrigin());
    for (qint64 col = 0; col < m_cellsPerRow; ++col) {
        const double width = double(columnWidth(col));
        if (point.x() >= left && point.x() < left + width)
            return col;
        left += width;
    }
    return -1;
}

VTGridViewLayoutHitTestResult VTGridViewLayout::hitTest(QPointF point) const
{
    // The three lookups are independent. A point at y 127 can hit a cell of row 1 while the row
    // answer is 0, and a point beyond a short last row can have a row and column but no cell.
    return {cellAtPoint(point), rowAtPoint(point), columnAtPoint(point)};
}
