// VTAppDocument as the document of its browser views (the list and the thumbnail grid).

#include "app/document/VTAppDocument.h"

#include "app/window/VTDocumentWindow.h"
#include "app/window/VTMissingFilesAlertController.h"
#include "browser/VTItemView.h"
#include "browser/VTThumbnailViewGridView.h"
#include "model/VTUndoableOperationTracker.h"
#include "themehost/contract/VTPlugInDocument.h"

void VTAppDocument::setPreviewUpdatesEnabled(bool enabled)
{
    if (enabled)
        enableVistrelPreviewUpdates();
    else
        disableVistrelPreviewUpdates();
}

// The view is stored first and then pointed back at this document. A null view is stored too, but
// has nothing to be told.
void VTAppDocument::setItemViewForPanel(qint32 panelTag, VTItemView *view)
{
    m_itemViews.insert(panelTag, view);
    if (view)
        view->setDocument(this);
}

VTItemView *VTAppDocument::itemViewForPanel(qint32 panelTag) const
{
    // A tag that was never registered gives a null pointer, so callers check the result or pass it
    // through a cast that accepts null.
    return m_itemViews.value(panelTag);
}

QAction *VTAppDocument::actionForTag(int tag) const
{
    return m_window ? m_window->commandAction(tag) : nullptr;
}

bool VTAppDocument::showMissingFilesAlert(const QString &message, const QString &informativeText,
                                          const QStringList &missingPaths, bool canCancel)
{
    // The alert is owned here and lives until the modal run has returned.
    const std::unique_ptr<VTMissingFilesAlertController> alert =
        VTMissingFilesAlertController::create(message, informativeText, missingPaths, canCancel);
    // An alert that could not be created counts as not confirmed, just like one closed with
    // another button.
    return alert && alert->runModal() == VTMissingFilesAlertController::FirstButtonReturn;
}

QSizeF VTAppDocument::paddedImageSize() const
{
    const VTPlugInDocument *theme = themeDocument();
    return theme ? theme->paddedImageSize() : QSizeF(0, 0);
}

QWidget *VTAppDocument::windowForSheets() const
{
    return m_window;
}

VTNotificationSender VTAppDocument::themeChangeSender() const
{
    // Observers of theme changes must name the tracker as sender, not the document.
    return m_themeChangeTracker;
}

std::optional<bool> VTAppDocument::thumbnailGridCommandEnabled(int tag) const
{
    // The cast gives null both for no visible view and for a view that is not the grid. The result
    // is then empty rather than false, so the caller can tell "not the grid's business" from
    // "disabled".
    auto *grid = qobject_cast<VTThumbnailViewGridView *>(visibleItemView());
    return grid ? grid->validateMenuCommand(tag) : std::nullopt;
}

void VTAppDocument::performThumbnailGridCommand(int tag)
{
    if (auto *grid = qobject_cast<VTThumbnailViewGridView *>(visibleItemView()))
        grid->performMenuCommand(tag);
}
