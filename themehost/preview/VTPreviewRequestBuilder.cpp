/*
 * Turns a preview image's name into the properties it is rendered from, and passes word of a
 * finished load on to the theme document. requestPropertiesForResource() parses the name with
 * VTURLProtocol, looks the index up through the cached exported-image map, and adds the theme's
 * scaling and padding settings under the keys VTURLProtocol reads. resourceFinishedLoading() takes
 * the image information back out of such properties. The document data is fetched anew on each
 * call, so a destroyed document yields an empty answer.
 */
#include "themehost/preview/VTPreviewRequestBuilder.h"

#include "model/VTDocument.h"
#include "model/VTDocumentData.h"
#include "platform/VTArrayAdditions.h"
#include "platform/VTBundle.h"
#include "themehost/export/VTImageInformation.h"
#include "themehost/contract/VTPlugInDocument.h"
#include "themehost/plugins/VTPlugInManager.h"
#include "themehost/preview/VTURLProtocol.h"

VTPreviewRequestBuilder::VTPreviewRequestBuilder(VTDocument *document) : m_document(document) {}

VTPreviewRequestBuilder::~VTPreviewRequestBuilder() = default;

std::shared_ptr<VTDocumentData> VTPreviewRequestBuilder::documentData() const
{
    return m_document ? m_document->documentData() : nullptr;
}

// `documentData` is dereferenced, so callers check it for null first. The returned reference holds
// until a later call finds the map out of date and builds a new one in its place.
const VTExportedImageMap &VTPreviewRequestBuilder::exportedImages(const std::shared_ptr<VTDocumentData> &documentData)
{
    if (!m_exportedImages || !m_exportedImages->isCurrentFor(*documentData))
        m_exportedImages.emplace(*documentData);
    return *m_exportedImages;
}

QString VTPreviewRequestBuilder::themeResourcesPath() const
{
    // The bundle that holds the theme document's class is the theme's bundle.
    const auto data = documentData();
    const auto themeDocument = data ? data->themeDocument() : nullptr;
    // metaObject() is virtual, so it answers for the object's actual class and not for the
    // VTPlugInDocument base.
    const std::shared_ptr<VTBundle> bundle = themeDocument ? VTBundle::bundleForClass(themeDocument->metaObject()) : nullptr;
    return bundle ? bundle->resourcePath() : QString();
}

std::optional<QVariantMap> VTPreviewRequestBuilder::requestPropertiesForResource(const QString &resourceString)
{
    const VTResourceRequestInfo request = VTURLProtocol::requestInfoFromString(resourceString);
    // A name can carry a kind without a usable index: "ts_oc_theme_thumb_.vistrel" has no digits
    // and gives VTNotFound with the thumbnail type. Both are therefore tested, before any document
    // data is fetched.
    if (request.index == VTNotFound || request.type == VTResourceRequestTypeNone)
        return std::nullopt;
    const auto data = documentData();
    if (!data)
        return std::nullopt;
    const auto theme = VTPlugIn::themeOf(*data);
    const auto themeDocument = data->themeDocument();
    if (!theme || !themeDocument)
        return std::nullopt;

    const bool thumb = request.type == VTResourceRequestTypeThumb;
    const auto info = VTImageInformation::imageInfoAtExportedIndex(request.index, *data, exportedImages(data), thumb);
    if (!info)
        return std::nullopt;

    QVariantMap properties;
    properties.insert(VTURLProtocol::ImageInfoProperty, *info);
    properties.insert(VTURLProtocol::ScalingProperty,
                      thumb ? themeDocument->thumbnailScaling() : themeDocument->imageScaling());
    properties.insert(VTURLProtocol::PadImageProperty, theme->padImages());
    if (thumb) {
        properties.insert(VTURLProtocol::ThumbnailExportSizeDiffersProperty, theme->thumbnailExportSizeDiffers());
        properties.insert(VTURLProtocol::MinimumThumbnailExportSizeProperty, theme->minimumThumbnailExportSize());
    }
    return properties;
}

std::optional<QVariantMap> VTPreviewRequestBuilder::exportedImageInfo(qsizetype index, bool asThumb)
{
    const auto data = documentData();
    if (!data)
        return std::nullopt;
    return VTImageInformation::exportedImageInfoForImageAtIndex(index, *data, exportedImages(data), asThumb);
}

void VTPreviewRequestBuilder::resourceFinishedLoading(const QString &resourceString, const QVariantMap &properties)
{
    const auto data = documentData();
    const auto themeDocument = data ? data->themeDocument() : nullptr;
    if (!themeDocument)
        return;
    // The information comes from the request's own properties, not from a new lookup by index, so
    // a gallery changed since the request cannot swap in another image's. Without it the theme
    // document gets an empty map.
    const QVariantMap info = properties.value(VTURLProtocol::ImageInfoProperty).toMap();
    switch (VTURLProtocol::requestInfoFromString(resourceString).type) {
    case VTResourceRequestTypeImage:
        themeDocument->imageResourceFinishedLoading(info);
        break;
    case VTResourceRequestTypeThumb:
        themeDocument->thumbResourceFinishedLoading(info);
        break;
    case VTResourceRequestTypeNone:
        break;
    }
}

QVariantList VTPreviewRequestBuilder::imageArrayForThumbs(bool forThumbs) const
{
    const auto data = documentData();
    // Bypasses the cached map: exportedImages() may replace it without a lock, and this method is
    // also called off the GUI thread.
    return data ? VTImageInformation::exportedImageInfoArray(*data, forThumbs) : QVariantList();
}
