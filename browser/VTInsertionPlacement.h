#pragma once

#include <QPointer>

class VTGridViewItem;
class VTItemViewContents;

// Where items coming into the gallery go. Insertions go in in the order the user asked for them,
// and one may wait for an earlier one whose files are still being read while the user goes on
// working; so a placement keeps what the user pointed at, and the index is worked out only when
// the items go in, against the gallery as it is then.
class VTInsertionPlacement
{
public:
    // After the item selected last, or at the end when nothing is selected (an import, a paste).
    static VTInsertionPlacement afterLastSelected();
    // After every item there is then (a drop on the list, the empty grid or the drag overlay).
    static VTInsertionPlacement atEnd();
    // Just before `item`, wherever it stands then (a gap in the grid, opened before that item);
    // at `index` when the item has gone.
    static VTInsertionPlacement before(const VTGridViewItem *item, qsizetype index);
    // At `index`.
    static VTInsertionPlacement atIndex(qsizetype index);

    // The index in `contents` as they are now, within 0 and the item count.
    qsizetype resolve(const VTItemViewContents &contents) const;

private:
    enum class Kind { AfterLastSelected, AtEnd, BeforeItem, AtIndex };
    VTInsertionPlacement(Kind kind, const VTGridViewItem *item, qsizetype index);

    Kind m_kind;
    QPointer<const VTGridViewItem> m_item;
    qsizetype m_index;
};
