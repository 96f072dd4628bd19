// Fuzz target: .strings tables (UTF-8 or UTF-16 text of quoted keys, values and escapes). A
// table that was read is whole or, when damaged, empty with an error that names the line.

#include "FuzzSupport.h"

#include "platform/VTStringsTable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    VTFuzz::ensureApplication();
    VTError error;
    const VTStringsTable table =
        VTStringsTable::fromData(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)), &error);
    if (!error.isNull() && !table.isEmpty())
        VTFuzz::fail();
    return 0;
}
