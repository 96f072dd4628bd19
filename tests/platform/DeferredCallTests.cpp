/*
 * Checks that a deferred call merges the requests made in one turn of the event loop into a single
 * run, can be cancelled before that run, and can be scheduled again from inside its own callback.
 */
#include "platform/VTDeferredCall.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

TEST(VTDeferredCall, RunsOnceOnTheNextTurnHoweverOftenScheduled)
{
    const struct {
        const char *what;
        int schedules;
        bool cancelAfterwards;
        int expectedRuns;
    } cases[] = {
        {"one request", 1, false, 1},
        {"a burst in one turn", 3, false, 1},
        {"cancelled", 2, true, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        int runs = 0;
        VTDeferredCall call([&runs] { ++runs; });
        for (int i = 0; i < c.schedules; ++i)
            call.schedule();
        EXPECT_EQ(runs, 0); // never synchronously
        EXPECT_TRUE(call.isPending());
        if (c.cancelAfterwards)
            call.cancel();
        VTTest::spinEventLoopOnce();
        // A second turn would show a burst that was spread over several turns instead of merged.
        VTTest::spinEventLoopOnce();
        EXPECT_EQ(runs, c.expectedRuns);
        EXPECT_FALSE(call.isPending());
    }
}

TEST(VTDeferredCall, CanScheduleItselfForALaterTurn)
{
    int runs = 0;
    // The callback needs the object that owns it, so the pointer is filled in after construction
    // and before the first schedule().
    VTDeferredCall *self = nullptr;
    VTDeferredCall call([&] {
        if (++runs < 3)
            self->schedule();
    });
    self = &call;
    call.schedule();
    ASSERT_TRUE(VTTest::waitUntil([&] { return runs == 3; }));
    EXPECT_FALSE(call.isPending());
}
