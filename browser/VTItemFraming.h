#pragma once

#include "model/VTCellLayout.h"
#include "model/VTCellLayoutProperties.h"
#include "model/VTImageGeometricPropertiesTransfer.h"

#include <QPointF>
#include <QSizeF>

class VTGridViewItem;

// One of an item's two framings (its thumbnail or its large image), so that the crop editing and
// the framing commands are written once for both. Offsets and crops taken or given with a cell
// size are in that cell's units; the others in reference units, as the item stores them. Every
// write goes through the item, which is bound to its image, so the image names and registers
// the undo step.
class VTItemFraming
{
public:
    VTItemFraming(VTGridViewItem *item, VTImageGeometryGroup group) : m_item(item), m_group(group) {}
    static VTItemFraming thumb(VTGridViewItem *item) { return {item, VTImageGeometryGroupThumb}; }
    static VTItemFraming large(VTGridViewItem *item) { return {item, VTImageGeometryGroupLarge}; }

    VTGridViewItem *item() const { return m_item; }
    VTImageGeometryGroup group() const { return m_group; }
    bool isThumb() const { return m_group == VTImageGeometryGroupThumb; }

    double zoom() const;
    void setZoom(double zoom) const;
    qint64 rotation() const;
    void setRotation(qint64 rotation) const;
    QPointF referenceOffset() const;
    void setReferenceOffset(QPointF offset) const;
    QSizeF referenceCrop() const;
    void setReferenceCrop(QSizeF crop) const;

    QPointF offsetForCellSize(QSizeF cellSize) const;
    void setOffset(QPointF offset, QSizeF forCellSize) const;
    QSizeF cropForCellSize(QSizeF cellSize) const;
    void setCrop(QSizeF crop, QSizeF forCellSize) const;

    VTCellLayoutProperties referenceProperties(QSizeF cellSize, bool scaleAndTrim) const;
    VTCellLayoutProperties properties(QSizeF cellSize, bool scaleAndTrim) const;
    VTCellLayout layout(QSizeF cellSize, bool scaleAndTrim) const;
    // The record with the size of the picture on screen as source size; the item's own source
    // size when the picture is not there yet.
    VTCellLayoutProperties referencePropertiesForPicture(QSizeF cellSize, bool scaleAndTrim, QSizeF pictureSize) const;
    VTCellLayoutProperties propertiesForPicture(QSizeF cellSize, bool scaleAndTrim, QSizeF pictureSize) const;

    // Writes a reference record's framing back, setting only what differs.
    void update(const VTCellLayoutProperties &referenceProperties) const;

private:
    VTGridViewItem *m_item;
    VTImageGeometryGroup m_group;
};
