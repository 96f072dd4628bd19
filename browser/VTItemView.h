#pragma once

#include "browser/VTGridViewPasteboard.h"
#include "browser/VTInsertionPlacement.h"
#include "platform/VTIndexSet.h"

#include <QList>
#include <QUrl>
#include <QWidget>

class QMimeData;
class VTGridViewItem;
class VTItemViewContents;
class VTItemViewDocument;

// The Edit menu's item commands, which every item view answers: the menu routes them to the view
// that has the focus, or else to the visible one.
enum class VTEditCommand { Cut, Copy, Paste, Delete, SelectAll };

// The base of the browser views: it holds the document's shared item list and selection and the
// read-only flag, takes image files and folders dropped from elsewhere (appending them to the
// gallery), lets the user find the file of an image again, reveals images in the file manager,
// scrolls and shows item metadata. The entry points here are the base behaviour; the views
// refine them.
//
// GUI thread only. The relocation dialog is window-modal and returns at once; the missing-files
// alert is modal.
class VTItemView : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(bool readOnly READ readOnly WRITE setReadOnly NOTIFY readOnlyChanged)

public:
    explicit VTItemView(VTItemViewContents *contents, QWidget *parent = nullptr);
    ~VTItemView() override;

    VTItemViewContents *itemViewContents() const { return m_contents; }

    VTItemViewDocument *document() const { return m_document; }
    void setDocument(VTItemViewDocument *document) { m_document = document; }

    bool readOnly() const { return m_readOnly; }
    virtual void setReadOnly(bool readOnly);
    // True only between an accepted file drag's entry and its exit or drop.
    bool inFileImportDrag() const { return m_inFileImportDrag; }
    void setInFileImportDrag(bool inDrag) { m_inFileImportDrag = inDrag; }

    // Lets the user find the file of the item at `index` again. A missing file that has come back
    // only redraws the view; otherwise a file dialog asks for the file, and choosing one hands it
    // to relocateImageCompletionHandlerForItem.
    virtual void relocateImageAtIndex(qsizetype index);
    // Gives the item a reference to the file at `url`. A file no reference can be made for, or
    // one that is not an image the application reads, leaves the item's reference as it was and
    // tells the user so, naming the file; false then.
    bool relocateImageCompletionHandlerForItem(VTGridViewItem *item, const QUrl &url);

    // Shows the selected items, or the given ones, in the file manager. Files that cannot be
    // found are listed in an alert; the folder of a missing file is opened when it still exists.
    virtual void showSelectedItemsInFileManager();
    virtual void showItemsInFileManager(const QList<VTGridViewItem *> &items);

    // Brings the item into view; the base view has nothing to scroll.
    virtual void scrollToItem(qsizetype index);
    // The last index, then the first, so that the first ends up visible.
    void scrollToItems(const VTIndexSet &indexes);

    virtual bool canShowMetadataForItems() const { return false; }
    virtual void showMetadataForItems(const QList<qsizetype> &indexes);

    // Whether a drag offering `data` is one the views take: files that pass the entry test, a
    // copy offered, and a document that is not read-only.
    static bool acceptsFileDrag(const QMimeData *data, Qt::DropActions offered, bool readOnly);
    // A drop of files that appends them: the document imports the files at the end (as it is
    // when they go in), the new items then chosen alone, the first the last selected one. The
    // selection stays until then: an import asked for before goes in after the photo chosen last.
    // True when the import started (the files may still be read in the background).
    static bool importDroppedFiles(VTItemViewDocument *document, const QList<QUrl> &urls);

    // Inserts items that come whole (with their properties, or none) at `index` (clamped) and
    // selects exactly them, as VTItemViewContents::selectInsertedItems says. How many went in.
    static qsizetype insertAndSelect(VTItemViewContents &contents, const VTFileReferences &references,
                                     const QList<QVariantMap> &properties, qsizetype index, bool firstIsLastSelected);

    // ---- The Edit commands (VTItemViewClipboard.cpp)
    virtual bool validateEditCommand(VTEditCommand command) const;
    // Runs the command when it is enabled; false when it is not.
    virtual bool performEditCommand(VTEditCommand command);
    void copy();
    void cut();
    void paste();
    void deleteSelectedItems();
    void selectAll();
    // What copying or dragging these items writes: the document's property list of each (with
    // its bookmark data) and its file. Items with neither are left out.
    VTGridViewPasteboard::WrittenItems writtenItemsForIndexes(const QList<qsizetype> &indexes) const;
    // The same for the selection, in selection order; nothing without a selection.
    VTGridViewPasteboard::WrittenItems writtenItemsForSelection() const;

signals:
    void readOnlyChanged(bool readOnly);
    void inFileImportDragChanged(bool inDrag);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

    // The drag's state changes here so that views that draw it (the empty list) can follow.
    void changeInFileImportDrag(bool inDrag);
    // The window dialogs are modal to.
    QWidget *windowForDialogs() const;
    // Whether this is the view of the document's visible panel; a view without a document always
    // is. A view sliding out of sight during a panel switch no longer is, and takes no clicks.
    bool isInVisiblePanel() const;
    // Inserts what pasted or dropped data holds where `placement` says and selects it alone:
    // items copied from a gallery as they were, files through the document's import; either may
    // wait for insertions asked for earlier. `firstIsLastSelected` makes the first new item the
    // last selected one (a drop), else the last new item is (a paste, so that the next paste
    // follows it). False when nothing was inserted, nor an import started, nor anything waits.
    bool insertFromMimeData(const QMimeData *data, const VTInsertionPlacement &placement, bool firstIsLastSelected);

private:
    VTItemViewContents *m_contents;
    VTItemViewDocument *m_document = nullptr;
    bool m_readOnly = false;
    bool m_inFileImportDrag = false;
};
