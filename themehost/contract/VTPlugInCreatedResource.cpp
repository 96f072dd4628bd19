/*
 * Writes bytes held in memory to a file in an export folder, so that either the whole content is
 * there or the call returns false.
 */
#include "themehost/contract/VTPlugInCreatedResource.h"

#include "themehost/contract/VTPlugInResourceWriting.h"

#include <QFile>

VTPlugInCreatedResource::VTPlugInCreatedResource(QString filename, QByteArray data, bool isSharedResource)
    : m_filename(std::move(filename)), m_data(std::move(data)), m_isSharedResource(isSharedResource)
{
}

bool VTPlugInCreatedResource::writeResourceInDirectory(const QString &directory,
                                                       const QString &nonSharedResourcePrefix) const
{
    const QString destination = VTPlugInResourceDestination(
        directory, writtenFileName(m_filename, m_isSharedResource, nonSharedResourcePrefix));
    if (destination.isNull())
        return false;
    QFile file(destination);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // QFile buffers its output, so write() can accept every byte although the disk is full;
    // flush() brings that failure out while the file can still be removed.
    if (file.write(m_data) != m_data.size() || !file.flush()) {
        file.close();
        file.remove();
        return false;
    }
    return true;
}
