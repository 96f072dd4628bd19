/*
 * Adds the outer rectangle clockwise, then walks the cut one down its left side first, which gives
 * it the opposite winding.
 */
#include "browser/VTBezierPathAdditions.h"

QPainterPath bezierPathByCuttingRect(const QRectF &cut, const QRectF &outer)
{
    QPainterPath path;
    path.addRect(outer); // top left, top right, bottom right, bottom left
    path.moveTo(cut.x(), cut.y());
    path.lineTo(cut.x(), cut.y() + cut.height());
    path.lineTo(cut.x() + cut.width(), cut.y() + cut.height());
    path.lineTo(cut.x() + cut.width(), cut.y());
    path.lineTo(cut.x(), cut.y());
    return path;
}
