#include "app/window/VTSavePanel.h"

#include "app/window/VTDialogStartFolder.h"
#include "platform/VTLocalizedString.h"
#include "platform/VTUserDefaults.h"

#include <QAbstractItemView>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QItemSelectionModel>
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
    keepPromptOnFolders(prompt);
    auto *grid = qobject_cast<QGridLayout *>(layout());
    const auto *name = findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    if (grid && name)
        insertMessageAboveName(*grid, grid->indexOf(name), message);
}

void VTSavePanel::keepPromptOnFolders(const QString &prompt)
{
    // The plain dialog renames its button Open whenever the name or the selection is a folder;
    // here that folder is the destination (see accept()), so the button keeps saying what it
    // does. These connections run after the dialog's own, which are made in its constructor.
    auto *buttons = findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
    QPushButton *button = buttons ? buttons->button(QDialogButtonBox::Save) : nullptr;
    if (!button)
        return;
    const auto restore = [button, prompt] { button->setText(prompt); };
    if (auto *name = findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
        connect(name, &QLineEdit::textChanged, button, restore);
    for (auto *view : findChildren<QAbstractItemView *>())
        if (view->selectionModel())
            connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, button, restore);
    connect(this, &QFileDialog::directoryEntered, button, restore);
}

void VTSavePanel::insertMessageAboveName(QGridLayout &grid, int nameIndex, const QString &message)
{
    // The message stands in for the name field's label, so it goes straight above the field:
    // under the buttons it read as a note about Cancel. A grid cannot insert a row, so the
    // name's row and those below move down one.
    int nameRow, column, rowSpan, columnSpan;
    grid.getItemPosition(nameIndex, &nameRow, &column, &rowSpan, &columnSpan);
    struct Placed { QLayoutItem *item; int row, column, rowSpan, columnSpan; };
    QList<Placed> moved;
    for (int index = grid.count() - 1; index >= 0; --index) {
        Placed placed{nullptr, 0, 0, 0, 0};
        grid.getItemPosition(index, &placed.row, &placed.column, &placed.rowSpan, &placed.columnSpan);
        if (placed.row < nameRow)
            continue;
        placed.item = grid.takeAt(index);
        moved.append(placed);
    }
    for (const Placed &placed : moved)
        grid.addItem(placed.item, placed.row + 1, placed.column, placed.rowSpan, placed.columnSpan);
    auto *label = new QLabel(message, this);
    label->setObjectName(QStringLiteral("savePanelMessage"));
    label->setWordWrap(true);
    grid.addWidget(label, nameRow, 0, 1, grid.columnCount());
}

void VTSavePanel::setPackageExtension(const QString &extension)
{
    setNameFilter(QStringLiteral("%1 (*.%1)").arg(extension));
    setDefaultSuffix(extension);
}

void VTSavePanel::setInitialFolder(const QString &folder)
{
    setDirectory(VTDialogStartFolder(folder, QStandardPaths::DocumentsLocation));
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
    if (m_destinationCheck) {
        if (const QString refusal = m_destinationCheck(files.first()); !refusal.isEmpty()) {
            QMessageBox::warning(this, windowTitle(), refusal);
            return;
        }
    }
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
