#pragma once

#include <QPainterPath>
#include <QPointF>
#include <QRectF>

// The grid's three coordinate spaces. View coordinates: the grid's own, y down, origin top-left.
// Cell coordinates of a cell C (given in view coordinates): origin at C's lower-left corner, y up.
// Internal coordinates of a picture rectangle R (given in cell coordinates): cell coordinates with
// R's origin as origin. Rectangles keep their size; only the origin is converted.

QPointF VTViewPointFromPointInCellRect(QPointF point, const QRectF &cell);
// The view rectangle whose top-left corner is `rect`'s top-left corner.
QRectF VTViewRectFromRectInCellRect(const QRectF &rect, const QRectF &cell);
QPointF VTPointInCellRectFromViewPoint(const QRectF &cell, QPointF point);
QPointF VTCellPointFromPointInInternalRect(QPointF point, const QRectF &internal);
QRectF VTCellRectFromRectInInternalRect(const QRectF &rect, const QRectF &internal);
QPointF VTPointInInternalRectFromCellPoint(const QRectF &internal, QPointF point);
QRectF VTRectInInternalRectFromCellRect(const QRectF &internal, const QRectF &rect);

// A closed path around `rect` (y-up terms) with the corners rounded: r1 at (minX, maxY), r2 at
// (maxX, maxY), r3 at (minX, minY), r4 at (maxX, minY). Each corner is one cubic curve whose
// control points lie on the corner's edges at 0.45 r from the corner.
QPainterPath QLSRoundedRectPath(const QRectF &rect, qint64 r1, qint64 r2, qint64 r3, qint64 r4);
QPainterPath QLSRoundedRectPath(const QRectF &rect, qint64 radius);
