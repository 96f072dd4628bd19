#pragma once

#include "themehost/export/VTExportedImageMap.h"

#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <memory>
#include <optional>

class VTDeferredCall;
class VTDocument;
class VTDocumentData;

// The document's side of the preview's image requests: the request properties the preview server
// renders a thumbnail or large image from, and the theme document's word that one has loaded.
// Also builds the thumbnail information array that the item array controller and the theme's
// bridge hand to the theme.
//
// Requests arrive one by one on the GUI thread; those of one event-loop turn share one exported-
// image map, which is dropped at the next turn so that a change to the gallery is seen by the
// next request.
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
    std::weak_ptr<VTDocumentData> m_mappedData;
    VTDeferredCall *m_forgetMap;
};
