#include "app/panels/VTSettingsView.h"

#include "app/document/VTAppDocument.h"
#include "app/panels/VTSettingsViewDocumentView.h"
#include "platform/VTBinding.h"
#include "themehost/contract/VTPlugInDocument.h"

#include <QScrollBar>

VTSettingsView::VTSettingsView(QWidget *parent) : VTCatchMouseEventsScrollView(parent)
{
    setObjectName(QStringLiteral("settingsView"));
    setFrameShape(QFrame::NoFrame);
    // The rows and headers take the keys and scroll themselves into view: the list itself is no
    // stop of the Tab order, and a click on it leaves the focus where it was.
    setFocusPolicy(Qt::NoFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setWidgetResizable(false);
    m_documentView = new VTSettingsViewDocumentView(QRect(QPoint(0, 0), size()), this);
    setWidget(m_documentView);
    horizontalScrollBar()->setSingleStep(0);
    horizontalScrollBar()->setPageStep(0);
    VTBinding::bind(m_documentView, QStringLiteral("readOnly"), this, QStringLiteral("readOnly"));
}

VTSettingsView::~VTSettingsView()
{
    VTBinding::unbind(m_documentView, QStringLiteral("readOnly"));
}

void VTSettingsView::setDocument(VTAppDocument *document)
{
    m_document = document;
    m_documentView->setDocument(document);
}

void VTSettingsView::setReadOnly(bool readOnly)
{
    if (m_readOnly == readOnly)
        return;
    m_readOnly = readOnly;
    emit readOnlyChanged();
}

void VTSettingsView::themeDocumentChanged(std::shared_ptr<VTPlugInDocument> themeDocument)
{
    m_documentView->setThemeDocument(std::move(themeDocument));
}

int VTSettingsView::calculateHeight()
{
    return m_documentView->calculateHeight();
}

bool VTSettingsView::visible() const
{
    return m_document && m_document->isVisibleDocumentPanelAncestorOfView(this) && !m_document->themeSelectorVisible();
}
