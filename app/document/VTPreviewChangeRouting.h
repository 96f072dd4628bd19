#pragma once

#include "themehost/contract/VTDocumentInfoKeys.h"

#include <QString>

// Where a model change goes on its way to the theme's live preview. A pure table: the document
// asks it for every change it hears of.
struct VTPreviewChangeRoute {
    // File status: told at once as images added or removed.
    bool fileStatus = false;
    // The changed image's information goes to the thumbnail and/or large-image batch.
    bool thumbBatch = false;
    bool imageBatch = false;
    // Document changes that touch every image: the batch gets every exported image's entry.
    bool everyImage = false;
    // Document changes the theme hears under a document information key; empty for none.
    QString documentInfoKey;

    bool reachesTheme() const { return fileStatus || thumbBatch || imageBatch || !documentInfoKey.isEmpty(); }
};

// The route of an image change type (VTImagePropertyChangeType...). The thumbnail batch is used
// only for a theme that requires thumbnails; large images go whatever the theme requires.
VTPreviewChangeRoute VTPreviewRouteForImageChange(const QString &changeType, bool themeRequiresThumbnails);
// The route of a document change type (VTDocumentPropertyChangeType...).
VTPreviewChangeRoute VTPreviewRouteForDocumentChange(const QString &changeType, bool themeRequiresThumbnails);

// The document information key the theme hears a document change under; empty for a type it
// does not hear of that way.
QString VTDocumentInfoKeyForChangeType(const QString &changeType);

// What a file-status change tells the theme: found again (old 1, new 0), lost (old 0, new 1), or
// nothing.
enum class VTFileStatusTransition { None, Added, Removed };
VTFileStatusTransition VTFileStatusTransitionFrom(qint64 oldStatus, qint64 newStatus);

// Whether a theme and image scaling let the document pass images through unchanged: only an
// unscaled large image of a theme that does not pad its images.
bool VTThemeSupportsImagePassthroughs(qint32 imageScaling, bool themePadsImages);
