// The document's export job: its state, its callbacks and its end when the document closes.

#include "app/document/VTAppDocument.h"

#include "platform/VTMainThread.h"
#include "themehost/export/VTExportHandler.h"

#include <QPointer>

void VTAppDocument::setCurrentExportHandler(std::shared_ptr<VTExportHandler> handler)
{
    m_currentExportHandler = std::move(handler);
}

void VTAppDocument::cancelExportAndWait()
{
    const std::shared_ptr<VTExportHandler> handler = std::exchange(m_currentExportHandler, nullptr);
    if (!handler)
        return;
    handler->cancelExport();
    // The job may ask the GUI thread questions while it ends; waiting answers them.
    handler->waitUntilFinished();
    m_exporting = false;
}

void VTAppDocument::exportStartedToURL(const QUrl &, qint32)
{
    QPointer<VTAppDocument> document(this);
    VTMainThread::runAsync([document] {
        if (document && document->m_currentExportHandler && !document->m_exporting) {
            document->m_exporting = true;
            emit document->exportingChanged(true);
        }
    });
}

// The export's notification names any images it went on without.
void VTAppDocument::exportCompleteToURL(const QUrl &, qint32, const QList<VTError> &)
{
    exportEndedLater();
}

void VTAppDocument::exportFailedToURL(const QUrl &, qint32)
{
    exportEndedLater();
}

void VTAppDocument::exportEndedLater()
{
    QPointer<VTAppDocument> document(this);
    VTMainThread::runAsync([document] {
        if (document)
            document->exportEnded();
    });
}

void VTAppDocument::exportEnded()
{
    m_currentExportHandler.reset();
    if (m_exporting) {
        m_exporting = false;
        emit exportingChanged(false);
    }
}
