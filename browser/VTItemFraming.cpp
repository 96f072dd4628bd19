/*
 * Reads and writes the zoom, rotation, offset and crop of one of an item's two framings by
 * choosing between the item's thumb and large accessors through isThumb(). No value is cached
 * here, so a read asks the item afresh, and two of these objects for the same item and group
 * agree. Layout records start at referenceProperties(); the other record methods adjust or convert
 * what it returns, and update() takes a reference record back to the item.
 */
#include "browser/VTItemFraming.h"

#include "browser/VTGridViewItem.h"

double VTItemFraming::zoom() const
{
    return isThumb() ? m_item->thumbZoom() : m_item->largeZoom();
}

// The setters can be const because they change the item pointed to, not this object. The item must
// not be null, as no accessor checks it.
void VTItemFraming::setZoom(double zoom) const
{
    isThumb() ? m_item->setThumbZoom(zoom) : m_item->setLargeZoom(zoom);
}

qint64 VTItemFraming::rotation() const
{
    return isThumb() ? m_item->thumbRotation() : m_item->largeRotation();
}

void VTItemFraming::setRotation(qint64 rotation) const
{
    isThumb() ? m_item->setThumbRotation(rotation) : m_item->setLargeRotation(rotation);
}

QPointF VTItemFraming::referenceOffset() const
{
    return isThumb() ? m_item->thumbOffset() : m_item->largeOffset();
}

void VTItemFraming::setReferenceOffset(QPointF offset) const
{
    isThumb() ? m_item->setThumbOffset(offset) : m_item->setLargeOffset(offset);
}

QSizeF VTItemFraming::referenceCrop() const
{
    return isThumb() ? m_item->thumbCrop() : m_item->largeCrop();
}

void VTItemFraming::setReferenceCrop(QSizeF crop) const
{
    isThumb() ? m_item->setThumbCrop(crop) : m_item->setLargeCrop(crop);
}

QPointF VTItemFraming::offsetForCellSize(QSizeF cellSize) const
{
    return isThumb() ? m_item->thumbOffsetForCellSize(cellSize) : m_item->largeOffsetForCellSize(cellSize);
}

// The offset and the cell size belong together: an offset measured in one cell must not be passed
// with the size of another.
void VTItemFraming::setOffset(QPointF offset, QSizeF forCellSize) const
{
    isThumb() ? m_item->setThumbOffset(offset, forCellSize) : m_item->setLargeOffset(offset, forCellSize);
}

QSizeF VTItemFraming::cropForCellSize(QSizeF cellSize) const
{
    return isThumb() ? m_item->thumbCropForCellSize(cellSize) : m_item->largeCropForCellSize(cellSize);
}

void VTItemFraming::setCrop(QSizeF crop, QSizeF forCellSize) const
{
    isThumb() ? m_item->setThumbCrop(crop, forCellSize) : m_item->setLargeCrop(crop, forCellSize);
}

VTCellLayoutProperties VTItemFraming::referenceProperties(QSizeF cellSize, bool scaleAndTrim) const
{
    return isThumb() ? m_item->cellLayoutReferencePropertiesForThumb(cellSize, scaleAndTrim)
                     : m_item->cellLayoutReferencePropertiesForLargeImage(cellSize, scaleAndTrim);
}

VTCellLayoutProperties VTItemFraming::properties(QSizeF cellSize, bool scaleAndTrim) const
{
    // The result is converted from the reference record, so it is not what update() takes.
    return VTCellLayoutPropertiesFromReferenceProperties(referenceProperties(cellSize, scaleAndTrim));
}

VTCellLayout VTItemFraming::layout(QSizeF cellSize, bool scaleAndTrim) const
{
    // The layout is built from the unconverted reference record, unlike the result of
    // properties().
    return VTCellLayout(referenceProperties(cellSize, scaleAndTrim));
}

VTCellLayoutProperties VTItemFraming::referencePropertiesForPicture(QSizeF cellSize, bool scaleAndTrim,
                                                                   QSizeF pictureSize) const
{
    VTCellLayoutProperties p = referenceProperties(cellSize, scaleAndTrim);
    // Both sides must be positive: a default QSizeF is -1 by -1 and leaves the item's source size
    // in place, while 1600 by 1200 replaces it in this copy only.
    if (pictureSize.width() > 0 && pictureSize.height() > 0)
        p.sourceSize = pictureSize;
    return p;
}

VTCellLayoutProperties VTItemFraming::propertiesForPicture(QSizeF cellSize, bool scaleAndTrim,
                                                           QSizeF pictureSize) const
{
    // The source size is replaced before the conversion, so the converted values follow from the
    // picture on screen.
    return VTCellLayoutPropertiesFromReferenceProperties(referencePropertiesForPicture(cellSize, scaleAndTrim,
                                                                                       pictureSize));
}

void VTItemFraming::update(const VTCellLayoutProperties &referenceProperties) const
{
    VTImageGeometricPropertiesTransfer::updateImageGeometricProperties(*m_item, referenceProperties, m_group);
}
