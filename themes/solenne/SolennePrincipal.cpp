#include "SolennePrincipal.h"

#include "SNDocument.h"
#include "platform/VTBundle.h"

namespace {
// The bundle's own icon slot: not a class member, so no other theme's library can share it.
QImage iconCache;
} // namespace

const VTThemePrincipalValues &SolennePrincipal::staticValues()
{
    static const VTThemePrincipalValues values = [] {
        VTThemePrincipalValues v;
        v.name = QStringLiteral("Solenne");
        v.description = QStringLiteral("An animated slider. Uses jQuery.");
        v.iconResource = QStringLiteral("SolenneIcon");
        v.priority = 4;
        // No thumbnails at all: the sizes stay empty and the thumbnail questions unanswered.
        v.requiresThumbnails = false;
        v.thumbnailExportSizeDiffers = false;
        v.requiresImages = true;
        v.imageSize = QSizeF(650, 650);
        v.padImages = false;
        v.userSpecifiesImageSize = false;
        v.userSpecifiesThumbnailSize = false;
        v.supportsHyperlinks = true;
        return v;
    }();
    return values;
}

SolennePrincipal::SolennePrincipal() : VTThemePrincipal(staticValues(), &iconCache) {}

std::shared_ptr<VTPlugInDocument> SolennePrincipal::createPlugInDocument()
{
    return std::make_shared<SNDocument>();
}

VT_EXPORT_PRINCIPAL_CLASS(SolennePrincipal)
