// Fuzz target: each installed theme's settings archive, the opaque bytes a document stores for
// its theme. The first byte picks the theme. A theme may refuse the bytes; settings it accepted
// must be written and accepted again.

#include "FuzzSupport.h"

#include "model/VTThemeCatalog.h"
#include "themehost/contract/VTPlugInDocument.h"
#include "themehost/contract/VTPlugInInterface.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    VTFuzz::ensureApplication();
    const QStringList identifiers = VTFuzz::themes().themeIdentifiers();
    if (size == 0 || identifiers.isEmpty())
        return 0;
    VTPlugInInterface *theme = VTFuzz::themes().themeWithIdentifier(identifiers.at(data[0] % identifiers.size()));
    if (!theme)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    const std::shared_ptr<VTPlugInDocument> settings = theme->createPlugInDocument();
    if (!settings->readFromData(bytes))
        return 0;
    const std::shared_ptr<VTPlugInDocument> again = theme->createPlugInDocument();
    if (!again->readFromData(settings->data()))
        VTFuzz::fail();
    if (!settings->copy())
        VTFuzz::fail();
    return 0;
}
