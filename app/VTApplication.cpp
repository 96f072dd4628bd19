#include "app/VTApplication.h"

#include "app/document/VTAppDocument.h"
#include "app/document/VTDocumentController.h"
#include "platform/VTLocalizedString.h"

#include <QAbstractButton>
#include <QMessageBox>

VTApplication::VTApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    setOrganizationName(QStringLiteral("Vistrel"));
    setApplicationName(QStringLiteral("Vistrel"));
    setApplicationVersion(QStringLiteral(VISTREL_VERSION));
    setDesktopFileName(QStringLiteral("vistrel"));
}

bool VTApplication::terminate()
{
    VTDocumentController &controller = VTDocumentController::shared();
    bool jobsRunning = false;
    for (VTAppDocument *document : controller.documents())
        jobsRunning = jobsRunning || document->isExporting() || document->isArchiving();
    if (jobsRunning) {
        QMessageBox box(QMessageBox::Warning,
                        VTLocalizedString(QStringLiteral("application.cancelExportAndArchiveTitle"),
                                          QStringLiteral("Exports or archives in progress")),
                        QStringLiteral("%1").arg(VTLocalizedString(
                            QStringLiteral("application.cancelExportsAndArchivesMessage"),
                            QStringLiteral("Would you like to cancel all ongoing export and archive operations?"))),
                        QMessageBox::Yes | QMessageBox::No);
        box.setWindowModality(Qt::ApplicationModal);
        box.setDefaultButton(QMessageBox::Yes);
        box.button(QMessageBox::Yes)->setText(VTLocalizedString(QStringLiteral("document.yes"), QStringLiteral("Yes")));
        box.button(QMessageBox::No)->setText(VTLocalizedString(QStringLiteral("document.no"), QStringLiteral("No")));
        if (box.exec() != QMessageBox::Yes)
            return false;
        // Cancel every job first, then wait for each: they wind down side by side.
        const QList<VTAppDocument *> documents = controller.documents();
        for (VTAppDocument *document : documents) {
            if (document->isExporting())
                document->cancelCurrentExportByAskingUser(false);
            if (document->isArchiving())
                document->cancelCurrentArchiveByAskingUser(false);
        }
        for (VTAppDocument *document : documents) {
            document->cancelExportAndWait();
            document->cancelArchiveAndWait();
        }
    }
    if (!controller.closeAllDocuments())
        return false;
    QApplication::quit();
    return true;
}
