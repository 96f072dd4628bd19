/*
 * Shows a job's progress in a bar and passes a cancel request on to the job's handler. The window
 * does not ask the job for anything: progress and name are pushed in through the setters, which
 * store the value and update the matching widget. The handler is held by shared pointer, so it
 * stays alive at least as long as the window refers to it.
 */
#include "app/window/VTSaveArchiveWindowController.h"

#include "model/VTDocument.h" // the handler's header needs the complete type
#include "platform/VTLocalizedString.h"
#include "themehost/export/VTSaveArchiveHandler.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// The bar counts in thousandths, fine enough for any gallery's steps to show.
constexpr int kBarSteps = 1000;

} // namespace

VTSaveArchiveWindowController::VTSaveArchiveWindowController(QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_nameLabel(new QLabel(this))
    , m_progressBar(new QProgressBar(this))
    , m_cancelButton(new QPushButton(VTLocalizedString(QStringLiteral("saveArchive.window.cancel"),
                                                       QStringLiteral("Cancel")),
                                     this))
{
    setWindowTitle(VTLocalizedString(QStringLiteral("saveArchive.window.title"), QStringLiteral("Save Archive")));
    QFont bold = m_nameLabel->font();
    bold.setBold(true);
    m_nameLabel->setFont(bold);
    // A name that contains markup is shown literally instead of being rendered.
    m_nameLabel->setTextFormat(Qt::PlainText);
    m_progressBar->setRange(0, kBarSteps);
    m_progressBar->setValue(0);
    m_progressBar->setTextVisible(false);
    connect(m_cancelButton, &QPushButton::clicked, this, &VTSaveArchiveWindowController::cancelArchive);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cancelButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_nameLabel);
    layout->addWidget(m_progressBar);
    layout->addLayout(buttons);
    setMinimumWidth(380);
}

VTSaveArchiveWindowController::~VTSaveArchiveWindowController() = default;

void VTSaveArchiveWindowController::setProgress(double progress)
{
    // std::clamp would let a NaN through, and lround has no usable result for one. Infinity also
    // counts as 0, not as 1, while 1.7 is held at 1.
    m_progress = std::isfinite(progress) ? std::clamp(progress, 0.0, 1.0) : 0.0;
    // Rounded to the nearest step: 0.3337 gives 333.7, so the bar shows 334.
    m_progressBar->setValue(int(std::lround(m_progress * kBarSteps)));
}

void VTSaveArchiveWindowController::setDocumentDisplayName(const QString &name)
{
    m_documentDisplayName = name;
    // The name goes in after the lookup, so the localized text stays the same for every document.
    m_nameLabel->setText(VTLocalizedString(QStringLiteral("saveArchive.window.message"),
                                           QStringLiteral("Saving an archive of “%1”"))
                             .arg(name));
}

void VTSaveArchiveWindowController::showWindow()
{
    show();
    raise();
    // update() would only queue the painting until control returns to the event loop.
    repaint();
}

void VTSaveArchiveWindowController::cancelArchive()
{
    // The job stops at its next check; the button says the request was taken.
    m_cancelButton->setEnabled(false);
    // With no handler set there is nothing to stop, and only the button changes.
    if (m_archiveHandler)
        m_archiveHandler->cancelArchive();
}
