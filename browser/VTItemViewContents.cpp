/*
 * Keeps an ordered list of shared item objects beside a selection made of plain indexes into it,
 * so a change to the list has to go together with index arithmetic. Inserting, removing chosen
 * items and moving follow one order: unfit indexes are refused by exception while nothing has
 * changed, the list changes, the signals go out, and then the array controller is told if notify
 * is on. A removal also gives notice beforehand. Removals and moves end by choosing a new
 * selection; after an insertion that is left to selectInsertedItems. Selection changes pass
 * through storeSelection, which keeps the ordered list and the lookup set in step.
 */
#include "browser/VTItemViewContents.h"

#include "model/VTImageInfoKeys.h"
#include "model/VTItemArrayController.h"
#include "model/VTSecurityBookmark.h"
#include "platform/VTArrayAdditions.h"
#include "platform/VTException.h"

namespace {

// Does not return, so callers go straight on after their test. They call it before touching the
// list, which leaves items and selection as they were.
[[noreturn]] void rejectIndexes(const QString &operation, const VTIndexSet &indexes, qsizetype count)
{
    throw VTException(VTInvalidArgumentException, QStringLiteral("%1: indexes %2 do not fit a list of %3 items")
                                                      .arg(operation, indexes.toString())
                                                      .arg(count));
}

// For indexes that must name items already in the list. The set is ascending, so its two ends
// speak for the rest: with 3 items {0, 2} passes and {1, 3} is refused. An empty set passes
// without its ends being asked for.
void checkExisting(const QString &operation, const VTIndexSet &indexes, qsizetype count)
{
    if (!indexes.isEmpty() && (indexes.firstIndex() < 0 || indexes.lastIndex() >= count))
        rejectIndexes(operation, indexes, count);
}

} // namespace

VTItemViewContents::VTItemViewContents(QObject *parent)
    : QObject(parent)
    , m_lastSelectedItemIndex(VTNotFound)
{
}

VTItemViewContents::~VTItemViewContents() = default;

// The returned list is new, but its pointers are borrowed: m_items holds the owners, so do not
// keep a pointer past the removal of its item.
QList<VTGridViewItem *> VTItemViewContents::contentItems() const
{
    QList<VTGridViewItem *> items;
    items.reserve(m_items.size());
    for (const std::shared_ptr<VTGridViewItem> &item : m_items)
        items.append(item.get());
    return items;
}

// An index outside the list gives nullptr, not an exception; lastSelectedItem passes its index
// here without testing it for VTNotFound first.
VTGridViewItem *VTItemViewContents::itemAtIndex(qsizetype index) const
{
    return index >= 0 && index < m_items.size() ? m_items.at(index).get() : nullptr;
}

qsizetype VTItemViewContents::indexOfItem(const VTGridViewItem *item) const
{
    // Compares addresses, not contents, from the front, so the cost grows with the list.
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        if (m_items.at(i).get() == item)
            return i;
    }
    return VTNotFound;
}

// Insertion

void VTItemViewContents::insertItems(const VTFileReferences &references, qsizetype index, bool notify)
{
    insertItems(references, {}, VTIndexSet::range(index, references.size()), notify, true, false, true);
}

void VTItemViewContents::insertItems(const VTFileReferences &references, const QList<QVariantMap> &properties,
                                     qsizetype index, bool notify, bool needsDisplay, bool canCancel)
{
    insertItems(references, properties, VTIndexSet::range(index, references.size()), notify, needsDisplay, canCancel,
                true);
}

void VTItemViewContents::insertItems(const VTFileReferences &references, const VTIndexSet &indexes, bool notify,
                                     bool needsDisplay, bool canCancel, bool generateThumbs)
{
    insertItems(references, {}, indexes, notify, needsDisplay, canCancel, generateThumbs);
}

void VTItemViewContents::insertItems(const VTFileReferences &references, const QList<QVariantMap> &properties,
                                     const VTIndexSet &indexes, bool notify, bool, bool, bool)
{
    // Inserting one by one from the lowest index needs each index to be at most the count
    // reached by then; anything else is refused before the list changes.
    if (indexes.count() != references.size())
        rejectIndexes(QStringLiteral("insertItems (%1 items)").arg(references.size()), indexes, m_items.size());
    qsizetype k = 0;
    // The bound grows by one per index. With 3 items {0, 4} fits, because 4 items are there when 4
    // has its turn, while {4} alone does not.
    for (qsizetype index : indexes) {
        if (index < 0 || index > m_items.size() + k)
            rejectIndexes(QStringLiteral("insertItems"), indexes, m_items.size());
        ++k;
    }

    // The item, its image, the image's size and the theme's information each ask where the file
    // is: one look at the disk per photo answers them all.
    const VTSecurityBookmark::LookupScope lookups;
    // Properties are matched to references by position, so a list of another length counts as
    // none, for the new items and for the controller alike.
    const QList<QVariantMap> usedProperties =
        properties.size() == references.size() ? properties : QList<QVariantMap>();
    k = 0;
    // In ascending order the given indexes are also the final ones: a later insertion lies behind
    // the earlier ones and does not shift them.
    for (qsizetype index : indexes) {
        m_items.insert(index, makeItem(references.at(k), usedProperties.isEmpty() ? nullptr : &usedProperties.at(k)));
        ++k;
    }
    if (!indexes.isEmpty()) {
        emit contentItemsInserted(indexes);
        emit contentItemsChanged();
    }
    if (notify && m_arrayController)
        m_arrayController->viewDidAdd(references, indexes, usedProperties);
}

std::shared_ptr<VTGridViewItem> VTItemViewContents::makeItem(const std::shared_ptr<VTSecurityBookmark> &bookmark,
                                                             const QVariantMap *properties) const
{
    // Without properties the item starts from its bookmark alone. With them, a missing key gives
    // an empty text.
    if (!properties)
        return std::make_shared<VTGridViewItem>(bookmark);
    const QVariantMap &map = *properties;
    const VTFraming thumb = VTFraming::fromImageInfo(map, true);
    const VTFraming large = VTFraming::fromImageInfo(map, false);
    return std::make_shared<VTGridViewItem>(bookmark, QString(), map.value(VTImageInfoTitleKey).toString(),
                                            map.value(VTImageInfoDescriptionKey).toString(),
                                            map.value(VTImageInfoLinkURLKey).toString(), thumb, large);
}

// Removal

void VTItemViewContents::removeItems(const VTIndexSet &indexes, bool notify)
{
    // Removing {1, 3} from 5 items leaves 3 and ends by selecting min(1, 2) = 1, the item that
    // stood at 2. Removing {4} leaves 4 and selects 3, the new end.
    checkExisting(QStringLiteral("removeItems"), indexes, m_items.size());
    if (!indexes.isEmpty())
        emit contentItemsAboutToBeRemoved(indexes);
    // Must run before the items go: it works out the remaining count from the old size of m_items.
    removeItemsFromSelectionAdjustingForRemovals(indexes);
    if (notify && m_arrayController)
        m_arrayController->viewWillRemove(indexes);
    // Highest first, so the lower indexes stay true; taking out 1 first would make the 3 of {1, 3}
    // point one item too far.
    for (auto it = indexes.toList().crbegin(); it != indexes.toList().crend(); ++it)
        m_items.removeAt(*it);
    if (!indexes.isEmpty()) {
        emit contentItemsRemoved(indexes);
        emit contentItemsChanged();
    }
    if (notify && m_arrayController)
        m_arrayController->viewDidRemove(indexes);
    // Whatever started the removal, one item stays selected while any remain.
    if (!m_items.isEmpty() && !indexes.isEmpty())
        addItemToSelection(indexSelectedAfterRemoval(indexes, m_items.size()), false);
}

void VTItemViewContents::removeSelectedItems()
{
    // The set is a copy, needed because removeItems rewrites m_selection on its way.
    if (hasSelection())
        removeItems(VTIndexSet(m_selection), true);
}

void VTItemViewContents::removeAllItems()
{
    selectNone();
    if (m_items.isEmpty())
        return;
    // Made before the list is cleared, since the signal after the clearing still needs the old
    // count.
    const VTIndexSet all = VTIndexSet::range(0, m_items.size());
    emit contentItemsAboutToBeRemoved(all);
    m_items.clear();
    emit contentItemsRemoved(all);
    emit contentItemsChanged();
}

void VTItemViewContents::removeItemsFromSelectionAdjustingForRemovals(const VTIndexSet &indexes)
{
    // Survivors keep their selection order and drop by the number of removed indexes below them:
    // [4, 1, 2] without {1, 3} becomes [2, 1].
    QList<qsizetype> adjusted;
    for (qsizetype selected : std::as_const(m_selection)) {
        if (!indexes.contains(selected))
            adjusted.append(selected - indexes.countOfIndexesBelow(selected));
    }
    replaceSelection(adjusted);
    if (!m_selection.isEmpty()) {
        // The end of the remaining selection order takes over, 1 in that example, even if the
        // former last selected item survives.
        storeLastSelectedItemIndex(m_selection.last());
        return;
    }
    // From here nothing selected is left, and the last selected position serves to find a
    // neighbour. VTNotFound is no position and must not enter the subtraction below.
    if (m_lastSelectedItemIndex == VTNotFound)
        return;
    const qsizetype remaining = m_items.size() - indexes.count();
    if (remaining <= 0) {
        storeLastSelectedItemIndex(VTNotFound);
        return;
    }
    // With 5 items, 4 last selected and {3, 4} removed, this gives 4 - 1 = 3; 3 items remain, so
    // index 2, the new end, is selected.
    const qsizetype last = m_lastSelectedItemIndex - indexes.countOfIndexesBelow(m_lastSelectedItemIndex);
    if (last < 0)
        storeLastSelectedItemIndex(VTNotFound);
    else
        addItemToSelection(qMin(last, remaining - 1), false);
}

// Moves

void VTItemViewContents::moveItems(const VTIndexSet &indexes, qsizetype toIndex, bool notify)
{
    checkExisting(QStringLiteral("moveItems"), indexes, m_items.size());
    if (toIndex < 0 || toIndex > m_items.size())
        rejectIndexes(QStringLiteral("moveItems to %1").arg(toIndex), indexes, m_items.size());

    // Taking out the items in front of the target shifts it down by as many; collected from the
    // highest index down, each insertion in front keeps the original order.
    QList<std::shared_ptr<VTGridViewItem>> moving;
    // Moving {1, 3} of A B C D E to 4 lowers the target to 2. A C E is left, D and then B go in at
    // 2, and the result is A C B D E.
    qsizetype target = toIndex;
    for (auto it = indexes.toList().crbegin(); it != indexes.toList().crend(); ++it) {
        // The copied shared pointer keeps the item alive while it is out of m_items, so pointers
        // held elsewhere survive a move.
        moving.append(m_items.at(*it));
        if (*it < toIndex)
            --target;
    }
    for (auto it = indexes.toList().crbegin(); it != indexes.toList().crend(); ++it)
        m_items.removeAt(*it);
    for (const std::shared_ptr<VTGridViewItem> &item : std::as_const(moving))
        m_items.insert(target, item);
    if (!indexes.isEmpty()) {
        // Both signals go out after the whole move: a listener to the first already finds the
        // final list, not the shorter one in between.
        emit contentItemsRemoved(indexes);
        emit contentItemsInserted(VTIndexSet::range(target, indexes.count()));
        emit contentItemsChanged();
    }

    // The controller gets the target as the caller counted it, before the move; the signals carry
    // the final places.
    if (notify && m_arrayController)
        m_arrayController->viewDidMove(indexes, toIndex);
    if (!indexes.isEmpty())
        addItemsToSelection(VTIndexSet::range(target, indexes.count()), false, target + indexes.count() - 1);
}

void VTItemViewContents::moveItems(qsizetype startIndex, const VTIndexSet &toIndexes, bool notify)
{
    const qsizetype count = toIndexes.count();
    if (startIndex < 0 || startIndex + count > m_items.size())
        rejectIndexes(QStringLiteral("moveItems from %1").arg(startIndex), toIndexes, m_items.size());
    // The places are checked against the full count, which the list has again once the run is back
    // in.
    checkExisting(QStringLiteral("moveItems"), toIndexes, m_items.size());

    const QList<std::shared_ptr<VTGridViewItem>> moving = m_items.mid(startIndex, count);
    m_items.remove(startIndex, count);
    qsizetype k = 0;
    // Ascending order makes these the final places: moving the run of 2 at 0 in A B C D to {1, 3}
    // goes from C D over C A D to C A D B.
    for (qsizetype index : toIndexes)
        m_items.insert(index, moving.at(k++));
    if (count > 0) {
        emit contentItemsRemoved(VTIndexSet::range(startIndex, count));
        emit contentItemsInserted(toIndexes);
        emit contentItemsChanged();
    }

    if (notify && m_arrayController)
        m_arrayController->viewDidMove(startIndex, toIndexes);
    // Scrolls to the first new place, while the highest one becomes the last selected.
    if (count > 0)
        addItemsToSelection(toIndexes, false, toIndexes.firstIndex());
}

// Selection

void VTItemViewContents::setSelectedContentItems(const QList<qsizetype> &selection)
{
    // The last selected index is not touched here.
    replaceSelection(selection);
}

void VTItemViewContents::replaceSelection(const QList<qsizetype> &selection)
{
    if (storeSelection(selection))
        emit selectedContentItemsChanged();
}

bool VTItemViewContents::storeSelection(const QList<qsizetype> &selection)
{
    // Order counts: [1, 2] and [2, 1] differ, so a mere reordering is stored and reported as a
    // change.
    if (m_selection == selection)
        return false;
    m_selection = selection;
    m_selectedIndexes = QSet<qsizetype>(m_selection.cbegin(), m_selection.cend());
    return true;
}

void VTItemViewContents::selectAllItems()
{
    // In an empty list the range is empty too, and since nothing is retained the selection is
    // cleared.
    addItemsToSelection(VTIndexSet::range(0, m_items.size()), false, NoScroll);
}

void VTItemViewContents::selectNone()
{
    replaceSelection({});
    storeLastSelectedItemIndex(VTNotFound);
}

qsizetype VTItemViewContents::indexOfSelectedItem(qsizetype index) const
{
    const qsizetype position = m_selection.indexOf(index);
    return position < 0 ? VTNotFound : position;
}

void VTItemViewContents::addItemToSelection(qsizetype index, bool retainExistingSelection, qsizetype indexToScrollTo)
{
    addItemsToSelection(VTIndexSet{index}, retainExistingSelection, indexToScrollTo);
}

void VTItemViewContents::addItemsToSelection(const VTIndexSet &indexes, bool retainExistingSelection,
                                             qsizetype indexToScrollTo)
{
    addItemsToSelection(indexes, retainExistingSelection, indexToScrollTo, VTNotFound);
}

void VTItemViewContents::addItemsToSelection(const VTIndexSet &indexes, bool retainExistingSelection,
                                             qsizetype indexToScrollTo, qsizetype lastSelected)
{
    // Adding {1, 2, 6} to [4, 1] gives [4, 1, 2, 6] when retaining, else [1, 2, 6]; 6 is last
    // selected either way. If all were selected already, retaining keeps the old last one.
    QList<qsizetype> selection = retainExistingSelection ? m_selection : QList<qsizetype>();
    qsizetype last = retainExistingSelection ? m_lastSelectedItemIndex : VTNotFound;
    selection.reserve(selection.size() + indexes.count());
    for (qsizetype index : indexes) {
        // The indexes come in ascending order without repeats: only what was selected before
        // needs looking up, and that in the set, so that selecting thousands stays linear.
        if (retainExistingSelection && m_selectedIndexes.contains(index))
            continue;
        selection.append(index);
        last = index;
    }
    if (lastSelected != VTNotFound)
        last = lastSelected;
    // Both change before either is announced, once each: whoever hears one finds the other
    // already in its final state.
    const bool lastChanged = last != m_lastSelectedItemIndex;
    m_lastSelectedItemIndex = last;
    const bool selectionChanged = storeSelection(selection);
    if (selectionChanged)
        emit selectedContentItemsChanged();
    if (lastChanged)
        emit lastSelectedItemIndexChanged();
    if (!indexes.isEmpty() && indexToScrollTo != NoScroll)
        scrollToItem(indexToScrollTo == ScrollToLastSelected ? m_lastSelectedItemIndex : indexToScrollTo);
}

void VTItemViewContents::selectInsertedItems(qsizetype start, qsizetype count, bool firstIsLastSelected)
{
    if (count <= 0)
        return;
    // For 3 new items from 2 this selects 2, 3 and 4 and scrolls to 4; the last selected is 2 or
    // 4, depending on the flag.
    addItemsToSelection(VTIndexSet::range(start, count), false, start + count - 1,
                        firstIsLastSelected ? start : start + count - 1);
}

void VTItemViewContents::removeItemFromSelection(qsizetype index, qsizetype indexToScrollTo)
{
    removeItemsFromSelection(VTIndexSet{index}, indexToScrollTo);
}

void VTItemViewContents::removeItemsFromSelection(const VTIndexSet &indexes, qsizetype indexToScrollTo)
{
    QList<qsizetype> selection = m_selection;
    selection.removeIf([&indexes](qsizetype selected) { return indexes.contains(selected); });
    replaceSelection(selection);
    if (!m_selection.isEmpty()) {
        // An index of the list given for scrolling also becomes the last selected one. NoScroll
        // and ScrollToLastSelected are negative, fail the range test and leave that to the end of
        // the selection order.
        storeLastSelectedItemIndex(indexToScrollTo >= 0 && indexToScrollTo < m_items.size() ? indexToScrollTo
                                                                                           : m_selection.last());
    } else {
        storeLastSelectedItemIndex(VTNotFound);
    }
    if (indexToScrollTo != NoScroll)
        scrollToItem(indexToScrollTo == ScrollToLastSelected ? m_lastSelectedItemIndex : indexToScrollTo);
}

void VTItemViewContents::setLastSelectedItemIndex(qsizetype index)
{
    // An empty list has no index to clamp to, so any request becomes VTNotFound. With 5 items 9
    // becomes 4.
    if (m_items.isEmpty()) {
        index = VTNotFound;
    } else if (index != VTNotFound) {
        if (index < 0)
            index = 0;
        else if (index >= m_items.size())
            index = m_items.size() - 1;
    }
    storeLastSelectedItemIndex(index);
}

void VTItemViewContents::storeLastSelectedItemIndex(qsizetype index)
{
    if (m_lastSelectedItemIndex == index)
        return;
    m_lastSelectedItemIndex = index;
    emit lastSelectedItemIndexChanged();
}

QList<VTGridViewItem *> VTItemViewContents::selectedItems() const
{
    QList<VTGridViewItem *> items;
    // In selection order, not list order; an index without an item is skipped.
    for (qsizetype index : m_selection) {
        if (VTGridViewItem *item = itemAtIndex(index))
            items.append(item);
    }
    return items;
}

void VTItemViewContents::scrollToItem(qsizetype index)
{
    // Without a request set nothing happens. VTNotFound stops here, so callers may pass the last
    // selected index untested.
    if (m_scrollRequest && index != VTNotFound)
        m_scrollRequest(index);
}

void VTItemViewContents::setArrayController(std::shared_ptr<VTItemArrayController> controller)
{
    // Null detaches the list: changes then go through with notify on and no controller is told.
    m_arrayController = std::move(controller);
}
