// VTGridView: the Edit commands (copy, cut, paste, delete, select all) and what they write.

#include "browser/VTGridView.h"

#include "browser/VTGridViewItem.h"
#include "browser/VTItemViewContents.h"
#include "browser/VTItemViewDocument.h"
#include "platform/VTArrayAdditions.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

VTGridViewPasteboard::WrittenItems VTGridView::writtenItemsForIndexes(const QList<qsizetype> &indexes) const
{
    VTItemViewContents *contents = itemViewContents();
    VTGridViewPasteboard::WrittenItems written;
    for (qsizetype index : indexes) {
        VTGridViewItem *item = contents->itemAtIndex(index);
        if (!item)
            continue;
        QVariantMap propertyList = document() ? document()->propertyListPropertiesForItemAtIndex(index) : QVariantMap();
        bool gave = false;
        // Only an item with a file reference can be pasted again as that file.
        if (item->bookmark() && !item->bookmark()->bookmarkData().isEmpty()) {
            propertyList.insert(VTImageInfoSecurityBookmarkKey, item->bookmark()->bookmarkData());
            written.propertyLists.append(propertyList);
            written.wholeIndexes.append(index);
            gave = true;
        }
        if (const QUrl url = VTGridViewPasteboard::fileURLFromPropertyList(propertyList); !url.isEmpty()) {
            written.urls.append(url);
            gave = true;
        }
        if (gave)
            written.indexes.append(index);
    }
    return written;
}

VTGridViewPasteboard::WrittenItems VTGridView::writtenItemsForSelection() const
{
    return writtenItemsForIndexes(itemViewContents()->selectedItemIndexes());
}

bool VTGridView::validateEditCommand(VTEditCommand command) const
{
    const VTItemViewContents *contents = itemViewContents();
    const bool items = contents->itemCount() > 0;
    switch (command) {
    case VTEditCommand::Copy:
        return items && contents->hasSelection();
    case VTEditCommand::Cut:
    case VTEditCommand::Delete:
        return !readOnly() && items && contents->hasSelection();
    case VTEditCommand::Paste:
        return !readOnly() && VTGridViewPasteboard::canPasteMimeData(QGuiApplication::clipboard()->mimeData());
    case VTEditCommand::SelectAll:
        return items;
    }
    return false;
}

bool VTGridView::performEditCommand(VTEditCommand command)
{
    // Checked again here: the clipboard or the selection may have changed since the menu showed.
    if (!validateEditCommand(command))
        return false;
    switch (command) {
    case VTEditCommand::Copy:
        copy();
        break;
    case VTEditCommand::Cut:
        cut();
        break;
    case VTEditCommand::Paste:
        paste();
        break;
    case VTEditCommand::Delete:
        deleteSelectedItems();
        break;
    case VTEditCommand::SelectAll:
        selectAll();
        break;
    }
    return true;
}

void VTGridView::copy()
{
    const VTGridViewPasteboard::WrittenItems written = writtenItemsForSelection();
    if (!written.isEmpty())
        QGuiApplication::clipboard()->setMimeData(VTGridViewPasteboard::mimeDataForItems(written));
}

void VTGridView::cut()
{
    if (readOnly())
        return;
    // Only what went onto the clipboard whole leaves the grid: an item without a file reference
    // could not be pasted back, one with only a file URL would come back without its texts and
    // framing (a paste reads the property lists when there are any, the URLs only otherwise).
    const VTGridViewPasteboard::WrittenItems written = writtenItemsForSelection();
    if (written.isEmpty())
        return;
    QGuiApplication::clipboard()->setMimeData(VTGridViewPasteboard::mimeDataForItems(written));
    if (!written.wholeIndexes.isEmpty())
        itemViewContents()->removeItems(VTIndexSet(written.wholeIndexes), true);
}

void VTGridView::paste()
{
    if (readOnly())
        return;
    VTItemViewContents *contents = itemViewContents();
    const qsizetype at = contents->hasSelection() && contents->lastSelectedItemIndex() != VTNotFound
                             ? contents->lastSelectedItemIndex() + 1
                             : contents->itemCount();
    insertFromMimeData(QGuiApplication::clipboard()->mimeData(), at, true, false);
}

void VTGridView::deleteSelectedItems()
{
    if (!readOnly() && itemViewContents()->hasSelection())
        itemViewContents()->removeSelectedItems();
}
