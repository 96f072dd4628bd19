#pragma once

#include "model/VTImageCollectionController.h"
#include "platform/VTIndexSet.h"

#include <QObject>

#include <memory>

class VTItemArrayController;

// The browser views' ordered item list as the item array controller sees it. The views implement
// it; the model never includes them. Every call with notify false leaves the controller uncalled.
class VTItemList
{
public:
    virtual ~VTItemList() = default;

    // The controller that hears of the changes the user makes in the views (null detaches).
    virtual void setArrayController(std::shared_ptr<VTItemArrayController> controller) = 0;

    virtual qsizetype itemCount() const = 0;
    // The item at `index` (an observable object with the item keys), null outside the list.
    virtual QObject *itemAtIndex(qsizetype index) const = 0;

    virtual void removeAllItems() = 0;
    // One item per reference (null: an item without a file), from `index` on.
    virtual void insertItems(const VTFileReferences &references, qsizetype index, bool notify) = 0;
    virtual void insertItems(const VTFileReferences &references, const VTIndexSet &indexes, bool notify,
                             bool needsDisplay, bool canCancel, bool generateThumbs) = 0;
    virtual void removeItems(const VTIndexSet &indexes, bool notify) = 0;
    virtual void moveItems(const VTIndexSet &indexes, qsizetype toIndex, bool notify) = 0;
    virtual void moveItems(qsizetype startIndex, const VTIndexSet &toIndexes, bool notify) = 0;
    virtual void addItemsToSelection(const VTIndexSet &indexes, bool retainExistingSelection) = 0;
};
