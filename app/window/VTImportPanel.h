#pragma once

#include <QFileDialog>
#include <QList>
#include <QUrl>

// The Import Images dialog: several image files and folders chosen at once (a folder is
// imported with everything below it). Double-clicking a folder opens it; Import takes what is
// selected or typed, files and folders alike.
class VTImportPanel : public QFileDialog
{
    Q_OBJECT

public:
    explicit VTImportPanel(QWidget *parent);

    // Starts in `folder` when it exists, else in the user's Pictures or home folder.
    void setInitialFolder(const QString &folder);
    // What was chosen, after exec() answered Accepted.
    QList<QUrl> chosenURLs() const { return m_chosen; }

    void accept() override;

private:
    QList<QUrl> m_chosen;
};
