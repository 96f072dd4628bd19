/*
 * Copies an existing file into an export folder under its written name, and reports failure
 * through the return value alone.
 */
#include "themehost/contract/VTPlugInCopiedResource.h"

#include "themehost/contract/VTPlugInResourceWriting.h"

#include <QFile>
#include <QFileInfo>

VTPlugInCopiedResource::VTPlugInCopiedResource(QString filePath, bool isSharedResource)
    : m_filePath(std::move(filePath)), m_isSharedResource(isSharedResource)
{
}

bool VTPlugInCopiedResource::writeResourceInDirectory(const QString &directory,
                                                      const QString &nonSharedResourcePrefix) const
{
    // Only the last part of the source path counts: "/t/fonts/a.woff" goes straight into
    // `directory`, with no "fonts" folder.
    const QString destination = VTPlugInResourceDestination(
        directory, writtenFileName(QFileInfo(m_filePath).fileName(), m_isSharedResource, nonSharedResourcePrefix));
    // QFile::copy refuses an existing destination, which the export treats as a failure.
    return !destination.isNull() && QFile::copy(m_filePath, destination);
}
