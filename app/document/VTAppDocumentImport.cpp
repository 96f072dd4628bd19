// Items coming in: the file work of each import, paste and drop runs in the background
// (VTImportJob), one at a time, the toolbar showing how far it has got. Everything asked for goes
// in on the GUI thread in the order asked for, each as its own undo step, where the gallery says
// once the insertions before it are in; and never in the middle of a gesture. Nothing waits for a
// file that does not answer: Stop and closing leave such work behind.

#include "app/document/VTAppDocument.h"

#include "app/document/VTDocumentController.h"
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
#include "platform/VTLocalizedString.h"
#include "platform/VTUndoManager.h"

#include <QFileInfo>
#include <QLoggingCategory>
#include <QPointer>
#include <QTimer>
#include <QToolButton>

namespace {

Q_LOGGING_CATEGORY(lcImport, "vistrel.import")

// While a gesture is under way, an insertion ready to go in tries again this often.
constexpr int GestureRetry = 20;

VTError notAnsweringError(const QString &path)
{
    return VTError(VTErrorDomain, VTImportFileNotAnsweringError,
                   {{VTError::LocalizedDescriptionKey,
                     VTLocalizedString(QStringLiteral("import.error.notAnswering"),
                                       QStringLiteral("The import was stopped while “%1” did not answer."))
                         .arg(QFileInfo(path).fileName())},
                    {VTError::LocalizedFailureReasonKey,
                     VTLocalizedString(QStringLiteral("import.error.notAnsweringReason"),
                                       QStringLiteral("Vistrel no longer waits for it. It may be on a disk or a "
                                                      "server that stopped responding."))},
                    {VTError::FilePathKey, path}});
}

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

bool VTAppDocument::insertPastedData(const VTGridViewPasteboard::PastedData &pasted,
                                     const VTInsertionPlacement &placement, bool firstIsLastSelected)
{
    if (pasted.itemProperties.isEmpty())
        return importURLs(pasted.urls, placement, firstIsLastSelected);
    // Items of a gallery: reading them looks for every item's file, thousands of them for a
    // large copy, so it is file work like an import's.
    auto job = std::make_unique<VTImportJob>(pasted);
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
    if (landing.job && !landing.job->isPaste())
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
    if (!result.failure.isNull()) {
        VTDocumentController::shared().presentError(result.failure, m_window);
        return;
    }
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
    // Items pasted from a gallery come with their texts and framing; imported files without.
    const QList<QVariantMap> &properties = insertion.job ? result.properties : insertion.properties;
    if (items.isEmpty())
        return 0;
    // Where the items go is worked out now: the gallery may have changed while they waited.
    const qsizetype index = insertion.placement.resolve(*contents);
    qsizetype added = 0;
    if (insertion.job && properties.isEmpty() && m_thumbnailView) {
        added = m_thumbnailView->gridView()->import(items, index, insertion.firstIsLastSelected);
    } else {
        added = VTItemView::insertAndSelect(*contents, items, properties, index, insertion.firstIsLastSelected);
    }
    emit commandStateChanged();
    return added;
}

void VTAppDocument::stopImporting()
{
    // The running job and the imports waiting go at once, nothing of theirs going in; what the
    // running one is still reading ends on its own, unused. Items pasted or dropped meanwhile are
    // no import: they still go in, in their turn, now, even when the running job waits for a
    // file that does not answer; the user hears which file that is.
    if (m_importProgressView)
        m_importProgressView->setJob(nullptr);
    QString notAnswering;
    qsizetype importsDropped = 0;
    for (auto each = m_insertions.begin(); each != m_insertions.end();) {
        VTImportJob *job = each->job.get();
        // The one the toolbar shows: the first, once started, whether an import or a paste.
        const bool shown = job && each == m_insertions.begin() && job->isStarted();
        if (!job || (job->isPaste() && !shown)) {
            ++each;
            continue;
        }
        if (shown && !job->isFinished())
            notAnswering = job->fileWaitedFor();
        job->cancel();
        if (!job->isPaste())
            ++importsDropped;
        each = m_insertions.erase(each);
    }
    for (qsizetype each = 0; each < importsDropped; ++each)
        emit importFinished(0);
    const QPointer<VTAppDocument> self(this);
    landInsertions();
    if (self && !notAnswering.isEmpty())
        VTDocumentController::shared().presentError(notAnsweringError(notAnswering), m_window);
}

void VTAppDocument::cancelImports()
{
    if (m_importProgressView)
        m_importProgressView->setJob(nullptr);
    if (m_landingRetry)
        m_landingRetry->stop();
    // Nothing is waited for: a file that does not answer would hold the window, and the end of
    // the program, for good. Such work ends on its own, unused.
    for (const PendingInsertion &insertion : m_insertions) {
        if (!insertion.job || !insertion.job->isStarted() || insertion.job->isFinished())
            continue;
        if (const QString file = insertion.job->fileWaitedFor(); !file.isEmpty())
            qCWarning(lcImport, "An import given up while closing still waits for %s, which does not answer.",
                      qPrintable(file));
    }
    m_insertions.clear();
}
