#include "model/VTPixelMemory.h"

#include <atomic>
#include <mutex>

#include <sys/mman.h>

namespace {

// Read on every picture made, so the flag alone is looked at while no test has set a failure.
std::atomic<bool> failureSet{false};
std::mutex failureMutex;
VTPixelMemory::ScopedFailure::Predicate failure;

} // namespace

namespace VTPixelMemory {

QImage madeBy(Step step, QImage image)
{
    if (!failureSet.load(std::memory_order_acquire) || image.isNull())
        return image;
    std::lock_guard lock(failureMutex);
    if (failure && failure(step, image))
        return {};
    return image;
}

ScopedFailure::ScopedFailure(Predicate fails)
{
    std::lock_guard lock(failureMutex);
    failure = std::move(fails);
    failureSet.store(true, std::memory_order_release);
}

ScopedFailure::ScopedFailure(Step step) : ScopedFailure([step](Step made, const QImage &) { return made == step; })
{
}

ScopedFailure::~ScopedFailure()
{
    std::lock_guard lock(failureMutex);
    failureSet.store(false, std::memory_order_release);
    failure = nullptr;
}

bool canHold(qint64 bytes)
{
    if (bytes <= 0)
        return true;
    // Mapped as malloc maps a block this large, so the answer is the one the decoder got.
    void *block = ::mmap(nullptr, size_t(bytes), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED)
        return false;
    ::munmap(block, size_t(bytes));
    return true;
}

} // namespace VTPixelMemory
