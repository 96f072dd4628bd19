#include "app/document/VTDocumentController.h"

#include "app/document/VTAppDocument.h"
#include "app/document/VTRecoveryCopy.h"
#include "app/window/VTDocumentWindow.h"
#include "model/VTDocumentFile.h"
#include "model/VTSecurityBookmark.h"
#include "platform/VTError.h"
#include "platform/VTLocalizedString.h"
#include "platform/VTUndoManager.h"
#include "platform/VTUserDefaults.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QSet>

#include <optional>

namespace {
const QString RecentDocumentsKey = QStringLiteral("VTRecentDocuments");

QString couldNotOpen(const QString &name)
{
    return VTLocalizedString(QStringLiteral("vtDocument.couldNotOpen"),
                             QStringLiteral("The document \u201c%1\u201d could not be opened."))
        .arg(name);
}

VTError openError(qint64 code, const QString &name, const QString &reason, const QString &path)
{
    QVariantMap info{{VTError::LocalizedDescriptionKey, couldNotOpen(name)},
                     {VTError::LocalizedFailureReasonKey, reason}};
    if (!path.isEmpty())
        info.insert(VTError::FilePathKey, path);
    return VTError(VTCocoaErrorDomain, code, info);
}

// What is wrong with `url` before it is read: a place that is no file of this computer, or a
// folder. A null error when it may be read.
VTError unopenableLocation(const QUrl &url)
{
    if (!url.isLocalFile()) {
        return openError(VTFileReadUnknownError, url.toDisplayString(),
                         VTLocalizedString(QStringLiteral("document.openNotLocal"),
                                           QStringLiteral("Vistrel opens galleries from files on this computer "
                                                          "only.")),
                         QString());
    }
    const QFileInfo file(url.toLocalFile());
    if (file.isDir()) {
        return openError(VTFileReadUnknownError, file.fileName(),
                         VTLocalizedString(QStringLiteral("document.openFolder"),
                                           QStringLiteral("\u201c%1\u201d is a folder, not a Vistrel gallery."))
                             .arg(file.fileName()),
                         file.absoluteFilePath());
    }
    return VTError();
}

// A failed read as a user can act on it: the file that is not there named with its folder, and a
// file that cannot be read as a gallery called that, the technical reason kept as the cause.
VTError inPlainWords(const VTError &error)
{
    if (error.domain() != VTCocoaErrorDomain)
        return error; // our own failures (a newer version, a missing theme) say it already
    const QString path = error.userInfo().value(VTError::FilePathKey).toString();
    const QString name = QFileInfo(path).fileName();
    QString reason;
    if (error.code() == VTFileNoSuchFileError && !path.isEmpty()) {
        reason = VTLocalizedString(QStringLiteral("document.openMissing"),
                                   QStringLiteral("There is no file \u201c%1\u201d."))
                     .arg(QDir::toNativeSeparators(path));
    } else if (error.code() == VTFileReadCorruptFileError && !name.isEmpty()) {
        reason = VTLocalizedString(QStringLiteral("document.openNotAGallery"),
                                   QStringLiteral("\u201c%1\u201d is not a Vistrel gallery, or it is damaged."))
                     .arg(name);
    } else {
        return error;
    }
    VTError plain = openError(error.code(), name, reason, path);
    plain.setUnderlyingError(error);
    return plain;
}

// The technical reason under a failure, shown as the alert's details; empty when there is none
// or the alert says it already.
QString technicalDetail(const VTError &error)
{
    const VTError *cause = error.underlyingError();
    if (!cause)
        return QString();
    QString detail = cause->userInfo().value(VTError::LocalizedFailureReasonKey).toString();
    if (detail.isEmpty())
        detail = cause->userInfo().value(VTError::LocalizedDescriptionKey).toString();
    const QString shown = error.userInfo().value(VTError::LocalizedFailureReasonKey).toString();
    return detail == shown || detail == error.localizedDescription() ? QString() : detail;
}

} // namespace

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
    VTError error = unopenableLocation(url);
    if (error.isNull()) {
        // Reading the gallery and building its window ask about every photo's file several
        // times; each is looked for once. (Not around the alert: its event loop runs other work.)
        VTSecurityBookmark::LookupScope lookups;
        if (std::unique_ptr<VTAppDocument> document = VTAppDocument::createFromURL(url, &error)) {
            noteRecentDocument(url);
            return adopt(std::move(document));
        }
    }
    presentError(inPlainWords(error), nullptr);
    return nullptr;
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
    // Only copies whose writer has gone: another running copy of the program keeps its own.
    for (std::unique_ptr<VTRecoveryCopy> &copy : VTRecoveryCopy::claimAbandoned(VTAppDocument::recoveryFolder())) {
        VTError error;
        std::optional<VTSecurityBookmark::LookupScope> lookups(std::in_place);
        std::unique_ptr<VTAppDocument> document =
            VTAppDocument::createFromURL(QUrl::fromLocalFile(copy->path()), &error);
        if (!document) {
            lookups.reset();
            // A copy that cannot be read helps no one: say why and leave it for the user to inspect.
            presentError(inPlainWords(error), nullptr);
            continue;
        }
        const VTRecoveryCopy::Origin origin = copy->origin();
        if (origin.fileURL.isEmpty())
            document->setUntitledName(origin.untitledName.isEmpty() ? nextUntitledName() : origin.untitledName);
        document->markRecovered(std::move(copy));
        adopt(std::move(document));
        ++reopened;
    }
    return reopened;
}

bool VTDocumentController::closeAllDocuments()
{
    QList<QPointer<VTAppDocument>> documents;
    for (VTAppDocument *document : std::as_const(m_documents))
        documents.append(document);
    // The whole review first, each window brought up as it is asked about: a Cancel anywhere
    // leaves every window open and every job running. A gallery can change while another one's
    // question is up (an import going in), so the review goes round until a pass asks nothing:
    // one that changed after it was passed over or answered is asked (again), and none closes
    // with changes the user was not asked about.
    QSet<const VTAppDocument *> answered;
    QObject review;
    for (const QPointer<VTAppDocument> &document : std::as_const(documents)) {
        const VTAppDocument *changed = document;
        connect(document->undoManager(), &VTUndoManager::done, &review,
                [&answered, changed] { answered.remove(changed); });
    }
    for (bool asked = true; asked;) {
        asked = false;
        for (const QPointer<VTAppDocument> &document : std::as_const(documents)) {
            if (!document || !document->isDocumentEdited() || answered.contains(document))
                continue;
            if (VTDocumentWindow *window = document->window()) {
                window->raise();
                window->activateWindow();
            }
            answered.insert(document);
            asked = true;
            if (!document->askToSaveChanges())
                return false;
        }
    }
    // The jobs wind down side by side; each close then waits for its own.
    for (const QPointer<VTAppDocument> &document : std::as_const(documents)) {
        if (document) {
            document->doCancelExport();
            document->doCancelArchive();
        }
    }
    for (const QPointer<VTAppDocument> &document : std::as_const(documents)) {
        if (document)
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
    showErrorAlert(error, parent, QStringLiteral("Vistrel"));
}

void VTDocumentController::showErrorAlert(const VTError &error, QWidget *parent, const QString &title)
{
    QMessageBox box(QMessageBox::Warning, title, error.localizedDescription(), QMessageBox::Ok, parent);
    const QString reason = error.userInfo().value(VTError::LocalizedFailureReasonKey).toString();
    box.setInformativeText(reason.isEmpty() ? error.localizedRecoverySuggestion() : reason);
    box.setDetailedText(technicalDetail(error));
    box.exec();
}
