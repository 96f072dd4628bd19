#include "app/window/VTDocumentWindow.h"

#include "app/commands/VTMenuBar.h"
#include "app/document/VTAppDocument.h"
#include "app/window/VTPreviewWidget.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QStackedWidget>

namespace {
// The side area's width: the theme selector and the settings share it.
constexpr int SideAreaWidth = 300;

QWidget *emptyPanel(const QString &name)
{
    auto *panel = new QWidget();
    panel->setObjectName(name);
    return panel;
}
} // namespace

VTDocumentWindow::VTDocumentWindow(VTAppDocument *document, QWebEnginePage *previewPage)
    : m_document(document),
      m_panels(new QStackedWidget(this)),
      m_thumbnailsPanel(emptyPanel(QStringLiteral("thumbnailsPanel"))),
      m_listPanel(emptyPanel(QStringLiteral("listPanel"))),
      m_previewPanel(emptyPanel(QStringLiteral("previewPanel"))),
      m_sideArea(new QStackedWidget()),
      m_themeSelectorArea(emptyPanel(QStringLiteral("themeSelectorArea"))),
      m_settingsArea(emptyPanel(QStringLiteral("settingsArea"))),
      m_preview(new VTPreviewWidget())
{
    setAttribute(Qt::WA_DeleteOnClose, false);
    m_sideArea->addWidget(m_themeSelectorArea);
    m_sideArea->addWidget(m_settingsArea);
    m_sideArea->setFixedWidth(SideAreaWidth);
    m_preview->setPage(previewPage);

    auto *previewLayout = new QHBoxLayout(m_previewPanel);
    previewLayout->setContentsMargins(0, 0, 0, 0);
    previewLayout->setSpacing(0);
    previewLayout->addWidget(m_sideArea);
    previewLayout->addWidget(m_preview, 1);

    m_panels->addWidget(m_thumbnailsPanel);
    m_panels->addWidget(m_listPanel);
    m_panels->addWidget(m_previewPanel);
    setCentralWidget(m_panels);

    VTMenuBar::install(this);
    resize(1100, 750);
    updateTitle();
    connect(document, &VTAppDocument::editedChanged, this, &VTDocumentWindow::updateTitle);
    connect(document, &VTAppDocument::displayNameChanged, this, &VTDocumentWindow::updateTitle);
}

VTDocumentWindow::~VTDocumentWindow()
{
    // The page belongs to the document and outlives this view.
    m_preview->setPage(nullptr);
}

QWidget *VTDocumentWindow::panel(qint32 tag) const
{
    switch (tag) {
    case VTDocumentPanelThumbnails:
        return m_thumbnailsPanel;
    case VTDocumentPanelList:
        return m_listPanel;
    case VTDocumentPanelPreview:
        return m_previewPanel;
    default:
        return nullptr;
    }
}

void VTDocumentWindow::showPanel(qint32 tag)
{
    if (QWidget *shown = panel(tag))
        m_panels->setCurrentWidget(shown);
}

qint32 VTDocumentWindow::visiblePanel() const
{
    const QWidget *current = m_panels->currentWidget();
    for (qint32 tag : {VTDocumentPanelThumbnails, VTDocumentPanelList, VTDocumentPanelPreview}) {
        if (panel(tag) == current)
            return tag;
    }
    return 0;
}

bool VTDocumentWindow::themeSelectorVisible() const
{
    return m_sideArea->currentWidget() == m_themeSelectorArea;
}

void VTDocumentWindow::setThemeSelectorVisible(bool visible)
{
    m_sideArea->setCurrentWidget(visible ? m_themeSelectorArea : m_settingsArea);
}

void VTDocumentWindow::updateTitle()
{
    if (!m_document)
        return;
    setWindowTitle(m_document->displayName() + QStringLiteral("[*]"));
    setWindowModified(m_document->isDocumentEdited());
}

void VTDocumentWindow::closeEvent(QCloseEvent *event)
{
    if (m_document && !m_document->canClose()) {
        event->ignore();
        return;
    }
    event->accept();
    if (m_document)
        m_document->close();
}
