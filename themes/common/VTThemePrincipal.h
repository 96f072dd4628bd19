#pragma once

#include "themehost/contract/VTPlugInInterface.h"

#include <QImage>
#include <QObject>
#include <QSizeF>
#include <QString>

#include <memory>

class VTBundle;

// The constant answers of a theme's principal.
struct VTThemePrincipalValues
{
    QString name;
    QString description;
    QString iconResource;      // image resource of the bundle, without extension
    qint64 priority = 0;
    QSizeF thumbnailSize;
    QSizeF thumbnailDisplaySize;
    bool thumbnailExportSizeDiffers = false;
    QSizeF minimumThumbnailExportSize;
    QSizeF imageSize;
    bool supportsHyperlinks = false;
    bool requiresThumbnails = true;
    bool requiresImages = true;
    bool padImages = false;
    bool userSpecifiesImageSize = true;
    bool userSpecifiesThumbnailSize = true;
};

// A theme's principal: constants from a table, an icon looked up once in the bundle, and a
// factory for the theme's documents. Each theme derives one class, gives its values and its
// bundle's own icon slot (a static of the bundle, so that themes never share one), and makes
// its document.
class VTThemePrincipal : public QObject, public VTPlugInInterface
{
    Q_OBJECT
    Q_INTERFACES(VTPlugInInterface)

public:
    VTThemePrincipal(const VTThemePrincipalValues &values, QImage *iconCache);

    const VTThemePrincipalValues &values() const { return m_values; }

    qint64 plugInInterfaceVersion() const override { return 1; }
    QString plugInName() const override { return m_values.name; }
    QString plugInDescription() const override { return m_values.description; }
    // The bundle's icon resource, kept for the process once found; a failed lookup is tried
    // again on the next call.
    QImage plugInIcon() override;
    qint64 priority() const override { return m_values.priority; }
    bool requiresThumbnails() const override { return m_values.requiresThumbnails; }
    bool requiresImages() const override { return m_values.requiresImages; }
    QSizeF imageSize() const override { return m_values.imageSize; }
    bool padImages() const override { return m_values.padImages; }
    bool userSpecifiesImageSize() const override { return m_values.userSpecifiesImageSize; }
    bool userSpecifiesThumbnailSize() const override { return m_values.userSpecifiesThumbnailSize; }
    bool supportsHyperlinks() const override { return m_values.supportsHyperlinks; }
    QSizeF thumbnailSize() const override { return m_values.thumbnailSize; }
    bool thumbnailExportSizeDiffers() const override { return m_values.thumbnailExportSizeDiffers; }
    QSizeF minimumThumbnailExportSize() const override { return m_values.minimumThumbnailExportSize; }
    QSizeF thumbnailDisplaySize() const override { return m_values.thumbnailDisplaySize; }

    // The bundle that holds the principal's class.
    std::shared_ptr<VTBundle> plugInBundle() const;

private:
    const VTThemePrincipalValues &m_values;
    QImage *m_iconCache;
};
