// The document's file: edited state, save, revert, close and the recovery copy.

#include "app/document/VTAppDocument.h"

#include "app/document/VTDocumentController.h"
#include "app/window/VTDocumentWindow.h"
#include "model/VTDocumentFile.h"
#include "model/VTDocumentFileCopyWriter.h"
#include "platform/VTError.h"
#include "platform/VTLocalizedString.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>

namespace {
int autosaveMilliseconds = 30000;
const QString DocumentSuffix = QStringLiteral("vistrel");
} // namespace

int VTAppDocument::autosaveInterval()
{
    return autosaveMilliseconds;
}

void VTAppDocument::setAutosaveInterval(int milliseconds)
{
    autosaveMilliseconds = milliseconds;
}

QString VTAppDocument::recoveryFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/Recovery");
}

QString VTAppDocument::galleryName() const
{
    if (!fileURL().isEmpty())
        return QFileInfo(fileURL().toLocalFile()).completeBaseName();
    if (m_recoveredFrom && !m_recoveredFrom->fileURL.isEmpty())
        return QFileInfo(m_recoveredFrom->fileURL.toLocalFile()).completeBaseName();
    return m_untitledName.isEmpty() ? VTLocalizedString(QStringLiteral("document.untitled"), QStringLiteral("Untitled"))
                                    : m_untitledName;
}

QString VTAppDocument::displayName() const
{
    if (!m_recoveredFrom)
        return galleryName();
    return VTLocalizedString(QStringLiteral("document.recoveredName"), QStringLiteral("%1 (Recovered)")).arg(galleryName());
}

// Edited state

bool VTAppDocument::isDocumentEdited() const
{
    return !m_stepsSinceSave || *m_stepsSinceSave != 0;
}

void VTAppDocument::setDocumentEdited(bool edited)
{
    const bool was = isDocumentEdited();
    // Edited without a step to undo (a recovered document): no undo leads back to saved.
    m_stepsSinceSave = edited ? std::nullopt : std::optional<int>(0);
    if (!edited) {
        m_recoveryTimer->stop();
        removeRecoveryCopy();
    }
    if (was != isDocumentEdited())
        emit editedChanged(isDocumentEdited());
}

void VTAppDocument::newStepDone()
{
    const bool was = isDocumentEdited();
    // A new step after undoing past the save drops the redo steps that led back to it.
    if (m_stepsSinceSave && *m_stepsSinceSave < 0)
        m_stepsSinceSave.reset();
    else if (m_stepsSinceSave)
        ++*m_stepsSinceSave;
    scheduleRecoveryCopy();
    if (was != isDocumentEdited())
        emit editedChanged(isDocumentEdited());
}

void VTAppDocument::undoHistoryMoved(int steps)
{
    const bool was = isDocumentEdited();
    if (m_stepsSinceSave)
        *m_stepsSinceSave += steps;
    if (isDocumentEdited()) {
        scheduleRecoveryCopy();
    } else {
        // Back at the saved state: a copy of the undone edits would come back after a crash as
        // unsaved work the user had already taken back.
        m_recoveryTimer->stop();
        removeRecoveryCopy();
    }
    if (was != isDocumentEdited())
        emit editedChanged(isDocumentEdited());
}

// Saving

bool VTAppDocument::commitEditing()
{
    return !m_window || m_window->commitEditing();
}

bool VTAppDocument::writeFile(const QUrl &url, qint32 operation, VTError *error)
{
    const VTSaveOperation saveOperation = VTSaveOperation(operation);
    if (!VTDocumentFile().writeToURL(*this, url, saveOperation, error))
        return false;
    bool renamed = false;
    if (saveOperation == VTSaveOperation::SaveAs && url != fileURL()) {
        setFileURL(url);
        renamed = true;
    }
    // Recovered edits, once saved, are the saved gallery's own.
    if (saveOperation == VTSaveOperation::Save || saveOperation == VTSaveOperation::SaveAs)
        renamed |= std::exchange(m_recoveredFrom, std::nullopt).has_value();
    if (renamed)
        emit displayNameChanged();
    return true;
}

bool VTAppDocument::saveToURL(const QUrl &url, VTError *error)
{
    const bool sameFile = url == fileURL();
    return writeFile(url, qint32(sameFile ? VTSaveOperation::Save : VTSaveOperation::SaveAs), error);
}

bool VTAppDocument::save()
{
    if (fileURL().isEmpty())
        return saveAs();
    VTError error;
    if (!saveToURL(fileURL(), &error)) {
        showError(error);
        return false;
    }
    return true;
}

QString VTAppDocument::saveDialogStartPath() const
{
    // Recovered edits go back to their own gallery unless the user picks another place: Return
    // replaces it, after the dialog's question.
    if (m_recoveredFrom && !m_recoveredFrom->fileURL.isEmpty()) {
        const QFileInfo original(m_recoveredFrom->fileURL.toLocalFile());
        if (original.dir().exists())
            return original.absoluteFilePath();
    }
    const QUrl folder = VTDocumentFile().savePanelDirectory();
    return QDir(folder.isEmpty() ? QDir::homePath() : folder.toLocalFile())
        .filePath(galleryName() + QLatin1Char('.') + DocumentSuffix);
}

bool VTAppDocument::saveAs()
{
    QFileDialog dialog(m_window, VTLocalizedString(QStringLiteral("document.saveAsTitle"), QStringLiteral("Save As")));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(QStringLiteral("Vistrel gallery (*.vistrel)"));
    // Added before the dialog looks for a file of the name, so "Trip" asks before replacing
    // Trip.vistrel, as the whole name does.
    dialog.setDefaultSuffix(DocumentSuffix);
    dialog.selectFile(saveDialogStartPath());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    QString path = dialog.selectedFiles().first();
    if (QFileInfo(path).suffix() != DocumentSuffix) {
        path += QLatin1Char('.') + DocumentSuffix;
        // The dialog asked about the name it was given ("Trip.2024"), not this one.
        if (QFileInfo::exists(path) && !askToReplace(path))
            return false;
    }
    VTError error;
    if (!saveToURL(QUrl::fromLocalFile(path), &error)) {
        showError(error);
        return false;
    }
    return true;
}

bool VTAppDocument::askToReplace(const QString &path) const
{
    QMessageBox box(QMessageBox::Warning,
                    VTLocalizedString(QStringLiteral("document.saveAsTitle"), QStringLiteral("Save As")),
                    VTLocalizedString(QStringLiteral("document.replaceQuestion"),
                                      QStringLiteral("\u201c%1\u201d already exists. Do you want to replace it?"))
                        .arg(QFileInfo(path).fileName()),
                    QMessageBox::Yes | QMessageBox::No, m_window);
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

// Reverting

bool VTAppDocument::revertToSaved()
{
    if (fileURL().isEmpty())
        return false;
    QMessageBox box(QMessageBox::Warning,
                    VTLocalizedString(QStringLiteral("document.revertTitle"), QStringLiteral("Revert to Saved")),
                    VTLocalizedString(QStringLiteral("document.revertQuestion"),
                                      QStringLiteral("Do you want to revert to the most recently saved version of "
                                                     "the document \u201c%1\u201d?"))
                        .arg(displayName()),
                    QMessageBox::NoButton, m_window);
    box.setInformativeText(VTLocalizedString(QStringLiteral("document.revertInformation"),
                                             QStringLiteral("Your current changes will be lost.")));
    QPushButton *revert = box.addButton(VTLocalizedString(QStringLiteral("document.revertButton"),
                                                          QStringLiteral("Revert")),
                                        QMessageBox::DestructiveRole);
    box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(QMessageBox::Cancel);
    box.exec();
    if (box.clickedButton() != revert)
        return false;
    VTError error;
    if (!revertWithoutAsking(&error)) {
        showError(error);
        return false;
    }
    return true;
}

bool VTAppDocument::revertWithoutAsking(VTError *error)
{
    if (fileURL().isEmpty())
        return false;
    const bool reverted = VTDocumentFile().revertToContentsOfURL(*this, fileURL(), error);
    if (reverted)
        setDocumentEdited(false);
    return reverted;
}

// Closing

bool VTAppDocument::canClose()
{
    // A running job is asked about first; "No" keeps the document open and the job running.
    if (m_exporting && !askToCancelExport())
        return false;
    if (m_archiving && !askToCancelArchive())
        return false;
    return askToSaveChanges();
}

bool VTAppDocument::askToSaveChanges()
{
    if (!isDocumentEdited())
        return true;
    QMessageBox box(QMessageBox::Warning, displayName(),
                    VTLocalizedString(QStringLiteral("document.saveChangesQuestion"),
                                      QStringLiteral("Do you want to save the changes made to the document "
                                                     "\u201c%1\u201d?"))
                        .arg(displayName()),
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, m_window);
    box.setInformativeText(VTLocalizedString(QStringLiteral("document.saveChangesInformation"),
                                             QStringLiteral("Your changes will be lost if you don't save them.")));
    box.button(QMessageBox::Discard)->setText(
        VTLocalizedString(QStringLiteral("document.dontSave"), QStringLiteral("Don't Save")));
    box.setDefaultButton(QMessageBox::Save);
    switch (box.exec()) {
    case QMessageBox::Save:
        return save();
    case QMessageBox::Discard:
        return true;
    default:
        return false;
    }
}

void VTAppDocument::close()
{
    cancelExportAndWait();
    cancelArchiveAndWait();
    m_recoveryTimer->stop();
    removeRecoveryCopy();
    if (m_prepared)
        cleanupDocument();
    if (m_window)
        m_window->hide();
    emit closed();
}

void VTAppDocument::showError(const VTError &error) const
{
    VTDocumentController::showErrorAlert(error, m_window, displayName());
}

// The recovery copy

void VTAppDocument::scheduleRecoveryCopy()
{
    if (isDocumentEdited() && !m_recoveryTimer->isActive())
        m_recoveryTimer->start(autosaveInterval());
}

VTRecoveryCopy::Origin VTAppDocument::recoveryOrigin() const
{
    if (m_recoveredFrom)
        return *m_recoveredFrom;
    if (!fileURL().isEmpty())
        return {fileURL(), QString()};
    return {QUrl(), galleryName()};
}

bool VTAppDocument::writeRecoveryCopy(VTError *error)
{
    const std::shared_ptr<VTDocumentData> data = documentData();
    if (!isDocumentEdited() || !data)
        return false;
    if (!m_recoveryCopy) {
        m_recoveryCopy = VTRecoveryCopy::create(recoveryFolder(), error);
        if (!m_recoveryCopy)
            return false;
    }
    m_recoveryCopy->setOrigin(recoveryOrigin());
    // Written elsewhere, so the user's own file keeps its saved state until the user saves. The
    // gallery is taken now, in one piece; turning it into bytes and writing them, most of the
    // work for a large one, happens on the writer's thread.
    if (!m_recoveryWriter)
        m_recoveryWriter = new VTDocumentFileCopyWriter(this);
    const QString path = m_recoveryCopy->path();
    m_recoveryWriter->write(path, VTDocumentFile::encodeDocument(*this, data, QUrl::fromLocalFile(path)));
    return true;
}

bool VTAppDocument::isWritingRecoveryCopy() const
{
    return m_recoveryWriter && m_recoveryWriter->isWriting();
}

void VTAppDocument::removeRecoveryCopy()
{
    if (!m_recoveryCopy)
        return;
    const std::unique_ptr<VTRecoveryCopy> copy = std::move(m_recoveryCopy);
    if (m_recoveryWriter)
        m_recoveryWriter->discard(copy->path());
    copy->remove();
}

void VTAppDocument::markRecovered(std::unique_ptr<VTRecoveryCopy> copy)
{
    // No file of its own until the user saves, so nothing replaces the gallery it came from
    // without being asked; bookmarks still lead to the images.
    setFileURL(QUrl());
    m_recoveredFrom = copy->origin();
    if (m_recoveredFrom->fileURL.isEmpty())
        m_recoveredFrom->untitledName = galleryName();
    removeRecoveryCopy();
    m_recoveryCopy = std::move(copy);
    setDocumentEdited(true);
    emit displayNameChanged();
}
