/*
 * Gives the common principal Marquel's fixed values and icon slot, and creates a new MQDocument
 * for each request.
 */
#include "MarquelPrincipal.h"

#include "MQDocument.h"
#include "platform/VTBundle.h"

namespace {
// This bundle's icon slot; bundles loaded side by side keep their own.
QImage marquelIcon;
} // namespace

const VTThemePrincipalValues &MarquelPrincipal::staticValues()
{
    // Being static, the values can be handed to the base class constructor before the principal
    // itself is complete.
    static const VTThemePrincipalValues values = [] {
        VTThemePrincipalValues v;
        v.name = QStringLiteral("Marquel");
        v.description = QStringLiteral("A responsive slideshow with thumbnails. Uses jQuery.");
        v.iconResource = QStringLiteral("MarquelIcon");
        v.priority = 3;
        v.imageSize = QSizeF(500, 500);
        v.thumbnailSize = QSizeF(200, 200);
        v.thumbnailDisplaySize = QSizeF(250, 250);
        v.minimumThumbnailExportSize = QSizeF(200, 0);
        v.thumbnailExportSizeDiffers = true;
        v.supportsHyperlinks = true;
        return v;
    }();
    return values;
}

// The base gets the slot's address, so the image sits at file scope, where it outlives a single
// principal.
MarquelPrincipal::MarquelPrincipal() : VTThemePrincipal(staticValues(), &marquelIcon) {}

std::shared_ptr<VTPlugInDocument> MarquelPrincipal::createPlugInDocument()
{
    return std::make_shared<MQDocument>();
}

VT_EXPORT_PRINCIPAL_CLASS(MarquelPrincipal)
