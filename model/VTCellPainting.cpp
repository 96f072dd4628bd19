/*
 * Links y-up cell coordinates to Qt's y-down surfaces: one function supplies the flip for a whole
 * surface, the other flips an image back within it so that it appears upright.
 */
#include "model/VTCellPainting.h"

#include <QImage>
#include <QPainter>

QTransform VTCellToPainterTransform(double surfaceHeight)
{
    return QTransform(1, 0, 0, -1, 0, surfaceHeight);
}

void VTDrawImageInYUpRect(QPainter &painter, const QImage &image, const QRectF &rect)
{
    painter.save();
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setOpacity(1.0);
    // The origin moves to the rectangle's top edge, from which image rows then run down.
    painter.translate(rect.x(), rect.y() + rect.height());
    painter.scale(1, -1);
    painter.drawImage(QRectF(0, 0, rect.width(), rect.height()), image);
    painter.restore();
}
