/*
 * Describes the theme to the host and makes its documents: the constructor hands the base class
 * one shared set of values and the address of this file's icon slot.
 */
#include "PhotoSwipePrincipal.h"

#include "PSDocument.h"
#include "platform/VTBundle.h"

namespace {
// The bundle's own icon slot: not a class member, so no other theme's library can share it.
QImage iconCache;
} // namespace

const VTThemePrincipalValues &PhotoSwipePrincipal::staticValues()
{
    // Built by the first call and kept from then on. As a function-local static it is ready
    // whenever the constructor asks, whatever the order of static initialisation.
    static const VTThemePrincipalValues values = [] {
        VTThemePrincipalValues v;
        v.name = QStringLiteral("PhotoSwipe");
        v.description = QStringLiteral("A fullscreen overlay.");
        v.iconResource = QStringLiteral("PhotoSwipeIcon");
        v.priority = 3;
        v.thumbnailSize = QSizeF(400, 400);
        v.thumbnailDisplaySize = QSizeF(250, 250);
        v.thumbnailExportSizeDiffers = true;
        v.minimumThumbnailExportSize = QSizeF(400, 0);
        v.imageSize = QSizeF(500, 500);
        v.supportsHyperlinks = false;
        return v;
    }();
    return values;
}

PhotoSwipePrincipal::PhotoSwipePrincipal() : VTThemePrincipal(staticValues(), &iconCache) {}

std::shared_ptr<VTPlugInDocument> PhotoSwipePrincipal::createPlugInDocument()
{
    // Each call makes a fresh document with its own settings.
    return std::make_shared<PSDocument>();
}

VT_EXPORT_PRINCIPAL_CLASS(PhotoSwipePrincipal)
