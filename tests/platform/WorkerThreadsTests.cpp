// Background threads under a process limit and with jobs that never return: a job gets a thread
// that exists when no new one can be had, is refused (saying why) only when there is none at
// all, and no one waits for a blocked job without a limit, the end of the process included.

#include "platform/VTHelperThreads.h"
#include "platform/VTOperation.h"
#include "platform/VTOperationQueue.h"
#include "platform/VTProcessEnd.h"
#include "platform/VTWorkerThreads.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

// A job that holds its thread until let go; its state outlives it.
struct Hold {
    std::mutex mutex;
    std::condition_variable changed;
    bool holding = false;
    bool released = false;

    std::function<void()> job()
    {
        return [this] {
            std::unique_lock lock(mutex);
            holding = true;
            changed.notify_all();
            changed.wait(lock, [this] { return released; });
        };
    }
    bool waitHolding()
    {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(5), [this] { return holding; });
    }
    void release()
    {
        const std::lock_guard lock(mutex);
        released = true;
        changed.notify_all();
    }
};

// No thread left at all, and none to be had, while it lives: what a process limit reached
// before the first job looks like.
struct NoThreads {
    NoThreads() { VTWorkerThreads::endIdleThreads(); }
    VTHelperThreads::ScopedStartFailure refusing{0};
};

} // namespace

TEST(VTWorkerThreads, AJobGetsAThreadThatExistsAndIsRefusedOnlyWhenThereIsNone)
{
    {
        const NoThreads none;
        std::atomic<bool> ran{false};
        QString refusal;
        EXPECT_FALSE(VTWorkerThreads::start([&] { ran = true; }, &refusal));
        EXPECT_EQ(refusal, QStringLiteral("Resource temporarily unavailable"));
        EXPECT_TRUE(VTWorkerThreads::waitForIdle(QDeadlineTimer(1000))) << "nothing left waiting";
        EXPECT_FALSE(ran.load());
    }

    // One thread busy, no other to be had: the next job waits for it and then runs.
    Hold first;
    VTWorkerThreads::endIdleThreads();
    ASSERT_TRUE(VTWorkerThreads::start(first.job()));
    ASSERT_TRUE(first.waitHolding());
    std::atomic<bool> secondRan{false};
    {
        const VTHelperThreads::ScopedStartFailure refusing(0);
        ASSERT_TRUE(VTWorkerThreads::start([&] { secondRan = true; }));
        EXPECT_FALSE(VTWorkerThreads::waitForIdle(QDeadlineTimer(100))) << "a wait has a limit";
        EXPECT_FALSE(secondRan.load());
        first.release();
        EXPECT_TRUE(VTWorkerThreads::waitForIdle(QDeadlineTimer(5000)));
    }
    EXPECT_TRUE(secondRan.load());
}

// An operation no thread can be had for ends at once, as cancelled and saying why, so that its
// owner (an export, an archive) can tell the user instead of waiting for a start that never
// comes; the queue goes on once threads can be had again.
TEST(VTWorkerThreads, AnOperationNoThreadCanBeHadForEndsRefused)
{
    VTOperationQueue queue;
    std::atomic<int> ran{0};
    bool completed = false;
    bool cancelled = false;
    std::shared_ptr<VTOperation> refused;
    {
        const NoThreads none;
        refused = VTOperation::create([&](VTOperation &) { ++ran; });
        refused->setCompletionHandler([&](bool wasCancelled) {
            completed = true;
            cancelled = wasCancelled;
        });
        queue.addOperation(refused);
        EXPECT_TRUE(refused->isFinished()) << "no start is waited for";
    }
    ASSERT_TRUE(VTTest::waitUntil([&] { return completed; }));
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(refused->startRefusal(), QStringLiteral("Resource temporarily unavailable"));
    EXPECT_EQ(ran.load(), 0);

    const auto next = queue.addOperation([&](VTOperation &) { ++ran; });
    ASSERT_TRUE(next->waitUntilFinished(QDeadlineTimer(5000)));
    EXPECT_EQ(ran.load(), 1);
    EXPECT_TRUE(next->startRefusal().isEmpty());
}

// A thread blocked for good in a system call (here opening a named pipe no one writes to, as a
// file on a server that stopped answering blocks) does not keep the process alive: it ends with
// its status once the background work has had its moment.
TEST(VTProcessEndDeathTest, TheProcessEndsWithItsStatusWhateverAThreadIsBlockedIn)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    QTemporaryDir folder;
    const QByteArray pipe = QFile::encodeName(folder.filePath(QStringLiteral("server.jpg")));
    ASSERT_EQ(::mkfifo(pipe.constData(), 0600), 0);
    EXPECT_EXIT(
        {
            VTWorkerThreads::start([pipe] { ::open(pipe.constData(), O_RDONLY); });
            VTProcessEnd::finish(7, QDeadlineTimer(300));
            std::exit(1); // finish() returned as if nothing were blocked
        },
        ::testing::ExitedWithCode(7), "");
}
