/*
 * Checks how work is shared between the calling thread and its helpers when the system refuses to
 * start threads and when the work itself throws. ScopedStartFailure plays the refusing system for
 * as long as it lives, so each case sets it up before any helper is started.
 */
#include "platform/VTHelperThreads.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

// Work shared with helper threads ends whole however many of them the system lets start: every
// index once, the refusal said, and nobody waiting for a thread that never ran.
TEST(VTHelperThreads, SharedWorkEndsWholeWithHelpersRefusedOrNot)
{
    struct Case
    {
        const char *name;
        int allowed; // starts the system grants; -1: no limit
        int startedAtMost;
        bool refused;
    };
    const Case cases[] = {
        {"every helper starts", -1, 7, false},
        {"two start, then the system refuses", 2, 2, true},
        {"none starts", 0, 0, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<VTHelperThreads::ScopedStartFailure> refusing;
        if (c.allowed >= 0)
            refusing.emplace(c.allowed);
        std::mutex mutex;
        std::vector<int> done(1000, 0);
        std::set<std::thread::id> threads;
        VTHelperThreads::share(qsizetype(done.size()), 7, [&](qsizetype index) {
            // The callback runs on several threads at once, and both the counts and the set of
            // thread ids are shared.
            const std::lock_guard lock(mutex);
            ++done[size_t(index)];
            threads.insert(std::this_thread::get_id());
        });
        EXPECT_EQ(std::count(done.begin(), done.end(), 1), 1000) << "each index exactly once";
        // The extra one is the calling thread, which works too: with 2 helpers started, at most 3
        // ids appear, and with none the caller does all 1,000 indices.
        EXPECT_LE(threads.size(), size_t(c.startedAtMost + 1));

        // Three starts exceed an allowance of 2 or 0 whether or not share() has already used it
        // up, so the refusal shows here in both limited cases.
        VTHelperThreads helpers(3, [] {});
        helpers.join();
        EXPECT_EQ(helpers.failureReason().isEmpty(), !c.refused);
        if (c.refused)
            EXPECT_EQ(helpers.failureReason(), QStringLiteral("Resource temporarily unavailable"));
    }
}

TEST(VTHelperThreads, AnExceptionOnAnyThreadStopsTheWorkAndReachesTheCaller)
{
    std::atomic<int> calls{0};
    EXPECT_THROW(VTHelperThreads::share(1000, 4,
                                        [&](qsizetype index) {
                                            ++calls;
                                            if (index == 0)
                                                throw std::runtime_error("unreadable");
                                            // Slows the other threads, so that they cannot run
                                            // through the remaining indices before the exception
                                            // is noticed.
                                            std::this_thread::sleep_for(std::chrono::milliseconds(1));
                                        }),
                 std::runtime_error);
    EXPECT_LT(calls.load(), 100) << "the rest was not begun";
}

} // namespace
