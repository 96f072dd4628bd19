/*
 * Turns the name of an exported file into the relative path by which a page or style sheet refers
 * to it. Theme files, scripts and style sheets first go through writtenResourceName(), then
 * joined() puts the folder in front. The two package targets share one folder for these and the
 * images, while a web site has one folder per kind. The lists of written thumbnails and images
 * only grow, so an index handed out stays valid.
 */
#include "themehost/contract/VTExportInformation.h"

#include "themehost/contract/VTPlugInResource.h"

namespace {

// An empty name gives the folder alone, "js" rather than "js/".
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
    // Spelt as the resource writers write it: a path spelt any other way would point at a file
    // that does not exist.
    return VTPlugInResource::writtenFileName(name, isSharedResource, m_nonSharedResourcePrefix);
}

// The name is taken as it stands, and the folder is "Resources" for a web site too.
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
    // For a web site the path must first climb out of css/: a shared "a.png" becomes
    // "../theme/a.png".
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
    // Renaming here would break the link: with the prefix "g1_", "g1_3.jpg" would lose its
    // underscore and gain a second prefix, giving "g1_g13.jpg".
    return joined(isPackage() ? singleResourceDirectoryName() : imageDirectoryName(), name);
}
