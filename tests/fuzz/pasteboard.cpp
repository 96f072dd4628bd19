// Fuzz target: the grid's clipboard and drag formats as any program may write them. The bytes are
// offered as the item indexes and as the item properties; a paste reads them as the grid does
// (each item's archived entries, its bookmark resolved, its size taken or measured), and what it
// reads becomes grid items and gallery images. Whatever the input, the items made have framings a
// view can draw: rotations of whole quarter turns within 0-359, zooms, offsets and crops within
// the ranges the cell layout stays finite in.

#include "FuzzSupport.h"

#include "browser/VTGridViewItem.h"
#include "browser/VTGridViewPasteboard.h"
#include "browser/VTItemViewContents.h"
#include "model/VTFraming.h"
#include "model/VTImage.h"
#include "model/VTImageCollection.h"
#include "tests/browser/ItemViewDocumentDouble.h"
#include "themehost/export/VTImageInformation.h"

#include <QMimeData>

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    VTFuzz::ensureApplication();
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    QMimeData mime;
    mime.setData(VTGridViewIndexesMimeType, bytes);
    mime.setData(VTItemPropertiesMimeType, bytes);

    if (const auto indexes = VTGridViewPasteboard::indexesFromMimeData(&mime)) {
        for (qsizetype index : *indexes)
            if (index < 0)
                VTFuzz::fail();
    }

    ItemViewDocumentDouble document;
    document.propertyListReader = [](const QVariantMap &list) { return VTImageInformation::propertiesFromPropertyList(list); };
    const VTGridViewPasteboard::Insertion insertion = VTGridViewPasteboard::insertionFromMimeData(&mime, &document);
    if (insertion.fromFiles)
        return 0;
    if (insertion.properties.size() != insertion.bookmarks.size())
        VTFuzz::fail();

    VTItemViewContents contents;
    contents.insertItems(insertion.bookmarks, insertion.properties, 0, false, false, false);
    const std::shared_ptr<VTImageCollection> collection = VTImageCollection::create();
    collection->insertFileAliases(insertion.bookmarks, 0, insertion.properties, false);
    const auto drawable = [](qint64 rotation) { return rotation >= 0 && rotation < 360 && rotation % 90 == 0; };
    const auto within = [](const auto &framed) {
        const auto extent = [](double v) { return std::abs(v) <= VTFraming::MaximumExtent; };
        for (const double zoom : {framed.thumbZoom(), framed.largeZoom()})
            if (!(zoom >= VTFraming::MinimumZoom && zoom <= VTFraming::MaximumZoom))
                return false;
        for (const QPointF offset : {framed.thumbOffset(), framed.largeOffset()})
            if (!extent(offset.x()) || !extent(offset.y()))
                return false;
        for (const QSizeF crop : {framed.thumbCrop(), framed.largeCrop()})
            if (!extent(crop.width()) || !extent(crop.height()))
                return false;
        return true;
    };
    for (qsizetype i = 0; i < contents.itemCount(); ++i) {
        const VTGridViewItem *item = contents.itemAtIndex(i);
        const std::shared_ptr<VTImage> image = collection->imageAtIndex(i);
        if (!drawable(item->thumbRotation()) || !drawable(item->largeRotation()) || !image
            || !drawable(image->thumbRotation()) || !drawable(image->largeRotation()) || !within(*item)
            || !within(*image))
            VTFuzz::fail();
    }
    return 0;
}
