#include "app/window/VTImportProgressView.h"

#include "app/document/VTImportJob.h"
#include "app/window/VTToolbar.h"
#include "platform/VTLocalizedString.h"

#include <QApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QToolBar>
#include <QToolButton>

namespace {

// Often enough for the count to run on smoothly, rarely enough to cost nothing.
constexpr int RefreshInterval = 100;

} // namespace

VTImportProgressView::VTImportProgressView(QWidget *parent)
    : QWidget(parent), m_label(new QLabel(this)), m_bar(new QProgressBar(this)), m_stopButton(new QToolButton(this))
{
    setObjectName(QStringLiteral("importProgress"));
    m_label->setTextFormat(Qt::PlainText);
    m_bar->setTextVisible(false);
    m_bar->setFixedWidth(140);
    // The export button's stop image, which stops its export the same way.
    m_stopButton->setObjectName(QStringLiteral("importStopButton"));
    m_stopButton->setIcon(VTToolbar::stopIcon());
    const QString stop = VTLocalizedString(QStringLiteral("toolbar.stopImport"), QStringLiteral("Stop Import"));
    m_stopButton->setToolTip(stop);
    m_stopButton->setAccessibleName(stop);
    connect(m_stopButton, &QToolButton::clicked, this, &VTImportProgressView::stopClicked);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 0, 6, 0);
    layout->addWidget(m_label);
    layout->addWidget(m_bar);
    layout->addWidget(m_stopButton);

    m_showDelay.setSingleShot(true);
    m_showDelay.setInterval(ShowDelay);
    connect(&m_showDelay, &QTimer::timeout, this, [this] { setShown(true); });
    m_refresh.setInterval(RefreshInterval);
    connect(&m_refresh, &QTimer::timeout, this, &VTImportProgressView::refresh);
}

void VTImportProgressView::addToToolbar(QToolBar *toolbar, QAction *before)
{
    m_toolbarAction = toolbar->insertWidget(before, this);
    m_toolbarAction->setVisible(m_shown);
}

void VTImportProgressView::setJob(const VTImportJob *job)
{
    m_job = job;
    if (!job) {
        m_showDelay.stop();
        setShown(false);
    } else if (m_shown) {
        refresh();
    } else if (!m_showDelay.isActive()) {
        m_showDelay.start();
    }
}

void VTImportProgressView::setShown(bool shown)
{
    m_shown = shown && m_job;
    if (m_shown) {
        refresh();
        m_refresh.start();
    } else {
        m_refresh.stop();
        // Stop holding the keys as the item goes: they move on as Tab would take them, not to
        // nothing, where the window would take the next press for the keys coming back.
        if (isAncestorOf(QApplication::focusWidget()))
            focusNextPrevChild(true);
    }
    if (m_toolbarAction)
        m_toolbarAction->setVisible(m_shown);
    else
        setVisible(m_shown);
}

void VTImportProgressView::refresh()
{
    if (!m_job)
        return;
    const bool paste = m_job->isPaste();
    const VTImportJob::Progress progress = m_job->progress();
    QString text;
    if (progress.files == 0) {
        // Still listing the folders: how many files there are is not known yet.
        text = paste ? VTLocalizedString(QStringLiteral("toolbar.pastingPhotos"), QStringLiteral("Pasting photos…"))
                     : VTLocalizedString(QStringLiteral("toolbar.importingPhotos"), QStringLiteral("Importing photos…"));
        m_bar->setRange(0, 0);
    } else {
        const QLocale locale;
        text = (paste ? VTLocalizedString(QStringLiteral("toolbar.pastingCount"), QStringLiteral("Pasting %1 of %2 photos…"))
                      : VTLocalizedString(QStringLiteral("toolbar.importingCount"),
                                          QStringLiteral("Importing %1 of %2 photos…")))
                   .arg(locale.toString(progress.filesDone), locale.toString(progress.files));
        m_bar->setRange(0, int(std::min<qsizetype>(progress.files, std::numeric_limits<int>::max())));
        m_bar->setValue(int(std::min<qsizetype>(progress.filesDone, m_bar->maximum())));
    }
    // A file on a server that stopped answering holds the work: the user sees which one, and may
    // stop the import.
    const QString waitedFor = m_job->fileWaitedFor();
    if (!waitedFor.isEmpty())
        text += QLatin1Char(' ')
                + VTLocalizedString(QStringLiteral("toolbar.waitingForFile"), QStringLiteral("Waiting for “%1”"))
                      .arg(QFileInfo(waitedFor).fileName());
    m_label->setText(text);
    m_label->setToolTip(waitedFor);
}
