#pragma once

// Cells are drawn in y-up coordinates (origin at the lower-left corner); QPainter is y-down.
// This is the one place the two meet: a painter set up with VTCellToPainterTransform takes cell
// coordinates, and images (whose rows run top-down) are drawn upright into y-up rectangles
// with VTDrawImageInYUpRect.

#include <QRectF>
#include <QTransform>

class QImage;
class QPainter;

// Maps y-up coordinates onto a painter surface `surfaceHeight` units high.
QTransform VTCellToPainterTransform(double surfaceHeight);

// Draws the whole image, source-over at full opacity, with its top row at `rect`'s maximum y.
void VTDrawImageInYUpRect(QPainter &painter, const QImage &image, const QRectF &rect);
