#include "browser/VTItemView.h"

#include "browser/VTFileDropURLs.h"
#include "browser/VTGridViewItem.h"
#include "browser/VTItemViewContents.h"
#include "browser/VTItemViewDocument.h"
#include "model/VTFileUtilities.h"
#include "model/VTSecurityBookmark.h"
#include "platform/VTLocalizedString.h"
#include "platform/VTUserDefaults.h"
#include "themehost/notifications/VTRevealInFileManager.h"

#include <QDragEnterEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageReader>
#include <QMessageBox>
#include <QPointer>

namespace {

const QString ImportPathKey = QStringLiteral("VTImportPath");

// The folder a file dialog opens in for an item: where its file was last found, else the folder
// of its stored path.
QString relocationStartFolder(VTGridViewItem *item)
{
    if (const std::shared_ptr<VTSecurityBookmark> bookmark = item->bookmark()) {
        const QUrl cached = bookmark->cachedURL();
        if (cached.isLocalFile())
            return QFileInfo(cached.toLocalFile()).absolutePath();
    }
    if (!item->filePath().isEmpty())
        return QFileInfo(item->filePath()).absolutePath();
    return {};
}

bool isReadableImage(const QString &path)
{
    return QFileInfo(path).isFile() && QLSFileConformsToTypes(QLSImportableImageTypes(), path)
           && QImageReader(path).canRead();
}

// The file of an item as far as anyone knows, without looking for it: where it was last found,
// else its stored path. Empty when the item has neither.
QUrl knownURLOfItem(VTGridViewItem *item)
{
    const QUrl cached = item->cachedImageURL();
    if (!cached.isEmpty())
        return cached;
    return item->filePath().isEmpty() ? QUrl() : QUrl::fromLocalFile(item->filePath());
}

} // namespace

VTItemView::VTItemView(VTItemViewContents *contents, QWidget *parent)
    : QWidget(parent)
    , m_contents(contents)
{
    setAcceptDrops(true);
}

VTItemView::~VTItemView() = default;

void VTItemView::setReadOnly(bool readOnly)
{
    if (m_readOnly == readOnly)
        return;
    m_readOnly = readOnly;
    // A drag that hovers while the document turns read-only is no longer taken.
    if (readOnly && m_inFileImportDrag)
        changeInFileImportDrag(false);
    emit readOnlyChanged(readOnly);
}

QWidget *VTItemView::windowForDialogs() const
{
    QWidget *sheetWindow = m_document ? m_document->windowForSheets() : nullptr;
    return sheetWindow ? sheetWindow : window();
}

bool VTItemView::isInVisiblePanel() const
{
    return !m_document || m_document->visibleItemView() == this;
}

// ---- Dropped files

bool VTItemView::acceptsFileDrag(const QMimeData *data, Qt::DropActions offered, bool readOnly)
{
    if (readOnly || !VTMimeDataHasFileURLs(data))
        return false;
    return VTFileURLsPassEntryTest(VTFileURLsFromMimeData(data))
           && VTDropActionForOutsideDrag(offered) != Qt::IgnoreAction;
}

bool VTItemView::importDroppedFiles(VTItemViewDocument *document, const QList<QUrl> &urls)
{
    if (!document)
        return false;
    // The end as it is when the files go in: an import asked for earlier may still be on its way,
    // and goes in after the photo chosen last, so the selection stays until the files go in.
    return document->importURLs(urls, VTInsertionPlacement::atEnd(), true);
}

void VTItemView::changeInFileImportDrag(bool inDrag)
{
    if (m_inFileImportDrag == inDrag)
        return;
    m_inFileImportDrag = inDrag;
    update();
    emit inFileImportDragChanged(inDrag);
}

void VTItemView::dragEnterEvent(QDragEnterEvent *event)
{
    changeInFileImportDrag(false);
    if (!acceptsFileDrag(event->mimeData(), event->possibleActions(), m_readOnly)) {
        event->ignore();
        return;
    }
    changeInFileImportDrag(true);
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void VTItemView::dragMoveEvent(QDragMoveEvent *event)
{
    if (!m_inFileImportDrag) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void VTItemView::dragLeaveEvent(QDragLeaveEvent *)
{
    changeInFileImportDrag(false);
}

void VTItemView::dropEvent(QDropEvent *event)
{
    if (!VTMimeDataHasFileURLs(event->mimeData())) {
        changeInFileImportDrag(false);
        event->ignore();
        return;
    }
    // A drop that adds nothing (a folder without images) still ends the drag: the state is
    // cleared on every path, so the empty list does not keep showing the active picture.
    const bool take = m_inFileImportDrag && !m_readOnly
                      && VTDropActionForOutsideDrag(event->possibleActions()) != Qt::IgnoreAction;
    if (take)
        importDroppedFiles(m_document, VTFileURLsFromMimeData(event->mimeData()));
    changeInFileImportDrag(false);
    if (take) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

// ---- Relocating

void VTItemView::relocateImageAtIndex(qsizetype index)
{
    VTGridViewItem *item = m_contents ? m_contents->itemAtIndex(index) : nullptr;
    if (!item)
        return;
    // Looking again sets the status to found when the file is back.
    if (item->fileStatus() == VTImageFileStatusMissing && !item->imageURL().isEmpty()) {
        update();
        return;
    }
    if (m_readOnly)
        return;

    auto *dialog = new QFileDialog(windowForDialogs(), VTLocalizedString(QStringLiteral("gridview.relocateDialogTitle"),
                                                                         QStringLiteral("Relocate Image")));
    dialog->setObjectName(QStringLiteral("relocatePanel"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setNameFilter(QLSImportableImagesNameFilter());
    if (const QString folder = relocationStartFolder(item); !folder.isEmpty() && QFileInfo(folder).isDir())
        dialog->setDirectory(folder);

    // The item may go (an undo) while the dialog is open.
    const QPointer<VTGridViewItem> guarded(item);
    connect(dialog, &QFileDialog::fileSelected, this, [this, guarded](const QString &path) {
        if (path.isEmpty())
            return;
        VTUserDefaults::standardUserDefaults().setObject(QFileInfo(path).absolutePath(), ImportPathKey);
        if (guarded)
            relocateImageCompletionHandlerForItem(guarded, QUrl::fromLocalFile(path));
    });
    dialog->open();
}

bool VTItemView::relocateImageCompletionHandlerForItem(VTGridViewItem *item, const QUrl &url)
{
    if (!item)
        return false;
    const QString path = url.toLocalFile();
    std::shared_ptr<VTSecurityBookmark> bookmark =
        url.isLocalFile() && isReadableImage(path) ? VTSecurityBookmark::withSecurityURL(url) : nullptr;
    if (!bookmark) {
        // The item keeps the reference it had: replacing it would lose the only way back to a
        // found file, or the stored data of a missing one.
        QMessageBox alert(QMessageBox::Warning,
                          VTLocalizedString(QStringLiteral("gridview.relocateDialogTitle"), QStringLiteral("Relocate Image")),
                          VTLocalizedString(QStringLiteral("gridview.relocateFailedMessage"),
                                            QStringLiteral("The image could not be relocated to \"%1\"."))
                              .arg(QFileInfo(path).fileName()),
                          QMessageBox::Ok, windowForDialogs());
        alert.setObjectName(QStringLiteral("relocateFailedAlert"));
        alert.setInformativeText(
            VTLocalizedString(QStringLiteral("gridview.relocateFailedInformative"),
                              QStringLiteral("%1 is not an image file Vistrel can read. The image keeps the file "
                                             "it had."))
                .arg(path.isEmpty() ? url.toString() : path));
        alert.exec();
        return false;
    }
    item->setBookmark(bookmark);
    update();
    return true;
}

// ---- Showing in the file manager

void VTItemView::showSelectedItemsInFileManager()
{
    if (m_contents)
        showItemsInFileManager(m_contents->selectedItems());
}

void VTItemView::showItemsInFileManager(const QList<VTGridViewItem *> &items)
{
    QList<QUrl> found;
    QList<QUrl> missing;
    qsizetype withoutPath = 0;
    for (VTGridViewItem *item : items) {
        if (!item)
            continue;
        const QUrl known = knownURLOfItem(item);
        if (!known.isEmpty() && QFileInfo::exists(known.toLocalFile())) {
            found.append(known);
            // The file is there again: the item hears of it now.
            if (item->fileStatus() == VTImageFileStatusMissing)
                item->imageURL();
            continue;
        }
        if (const QUrl resolved = item->imageURL(); !resolved.isEmpty())
            found.append(resolved);
        else if (!known.isEmpty())
            missing.append(known);
        else
            ++withoutPath;
    }

    QList<QUrl> folders;
    QStringList reported;
    for (const QUrl &url : std::as_const(missing)) {
        const QFileInfo folder(QFileInfo(url.toLocalFile()).absolutePath());
        if (folder.isDir()) {
            // Two missing files of one folder open it once.
            const QUrl folderURL = QUrl::fromLocalFile(folder.absoluteFilePath());
            if (!folders.contains(folderURL))
                folders.append(folderURL);
        } else {
            reported.append(url.toLocalFile());
        }
    }

    // The missing files whose folder is gone too: those the alert lists.
    const qsizetype unaccounted = reported.size();
    if (withoutPath > 0)
        reported.append(VTLocalizedString(QStringLiteral("gridview.missingPathInformation"),
                                          QStringLiteral("Some missing items do not have any path information available.")));
    // Only something that exists can be shown: an item without a path is nothing to show.
    const bool canShow = !found.isEmpty() || !folders.isEmpty();
    if (unaccounted != 0 || withoutPath > 0) {
        QString text = unaccounted == 1
                           ? VTLocalizedString(QStringLiteral("gridview.missingFileInformative"),
                                               QStringLiteral("The following file could not be found and its "
                                                              "containing directory was missing."))
                           : VTLocalizedString(QStringLiteral("gridview.missingFilesInformative"),
                                               QStringLiteral("The following files could not be found and their "
                                                              "containing directories were missing."));
        text += canShow ? VTLocalizedString(QStringLiteral("gridview.missingFilesCanShow"),
                                            QStringLiteral(" Press OK to show the files and/or containing "
                                                           "directories that could be found."))
                        : VTLocalizedString(QStringLiteral("gridview.missingFilesCannotShow"),
                                            QStringLiteral(" No files could be found to show in the file manager."));
        const QString message =
            VTLocalizedString(QStringLiteral("gridview.missingFilesMessage"), QStringLiteral("File not found"));
        const bool ok = m_document && m_document->showMissingFilesAlert(message, text, reported, canShow);
        if (!canShow || !ok)
            return;
    }

    if (!found.isEmpty())
        VTRevealInFileManager(found);
    if (!folders.isEmpty())
        VTOpenFoldersInFileManager(folders);
}

// ---- Scrolling and metadata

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
