#include "model/VTGeometryFunctions.h"

#include <cmath>

double VTRoundHalfToEven(double value)
{
    if (!std::isfinite(value))
        return value;
    const double floorValue = std::floor(value);
    const double fraction = value - floorValue;
    if (fraction < 0.5)
        return floorValue;
    if (fraction > 0.5)
        return floorValue + 1.0;
    return std::fmod(floorValue, 2.0) == 0.0 ? floorValue : floorValue + 1.0;
}

namespace {

// A side of a fitted or filled picture, rounded. A picture far thinner than its container (a
// line of pixels) would round to nothing on its thin side and vanish from every cell, thumbnail
// and export: a side of more than nothing is at least one unit.
double roundedSide(double side)
{
    const double rounded = VTRoundHalfToEven(side);
    return side > 0 && rounded < 1.0 ? 1.0 : rounded;
}

QRectF roundedRectCenteredIn(const QRectF &container, double width, double height)
{
    const double w = roundedSide(width);
    const double h = roundedSide(height);
    return QRectF(VTRoundHalfToEven(container.x() + (container.width() - w) * 0.5),
                  VTRoundHalfToEven(container.y() + (container.height() - h) * 0.5), w, h);
}

} // namespace

// The ratios are deliberately taken in single precision: rectangle sizes stored in documents
// and exported files were computed that way, and rounding to whole numbers can tip on the
// difference.
QRectF QLSAspectFitRectInRect(qint32 mode, const QRectF &containerRect, const QRectF &source)
{
    QRectF container = containerRect;
    if (mode == QLSRectPlacementCenteredAtZero)
        container.moveTo(0, 0);

    const double sw = source.width(), sh = source.height();
    const double cw = container.width(), ch = container.height();
    const float ratio = float(sh / sw);
    float k;
    if (ratio >= 1.0f) {
        k = float(ch / sh);
        if (double(k) * sw > cw)
            k = float(cw / sw);
    } else {
        k = float(cw / sw);
        if (double(k) * sh > ch)
            k = float(ch / sh);
    }

    const double w = roundedSide(sw * double(k));
    const double h = roundedSide(sh * double(k));
    switch (mode) {
    case QLSRectPlacementZeroOrigin:
        return QRectF(0, 0, w, h);
    case QLSRectPlacementCentered:
    case QLSRectPlacementCenteredAtZero:
        return roundedRectCenteredIn(container, w, h);
    default:
        return QRectF(container.x(), container.y(), w, h);
    }
}

QRectF QLSAspectFillRectInRect(const QRectF &container, const QRectF &source)
{
    const double sw = source.width(), sh = source.height();
    const double cw = container.width(), ch = container.height();
    const float ratio = float(sh / sw);
    float k;
    if (ratio < 1.0f) {
        k = float(ch / sh);
        if (cw > double(k) * sw)
            k = float(cw / sw);
    } else {
        k = float(cw / sw);
        if (ch > double(k) * sh)
            k = float(ch / sh);
    }
    return roundedRectCenteredIn(container, sw * double(k), sh * double(k));
}

QRectF QLSCenterRectInRect(qint32 mode, const QRectF &containerRect, const QRectF &rect)
{
    QRectF container = containerRect;
    if (mode == QLSRectPlacementCenteredAtZero)
        container.moveTo(0, 0);
    return QRectF(container.x() + (container.width() - rect.width()) * 0.5,
                  container.y() + (container.height() - rect.height()) * 0.5, rect.width(), rect.height());
}

qint64 VTNormalizedRotation(qint64 degrees)
{
    const qint64 r = degrees % 360;
    return r < 0 ? r + 360 : r;
}

// Normalised first, so that a turn of the largest or smallest integer cannot overflow.
qint64 VTRotateClockwise(qint64 rotation)
{
    return VTNormalizedRotation(VTNormalizedRotation(rotation) + 270);
}

qint64 VTRotateCounterclockwise(qint64 rotation)
{
    return VTNormalizedRotation(VTNormalizedRotation(rotation) + 90);
}

QRectF VTStandardizedRect(const QRectF &r)
{
    return QRectF(VTMinX(r), VTMinY(r), std::abs(r.width()), std::abs(r.height()));
}

bool VTRectContainsPoint(const QRectF &rect, const QPointF &p)
{
    const QRectF r = VTStandardizedRect(rect);
    return p.x() >= r.x() && p.x() < r.x() + r.width() && p.y() >= r.y() && p.y() < r.y() + r.height();
}

bool VTRectContainsRect(const QRectF &outer, const QRectF &inner)
{
    return VTMinX(inner) >= VTMinX(outer) && VTMaxX(inner) <= VTMaxX(outer) && VTMinY(inner) >= VTMinY(outer)
        && VTMaxY(inner) <= VTMaxY(outer);
}

QRectF VTRectIntersection(const QRectF &a, const QRectF &b)
{
    const double x0 = std::max(VTMinX(a), VTMinX(b));
    const double x1 = std::min(VTMaxX(a), VTMaxX(b));
    const double y0 = std::max(VTMinY(a), VTMinY(b));
    const double y1 = std::min(VTMaxY(a), VTMaxY(b));
    if (!(x1 > x0) || !(y1 > y0))
        return QRectF(0, 0, 0, 0);
    return QRectF(x0, y0, x1 - x0, y1 - y0);
}
