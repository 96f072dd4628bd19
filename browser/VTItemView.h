#pragma once

#include "platform/VTIndexSet.h"

#include <QList>
#include <QWidget>

class VTGridViewItem;
class VTItemViewContents;
class VTItemViewDocument;

// The base of the browser views: it holds the document's shared item list and selection and the
// read-only flag, and it is where the views relocate missing images, reveal files, scroll and show
// item metadata. The entry points here are the base behaviour; the views refine them.
class VTItemView : public QWidget
{
    Q_OBJECT

public:
    explicit VTItemView(VTItemViewContents *contents, QWidget *parent = nullptr);
    ~VTItemView() override;

    VTItemViewContents *itemViewContents() const { return m_contents; }

    VTItemViewDocument *document() const { return m_document; }
    void setDocument(VTItemViewDocument *document) { m_document = document; }

    bool readOnly() const { return m_readOnly; }
    virtual void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool inFileImportDrag() const { return m_inFileImportDrag; }
    void setInFileImportDrag(bool inDrag) { m_inFileImportDrag = inDrag; }

    // Lets the user find the file of the item at `index` again. A missing file that has come back
    // only redraws the view.
    virtual void relocateImageAtIndex(qsizetype index);
    // Shows the selected items, or the given ones, in the file manager.
    virtual void showSelectedItemsInFileManager();
    virtual void showItemsInFileManager(const QList<VTGridViewItem *> &items);

    // Brings the item into view; the base view has nothing to scroll.
    virtual void scrollToItem(qsizetype index);
    // The last index, then the first, so that the first ends up visible.
    void scrollToItems(const VTIndexSet &indexes);

    virtual bool canShowMetadataForItems() const { return false; }
    virtual void showMetadataForItems(const QList<qsizetype> &indexes);

private:
    VTItemViewContents *m_contents;
    VTItemViewDocument *m_document = nullptr;
    bool m_readOnly = false;
    bool m_inFileImportDrag = false;
};
