#include "browser/VTItemView.h"

#include "browser/VTGridViewItem.h"
#include "browser/VTItemViewContents.h"

VTItemView::VTItemView(VTItemViewContents *contents, QWidget *parent)
    : QWidget(parent)
    , m_contents(contents)
{
}

VTItemView::~VTItemView() = default;

void VTItemView::relocateImageAtIndex(qsizetype index)
{
    VTGridViewItem *item = m_contents ? m_contents->itemAtIndex(index) : nullptr;
    if (!item)
        return;
    // Looking again sets the status to found when the file is back.
    if (item->fileStatus() == VTImageFileStatusMissing && !item->imageURL().isEmpty())
        update();
}

void VTItemView::showSelectedItemsInFileManager()
{
    if (m_contents)
        showItemsInFileManager(m_contents->selectedItems());
}

void VTItemView::showItemsInFileManager(const QList<VTGridViewItem *> &)
{
}

void VTItemView::scrollToItem(qsizetype)
{
}

void VTItemView::scrollToItems(const VTIndexSet &indexes)
{
    if (indexes.isEmpty())
        return;
    scrollToItem(indexes.lastIndex());
    scrollToItem(indexes.firstIndex());
}

void VTItemView::showMetadataForItems(const QList<qsizetype> &)
{
}
