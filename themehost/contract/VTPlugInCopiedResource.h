#pragma once

#include "themehost/contract/VTPlugInResource.h"

#include <QString>

// A theme file copied as it is, usually from the theme's own bundle (an icon font, a library
// script). Used on the export thread only.
class VTPlugInCopiedResource : public VTPlugInResource
{
public:
    VTPlugInCopiedResource(QString filePath, bool isSharedResource);

    // Copies the file into `directory` under the written form of its file name (see
    // VTPlugInResource). False when the copy fails, an existing file of that name included.
    bool writeResourceInDirectory(const QString &directory, const QString &nonSharedResourcePrefix) const override;

    const QString &filePath() const { return m_filePath; }
    void setFilePath(const QString &filePath) { m_filePath = filePath; }
    bool isSharedResource() const override { return m_isSharedResource; }
    void setIsSharedResource(bool isSharedResource) override { m_isSharedResource = isSharedResource; }

private:
    QString m_filePath;
    bool m_isSharedResource;
};
