#pragma once

// The two framings of an image (thumbnail and large image) as the cell layout reads and writes
// them. Zooms are doubles, offsets points and crops sizes in reference units of a 400 x 400
// cell, rotations degrees counterclockwise. Implementers decide what a setter does beyond
// storing (an image registers undo and posts its change notification).

#include <QPointF>
#include <QSizeF>
#include <QtGlobal>

class VTImageGeometricProperties
{
public:
    virtual ~VTImageGeometricProperties() = default;

    virtual double thumbZoom() const = 0;
    virtual void setThumbZoom(double zoom) = 0;
    virtual QPointF thumbOffset() const = 0;
    virtual void setThumbOffset(QPointF offset) = 0;
    virtual qint64 thumbRotation() const = 0;
    virtual void setThumbRotation(qint64 rotation) = 0;
    virtual QSizeF thumbCrop() const = 0;
    virtual void setThumbCrop(QSizeF crop) = 0;

    virtual double largeZoom() const = 0;
    virtual void setLargeZoom(double zoom) = 0;
    virtual QPointF largeOffset() const = 0;
    virtual void setLargeOffset(QPointF offset) = 0;
    virtual qint64 largeRotation() const = 0;
    virtual void setLargeRotation(qint64 rotation) = 0;
    virtual QSizeF largeCrop() const = 0;
    virtual void setLargeCrop(QSizeF crop) = 0;
};
