// The thumbnails panel: the thumbnail grid in its scroll area, registered as the document's item
// view for its panel and bound to the gallery's theme and scaling.

#include "app/document/VTAppDocument.h"

#include "app/window/VTDocumentWindow.h"
#include "browser/VTItemViewContents.h"
#include "browser/VTThumbnailView.h"
#include "browser/VTThumbnailViewGridView.h"
#include "model/VTDocumentData.h"
#include "platform/VTBinding.h"
#include "themehost/plugins/VTPlugInManager.h"

#include <QVBoxLayout>

void VTAppDocument::installThumbnailView()
{
    if (!m_window || m_thumbnailView)
        return;
    QWidget *panel = m_window->panel(VTDocumentPanelThumbnails);
    if (!panel)
        return;
    m_thumbnailView = new VTThumbnailView(itemViewContents().get(), panel);
    auto *layout = qobject_cast<QVBoxLayout *>(panel->layout());
    if (!layout) {
        layout = new QVBoxLayout(panel);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    layout->addWidget(m_thumbnailView);
    VTThumbnailViewGridView *grid = m_thumbnailView->gridView();
    // The themes this document chooses from, not every theme of the process.
    grid->setThemeLookup(
        [this](const QString &identifier) { return VTThumbnailViewGridView::themeLookupFor(plugInManager())(identifier); });
    grid->setScaleAndTrimCalculator(this);
    setItemViewForPanel(VTDocumentPanelThumbnails, grid);
    // The Image menu's framing commands follow the grid's crop modes.
    connect(grid, &VTThumbnailViewGridView::cropModeChanged, this, &VTAppDocument::commandStateChanged);
    grid->setReadOnly(readOnly());
    connect(this, &VTAppDocument::readOnlyChanged, grid, [this, grid] { grid->setReadOnly(readOnly()); });
    // Scroll requests reach every item view (VTAppDocumentDropViews.cpp).
}

void VTAppDocument::bindThumbnailView()
{
    const std::shared_ptr<VTDocumentData> data = documentData();
    if (!data || !m_thumbnailView)
        return;
    VTThumbnailViewGridView *grid = m_thumbnailView->gridView();
    VTBinding::bind(grid, QStringLiteral("themeId"), data.get(), QStringLiteral("themeId"));
    VTBinding::bind(grid, QStringLiteral("themeThumbScaling"), data.get(), QStringLiteral("thumbnailScaling"));
    VTBinding::bind(grid, QStringLiteral("themeImageScaling"), data.get(), QStringLiteral("imageScaling"));
    // A click into the empty grid, which every new gallery shows first, imports.
    QPointer<VTAppDocument> document(this);
    grid->setEmptyClickBlock([document](VTGridView *) {
        if (document)
            document->importImages();
    });
}

void VTAppDocument::unbindThumbnailView()
{
    if (m_thumbnailView)
        m_thumbnailView->gridView()->setEmptyClickBlock(nullptr);
}
