#pragma once

// The small window a running Save Archive shows: the gallery's name, how far the copying has got,
// and Cancel, which stops the job (it then removes what it had made and reports failure).
// GUI thread only; the document feeds it the job's progress.

#include <QWidget>

#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;
class VTSaveArchiveHandler;

class VTSaveArchiveWindowController : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(double progress READ progress WRITE setProgress)
    Q_PROPERTY(QString documentDisplayName READ documentDisplayName WRITE setDocumentDisplayName)

public:
    explicit VTSaveArchiveWindowController(QWidget *parent = nullptr);
    ~VTSaveArchiveWindowController() override;

    // 0 to 1; values outside are held at the ends.
    double progress() const { return m_progress; }
    void setProgress(double progress);

    // The job Cancel stops.
    const std::shared_ptr<VTSaveArchiveHandler> &archiveHandler() const { return m_archiveHandler; }
    void setArchiveHandler(std::shared_ptr<VTSaveArchiveHandler> handler) { m_archiveHandler = std::move(handler); }

    QString documentDisplayName() const { return m_documentDisplayName; }
    void setDocumentDisplayName(const QString &name);

    // Shows the window and paints it at once, so it is on screen before the job's first report.
    void showWindow();
    // The action of the Cancel button: cancels the job (once).
    void cancelArchive();

    QProgressBar *progressBar() const { return m_progressBar; }
    QPushButton *cancelButton() const { return m_cancelButton; }

private:
    double m_progress = 0.0;
    std::shared_ptr<VTSaveArchiveHandler> m_archiveHandler;
    QString m_documentDisplayName;
    QLabel *m_nameLabel;
    QProgressBar *m_progressBar;
    QPushButton *m_cancelButton;
};
