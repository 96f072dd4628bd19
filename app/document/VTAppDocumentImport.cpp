// Items coming in: the file work of each import runs in the background (VTImportJob), one import
// at a time, the toolbar showing how far it has got. Everything asked for (imports, pastes and
// drops) goes in on the GUI thread in the order asked for, each as its own undo step, where the
// gallery says once the insertions before it are in; and never in the middle of a gesture.

#include "app/document/VTAppDocument.h"

#include "app/document/VTImportJob.h"
#include "app/document/VTPointerHoldWatch.h"
#include "app/window/VTDocumentWindow.h"
#include "app/window/VTImportProgressView.h"
#include "app/window/VTToolbar.h"
#include "browser/VTItemView.h"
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

// While a gesture is under way, an insertion ready to go in tries again this often.
constexpr int GestureRetry = 20;

} // namespace

bool VTAppDocument::importURLs(const QList<QUrl> &urls, const VTInsertionPlacement &placement,
                               bool firstIsLastSelected)
{
    if (urls.isEmpty())
        return false;
    auto job = std::make_unique<VTImportJob>(urls);
    connect(job.get(), &VTImportJob::finished, this, &VTAppDocument::landInsertions);
    m_insertions.push_back({std::move(job), {}, {}, placement, firstIsLastSelected});
    landInsertions();
    return true;
}

bool VTAppDocument::insertItemsWithProperties(const VTFileReferences &references,
                                              const QList<QVariantMap> &properties,
                                              const VTInsertionPlacement &placement, bool firstIsLastSelected)
{
    if (references.isEmpty())
        return false;
    PendingInsertion insertion{nullptr, references, properties, placement, firstIsLastSelected};
    // Nothing before them: they go in now, as the user's own action of this moment.
    if (m_insertions.empty())
        return insertFoundItems(insertion, {}) > 0;
    m_insertions.push_back(std::move(insertion));
    return true;
}

bool VTAppDocument::isImporting() const
{
    return std::any_of(m_insertions.cbegin(), m_insertions.cend(), [](const PendingInsertion &insertion) {
        return !insertion.job || !insertion.job->isCancelled();
    });
}

VTImportProgressView *VTAppDocument::importProgressView() const
{
    return m_importProgressView;
}

bool VTAppDocument::gestureUnderway() const
{
    // A crop drag turns undo registration off, a slider's drag keeps a group open, and a button
    // held in an item view may be the start of either, of an item drag or of a rubber band. An
    // insertion landing then would change the selection under the gesture and share its step.
    if (!m_undoManager->isUndoRegistrationEnabled() || m_undoManager->groupingLevel() > 0)
        return true;
    return m_pointerHoldWatch && m_pointerHoldWatch->isHeld();
}

void VTAppDocument::landInsertions()
{
    if (m_insertions.empty())
        return;
    PendingInsertion &next = m_insertions.front();
    if (next.job && !next.job->isStarted()) {
        startImport(next.job.get());
        return;
    }
    if (next.job && !next.job->isFinished())
        return;
    const bool cancelled = next.job && next.job->isCancelled();
    if (!cancelled && gestureUnderway()) {
        if (!m_landingRetry) {
            m_landingRetry = new QTimer(this);
            m_landingRetry->setSingleShot(true);
            m_landingRetry->setInterval(GestureRetry);
            connect(m_landingRetry, &QTimer::timeout, this, &VTAppDocument::landInsertions);
        }
        m_landingRetry->start();
        return;
    }
    const PendingInsertion landing = std::move(next);
    m_insertions.pop_front();
    if (m_importProgressView && landing.job)
        m_importProgressView->setJob(nullptr);
    const VTImportJob::Result result = landing.job ? landing.job->takeResult() : VTImportJob::Result();
    const qsizetype added = cancelled ? 0 : insertFoundItems(landing, result);
    if (landing.job)
        emit importFinished(added);
    // The next import starts reading; items at hand go in once this step has closed.
    landInsertions();
    if (landing.job && !cancelled)
        reportImport(result);
}

void VTAppDocument::startImport(VTImportJob *job)
{
    job->start();
    if (!m_pointerHoldWatch) {
        m_pointerHoldWatch = new VTPointerHoldWatch(
            [this](const QWidget *pressed) {
                return visibleItemView() && isVisibleDocumentPanelAncestorOfView(pressed);
            },
            this);
    }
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

qsizetype VTAppDocument::insertFoundItems(const PendingInsertion &insertion, const VTImportJob::Result &result)
{
    const std::shared_ptr<VTItemViewContents> contents = itemViewContents();
    const VTFileReferences &items = insertion.job ? result.images : insertion.items;
    if (items.isEmpty())
        return 0;
    // Where the items go is worked out now: the gallery may have changed while they waited.
    const qsizetype index = insertion.placement.resolve(*contents);
    qsizetype added = 0;
    if (insertion.job && m_thumbnailView) {
        added = m_thumbnailView->gridView()->import(items, index, insertion.firstIsLastSelected);
    } else {
        added = VTItemView::insertAndSelect(*contents, items, insertion.properties, index,
                                            insertion.firstIsLastSelected);
    }
    emit commandStateChanged();
    return added;
}

void VTAppDocument::stopImporting()
{
    // The running job's files being read at this moment still finish, then it goes without a
    // trace; the waiting ones go at once. Items pasted or dropped meanwhile are no import: they
    // still go in, in their turn.
    if (m_importProgressView)
        m_importProgressView->setJob(nullptr);
    qsizetype dropped = 0;
    for (auto each = m_insertions.begin(); each != m_insertions.end();) {
        if (each->job)
            each->job->cancel();
        if (each->job && !each->job->isStarted()) {
            each = m_insertions.erase(each);
            ++dropped;
        } else {
            ++each;
        }
    }
    for (qsizetype each = 0; each < dropped; ++each)
        emit importFinished(0);
    landInsertions();
}

void VTAppDocument::cancelImports()
{
    if (m_importProgressView)
        m_importProgressView->setJob(nullptr);
    if (m_landingRetry)
        m_landingRetry->stop();
    // Each job waits for its files being read at this moment, no longer.
    m_insertions.clear();
}
