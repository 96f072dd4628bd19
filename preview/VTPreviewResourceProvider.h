#pragma once

#include <QString>
#include <QVariantMap>

#include <optional>

// What the preview's scheme handler needs of a document. Both calls arrive on the GUI thread.
class VTPreviewResourceProvider
{
public:
    virtual ~VTPreviewResourceProvider() = default;

    // The request properties (see VTURLProtocol's property keys) for a preview resource name such
    // as "ts_oc_theme_thumb_3.vistrel", or nullopt when the document has no such image.
    virtual std::optional<QVariantMap> requestPropertiesForResource(const QString &resourceString) = 0;

    // The image for that resource has been handed to the page (its data may be empty when it
    // could not be rendered). `properties` are the ones answered above.
    virtual void resourceFinishedLoading(const QString &resourceString, const QVariantMap &properties) = 0;

    // The Resources folder of the document's current theme bundle, whose files the page may load
    // as "theme-resources/<path>"; empty (the default) serves none.
    virtual QString themeResourcesPath() const { return QString(); }
};
