/*
 * Describes the Tessal theme to its host through one set of fixed values shared by all instances,
 * and makes a new TSDocument on each createPlugInDocument() call.
 */
#include "TessalPrincipal.h"

#include "TSDocument.h"
#include "platform/VTBundle.h"

namespace {
// The bundle's own icon slot: not a class member, so no other theme's library can share it.
QImage iconCache;
} // namespace

const VTThemePrincipalValues &TessalPrincipal::staticValues()
{
    // Built on the first call and kept, so the returned reference outlives any one principal.
    static const VTThemePrincipalValues values = [] {
        VTThemePrincipalValues v;
        v.name = QStringLiteral("Tessal");
        v.description = QStringLiteral("A lightbox style thumbnail gallery.");
        v.iconResource = QStringLiteral("TessalIcon");
        v.priority = 2;
        v.thumbnailSize = QSizeF(192, 192);
        v.thumbnailDisplaySize = QSizeF(250, 250);
        v.thumbnailExportSizeDiffers = true;
        v.minimumThumbnailExportSize = QSizeF(192, 0);
        v.imageSize = QSizeF(1024, 1024);
        v.supportsHyperlinks = true;
        return v;
    }();
    return values;
}

// staticValues() must stay static: it runs before the base class is constructed.
TessalPrincipal::TessalPrincipal() : VTThemePrincipal(staticValues(), &iconCache) {}

std::shared_ptr<VTPlugInDocument> TessalPrincipal::createPlugInDocument()
{
    return std::make_shared<TSDocument>();
}

VT_EXPORT_PRINCIPAL_CLASS(TessalPrincipal)
