#pragma once

#include <QFileDialog>

#include <functional>

class QGridLayout;

// The dialog that names a new export or archive folder (or package): a message above the
// name, the button's own prompt, and an existing folder named or selected is chosen as it is
// (replaced by the job), not opened; double-clicking a folder still opens it.
class VTSavePanel : public QFileDialog
{
    Q_OBJECT

public:
    VTSavePanel(QWidget *parent, const QString &title, const QString &message, const QString &prompt);

    // Offers only `extension` (a package type), added to a name typed without it.
    void setPackageExtension(const QString &extension);
    // Starts in `folder` when it exists, else in the user's Documents or home folder.
    void setInitialFolder(const QString &folder);
    QString message() const { return m_message; }
    // The chosen location after exec() answered Accepted.
    QUrl chosenURL() const;
    // Runs the dialog in the folder the user default `key` names (when it exists, else as
    // setInitialFolder) and, on OK,
    // stores the chosen location's folder there; the chosen location, or empty when cancelled.
    QUrl runInFolderOfDefault(const QString &key);

    // Why a location cannot be the destination, empty when it can. Asked before the replace
    // question, so a location the job would refuse is never offered for replacing; the dialog
    // says why and stays open for another choice.
    using DestinationCheck = std::function<QString(const QString &path)>;
    void setDestinationCheck(DestinationCheck check) { m_destinationCheck = std::move(check); }

    void accept() override;

private:
    void keepPromptOnFolders(const QString &prompt);
    void insertMessageAboveName(QGridLayout &grid, int nameIndex, const QString &message);
    // Asks before an existing file or folder is replaced; true when the user chose Replace.
    bool confirmReplacing(const QString &path);

    QString m_message;
    DestinationCheck m_destinationCheck;
};
