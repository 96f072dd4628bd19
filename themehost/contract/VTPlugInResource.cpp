#include "themehost/contract/VTPlugInResource.h"

#include "platform/VTFileNameRules.h"

QString VTPlugInResource::writtenFileName(const QString &name, bool isSharedResource,
                                          const QString &nonSharedResourcePrefix)
{
    // Underscores go from the name only; the prefix (the output id and "_") keeps its own.
    QString written = name;
    written.remove(QLatin1Char('_'));
    if (isSharedResource || nonSharedResourcePrefix.isEmpty())
        return written;
    // The output id is the user's, of any length. A name too long for the disks a site is put on
    // loses the end of the id, never the prefix's underscore or the theme's part, the same way
    // for the file and for the paths the pages name it by.
    const bool separated = nonSharedResourcePrefix.endsWith(QLatin1Char('_'));
    const QString id = separated ? nonSharedResourcePrefix.chopped(1) : nonSharedResourcePrefix;
    return VTFileNameRules().fitted(id, (separated ? QStringLiteral("_") : QString()) + written);
}
