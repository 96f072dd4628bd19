#pragma once

#include <QtGlobal>

namespace VTTest {

// Holds every export and Save Archive job just before it takes the image at `heldAt` in its list
// (the images before it done) until open(), or until the job is cancelled: a job then runs for as
// long as the test needs, however fast or busy the machine, and a cancel still ends it at once, as
// between two images. Its state outlives it, so that a job leaving the wait never touches a gate
// that is gone; one gate at a time.
class JobGate
{
public:
    explicit JobGate(qsizetype heldAt = 1);
    ~JobGate();
    JobGate(const JobGate &) = delete;
    JobGate &operator=(const JobGate &) = delete;

    // Lets every job through, now and from then on.
    void open();
    // Whether `jobs` jobs are held now, waiting up to `timeoutMs` (GUI thread: events are
    // processed meanwhile, so the jobs' callbacks and questions are heard).
    bool waitUntilHeld(int jobs, int timeoutMs = 30000) const;
};

} // namespace VTTest
