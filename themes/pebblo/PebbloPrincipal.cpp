/*
 * Describes the Pebblo theme to the host and creates its documents. The fixed values are built
 * once, on the first call of staticValues(), and the constructor hands them to the base class
 * together with the address of the icon slot.
 */
#include "PebbloPrincipal.h"

#include "PBDocument.h"
#include "platform/VTBundle.h"

namespace {
// The bundle's own icon slot: not a class member, so no other theme's library can share it.
QImage iconCache;
} // namespace

const VTThemePrincipalValues &PebbloPrincipal::staticValues()
{
    static const VTThemePrincipalValues values = [] {
        VTThemePrincipalValues v;
        v.name = QStringLiteral("Pebblo");
        v.description = QStringLiteral("A responsive thumbnail gallery. Uses jQuery.");
        v.iconResource = QStringLiteral("PebbloIcon");
        v.priority = 3;
        v.thumbnailSize = QSizeF(200, 200);
        v.thumbnailDisplaySize = QSizeF(250, 250);
        v.thumbnailExportSizeDiffers = true;
        v.minimumThumbnailExportSize = QSizeF(200, 0);
        v.imageSize = QSizeF(500, 500);
        v.supportsHyperlinks = true;
        return v;
    }();
    return values;
}

PebbloPrincipal::PebbloPrincipal() : VTThemePrincipal(staticValues(), &iconCache) {}

std::shared_ptr<VTPlugInDocument> PebbloPrincipal::createPlugInDocument()
{
    // Each call makes a new document, so galleries do not share settings through the principal.
    return std::make_shared<PBDocument>();
}

VT_EXPORT_PRINCIPAL_CLASS(PebbloPrincipal)
