#pragma once

#include "themehost/export/VTExportedImageMap.h"

#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <memory>
#include <optional>

class VTDocument;
class VTDocumentData;

// The document's side of the preview's image requests: the request properties the preview server
// renders a thumbnail or large image from, and the theme document's word that one has loaded.
// Also builds the thumbnail information array that the item array controller and the theme's
// bridge hand to the theme.
//
// Requests arrive one by one on the GUI thread, thousands of them after a page load; they share
// one exported-image map, made again only once the gallery has changed (see
// VTExportedImageMap::isCurrentFor), as do the single image's information the live preview's
// change batches ask for.
class VTPreviewRequestBuilder
{
public:
    explicit VTPreviewRequestBuilder(VTDocument *document);
    ~VTPreviewRequestBuilder();
    VTPreviewRequestBuilder(const VTPreviewRequestBuilder &) = delete;
    VTPreviewRequestBuilder &operator=(const VTPreviewRequestBuilder &) = delete;

    // "imageInfo", "scaling" and "padImage", and for a thumbnail "thumbnailExportSizeDiffers" and
    // "minimumThumbnailExportSize"; nullopt for a name that asks for no image, or for an index
    // past the end of what the page can show.
    std::optional<QVariantMap> requestPropertiesForResource(const QString &resourceString);
    // The information of the image at collection index `index`, in thumbnail or large-image
    // form; nullopt for an image that is not exported (its file missing) or without a theme.
    std::optional<QVariantMap> exportedImageInfo(qsizetype index, bool asThumb);
    // Tells the theme document which image or thumbnail loaded, with its information.
    void resourceFinishedLoading(const QString &resourceString, const QVariantMap &properties);

    // The Resources folder of the gallery's current theme bundle, served to the preview as
    // "theme-resources/…"; empty without a document or an installed theme.
    QString themeResourcesPath() const;

    // The gallery's information array in thumbnail (true) or large-image form; empty without a
    // document or theme. Also asked from an export's thread through the theme's bridge, so it
    // keeps nothing between calls.
    QVariantList imageArrayForThumbs(bool forThumbs) const;

private:
    std::shared_ptr<VTDocumentData> documentData() const;
    const VTExportedImageMap &exportedImages(const std::shared_ptr<VTDocumentData> &documentData);

    QPointer<VTDocument> m_document;
    std::optional<VTExportedImageMap> m_exportedImages;
};
