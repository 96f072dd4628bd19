#include "VTLargeBufferReuse.h"

#include <mutex>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

std::mutex scopesMutex;
int openScopes = 0;

#if defined(__GLIBC__)
// The largest block the heap may serve; larger ones (a whole uncompressed scan) are still mapped
// on their own. glibc accepts at most half of a thread heap's 64 MiB.
constexpr int LargestHeapBlock = 32 << 20;
// Free memory a heap keeps at its top before giving it back: room for one photo's buffers.
constexpr int KeptFreeMemory = 64 << 20;
#endif

} // namespace

VTLargeBufferReuse::VTLargeBufferReuse()
{
#if defined(__GLIBC__)
    const std::lock_guard lock(scopesMutex);
    // The adaptive defaults would map every block of a photo's size afresh. Setting the values
    // ends the adaptation for the process; they are where it would have taken them at most.
    if (openScopes++ == 0) {
        mallopt(M_MMAP_THRESHOLD, LargestHeapBlock);
        mallopt(M_TRIM_THRESHOLD, KeptFreeMemory);
    }
#endif
}

VTLargeBufferReuse::~VTLargeBufferReuse()
{
#if defined(__GLIBC__)
    const std::lock_guard lock(scopesMutex);
    if (--openScopes == 0)
        malloc_trim(0);
#endif
}
