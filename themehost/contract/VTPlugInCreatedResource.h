#pragma once

#include "themehost/contract/VTPlugInResource.h"

#include <QByteArray>
#include <QString>

// A theme file made by the theme (a generated style sheet or script): bytes written under a name.
// Used on the export thread only.
class VTPlugInCreatedResource : public VTPlugInResource
{
public:
    VTPlugInCreatedResource(QString filename, QByteArray data, bool isSharedResource);

    // Writes the bytes into `directory` under the written name (see VTPlugInResource), replacing
    // a file of that name. False when the name is not a plain file name or the write fails; a
    // partly written file is removed.
    bool writeResourceInDirectory(const QString &directory, const QString &nonSharedResourcePrefix) const override;

    const QString &filename() const { return m_filename; }
    void setFilename(const QString &filename) { m_filename = filename; }
    const QByteArray &data() const { return m_data; }
    void setData(const QByteArray &data) { m_data = data; }
    bool isSharedResource() const override { return m_isSharedResource; }
    void setIsSharedResource(bool isSharedResource) override { m_isSharedResource = isSharedResource; }

private:
    QString m_filename;
    QByteArray m_data;
    bool m_isSharedResource;
};
