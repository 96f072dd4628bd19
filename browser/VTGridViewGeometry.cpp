/*
 * Converts points and rectangles between the grid's view, cell and internal coordinates, and
 * builds rounded rectangle paths. The view and cell conversions flip y; the internal ones only
 * shift the origin. The rectangle converters convert one corner through the matching point
 * function and keep the size.
 */
#include "browser/VTGridViewGeometry.h"

QPointF VTViewPointFromPointInCellRect(QPointF point, const QRectF &cell)
{
    return QPointF(point.x() + cell.x(), cell.y() + cell.height() - point.y());
}

QRectF VTViewRectFromRectInCellRect(const QRectF &rect, const QRectF &cell)
{
    // In y-up terms the top edge is y + height, so that corner becomes the view rectangle's
    // origin. In a cell at (100, 200) sized 400 x 400, the rect (10, 20, 30 x 40) lands at (110,
    // 540).
    return QRectF(VTViewPointFromPointInCellRect(QPointF(rect.x(), rect.y() + rect.height()), cell), rect.size());
}

QPointF VTPointInCellRectFromViewPoint(const QRectF &cell, QPointF point)
{
    return QPointF(point.x() - cell.x(), cell.y() + cell.height() - point.y());
}

QPointF VTCellPointFromPointInInternalRect(QPointF point, const QRectF &internal)
{
    return QPointF(point.x() + internal.x(), point.y() + internal.y());
}

QRectF VTCellRectFromRectInInternalRect(const QRectF &rect, const QRectF &internal)
{
    return QRectF(VTCellPointFromPointInInternalRect(rect.topLeft(), internal), rect.size());
}

QPointF VTPointInInternalRectFromCellPoint(const QRectF &internal, QPointF point)
{
    return QPointF(point.x() - internal.x(), point.y() - internal.y());
}

QRectF VTRectInInternalRectFromCellRect(const QRectF &internal, const QRectF &rect)
{
    return QRectF(VTPointInInternalRectFromCellPoint(internal, rect.topLeft()), rect.size());
}

QPainterPath QLSRoundedRectPath(const QRectF &rect, qint64 r1, qint64 r2, qint64 r3, qint64 r4)
{
    const double x = rect.x();
    const double y = rect.y();
    const double w = rect.width();
    const double h = rect.height();
    // The control distance is worked out in single precision, as the paths have always been.
    const auto k = [](qint64 r) { return double(0.45f * float(r)); };

    QPainterPath path;
    // Radii are not clamped to the rectangle, so two radii sharing an edge must fit its length. A
    // radius of 20 puts the control points 9 from the corner; a radius of 0 leaves the corner
    // sharp.
    path.moveTo(x, y + h - r1);
    path.lineTo(x, y + r3);
    path.cubicTo(x, y + k(r3), x + k(r3), y, x + r3, y);
    path.lineTo(x + w - r4, y);
    path.cubicTo(x + w - k(r4), y, x + w, y + k(r4), x + w, y + r4);
    path.lineTo(x + w, y + h - r2);
    path.cubicTo(x + w, y + h - k(r2), x + w - k(r2), y + h, x + w - r2, y + h);
    path.lineTo(x + r1, y + h);
    path.cubicTo(x + k(r1), y + h, x, y + h - k(r1), x, y + h - r1);
    path.closeSubpath();
    return path;
}

QPainterPath QLSRoundedRectPath(const QRectF &rect, qint64 radius)
{
    return QLSRoundedRectPath(rect, radius, radius, radius, radius);
}
