/*
 * Stops export and archive jobs inside the job image probe and counts those that wait. The
 * constructor closes the gate before it installs the probe. The count and the flags share one
 * mutex, so waitUntilHeld() sees a job only once it has reached its wait.
 */
#include "support/JobGate.h"

#include "support/TestSupport.h"
#include "themehost/export/VTJobImageProbe.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace VTTest {

namespace {

struct GateState
{
    std::mutex mutex;
    std::condition_variable changed;
    bool open = true;
    qsizetype heldAt = 1;
    int held = 0;
};

GateState &state()
{
    static GateState shared;
    return shared;
}

} // namespace

JobGate::JobGate(qsizetype heldAt)
{
    {
        const std::lock_guard lock(state().mutex);
        state().open = false;
        state().heldAt = heldAt;
    }
    VTSetJobImageProbe([](qsizetype index, const std::function<bool()> &isCancelled) {
        GateState &gate = state();
        std::unique_lock lock(gate.mutex);
        if (gate.open || index != gate.heldAt)
            return;
        ++gate.held;
        // A cancel sets a flag and tells nobody: it is looked at every few milliseconds.
        while (!gate.open && !isCancelled())
            gate.changed.wait_for(lock, std::chrono::milliseconds(5));
        --gate.held;
    });
}

JobGate::~JobGate()
{
    open();
    VTSetJobImageProbe(nullptr);
}

void JobGate::open()
{
    const std::lock_guard lock(state().mutex);
    state().open = true;
    state().changed.notify_all();
}

bool JobGate::waitUntilHeld(int jobs, int timeoutMs) const
{
    // The lock is taken afresh for each look and never kept between looks, which would block the
    // jobs being waited for.
    return waitUntil(
        [jobs] {
            const std::lock_guard lock(state().mutex);
            return state().held >= jobs;
        },
        timeoutMs);
}

} // namespace VTTest
