#pragma once

#include "browser/VTGridViewItem.h"
#include "model/VTItemList.h"
#include "platform/VTArrayAdditions.h"
#include "platform/VTIndexSet.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QVariantMap>

#include <functional>
#include <memory>

class VTItemArrayController;

// The item list and the selection that every browser view of one document shares. Views change
// it with notify on, and it then tells the array controller, which changes the collection; the
// controller changes it with notify off. The selection keeps the order in which items were
// selected. An index to scroll to of -2 means no scrolling, -1 the last selected item.
class VTItemViewContents : public QObject, public VTItemList
{
    Q_OBJECT
    Q_PROPERTY(QList<VTGridViewItem *> contentItems READ contentItems NOTIFY contentItemsChanged)
    Q_PROPERTY(QList<qsizetype> selectedContentItems READ selectedContentItems WRITE setSelectedContentItems NOTIFY
                   selectedContentItemsChanged)
    Q_PROPERTY(qsizetype lastSelectedItemIndex READ lastSelectedItemIndex WRITE setLastSelectedItemIndex NOTIFY
                   lastSelectedItemIndexChanged)

public:
    static constexpr qsizetype NoScroll = -2;
    static constexpr qsizetype ScrollToLastSelected = -1;
    using ScrollRequest = std::function<void(qsizetype index)>;

    explicit VTItemViewContents(QObject *parent = nullptr);
    ~VTItemViewContents() override;

    QList<VTGridViewItem *> contentItems() const;
    qsizetype itemCount() const override { return m_items.size(); }
    VTGridViewItem *itemAtIndex(qsizetype index) const override;
    qsizetype indexOfItem(const VTGridViewItem *item) const;

    // Insertion. A property list whose length differs from the references' is dropped. The
    // selection is left as it was; callers select afterwards. needsDisplay, canCancel and
    // generateThumbs do not change the contents.
    void insertItems(const VTFileReferences &references, qsizetype index, bool notify = true) override;
    void insertItems(const VTFileReferences &references, const QList<QVariantMap> &properties, qsizetype index,
                     bool notify, bool needsDisplay = true, bool canCancel = false);
    void insertItems(const VTFileReferences &references, const VTIndexSet &indexes, bool notify = true)
    {
        insertItems(references, indexes, notify, true, false, true);
    }
    void insertItems(const VTFileReferences &references, const VTIndexSet &indexes, bool notify, bool needsDisplay,
                     bool canCancel, bool generateThumbs) override;
    void insertItems(const VTFileReferences &references, const QList<QVariantMap> &properties,
                     const VTIndexSet &indexes, bool notify, bool needsDisplay, bool canCancel, bool generateThumbs);

    // Removal. Afterwards exactly one item is selected while any remain: the one at
    // `indexSelectedAfterRemoval`.
    void removeItems(const VTIndexSet &indexes, bool notify = true) override;
    static qsizetype indexSelectedAfterRemoval(const VTIndexSet &removed, qsizetype remaining)
    {
        return qMin(removed.firstIndex(), remaining - 1);
    }
    void removeSelectedItems();
    // Empties the list without telling the array controller.
    void removeAllItems() override;

    // Moves: the items at `indexes` to stand together before `toIndex` (an index before the move),
    // or the run starting at `startIndex` out to `toIndexes`. The moved items become the selection.
    void moveItems(const VTIndexSet &indexes, qsizetype toIndex, bool notify = true) override;
    void moveItems(qsizetype startIndex, const VTIndexSet &toIndexes, bool notify = true) override;

    // Selection.
    QList<qsizetype> selectedContentItems() const { return m_selection; }
    void setSelectedContentItems(const QList<qsizetype> &selection);
    void selectAllItems();
    void selectNone();
    bool hasSelection() const { return !m_selection.isEmpty(); }
    bool itemIsSelected(qsizetype index) const { return m_selectedIndexes.contains(index); }
    // The position of `index` in the selection order, VTNotFound when not selected.
    qsizetype indexOfSelectedItem(qsizetype index) const;
    void addItemToSelection(qsizetype index, bool retainExistingSelection, qsizetype indexToScrollTo = NoScroll);
    void addItemsToSelection(const VTIndexSet &indexes, bool retainExistingSelection) override
    {
        addItemsToSelection(indexes, retainExistingSelection, NoScroll);
    }
    void addItemsToSelection(const VTIndexSet &indexes, bool retainExistingSelection, qsizetype indexToScrollTo);
    // `lastSelected` VTNotFound: the highest newly selected index becomes the last selected one.
    void addItemsToSelection(const VTIndexSet &indexes, bool retainExistingSelection, qsizetype indexToScrollTo,
                             qsizetype lastSelected);
    void removeItemFromSelection(qsizetype index, qsizetype indexToScrollTo = NoScroll);
    void removeItemsFromSelection(const VTIndexSet &indexes, qsizetype indexToScrollTo = NoScroll);
    // Renumbers the selection for the removal of `indexes`, before the items go.
    void removeItemsFromSelectionAdjustingForRemovals(const VTIndexSet &indexes);
    // After an insertion: selects exactly the `count` new items from `start`, scrolling to the
    // last; the first (`firstIsLastSelected`, a drop) or else the last of them becomes the last
    // selected, so that the next import or paste follows them.
    void selectInsertedItems(qsizetype start, qsizetype count, bool firstIsLastSelected);

    qsizetype lastSelectedItemIndex() const { return m_lastSelectedItemIndex; }
    // The last selected index while it names an item of a selection, else VTNotFound: what the
    // commands that work from it may compute with.
    qsizetype validLastSelectedItemIndex() const
    {
        return hasSelection() && m_lastSelectedItemIndex >= 0 && m_lastSelectedItemIndex < itemCount()
                   ? m_lastSelectedItemIndex
                   : VTNotFound;
    }
    // VTNotFound is kept; any other index is clamped into the list.
    void setLastSelectedItemIndex(qsizetype index);
    VTGridViewItem *lastSelectedItem() const { return itemAtIndex(m_lastSelectedItemIndex); }
    QList<VTGridViewItem *> selectedItems() const;
    QList<qsizetype> selectedItemIndexes() const { return m_selection; }

    // Asks the visible item view to scroll; the document supplies how.
    void scrollToItem(qsizetype index);
    void setScrollRequest(ScrollRequest request) { m_scrollRequest = std::move(request); }

    std::shared_ptr<VTItemArrayController> arrayController() const { return m_arrayController; }
    void setArrayController(std::shared_ptr<VTItemArrayController> controller) override;

signals:
    // Which items came and went, before contentItemsChanged: a move is a removal of the moved
    // indexes, then an insertion at their new ones. Views that keep one object per item follow
    // these; contentItemsChanged alone says only that the list is different.
    void contentItemsInserted(const VTIndexSet &indexes);
    // While the items at `indexes` are still there, before a removal (not before a move, whose
    // items stay): the last moment to write to them.
    void contentItemsAboutToBeRemoved(const VTIndexSet &indexes);
    void contentItemsRemoved(const VTIndexSet &indexes);
    void contentItemsChanged();
    void selectedContentItemsChanged();
    void lastSelectedItemIndexChanged();

private:
    std::shared_ptr<VTGridViewItem> makeItem(const std::shared_ptr<VTSecurityBookmark> &bookmark,
                                             const QVariantMap *properties) const;
    void storeLastSelectedItemIndex(qsizetype index);
    void replaceSelection(const QList<qsizetype> &selection);
    // Stores without announcing; false when the selection is the same.
    bool storeSelection(const QList<qsizetype> &selection);

    QList<std::shared_ptr<VTGridViewItem>> m_items;
    QList<qsizetype> m_selection;      // in the order the items were selected
    QSet<qsizetype> m_selectedIndexes; // the same, for asking whether one item is selected
    qsizetype m_lastSelectedItemIndex;
    std::shared_ptr<VTItemArrayController> m_arrayController;
    ScrollRequest m_scrollRequest;
};
