// The document's jobs: export and Save Archive, their state, their callbacks, cancelling them
// and their end when the document closes.
//
// The state (exporting, archiving) is set when a job is made, not when it reports that it has
// started, so a second job can never be made while the first is on its way. A job that is no
// longer the current one (cancelled and waited for, or replaced) is not heard any more: its late
// callbacks would otherwise end the state of the job that followed it.

#include "app/document/VTAppDocument.h"

#include "app/window/VTDocumentWindow.h"
#include "app/window/VTMissingFilesAlertController.h"
#include "app/window/VTSaveArchiveWindowController.h"
#include "model/VTDocumentData.h"
#include "model/VTImage.h"
#include "model/VTImageCollection.h"
#include "model/VTImageSource.h"
#include "platform/VTError.h"
#include "platform/VTLocalizedString.h"
#include "platform/VTMainThread.h"
#include "platform/VTOperationQueue.h"
#include "themehost/contract/VTExportInformation.h"
#include "themehost/export/VTExportHandler.h"
#include "themehost/export/VTSaveArchiveHandler.h"

#include <QApplication>
#include <QAbstractButton>
#include <QMessageBox>
#include <QPointer>

// ---- State

void VTAppDocument::setExporting(bool exporting)
{
    if (m_exporting == exporting)
        return;
    m_exporting = exporting;
    emit exportingChanged(exporting);
    emit commandStateChanged();
}

void VTAppDocument::setArchiving(bool archiving)
{
    if (m_archiving == archiving)
        return;
    m_archiving = archiving;
    emit archivingChanged(archiving);
    emit commandStateChanged();
}

void VTAppDocument::setCurrentExportHandler(std::shared_ptr<VTExportHandler> handler)
{
    m_currentExportHandler = std::move(handler);
    setExporting(m_currentExportHandler != nullptr);
}

// ---- Export

bool VTAppDocument::exportToURL(const QUrl &url, qint32 target)
{
    if (m_exporting || !documentData() || !url.isLocalFile())
        return false;
    // Making the job copies the document data; the copy must leave no step in the history.
    m_undoManager->disableUndoRegistration();
    std::shared_ptr<VTExportHandler> handler =
        VTExportHandler::create(this, *documentData(), url, VTExportTarget(target));
    m_undoManager->enableUndoRegistration();
    if (!handler)
        return false;
    setCurrentExportHandler(handler);
    handler->startExport();
    return true;
}

void VTAppDocument::exportStartedToURL(const QUrl &, qint32)
{
    // Nothing to change: the state was set when the job was made.
}

void VTAppDocument::exportCompleteToURL(const QUrl &url, qint32 target, const QList<VTError> &)
{
    // The export's notification names any images it went on without.
    QPointer<VTAppDocument> document(this);
    VTExportHandler *job = VTExportHandler::callingHandler();
    VTMainThread::runAsync([document, job, url, target] {
        if (document && job && document->m_currentExportHandler.get() == job)
            document->exportEnded(url, target, true);
    });
}

void VTAppDocument::exportFailedToURL(const QUrl &url, qint32 target)
{
    QPointer<VTAppDocument> document(this);
    VTExportHandler *job = VTExportHandler::callingHandler();
    VTMainThread::runAsync([document, job, url, target] {
        if (document && job && document->m_currentExportHandler.get() == job)
            document->exportEnded(url, target, false);
    });
}

void VTAppDocument::exportEnded(const QUrl &url, qint32 target, bool complete)
{
    // On the GUI thread: the job is released here, never on its own thread inside its callback.
    if (complete) {
        m_lastExportLocation = url;
        m_lastExportWasToPackage = target == VTExportTargetBrimlock || target == VTExportTargetKestrix;
    } else {
        m_lastExportLocation = QUrl();
        m_lastExportWasToPackage = false;
    }
    setCurrentExportHandler(nullptr);
}

void VTAppDocument::doCancelExport()
{
    if (m_currentExportHandler)
        m_currentExportHandler->cancelExport();
}

bool VTAppDocument::askToCancel(const QString &titleKey, const QString &title, const QString &messageKey,
                                const QString &message) const
{
    QMessageBox box(QMessageBox::Warning, VTLocalizedString(titleKey, title),
                    QStringLiteral("%1").arg(VTLocalizedString(messageKey, message)), QMessageBox::Yes | QMessageBox::No,
                    m_window);
    box.setWindowModality(Qt::ApplicationModal);
    box.setDefaultButton(QMessageBox::Yes);
    box.button(QMessageBox::Yes)->setText(VTLocalizedString(QStringLiteral("document.yes"), QStringLiteral("Yes")));
    box.button(QMessageBox::No)->setText(VTLocalizedString(QStringLiteral("document.no"), QStringLiteral("No")));
    return box.exec() == QMessageBox::Yes;
}

bool VTAppDocument::askToCancelExport() const
{
    return askToCancel(QStringLiteral("document.cancelExportTitle"), QStringLiteral("Export in progress"),
                       QStringLiteral("document.cancelExportMessage"),
                       QStringLiteral("Would you like to cancel the current export?"));
}

bool VTAppDocument::askToCancelArchive() const
{
    return askToCancel(QStringLiteral("document.cancelArchiveTitle"), QStringLiteral("Archive in progress"),
                       QStringLiteral("document.cancelArchiveMessage"),
                       QStringLiteral("Would you like to cancel the current archive?"));
}

bool VTAppDocument::cancelCurrentExportByAskingUser(bool ask)
{
    if (ask && !askToCancelExport())
        return false;
    doCancelExport();
    if (!ask)
        return true;
    // Answered Yes from a close or quit: wait for the job, so it counts as over and nothing it
    // built stays behind.
    cancelExportAndWait();
    return true;
}

void VTAppDocument::cancelExportAndWait()
{
    const std::shared_ptr<VTExportHandler> handler = m_currentExportHandler;
    if (!handler)
        return;
    handler->cancelExport();
    // The job may ask the GUI thread questions while it ends; waiting answers them.
    handler->waitUntilFinished(QDeadlineTimer(CancelledJobWait));
    if (m_currentExportHandler == handler) {
        m_lastExportLocation = QUrl();
        m_lastExportWasToPackage = false;
        setCurrentExportHandler(nullptr);
    }
}

QString VTAppDocument::destinationRefusal(const QUrl &url, VTDestinationFolder::Job job) const
{
    const std::shared_ptr<VTDocumentData> data = documentData();
    if (!data)
        return QString();
    // Where the files were last found, without looking them up again: quick on a large gallery,
    // and the job looks each file up when it checks again.
    QStringList sources;
    if (fileURL().isLocalFile())
        sources << fileURL().toLocalFile();
    for (const std::shared_ptr<VTImage> &image : data->imageCollection()->images()) {
        if (const QUrl file = image->cachedFileURL(); file.isLocalFile())
            sources << file.toLocalFile();
    }
    VTError refusal;
    if (VTDestinationFolder(url, job).checkDestination(sources, &refusal))
        return QString();
    return refusal.localizedDescription();
}

void VTAppDocument::notificationNotShown(const QString &title, const QString &text)
{
    if (!m_window)
        return;
    // Window-modal and not waited for: the job's end arrives whatever the user is doing.
    auto *alert = new QMessageBox(QMessageBox::Warning, displayName(), title, QMessageBox::Ok, m_window);
    alert->setObjectName(QStringLiteral("jobNotShownAlert"));
    alert->setInformativeText(text);
    alert->setWindowModality(Qt::WindowModal);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->open();
}

// ---- Save Archive

bool VTAppDocument::saveArchiveToURL(const QUrl &url)
{
    if (m_archiving || !documentData() || !url.isLocalFile())
        return false;
    m_undoManager->disableUndoRegistration();
    std::shared_ptr<VTSaveArchiveHandler> handler = VTSaveArchiveHandler::create(this, *documentData(), url);
    m_undoManager->enableUndoRegistration();
    if (!handler)
        return false;
    QPointer<VTAppDocument> document(this);
    handler->setQuestion([document](const QString &message, const QList<VTError> &missingImages) {
        // The user decides knowing which photos: the first few by name and reason, every path
        // in the table.
        QStringList paths;
        for (const VTError &image : missingImages)
            paths.append(image.userInfo().value(VTError::FilePathKey).toString());
        QString reasons = VTImageSource::listedReasons(missingImages, 5).join(QLatin1Char('\n'));
        if (reasons.isNull())
            reasons = QStringLiteral("");
        const std::unique_ptr<VTMissingFilesAlertController> alert =
            VTMissingFilesAlertController::create(message, reasons, paths, true);
        QMessageBox *box = alert->alert();
        box->setIcon(QMessageBox::Warning);
        box->setWindowTitle(VTLocalizedString(QStringLiteral("document.saveArchiveTitle"), QStringLiteral("Save Archive")));
        if (document && document->window())
            box->setParent(document->window(), box->windowFlags());
        return alert->runModal() == VTMissingFilesAlertController::FirstButtonReturn;
    });
    m_currentArchiveHandler = handler;
    setArchiving(true);
    auto *progress = new VTSaveArchiveWindowController(m_window);
    progress->setArchiveHandler(handler);
    progress->setDocumentDisplayName(displayName());
    m_currentArchiveWindowController = progress;
    progress->showWindow();
    handler->archive();
    return true;
}

void VTAppDocument::archiveStartedToURL(const QUrl &)
{
    // The state was set when the job was made.
}

void VTAppDocument::setArchiveProgress(double progress)
{
    if (VTSaveArchiveHandler::callingHandler() != m_currentArchiveHandler.get())
        return;
    if (VTSaveArchiveWindowController *window = m_currentArchiveWindowController)
        window->setProgress(progress);
}

void VTAppDocument::archiveCompleteToURL(const QUrl &url)
{
    if (VTSaveArchiveHandler::callingHandler() == m_currentArchiveHandler.get())
        archiveEnded(url, true);
}

void VTAppDocument::archiveFailedToURL(const QUrl &url)
{
    if (VTSaveArchiveHandler::callingHandler() == m_currentArchiveHandler.get())
        archiveEnded(url, false);
}

void VTAppDocument::archiveEnded(const QUrl &url, bool complete)
{
    m_lastArchiveLocation = complete ? url : QUrl();
    m_currentArchiveHandler.reset();
    if (VTSaveArchiveWindowController *window = m_currentArchiveWindowController.data()) {
        m_currentArchiveWindowController.clear();
        window->close();
        window->deleteLater();
    }
    setArchiving(false);
}

void VTAppDocument::doCancelArchive()
{
    if (m_currentArchiveHandler)
        m_currentArchiveHandler->cancelArchive();
}

bool VTAppDocument::cancelCurrentArchiveByAskingUser(bool ask)
{
    if (ask && !askToCancelArchive())
        return false;
    doCancelArchive();
    if (ask)
        cancelArchiveAndWait();
    return true;
}

void VTAppDocument::cancelArchiveAndWait()
{
    const std::shared_ptr<VTSaveArchiveHandler> handler = m_currentArchiveHandler;
    if (!handler)
        return;
    handler->cancelArchive();
    handler->archiveQueue().waitUntilAllOperationsAreFinished(QDeadlineTimer(CancelledJobWait));
    if (m_currentArchiveHandler == handler)
        archiveEnded(QUrl(), false);
}
