#include "themehost/contract/VTExportInformation.h"

namespace {

QString joined(const QString &folder, const QString &name)
{
    return name.isEmpty() ? folder : folder + QLatin1Char('/') + name;
}

} // namespace

VTExportInformation::VTExportInformation(VTExportTarget exportTo, QString nonSharedResourcePrefix)
    : m_exportTo(exportTo), m_nonSharedResourcePrefix(std::move(nonSharedResourcePrefix))
{
}

void VTExportInformation::addExportedThumbResource(VTExportedImageResourceInformation::Ptr resource)
{
    m_thumbs.append(std::move(resource));
}

void VTExportInformation::addExportedImageResource(VTExportedImageResourceInformation::Ptr resource)
{
    m_images.append(std::move(resource));
}

QString VTExportInformation::writtenResourceName(const QString &name, bool isSharedResource) const
{
    // The resource writers drop every underscore from the name (the prefix keeps its own);
    // a path spelt any other way would point at a file that does not exist.
    QString written = name;
    written.remove(QLatin1Char('_'));
    if (!isSharedResource && !m_nonSharedResourcePrefix.isEmpty())
        written.prepend(m_nonSharedResourcePrefix);
    return written;
}

QString VTExportInformation::relativePathForSingleResourceDirectoryResource(const QString &name) const
{
    return joined(singleResourceDirectoryName(), name);
}

QString VTExportInformation::relativePathForThemeResource(const QString &name, bool isSharedResource) const
{
    const QString written = writtenResourceName(name, isSharedResource);
    return joined(isPackage() ? singleResourceDirectoryName() : themeResourceDirectoryName(), written);
}

QString VTExportInformation::relativePathFromCSSForThemeResource(const QString &name, bool isSharedResource) const
{
    const QString written = writtenResourceName(name, isSharedResource);
    switch (m_exportTo) {
    case VTExportTargetBrimlock:
        return written;
    case VTExportTargetKestrix:
        return QLatin1String("Resources/") + written;
    default:
        return QLatin1String("../") + joined(themeResourceDirectoryName(), written);
    }
}

QString VTExportInformation::relativePathForJavaScript(const QString &name, bool isSharedResource) const
{
    const QString written = writtenResourceName(name, isSharedResource);
    return joined(isPackage() ? singleResourceDirectoryName() : jsDirectoryName(), written);
}

QString VTExportInformation::relativePathForCSS(const QString &name, bool isSharedResource) const
{
    const QString written = writtenResourceName(name, isSharedResource);
    return joined(isPackage() ? singleResourceDirectoryName() : cssDirectoryName(), written);
}

QString VTExportInformation::relativePathForImage(const QString &name) const
{
    return joined(isPackage() ? singleResourceDirectoryName() : imageDirectoryName(), name);
}
