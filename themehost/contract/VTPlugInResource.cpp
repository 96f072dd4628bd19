#include "themehost/contract/VTPlugInResource.h"

QString VTPlugInResource::writtenFileName(const QString &name, bool isSharedResource,
                                          const QString &nonSharedResourcePrefix)
{
    // Underscores go from the name only; the prefix (the output id and "_") keeps its own.
    QString written = name;
    written.remove(QLatin1Char('_'));
    if (!isSharedResource && !nonSharedResourcePrefix.isEmpty())
        written.prepend(nonSharedResourcePrefix);
    return written;
}
