// VTItemView: the Edit commands (copy, cut, paste, delete, select all) every item view answers,
// what they write and what a paste or a drop inserts.

#include "browser/VTItemView.h"


#include "browser/VTGridViewItem.h"
#include "browser/VTItemViewContents.h"
#include "browser/VTItemViewDocument.h"
#include "platform/VTArrayAdditions.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <algorithm>

VTGridViewPasteboard::WrittenItems VTItemView::writtenItemsForIndexes(const QList<qsizetype> &indexes) const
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

VTGridViewPasteboard::WrittenItems VTItemView::writtenItemsForSelection() const
{
    return writtenItemsForIndexes(itemViewContents()->selectedItemIndexes());
}

bool VTItemView::validateEditCommand(VTEditCommand command) const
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

bool VTItemView::performEditCommand(VTEditCommand command)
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

void VTItemView::copy()
{
    const VTGridViewPasteboard::WrittenItems written = writtenItemsForSelection();
    if (!written.isEmpty())
        QGuiApplication::clipboard()->setMimeData(VTGridViewPasteboard::mimeDataForItems(written));
}

void VTItemView::cut()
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

void VTItemView::paste()
{
    if (readOnly())
        return;
    // Worked out when the items go in: a paste may wait for an import asked for before it.
    insertFromMimeData(QGuiApplication::clipboard()->mimeData(), VTInsertionPlacement::afterLastSelected(), false);
}

bool VTItemView::insertFromMimeData(const QMimeData *data, const VTInsertionPlacement &placement,
                                    bool firstIsLastSelected)
{
    // Taken now, read later: items and files take the document's one way in, which reads them in
    // the background; true here means they went in, wait or are being read.
    const VTGridViewPasteboard::PastedData pasted = VTGridViewPasteboard::pastedDataFromMimeData(data);
    if (document())
        return document()->insertPastedData(pasted, placement, firstIsLastSelected);
    const VTGridViewPasteboard::Insertion insertion = VTGridViewPasteboard::insertionFromPastedData(pasted, {});
    if (insertion.fromFiles || insertion.bookmarks.isEmpty())
        return false;
    VTItemViewContents *contents = itemViewContents();
    return insertAndSelect(*contents, insertion.bookmarks, insertion.properties, placement.resolve(*contents),
                           firstIsLastSelected) > 0;
}

qsizetype VTItemView::insertAndSelect(VTItemViewContents &contents, const VTFileReferences &references,
                                      const QList<QVariantMap> &properties, qsizetype index, bool firstIsLastSelected)
{
    const qsizetype before = contents.itemCount();
    const qsizetype at = std::clamp<qsizetype>(index, 0, before);
    contents.insertItems(references, properties, at, true, true, true);
    const qsizetype grown = contents.itemCount() - before;
    if (grown > 0)
        contents.selectInsertedItems(at, grown, firstIsLastSelected);
    return std::max<qsizetype>(grown, 0);
}

void VTItemView::deleteSelectedItems()
{
    if (!readOnly() && itemViewContents()->hasSelection())
        itemViewContents()->removeSelectedItems();
}

void VTItemView::selectAll()
{
    itemViewContents()->selectAllItems();
}
