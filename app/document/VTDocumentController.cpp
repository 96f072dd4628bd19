#include "app/document/VTDocumentController.h"

#include "app/document/VTAppDocument.h"
#include "app/window/VTDocumentWindow.h"
#include "model/VTDocumentFile.h"
#include "platform/VTError.h"
#include "platform/VTLocalizedString.h"
#include "platform/VTUserDefaults.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

namespace {
const QString RecentDocumentsKey = QStringLiteral("VTRecentDocuments");
}

VTDocumentController &VTDocumentController::shared()
{
    static VTDocumentController *controller = new VTDocumentController();
    return *controller;
}

VTDocumentController::VTDocumentController() = default;

VTAppDocument *VTDocumentController::documentForURL(const QUrl &url) const
{
    const QString path = QFileInfo(url.toLocalFile()).canonicalFilePath();
    for (VTAppDocument *document : m_documents) {
        if (!path.isEmpty() && QFileInfo(document->fileURL().toLocalFile()).canonicalFilePath() == path)
            return document;
    }
    return nullptr;
}

QString VTDocumentController::nextUntitledName()
{
    const QString untitled = VTLocalizedString(QStringLiteral("document.untitled"), QStringLiteral("Untitled"));
    return ++m_untitledCount == 1 ? untitled : QStringLiteral("%1 %2").arg(untitled).arg(m_untitledCount);
}

VTAppDocument *VTDocumentController::adopt(std::unique_ptr<VTAppDocument> owned)
{
    VTAppDocument *document = owned.release();
    m_documents.append(document);
    connect(document, &VTAppDocument::closed, this, [this, document] {
        m_documents.removeAll(document);
        document->deleteLater();
        emit documentsChanged();
    });
    document->makeWindowAndShow();
    emit documentsChanged();
    return document;
}

VTAppDocument *VTDocumentController::newDocument()
{
    VTError error;
    std::unique_ptr<VTAppDocument> document = VTAppDocument::createUntitled(&error);
    if (!document) {
        presentError(error, nullptr);
        return nullptr;
    }
    document->setUntitledName(nextUntitledName());
    return adopt(std::move(document));
}

VTAppDocument *VTDocumentController::openDocument(const QUrl &url)
{
    if (VTAppDocument *open = documentForURL(url)) {
        open->makeWindowAndShow();
        return open;
    }
    VTError error;
    std::unique_ptr<VTAppDocument> document = VTAppDocument::createFromURL(url, &error);
    if (!document) {
        presentError(error, nullptr);
        return nullptr;
    }
    noteRecentDocument(url);
    return adopt(std::move(document));
}

void VTDocumentController::openDocumentWithDialog(QWidget *parent)
{
    const QUrl folder = VTDocumentFile().savePanelDirectory();
    const QStringList paths = QFileDialog::getOpenFileNames(
        parent, VTLocalizedString(QStringLiteral("document.openTitle"), QStringLiteral("Open")),
        folder.isEmpty() ? QDir::homePath() : folder.toLocalFile(), QStringLiteral("Vistrel gallery (*.vistrel)"));
    for (const QString &path : paths)
        openDocument(QUrl::fromLocalFile(path));
}

QStringList VTDocumentController::recentDocumentPaths() const
{
    return VTUserDefaults::standardUserDefaults().objectForKey(RecentDocumentsKey).toStringList();
}

void VTDocumentController::noteRecentDocument(const QUrl &url)
{
    const QString path = QFileInfo(url.toLocalFile()).absoluteFilePath();
    QStringList paths = recentDocumentPaths();
    paths.removeAll(path);
    paths.prepend(path);
    VTUserDefaults::standardUserDefaults().setObject(paths.mid(0, MaximumRecentDocuments), RecentDocumentsKey);
}

void VTDocumentController::clearRecentDocuments()
{
    VTUserDefaults::standardUserDefaults().removeObject(RecentDocumentsKey);
}

int VTDocumentController::reopenRecoveredDocuments()
{
    int reopened = 0;
    const QDir folder(VTAppDocument::recoveryFolder());
    for (const QFileInfo &file : folder.entryInfoList({QStringLiteral("*.vistrel")}, QDir::Files, QDir::Time)) {
        VTError error;
        std::unique_ptr<VTAppDocument> document =
            VTAppDocument::createFromURL(QUrl::fromLocalFile(file.absoluteFilePath()), &error);
        if (!document) {
            // A copy that cannot be read helps no one: say why and leave it for the user to inspect.
            presentError(error, nullptr);
            continue;
        }
        document->setUntitledName(nextUntitledName());
        document->markRecovered(file.absoluteFilePath());
        adopt(std::move(document));
        ++reopened;
    }
    return reopened;
}

bool VTDocumentController::closeAllDocuments()
{
    for (VTAppDocument *document : QList<VTAppDocument *>(m_documents)) {
        if (!document->canClose())
            return false;
        document->close();
    }
    return true;
}

void VTDocumentController::discardAllDocuments()
{
    const QList<VTAppDocument *> documents = std::exchange(m_documents, {});
    for (VTAppDocument *document : documents) {
        disconnect(document, nullptr, this, nullptr);
        delete document;
    }
    emit documentsChanged();
}

void VTDocumentController::presentError(const VTError &error, QWidget *parent) const
{
    if (m_presentError) {
        m_presentError(error, parent);
        return;
    }
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Vistrel"), error.localizedDescription(), QMessageBox::Ok,
                    parent);
    const QString reason = error.userInfo().value(VTError::LocalizedFailureReasonKey).toString();
    box.setInformativeText(reason.isEmpty() ? error.localizedRecoverySuggestion() : reason);
    box.exec();
}
