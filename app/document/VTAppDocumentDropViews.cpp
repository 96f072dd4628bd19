// The list panel and the drop overlay: the list view in the window's list panel, the overlay over
// all panels, and when the overlay takes file drags (on the preview always, on the list while
// the gallery has images, never on the thumbnails, whose grid takes drops itself).

#include "app/document/VTAppDocument.h"

#include "app/window/VTDocumentWindow.h"
#include "app/window/VTPreviewContainerView.h"
#include "browser/VTDragOverlayView.h"
#include "browser/VTItemViewContents.h"
#include "browser/VTListView.h"
#include "browser/VTListViewTableView.h"
#include "platform/VTBinding.h"

#include <QVBoxLayout>
#include <QWebEngineView>

VTListView *VTAppDocument::listView() const
{
    return m_listView;
}

VTDragOverlayView *VTAppDocument::dragOverlayView() const
{
    return m_dragOverlayView;
}

void VTAppDocument::installListPanelAndOverlay()
{
    if (!m_window || m_listView)
        return;
    VTItemViewContents *contents = itemViewContents().get();

    QWidget *panel = m_window->panel(VTDocumentPanelList);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    m_listView = new VTListView(contents, panel);
    layout->addWidget(m_listView);
    setItemViewForPanel(VTDocumentPanelList, m_listView);

    // Over every panel; it shows itself only while it takes a file drag.
    m_dragOverlayView = new VTDragOverlayView(contents, m_window->centralWidget());
    m_dragOverlayView->setDocument(this);
    // The preview itself takes no drops (the page would open the file): its container is
    // covered, which drags over the preview reach.
    m_dragOverlayView->coverWidget(m_window->previewContainer());
    m_dragOverlayView->coverWidget(m_listView->tableView()->viewport());
    connect(m_dragOverlayView, &VTDragOverlayView::inFileImportDragChanged, this, &VTAppDocument::setInFileImportDrag);

    // Whatever asks the contents to scroll (a drop, a paste, an undo) brings the item into view in
    // every view, so each shows it when the user turns to it.
    QPointer<VTAppDocument> document(this);
    contents->setScrollRequest([document](qsizetype index) {
        if (!document)
            return;
        for (const QPointer<VTItemView> &view : std::as_const(document->m_itemViews)) {
            if (view)
                view->scrollToItem(index);
        }
    });
    connect(this, &VTAppDocument::documentPanelChanged, this, &VTAppDocument::updateDragOverlay);
    connect(contents, &VTItemViewContents::contentItemsChanged, this, [this] {
        // On the list, the overlay takes drops only while the gallery has images: the empty list
        // takes them itself.
        if (m_visibleDocumentPanel == VTDocumentPanelList) {
            m_shouldHandleFileImportDrags = m_itemViewContents->itemCount() > 0;
            updateDragOverlay();
        }
    });
    switch (m_visibleDocumentPanel) {
    case VTDocumentPanelPreview:
        m_shouldHandleFileImportDrags = true;
        break;
    case VTDocumentPanelList:
        m_shouldHandleFileImportDrags = contents->itemCount() > 0;
        break;
    default:
        m_shouldHandleFileImportDrags = false;
        break;
    }
    updateDragOverlay();
}

void VTAppDocument::updateDragOverlay()
{
    if (m_dragOverlayView)
        m_dragOverlayView->setShouldHandleFileImportDrags(m_shouldHandleFileImportDrags);
}

void VTAppDocument::bindListPanelAndOverlay()
{
    if (m_listView) {
        VTBinding::bind(m_listView, QStringLiteral("readOnly"), this, QStringLiteral("readOnly"));
        QPointer<VTAppDocument> document(this);
        m_listView->setEmptyClickBlock([document](VTListView *) {
            if (document)
                document->importImages();
        });
    }
    if (m_dragOverlayView)
        VTBinding::bind(m_dragOverlayView, QStringLiteral("readOnly"), this, QStringLiteral("readOnly"));
}

void VTAppDocument::unbindListPanelAndOverlay()
{
    if (m_listView) {
        VTBinding::unbind(m_listView, QStringLiteral("readOnly"));
        m_listView->setEmptyClickBlock(nullptr);
    }
    if (m_dragOverlayView)
        VTBinding::unbind(m_dragOverlayView, QStringLiteral("readOnly"));
}
