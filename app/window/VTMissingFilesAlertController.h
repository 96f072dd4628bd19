#pragma once

// An alert that lists file paths in a table below its message: the image browser views tell the
// user with it which image files cannot be found. The table's one column is as wide as the widest
// path in the system font, plus 10, so every path shows whole.
//
// GUI thread only.

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QMessageBox;
class QTableWidget;

// One row of the table: a path.
class VTResourceTableRow
{
public:
    explicit VTResourceTableRow(const QString &path) : m_path(path) {}
    QString path() const { return m_path; }

private:
    QString m_path;
};

class VTMissingFilesAlertController
{
public:
    // The first button's answer ("OK") and the second's ("Cancel").
    static constexpr int FirstButtonReturn = 1000;
    static constexpr int SecondButtonReturn = 1001;

    // Null unless the message, the informative text and the paths are all given (an empty list
    // of paths counts as given). With canCancel the alert has "OK" and "Cancel", else only "OK".
    static std::unique_ptr<VTMissingFilesAlertController> create(const QString &message,
                                                                 const QString &informativeText,
                                                                 const std::optional<QStringList> &paths,
                                                                 bool canCancel);
    ~VTMissingFilesAlertController();
    VTMissingFilesAlertController(const VTMissingFilesAlertController &) = delete;
    VTMissingFilesAlertController &operator=(const VTMissingFilesAlertController &) = delete;

    // Runs the alert; FirstButtonReturn or SecondButtonReturn (closing it counts as the last
    // button: Cancel when there is one).
    int runModal();

    QStringList paths() const { return m_paths; }
    const QList<VTResourceTableRow> &contentArray() const { return m_contentArray; }
    // The width of the widest path in the system font; 0 without paths.
    float maxPathWidth() const { return m_maxPathWidth; }

    QMessageBox *alert() const { return m_alert.get(); }
    QTableWidget *tableView() const { return m_table; }

private:
    VTMissingFilesAlertController(const QString &message, const QString &informativeText, const QStringList &paths,
                                  bool canCancel);

    std::unique_ptr<QMessageBox> m_alert;
    QTableWidget *m_table = nullptr; // owned by the alert
    QStringList m_paths;
    QList<VTResourceTableRow> m_contentArray;
    float m_maxPathWidth = 0.0f;
    bool m_canCancel = false;
};
