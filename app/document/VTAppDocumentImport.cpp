// Importing image files: the file work of each import runs in the background (VTImportJob), one
// import at a time in the order asked for, the toolbar showing how far it has got; what it found
// goes in on the GUI thread, as one undo step, where the gallery then says.

#include "app/document/VTAppDocument.h"

#include "app/document/VTImportJob.h"
#include "app/window/VTDocumentWindow.h"
#include "app/window/VTImportProgressView.h"
#include "app/window/VTToolbar.h"
#include "browser/VTItemViewContents.h"
#include "browser/VTThumbnailView.h"
#include "browser/VTThumbnailViewGridView.h"
#include "model/VTDocumentData.h"
#include "model/VTSecurityBookmark.h"
#include "platform/VTUndoManager.h"

#include <QPointer>
#include <QTimer>
#include <QToolButton>

namespace {

// While a gesture holds an undo group open (a drag of a crop or a slider), the finished import
// waits this long and tries again, so that it never becomes part of the gesture's step.
constexpr int OpenUndoGroupRetry = 20;

} // namespace

bool VTAppDocument::importURLs(const QList<QUrl> &urls, qsizetype index, bool firstIsLastSelected)
{
    if (urls.isEmpty())
        return false;
    m_imports.push_back(std::make_unique<VTImportJob>(urls, index, firstIsLastSelected));
    if (const std::shared_ptr<VTDocumentData> data = documentData(); data && data->imagePassthrough())
        m_imports.back()->lookForTypesBrowsersCannotShow();
    if (m_imports.size() == 1)
        startNextImport();
    return true;
}

bool VTAppDocument::isImporting() const
{
    return std::any_of(m_imports.cbegin(), m_imports.cend(),
                       [](const std::unique_ptr<VTImportJob> &job) { return !job->isCancelled(); });
}

VTImportProgressView *VTAppDocument::importProgressView() const
{
    return m_importProgressView;
}

void VTAppDocument::startNextImport()
{
    if (m_imports.empty())
        return;
    VTImportJob *job = m_imports.front().get();
    if (job->isStarted())
        return;
    connect(job, &VTImportJob::finished, this, [this, job] { importJobFinished(job); });
    job->start();
    if (!m_importProgressView && m_window) {
        m_importProgressView = new VTImportProgressView(m_window);
        // Beside the export button, whose stop image it shares.
        QToolBar *toolbar = m_window->toolbar();
        QAction *exportItem = nullptr;
        for (QAction *action : toolbar->actions()) {
            if (QWidget *item = toolbar->widgetForAction(action); item && item->isAncestorOf(m_window->exportButton()))
                exportItem = action;
        }
        m_importProgressView->addToToolbar(toolbar, exportItem);
        connect(m_importProgressView, &VTImportProgressView::stopClicked, this, &VTAppDocument::stopImporting);
    }
    if (m_importProgressView)
        m_importProgressView->setJob(job->isCancelled() ? nullptr : job);
}

void VTAppDocument::importJobFinished(VTImportJob *job)
{
    if (m_imports.empty() || m_imports.front().get() != job)
        return;
    if (!job->isCancelled() && m_undoManager->groupingLevel() > 0) {
        QTimer::singleShot(OpenUndoGroupRetry, job, [this, job] { importJobFinished(job); });
        return;
    }
    const std::unique_ptr<VTImportJob> finished = std::move(m_imports.front());
    m_imports.erase(m_imports.begin());
    if (m_importProgressView)
        m_importProgressView->setJob(nullptr);
    const VTImportJob::Result result = finished->takeResult();
    const qsizetype added = finished->isCancelled() ? 0 : insertImportedImages(result, *finished);
    emit importFinished(added);
    startNextImport();
    if (!finished->isCancelled())
        reportImport(result);
}

void VTAppDocument::reportImport(const VTImportJob::Result &result)
{
    // Last: each alert runs an event loop of its own, in which the document may be closed.
    const QPointer<VTAppDocument> self(this);
    if (!result.leftOut.isEmpty())
        reportUnreadableFiles(result.leftOut);
    // The images found decide the warning, not the folders chosen.
    const std::shared_ptr<VTDocumentData> data = self ? documentData() : nullptr;
    if (result.someBrowsersCannotShow && data && data->imagePassthrough())
        showPassthroughWarning();
}

qsizetype VTAppDocument::insertImportedImages(const VTImportJob::Result &result, const VTImportJob &job)
{
    const std::shared_ptr<VTItemViewContents> contents = itemViewContents();
    // Where the images go is worked out now: the gallery may have changed while they were read.
    const qsizetype count = contents->itemCount();
    qsizetype index = job.index();
    if (index < 0) {
        // After the item selected last, or at the end.
        const qsizetype last = contents->validLastSelectedItemIndex();
        index = last == VTNotFound ? count : last + 1;
    }
    index = qBound<qsizetype>(0, index, count);
    qsizetype added = 0;
    if (!result.images.isEmpty()) {
        if (m_thumbnailView) {
            added = m_thumbnailView->gridView()->import(result.images, index, job.firstIsLastSelected());
        } else {
            contents->insertItems(result.images, index, true);
            added = contents->itemCount() - count;
            contents->selectInsertedItems(index, added, job.firstIsLastSelected());
        }
        emit commandStateChanged();
    }
    return added;
}

void VTAppDocument::stopImporting()
{
    // The running job's files being read at this moment still finish, then it goes without a
    // trace; the waiting ones go at once.
    for (const std::unique_ptr<VTImportJob> &job : m_imports)
        job->cancel();
    if (m_importProgressView)
        m_importProgressView->setJob(nullptr);
    const auto waiting = std::find_if(m_imports.begin(), m_imports.end(),
                                      [](const std::unique_ptr<VTImportJob> &job) { return !job->isStarted(); });
    const qsizetype dropped = std::distance(waiting, m_imports.end());
    m_imports.erase(waiting, m_imports.end());
    for (qsizetype each = 0; each < dropped; ++each)
        emit importFinished(0);
}

void VTAppDocument::cancelImports()
{
    if (m_importProgressView)
        m_importProgressView->setJob(nullptr);
    // Each waits for its files being read at this moment, no longer.
    m_imports.clear();
}
