#include "app/window/VTSavePanel.h"

#include "platform/VTLocalizedString.h"
#include "platform/VTUserDefaults.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

VTSavePanel::VTSavePanel(QWidget *parent, const QString &title, const QString &message, const QString &prompt)
    : QFileDialog(parent), m_message(message)
{
    setOption(QFileDialog::DontUseNativeDialog);
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);
    setWindowTitle(title);
    setLabelText(QFileDialog::Accept, prompt);
    setLabelText(QFileDialog::FileName, QStringLiteral(" "));
    // Asked by accept() instead, for folders as well as files.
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

bool VTSavePanel::confirmReplacing(const QString &path)
{
    QMessageBox question(QMessageBox::Warning,
                         VTLocalizedString(QStringLiteral("savePanel.replaceTitle"), QStringLiteral("Replace")),
                         VTLocalizedString(QStringLiteral("savePanel.replaceMessage"),
                                           QStringLiteral("“%1” already exists. Do you want to replace it?"))
                             .arg(QFileInfo(path).fileName()),
                         QMessageBox::Cancel, this);
    question.setInformativeText(VTLocalizedString(QStringLiteral("savePanel.replaceInformative"),
                                                  QStringLiteral("Replacing it moves the existing one to the trash.")));
    QPushButton *replace = question.addButton(
        VTLocalizedString(QStringLiteral("savePanel.replace"), QStringLiteral("Replace")), QMessageBox::AcceptRole);
    question.setDefaultButton(QMessageBox::Cancel);
    question.exec();
    return question.clickedButton() == replace;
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
    // A job moves what it replaces to the trash; still, naming an existing folder by mistake
    // (the Desktop, a photo folder) must not take it from its place without a question.
    if (QFileInfo::exists(files.first()) && !confirmReplacing(files.first()))
        return;
    // An existing folder is the destination itself; the plain dialog would open it instead.
    if (QFileInfo(files.first()).isDir()) {
        QDialog::accept();
        return;
    }
    QFileDialog::accept();
}
