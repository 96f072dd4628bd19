/*
 * Sorts pasted or dropped data into files or whole gallery items and passes it to the matching
 * virtual insertion method.
 */
#include "browser/VTItemViewDocument.h"

bool VTItemViewDocument::insertPastedData(const VTGridViewPasteboard::PastedData &pasted,
                                          const VTInsertionPlacement &placement, bool firstIsLastSelected)
{
    const VTGridViewPasteboard::Insertion insertion = VTGridViewPasteboard::insertionFromPastedData(
        pasted, [this](const QVariantMap &list) { return propertiesFromPropertyList(list); });
    if (insertion.fromFiles)
        return importURLs(insertion.urls, placement, firstIsLastSelected);
    // Without references the short circuit returns false and insertItemsWithProperties, which
    // could start an undo step, isn't called.
    return !insertion.bookmarks.isEmpty()
           && insertItemsWithProperties(insertion.bookmarks, insertion.properties, placement, firstIsLastSelected);
}
