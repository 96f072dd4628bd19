/*
 * Records where new items should go and turns that into an index only when resolve is called.
 * Because resolve reads the contents at that moment, one placement can give different indexes as
 * the gallery changes.
 */
#include "browser/VTInsertionPlacement.h"

#include "browser/VTGridViewItem.h"
#include "browser/VTItemViewContents.h"
#include "platform/VTArrayAdditions.h"

#include <algorithm>

VTInsertionPlacement::VTInsertionPlacement(Kind kind, const VTGridViewItem *item, qsizetype index)
    : m_kind(kind), m_item(item), m_index(index)
{
}

VTInsertionPlacement VTInsertionPlacement::afterLastSelected()
{
    return VTInsertionPlacement(Kind::AfterLastSelected, nullptr, 0);
}

VTInsertionPlacement VTInsertionPlacement::atEnd()
{
    return VTInsertionPlacement(Kind::AtEnd, nullptr, 0);
}

VTInsertionPlacement VTInsertionPlacement::before(const VTGridViewItem *item, qsizetype index)
{
    return VTInsertionPlacement(Kind::BeforeItem, item, index);
}

VTInsertionPlacement VTInsertionPlacement::atIndex(qsizetype index)
{
    return VTInsertionPlacement(Kind::AtIndex, nullptr, index);
}

qsizetype VTInsertionPlacement::resolve(const VTItemViewContents &contents) const
{
    const qsizetype count = contents.itemCount();
    qsizetype index = m_index;
    switch (m_kind) {
    case Kind::AfterLastSelected: {
        const qsizetype last = contents.validLastSelectedItemIndex();
        // With the last selected item at 3, the new ones go in at 4.
        index = last == VTNotFound ? count : last + 1;
        break;
    }
    case Kind::AtEnd:
        index = count;
        break;
    // The tracked pointer turns null when the item is destroyed, and then the index given with the
    // request stands.
    case Kind::BeforeItem:
        // Items that went in before it meanwhile moved it on; one removed since leaves the index.
        if (const qsizetype at = m_item ? contents.indexOfItem(m_item) : VTNotFound; at != VTNotFound)
            index = at;
        break;
    case Kind::AtIndex:
        break;
    }
    // A stored index can be out of date: 7 in a gallery of 5 items becomes 5, an append.
    return std::clamp<qsizetype>(index, 0, count);
}
