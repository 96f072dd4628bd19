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
#include <QUuid>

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

QString VTAppDocument::displayName() const
{
    if (!fileURL().isEmpty())
        return QFileInfo(fileURL().toLocalFile()).completeBaseName();
    return m_untitledName.isEmpty() ? VTLocalizedString(QStringLiteral("document.untitled"), QStringLiteral("Untitled"))
                                    : m_untitledName;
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
    if (!VTDocumentFile().writeToURL(*this, url, VTSaveOperation(operation), error))
        return false;
    if (VTSaveOperation(operation) == VTSaveOperation::SaveAs && url != fileURL()) {
        setFileURL(url);
        emit displayNameChanged();
    }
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

bool VTAppDocument::saveAs()
{
    const QUrl folder = VTDocumentFile().savePanelDirectory();
    const QString start = QDir(folder.isEmpty() ? QDir::homePath() : folder.toLocalFile())
                              .filePath(displayName() + QLatin1Char('.') + DocumentSuffix);
    QString path = QFileDialog::getSaveFileName(m_window, VTLocalizedString(QStringLiteral("document.saveAsTitle"),
                                                                            QStringLiteral("Save As")),
                                                start, QStringLiteral("Vistrel gallery (*.vistrel)"));
    if (path.isEmpty())
        return false;
    if (QFileInfo(path).suffix() != DocumentSuffix)
        path += QLatin1Char('.') + DocumentSuffix;
    VTError error;
    if (!saveToURL(QUrl::fromLocalFile(path), &error)) {
        showError(error);
        return false;
    }
    return true;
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

bool VTAppDocument::writeRecoveryCopy(VTError *error)
{
    if (!isDocumentEdited())
        return false;
    if (m_recoveryPath.isEmpty()) {
        if (!QDir().mkpath(recoveryFolder())) {
            VTError::assign(error, VTError(VTCocoaErrorDomain, VTFileWriteUnknownError,
                                           {{VTError::LocalizedDescriptionKey,
                                             QStringLiteral("The folder of recovery copies could not be made.")},
                                            {VTError::FilePathKey, recoveryFolder()}}));
            return false;
        }
        m_recoveryPath = QDir(recoveryFolder())
                             .filePath(QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".vistrel"));
    }
    const std::shared_ptr<VTDocumentData> data = documentData();
    if (!data)
        return false;
    // Written elsewhere, so the user's own file keeps its saved state until the user saves. The
    // gallery is taken now, in one piece; turning it into bytes and writing them, most of the
    // work for a large one, happens on the writer's thread.
    if (!m_recoveryWriter)
        m_recoveryWriter = new VTDocumentFileCopyWriter(this);
    m_recoveryWriter->write(m_recoveryPath,
                            VTDocumentFile::encodeDocument(*this, data, QUrl::fromLocalFile(m_recoveryPath)));
    return true;
}

bool VTAppDocument::isWritingRecoveryCopy() const
{
    return m_recoveryWriter && m_recoveryWriter->isWriting();
}

void VTAppDocument::removeRecoveryCopy()
{
    if (m_recoveryPath.isEmpty())
        return;
    const QString path = std::exchange(m_recoveryPath, QString());
    if (m_recoveryWriter)
        m_recoveryWriter->discard(path);
    else
        QFile::remove(path);
}

void VTAppDocument::markRecovered(const QString &recoveryPath)
{
    // Untitled, so that a save asks where; bookmarks still lead to the images.
    setFileURL(QUrl());
    m_recoveryPath = recoveryPath;
    setDocumentEdited(true);
    emit displayNameChanged();
}
