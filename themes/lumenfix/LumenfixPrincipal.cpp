/*
 * Describes the Lumenfix theme to the host and creates its documents. The fixed values live in one
 * static structure, which the constructor hands to the base class and the style sheet reads for
 * its fallback thumbnail size.
 */
#include "LumenfixPrincipal.h"

#include "LXDocument.h"
#include "platform/VTBundle.h"

namespace {
// The bundle's own icon slot: not a class member, so no other theme's library can share it.
QImage iconCache;
} // namespace

const VTThemePrincipalValues &LumenfixPrincipal::staticValues()
{
    static const VTThemePrincipalValues values = [] {
        VTThemePrincipalValues v;
        v.name = QStringLiteral("Lumenfix");
        v.description = QStringLiteral("A lightbox style sliding gallery. Uses jQuery.");
        v.iconResource = QStringLiteral("LumenfixIcon");
        v.priority = 1;
        v.thumbnailSize = QSizeF(200, 200);
        v.thumbnailDisplaySize = QSizeF(250, 250);
        v.thumbnailExportSizeDiffers = false;
        v.minimumThumbnailExportSize = QSizeF(0, 0);
        v.imageSize = QSizeF(1024, 1024);
        v.supportsHyperlinks = false;
        return v;
    }();
    return values;
}

// The base class gets the icon slot's address, so the slot has to outlive each principal, as a
// file-level variable does.
LumenfixPrincipal::LumenfixPrincipal() : VTThemePrincipal(staticValues(), &iconCache) {}

std::shared_ptr<VTPlugInDocument> LumenfixPrincipal::createPlugInDocument()
{
    return std::make_shared<LXDocument>();
}

VT_EXPORT_PRINCIPAL_CLASS(LumenfixPrincipal)
