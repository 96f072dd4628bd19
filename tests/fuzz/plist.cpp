// Fuzz target: property lists (XML and binary), as a bundle's Info.plist is read: from bytes
// and from the file.

#include "FuzzSupport.h"

#include "platform/VTPropertyList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    VTFuzz::ensureApplication();
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    VTError error;
    const QVariant value = VTPropertyList::fromData(bytes, &error);
    if (!value.isValid() && error.isNull())
        VTFuzz::fail();
    VTError fileError;
    const QVariant fromFile = VTPropertyList::fromFile(VTFuzz::scratchFile(bytes, QStringLiteral("plist")), &fileError);
    if (fromFile.isValid() != value.isValid())
        VTFuzz::fail();
    return 0;
}
