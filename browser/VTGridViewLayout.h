#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QtGlobal>

// Which cell, row and column lie under a point; -1 where none does.
struct VTGridViewLayoutHitTestResult
{
    qint64 cell = -1;
    qint64 row = -1;
    qint64 column = -1;
    bool operator==(const VTGridViewLayoutHitTestResult &) const = default;
};

// A cell's picture area (inner) and the area that counts as the cell for drops (outer).
struct VTGridViewCellRects
{
    QRectF inner;
    QRectF outer;
};

// The grid's measures and all of its cell arithmetic, fixed when made. Coordinates are the grid's
// own: y grows downward, origin at the top-left. Layout type 0 wraps the cells into rows centred in
// the grid width; any other type puts every cell into one row starting at x = 0.
//
// Where no cell fits a row (a cell size of 0 or less, or a width too small), the layout has no
// rows and every query gives its empty answer: 0, -1 or the zero rectangle.
class VTGridViewLayout
{
public:
    VTGridViewLayout(qint64 cellSize, qint64 margin, qint64 xSpacing, qint64 ySpacing, qint64 bottomSpacing,
                     qint64 gridWidth, qint32 layoutType, qint64 cellCount);

    qint32 layoutType() const { return m_layoutType; }
    qint64 cellSize() const { return m_cellSize; }
    qint64 margin() const { return m_margin; }
    qint64 xSpacing() const { return m_xSpacing; }
    qint64 ySpacing() const { return m_ySpacing; }
    qint64 bottomSpacing() const { return m_bottomSpacing; }
    qint64 gridWidth() const { return m_gridWidth; }
    qint64 cellCount() const { return m_cellCount; }

    qint64 cellsPerRow() const { return m_cellsPerRow; }
    qint64 rowCount() const;
    qint64 lastRowIndex() const { return rowCount() - 1; }
    qint64 lastColumnIndex() const { return m_cellsPerRow - 1; }
    qint64 lastCellInRow(qint64 row) const;
    qint64 rowForCellIndex(qint64 index) const;
    qint64 columnForCellIndex(qint64 index) const;

    qint64 gridXOrigin() const;
    qint64 rowWidth() const { return qint64(gridSize().width()); }
    QSizeF gridSize() const;
    qint64 rowHeight(qint64 row) const;
    qint64 columnWidth(qint64 column) const;

    QRectF innerCell(qint64 index) const;
    QRectF outerCell(qint64 index) const;
    QList<QRectF> innerCellArray() const;
    QList<QRectF> outerCellArray() const;
    // Fills both rectangles; nothing for a null pointer.
    void cellLayout(VTGridViewCellRects *rects, qint64 index) const;

    qint64 cellAtPoint(QPointF point) const;
    qint64 rowAtPoint(QPointF point) const;
    qint64 columnAtPoint(QPointF point) const;
    VTGridViewLayoutHitTestResult hitTest(QPointF point) const;

private:
    qint64 computeCellsPerRow() const;
    bool hasCells() const { return m_cellsPerRow >= 1; }
    // The outer cell's vertical and horizontal extents, which depend only on the row or column.
    void outerRowBand(qint64 row, double &top, double &height) const;
    void outerColumnBand(qint64 column, double &left, double &width) const;

    qint32 m_layoutType;
    qint64 m_cellSize;
    qint64 m_margin;
    qint64 m_xSpacing;
    qint64 m_ySpacing;
    qint64 m_bottomSpacing;
    qint64 m_gridWidth;
    qint64 m_cellCount;
    qint64 m_cellsPerRow;
};
