#include "themehost/contract/VTExportedImageResourceInformation.h"

VTExportedImageResourceInformation::VTExportedImageResourceInformation(QString filename, QSizeF size, QString title,
                                                                       QString imageDescription, QString linkURL,
                                                                       QVariantMap imageInfo)
    : m_filename(std::move(filename)), m_size(size), m_title(std::move(title)),
      m_imageDescription(std::move(imageDescription)), m_linkURL(std::move(linkURL)),
      m_imageInfo(std::move(imageInfo)) // a value: later changes to the caller's map do not reach it
{
}
