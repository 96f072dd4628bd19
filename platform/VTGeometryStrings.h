#pragma once

// Points, sizes and rectangles as the platform writes them in archives and user defaults:
// "{x, y}", "{w, h}" and "{{x, y}, {w, h}}". Whole numbers print without a fraction ("{0, 0}"),
// others in the shortest form that reads back to the same double.

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

QString VTStringFromPoint(const QPointF &point);
QString VTStringFromSize(const QSizeF &size);
QString VTStringFromRect(const QRectF &rect);

// Reading is lenient like the platform's: the numbers are taken in order wherever they stand,
// and missing ones read as 0 (so an empty or foreign string gives the zero value).
QPointF VTPointFromString(const QString &string);
QSizeF VTSizeFromString(const QString &string);
QRectF VTRectFromString(const QString &string);

// One number in the same format.
QString VTStringFromGeometryNumber(double value);
