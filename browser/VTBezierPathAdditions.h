#pragma once

#include <QPainterPath>
#include <QRectF>

// The rectangle `outer` with `cut` left out: the outer rectangle, then the cut one as a second
// subpath running the other way round, so filling the path paints outer minus cut under either
// fill rule. The grid shades everything outside a crop rectangle with it.
QPainterPath bezierPathByCuttingRect(const QRectF &cut, const QRectF &outer);
