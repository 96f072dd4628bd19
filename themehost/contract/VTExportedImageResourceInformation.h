#pragma once

#include <QSizeF>
#include <QString>
#include <QVariantMap>

#include <memory>

// One thumbnail or large image that an export wrote, as the theme sees it. Immutable; it holds
// its own copy of the image's information dictionary.
class VTExportedImageResourceInformation
{
public:
    using Ptr = std::shared_ptr<const VTExportedImageResourceInformation>;

    VTExportedImageResourceInformation(QString filename, QSizeF size, QString title, QString imageDescription,
                                       QString linkURL, QVariantMap imageInfo);

    // The file name without folder.
    const QString &filename() const { return m_filename; }
    // The display size: the rendered pixel size, halved for double-size output.
    QSizeF size() const { return m_size; }
    const QString &title() const { return m_title; }
    // Line breaks already written as "<br/>".
    const QString &imageDescription() const { return m_imageDescription; }
    const QString &linkURL() const { return m_linkURL; }
    const QVariantMap &imageInfo() const { return m_imageInfo; }

private:
    QString m_filename;
    QSizeF m_size;
    QString m_title;
    QString m_imageDescription;
    QString m_linkURL;
    QVariantMap m_imageInfo;
};
