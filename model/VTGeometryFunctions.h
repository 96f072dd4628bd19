#pragma once

// Plain rectangle and rotation functions for the cell geometry.
//
// Rectangles are origin plus size with y upwards, so QRectF's top()/bottom() names read the
// wrong way round here: use the VTMin/VTMax accessors below instead. They standardise first,
// so a rectangle with a negative side behaves like its positive twin.
//
// QPointF and QSizeF compare fuzzily with ==; the geometry needs exact comparisons (a crop of
// exactly (0, 0) means "no crop"), which VTEqualPoints and VTEqualSizes give.

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QtGlobal>

// Centring modes of QLSAspectFitRectInRect and QLSCenterRectInRect.
enum QLSRectPlacement : qint32 {
    QLSRectPlacementContainerOrigin = 0, // result's origin = container's origin
    QLSRectPlacementZeroOrigin = 1,      // result's origin = (0, 0)
    QLSRectPlacementCentered = 2,        // centred in the container
    QLSRectPlacementCenteredAtZero = 3,  // centred in a container of the same size at (0, 0)
};

// Sides are rounded to whole numbers, ties to even, but a side of more than nothing is at least
// one: a picture thinner than a unit still shows as a line.
// The source's size scaled to fit inside the container, placed by `mode`.
QRectF QLSAspectFitRectInRect(qint32 mode, const QRectF &container, const QRectF &source);
// The source's size scaled to cover the container, centred in it.
QRectF QLSAspectFillRectInRect(const QRectF &container, const QRectF &source);
// `rect`'s size, centred in the container (not rounded).
QRectF QLSCenterRectInRect(qint32 mode, const QRectF &container, const QRectF &rect);

// A rotation in degrees brought into 0-359 (-90 is 270, 450 is 90), in constant time whatever
// its size: rotations also come from files and clipboards.
qint64 VTNormalizedRotation(qint64 degrees);
// A quarter turn, the result normalised to 0-359 degrees.
qint64 VTRotateClockwise(qint64 rotation);
qint64 VTRotateCounterclockwise(qint64 rotation);

// Nearest whole number, ties to even (2.5 -> 2, 3.5 -> 4, -66.5 -> -66), whatever the
// floating-point environment of the calling thread.
double VTRoundHalfToEven(double value);

QRectF VTStandardizedRect(const QRectF &rect);
inline double VTMinX(const QRectF &r) { return r.width() < 0 ? r.x() + r.width() : r.x(); }
inline double VTMaxX(const QRectF &r) { return r.width() < 0 ? r.x() : r.x() + r.width(); }
inline double VTMinY(const QRectF &r) { return r.height() < 0 ? r.y() + r.height() : r.y(); }
inline double VTMaxY(const QRectF &r) { return r.height() < 0 ? r.y() : r.y() + r.height(); }
inline double VTMidX(const QRectF &r) { return r.x() + r.width() * 0.5; }
inline double VTMidY(const QRectF &r) { return r.y() + r.height() * 0.5; }

// Minimum edges belong to the rectangle, maximum edges do not.
bool VTRectContainsPoint(const QRectF &rect, const QPointF &point);
// Whether `inner` lies wholly inside `outer`, edges included.
bool VTRectContainsRect(const QRectF &outer, const QRectF &inner);
// The overlap of two rectangles; the zero rectangle when they do not overlap.
QRectF VTRectIntersection(const QRectF &a, const QRectF &b);

inline bool VTEqualPoints(const QPointF &a, const QPointF &b) { return a.x() == b.x() && a.y() == b.y(); }
inline bool VTEqualSizes(const QSizeF &a, const QSizeF &b)
{
    return a.width() == b.width() && a.height() == b.height();
}
inline bool VTIsZeroSize(const QSizeF &s) { return s.width() == 0.0 && s.height() == 0.0; }
