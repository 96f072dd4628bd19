/*
 * Joins folder and name as plain text, without looking at the disk.
 */
#include "themehost/contract/VTPlugInResourceWriting.h"

QString VTPlugInResourceDestination(const QString &directory, const QString &fileName)
{
    // A zero character would cut the path short in system calls.
    if (fileName.isEmpty() || fileName == QLatin1String(".") || fileName == QLatin1String("..")
        || fileName.contains(QLatin1Char('/')) || fileName.contains(QChar(0)))
        return QString();
    return directory + QLatin1Char('/') + fileName;
}
