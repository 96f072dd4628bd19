#pragma once

#include <QString>

// How the preview page's images are loaded. Every image the engine is loading holds
// shared-memory descriptors of this process until it has arrived, and the engine's own lazy
// loading does not apply to the preview scheme: a page whose markup named all of a large
// gallery's photos asked for them all at once and ran the process out of descriptors.
namespace VTPreviewImageLoading {

// `html` with each img element that names a preview image (a thumbnail or large image the
// scheme renders) holding its source in data-vt-src instead of src, so that it waits until it
// comes near the view (the page helper's `vtPage.setImageSource`). Scripts, style sheets and
// comments stay as written, and so do images of the theme's own resources.
QString withImagesWaitingForView(const QString &html);

} // namespace VTPreviewImageLoading
