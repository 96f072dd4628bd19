// Fuzz target: bookmark data stored in documents. Resolving looks only at the path written in
// the data (and the folder holding it); whatever the data, it is kept byte for byte.

#include "FuzzSupport.h"

#include "model/VTBookmarkData.h"
#include "model/VTSecurityBookmark.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    VTFuzz::ensureApplication();
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const VTBookmarkData::Resolution resolution = VTBookmarkData::resolve(bytes);
    if (!VTBookmarkData::isOwnFormat(bytes) && resolution.match != VTBookmarkData::Match::Unresolvable)
        VTFuzz::fail();
    if (bytes.isEmpty())
        return 0;
    const auto bookmark = VTSecurityBookmark::withSecurityBookmark(bytes);
    if (!bookmark || bookmark->bookmarkData() != bytes)
        VTFuzz::fail();
    VTSecurityBookmark::resolveBookmark(bytes);
    return 0;
}
