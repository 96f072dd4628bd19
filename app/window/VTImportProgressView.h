#pragma once

#include <QPointer>
#include <QTimer>
#include <QWidget>

class QAction;
class QLabel;
class QProgressBar;
class QToolBar;
class QToolButton;
class VTImportJob;

// The toolbar item of a running import or paste: "Importing 1,234 of 10,000 photos…", a bar,
// and the stop button; "Waiting for “name”" besides while a file does not answer. It comes only once an import has run for a moment, so that a drop of a few photos
// comes and goes without it flashing, follows the job a few times a second, and goes with it.
// GUI thread only.
class VTImportProgressView : public QWidget
{
    Q_OBJECT

public:
    explicit VTImportProgressView(QWidget *parent = nullptr);

    // Places the item in `toolbar` before `before` (null: at the end), out of sight until a job runs.
    void addToToolbar(QToolBar *toolbar, QAction *before);
    // The job to follow; null when none runs. A job that follows another while the item is
    // shown keeps it shown.
    void setJob(const VTImportJob *job);
    bool isShown() const { return m_shown; }
    // How long an import runs before the item shows, in milliseconds.
    static constexpr int ShowDelay = 400;

    QLabel *label() const { return m_label; }
    QProgressBar *progressBar() const { return m_bar; }
    QToolButton *stopButton() const { return m_stopButton; }

signals:
    void stopClicked();

private:
    void setShown(bool shown);
    void refresh();

    QLabel *m_label;
    QProgressBar *m_bar;
    QToolButton *m_stopButton;
    QPointer<const VTImportJob> m_job;
    QAction *m_toolbarAction = nullptr;
    bool m_shown = false;
    QTimer m_showDelay;
    QTimer m_refresh;
};
