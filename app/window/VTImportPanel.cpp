#include "app/window/VTImportPanel.h"

#include "app/window/VTDialogStartFolder.h"
#include "model/VTFileUtilities.h"
#include "model/VTTypeIdentifiers.h"
#include "platform/VTLocalizedString.h"

#include <QAbstractItemView>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QItemSelectionModel>
#include <QMimeDatabase>

VTImportPanel::VTImportPanel(QWidget *parent) : QFileDialog(parent)
{
    setOption(QFileDialog::DontUseNativeDialog);
    setAcceptMode(QFileDialog::AcceptOpen);
    setFileMode(QFileDialog::ExistingFiles);
    setWindowTitle(VTLocalizedString(QStringLiteral("document.importDialogTitle"), QStringLiteral("Import Images")));
    setLabelText(QFileDialog::Accept, VTLocalizedString(QStringLiteral("document.importPrompt"), QStringLiteral("Import")));
    setNameFilter(QLSImportableImagesNameFilter());
    // Several folders and files at once.
    for (QAbstractItemView *view : findChildren<QAbstractItemView *>())
        view->setSelectionMode(QAbstractItemView::ExtendedSelection);
}

void VTImportPanel::setInitialFolder(const QString &folder)
{
    setDirectory(VTDialogStartFolder(folder, QStandardPaths::PicturesLocation));
}

void VTImportPanel::accept()
{
    // The plain dialog would open a selected folder instead of taking it.
    QStringList paths = selectedFiles();
    for (QAbstractItemView *view : findChildren<QAbstractItemView *>()) {
        if (!view->selectionModel() || !view->isVisible())
            continue;
        for (const QModelIndex &index : view->selectionModel()->selectedRows()) {
            const QString path = index.data(QFileSystemModel::FilePathRole).toString();
            if (!path.isEmpty() && !paths.contains(path))
                paths.append(path);
        }
    }
    // While the folder is still being listed, the dialog can read the typed names as the shown
    // folder plus the names: taking the shown folder too would import everything beside them.
    const QString shown = directory().canonicalPath();
    if (paths.size() > 1)
        paths.removeIf([&](const QString &path) { return QFileInfo(path).canonicalFilePath() == shown; });
    m_chosen.clear();
    for (const QString &path : std::as_const(paths)) {
        if (QFileInfo::exists(path))
            m_chosen.append(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
    }
    if (m_chosen.isEmpty())
        return;
    QDialog::accept();
}
