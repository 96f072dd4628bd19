/*
 * Keeps one process-wide probe behind a mutex; jobs copy the pointer out and call through it.
 */
#include "themehost/export/VTJobImageProbe.h"

#include <memory>
#include <mutex>

namespace {

struct ProbeSlot {
    std::mutex mutex;
    std::shared_ptr<const VTJobImageProbe> probe;
};

ProbeSlot &probeSlot()
{
    static ProbeSlot slot;
    return slot;
}

} // namespace

void VTSetJobImageProbe(VTJobImageProbe probe)
{
    // An empty function becomes null, which the run skips.
    auto installed = probe ? std::make_shared<const VTJobImageProbe>(std::move(probe)) : nullptr;
    const std::lock_guard lock(probeSlot().mutex);
    probeSlot().probe = std::move(installed);
}

void VTRunJobImageProbe(qsizetype index, const std::function<bool()> &isCancelled)
{
    std::shared_ptr<const VTJobImageProbe> probe;
    {
        // Locked only for the copy: a probe may block for long without holding up its replacement,
        // and this reference keeps it alive.
        const std::lock_guard lock(probeSlot().mutex);
        probe = probeSlot().probe;
    }
    if (probe)
        (*probe)(index, isCancelled);
}
