/*
 * Runs one job on several threads and copes when some or all of them cannot be started. The
 * constructor launches helpers through startThread, which turns a refusal into an empty result
 * plus a reason, while share hands out indexes from an atomic counter to the helpers and the
 * calling thread alike. Joining in the destructor is what lets the work refer to the caller's
 * local variables. The one global, startsAllowed, lets a test make starts fail.
 */
#include "platform/VTHelperThreads.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <exception>
#include <mutex>
#include <new>
#include <system_error>

namespace {

// Starts that may still succeed while a test makes starting fail; -1 when no test does.
std::atomic<int> startsAllowed{-1};

bool startRefusedByTest()
{
    // A weak exchange that loses a race reloads `allowed`, so two threads cannot both spend the
    // last permitted start. With 2 allowed, two calls pass and the third is refused.
    int allowed = startsAllowed.load();
    while (allowed >= 0) {
        if (allowed == 0)
            return true;
        if (startsAllowed.compare_exchange_weak(allowed, allowed - 1))
            return false;
    }
    return false;
}

} // namespace

std::optional<std::thread> VTHelperThreads::startThread(std::function<void()> work, QString *refusal)
{
    try {
        if (startRefusedByTest())
            throw std::system_error(EAGAIN, std::generic_category());
        return std::thread(std::move(work));
    } catch (const std::system_error &refused) {
        if (refusal)
            *refusal = QString::fromLocal8Bit(refused.code().message());
    } catch (const std::bad_alloc &) {
        // The thread's own state could not be allocated: as refused as a system refusal.
        if (refusal)
            *refusal = QString::fromLocal8Bit(std::make_error_code(std::errc::not_enough_memory).message());
    }
    return std::nullopt;
}

VTHelperThreads::VTHelperThreads(int count, const std::function<void()> &work)
{
    // A negative count would turn into a huge size_t here.
    m_threads.reserve(size_t(std::max(0, count)));
    for (int i = 0; i < count; ++i) {
        std::optional<std::thread> thread = startThread(work, &m_failureReason);
        if (!thread)
            break; // the next one would be refused as well
        m_threads.push_back(std::move(*thread));
    }
}

void VTHelperThreads::share(qsizetype count, int helpers, const std::function<void(qsizetype index)> &work)
{
    std::atomic<qsizetype> next{0};
    std::mutex failureMutex;
    std::exception_ptr failure;
    const auto takeAndWork = [&] {
        try {
            for (qsizetype i = next.fetch_add(1); i < count; i = next.fetch_add(1))
                work(i);
        } catch (...) {
            // Pushing the counter to the end makes later claims fail; calls already under way on
            // other threads still finish.
            next.store(count);
            const std::lock_guard lock(failureMutex);
            if (!failure)
                failure = std::current_exception();
        }
    };
    {
        // The caller takes part too, so 3 indexes need at most 2 helpers; for 0 indexes the limit
        // is -1 and no thread starts. Leaving this block joins the helpers, after which `failure`
        // can be read without the lock.
        const VTHelperThreads threads(int(std::min<qsizetype>(helpers, count - 1)), takeAndWork);
        takeAndWork();
    }
    if (failure)
        std::rethrow_exception(failure);
}

VTHelperThreads::~VTHelperThreads()
{
    join();
}

void VTHelperThreads::join()
{
    for (std::thread &thread : m_threads)
        if (thread.joinable())
            thread.join();
}

VTHelperThreads::ScopedStartFailure::ScopedStartFailure(int allowed)
{
    startsAllowed.store(std::max(0, allowed));
}

VTHelperThreads::ScopedStartFailure::~ScopedStartFailure()
{
    startsAllowed.store(-1);
}
