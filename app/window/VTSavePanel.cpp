#include "app/window/VTSavePanel.h"

#include "platform/VTUserDefaults.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

VTSavePanel::VTSavePanel(QWidget *parent, const QString &title, const QString &message, const QString &prompt)
    : QFileDialog(parent), m_message(message)
{
    setOption(QFileDialog::DontUseNativeDialog);
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);
    setWindowTitle(title);
    setLabelText(QFileDialog::Accept, prompt);
    setLabelText(QFileDialog::FileName, QStringLiteral(" "));
    // The replace question of a plain save dialog does not apply: what a job replaces goes to the
    // trash, never lost.
    setOption(QFileDialog::DontConfirmOverwrite);
    if (auto *grid = qobject_cast<QGridLayout *>(layout())) {
        auto *label = new QLabel(message, this);
        label->setObjectName(QStringLiteral("savePanelMessage"));
        label->setWordWrap(true);
        grid->addWidget(label, grid->rowCount(), 0, 1, grid->columnCount());
    }
}

void VTSavePanel::setPackageExtension(const QString &extension)
{
    setNameFilter(QStringLiteral("%1 (*.%1)").arg(extension));
    setDefaultSuffix(extension);
}

void VTSavePanel::setInitialFolder(const QString &folder)
{
    if (!folder.isEmpty() && QFileInfo(folder).isDir())
        setDirectory(folder);
}

QUrl VTSavePanel::chosenURL() const
{
    const QStringList files = selectedFiles();
    return files.isEmpty() ? QUrl() : QUrl::fromLocalFile(QDir::cleanPath(files.first()));
}

QUrl VTSavePanel::runInFolderOfDefault(const QString &key)
{
    VTUserDefaults &defaults = VTUserDefaults::standardUserDefaults();
    setInitialFolder(defaults.stringForKey(key));
    if (exec() != QDialog::Accepted)
        return QUrl();
    const QUrl url = chosenURL();
    if (!url.isEmpty())
        defaults.setObject(QFileInfo(url.toLocalFile()).absolutePath(), key);
    return url;
}

void VTSavePanel::accept()
{
    // Without a name the dialog answers the folder it shows; that folder is never the
    // destination by accident.
    const auto *name = findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    if (name && name->text().trimmed().isEmpty())
        return;
    const QStringList files = selectedFiles();
    if (files.isEmpty())
        return;
    // An existing folder is the destination itself; the plain dialog would open it instead.
    if (QFileInfo(files.first()).isDir()) {
        QDialog::accept();
        return;
    }
    QFileDialog::accept();
}
