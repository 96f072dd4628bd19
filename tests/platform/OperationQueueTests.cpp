/*
 * Checks that operations run in order and within a queue's bound, that cancelling ends them early,
 * and that jobs can call the GUI thread without deadlock. The test bodies run on the GUI thread,
 * while the work runs on other threads and reports back through atomics or through completion
 * handlers delivered on the GUI thread. Such deliveries are awaited with VTTest::waitUntil, which
 * lets the event loop run. The queue and operation waits are given a deadline, so that a hang
 * becomes a failure. Gates hold work in place until the test has looked at the state it wants.
 */
#include "platform/VTException.h"
#include "platform/VTMainThread.h"
#include "platform/VTOperation.h"
#include "platform/VTOperationQueue.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <vector>

namespace {

// Generous bound for waits that must not hang: a deadlock fails the test instead.
constexpr int kNoDeadlockMs = 5000;

QThread *guiThread()
{
    return QCoreApplication::instance()->thread();
}

// Held closed by the test; work units poll it.
struct Gate
{
    std::atomic<bool> open{false};
    // Polls with a short sleep, so a worker stays occupied without spinning. Nothing closes a gate
    // again, so work arriving after it opened passes straight through.
    void waitOpen() const
    {
        while (!open.load())
            QThread::msleep(1);
    }
};

// Counts how many operations run at the same moment.
struct ConcurrencyProbe
{
    std::atomic<int> running{0};
    std::atomic<int> maxRunning{0};
    // Raises maxRunning to the new count unless another thread has already set it as high. A
    // failed exchange reloads seen, so the loop compares again: with now at 3 and seen at 1,
    // another thread storing 2 first makes the exchange fail, seen becomes 2, and the retry stores
    // 3.
    void enter()
    {
        const int now = ++running;
        int seen = maxRunning.load();
        while (now > seen && !maxRunning.compare_exchange_weak(seen, now)) {
        }
    }
    void leave() { --running; }
};

// What a completion handler saw.
struct Completion
{
    // Plain bools are enough because the handler is expected on the GUI thread, the same thread
    // that reads them in the tests.
    bool arrived = false;
    bool cancelled = false;
    bool onGuiThread = false;
    bool operationFinished = false;
};

void recordCompletion(const std::shared_ptr<VTOperation> &operation, Completion &completion)
{
    // The handler captures a raw pointer, as a shared one would make the operation own itself
    // through its own handler. The completion is held by reference and has to outlive the
    // handler's call.
    operation->setCompletionHandler([&completion, operation = operation.get()](bool cancelled) {
        completion.arrived = true;
        completion.cancelled = cancelled;
        completion.onGuiThread = QThread::currentThread() == guiThread();
        completion.operationFinished = operation->isFinished();
    });
}

// Runs `units` units of work, checking for cancellation before each one.
VTOperation::Work unitsOfWork(std::atomic<int> &unitsDone, int units)
{
    return [&unitsDone, units](VTOperation &operation) {
        for (int i = 0; i < units && !operation.isCancelled(); ++i) {
            QThread::msleep(1);
            ++unitsDone;
        }
    };
}

struct ShuttingDownScope
{
    // Clearing the flag in the destructor keeps it from leaking into later tests, also when an
    // ASSERT leaves the test early.
    ShuttingDownScope() { VTMainThread::setShuttingDown(true); }
    ~ShuttingDownScope() { VTMainThread::setShuttingDown(false); }
};

} // namespace

TEST(VTOperationQueue, SerialQueueRunsOneAtATimeInAddedOrder)
{
    VTOperationQueue queue;
    ConcurrencyProbe probe;
    std::mutex orderMutex;
    std::vector<int> order;
    for (int i = 0; i < 6; ++i) {
        queue.addOperation([&, i](VTOperation &) {
            probe.enter();
            QThread::msleep(2);
            {
                std::lock_guard lock(orderMutex);
                order.push_back(i);
            }
            probe.leave();
        });
    }

    ASSERT_TRUE(queue.waitUntilAllOperationsAreFinished(QDeadlineTimer(kNoDeadlockMs)));
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(probe.maxRunning.load(), 1);
    EXPECT_EQ(queue.operationCount(), 0);
}

TEST(VTOperationQueue, ConcurrentQueueRunsInParallelUpToItsBound)
{
    VTOperationQueue queue(3);
    ConcurrencyProbe probe;
    Gate gate;
    std::atomic<int> started{0};
    for (int i = 0; i < 7; ++i) {
        queue.addOperation([&](VTOperation &) {
            probe.enter();
            ++started;
            gate.waitOpen();
            probe.leave();
        });
    }

    // Three run side by side while the rest wait for a free slot.
    ASSERT_TRUE(VTTest::waitUntil([&] { return started.load() == 3; }));
    EXPECT_EQ(probe.running.load(), 3);
    // The count covers running and waiting operations alike: 3 started plus 4 waiting.
    EXPECT_EQ(queue.operationCount(), 7);

    gate.open = true;
    ASSERT_TRUE(queue.waitUntilAllOperationsAreFinished(QDeadlineTimer(kNoDeadlockMs)));
    EXPECT_EQ(started.load(), 7);
    EXPECT_EQ(probe.maxRunning.load(), 3);
}

TEST(VTOperation, CancelStopsRunningWorkAtItsNextCheck)
{
    // Each unit sleeps for at least 1 ms, so the whole run would take 100 seconds or more, far
    // beyond the 5-second wait. Finishing in time thus shows that the cancel took effect.
    constexpr int kUnits = 100000;
    VTOperationQueue queue;
    std::atomic<int> unitsDone{0};
    auto operation = VTOperation::create(unitsOfWork(unitsDone, kUnits));
    Completion completion;
    recordCompletion(operation, completion);
    queue.addOperation(operation);

    ASSERT_TRUE(VTTest::waitUntil([&] { return unitsDone.load() >= 3; }));
    EXPECT_TRUE(operation->isExecuting());
    operation->cancel();

    ASSERT_TRUE(operation->waitUntilFinished(QDeadlineTimer(kNoDeadlockMs)));
    EXPECT_FALSE(operation->isExecuting());
    EXPECT_TRUE(operation->isCancelled());
    EXPECT_LT(unitsDone.load(), kUnits);

    // The wait above ends when the operation is finished, but the handler comes through the GUI
    // thread's event loop and may still be pending.
    ASSERT_TRUE(VTTest::waitUntil([&] { return completion.arrived; }));
    EXPECT_TRUE(completion.cancelled);
    EXPECT_TRUE(completion.onGuiThread);
}

TEST(VTOperation, CancelledBeforeStartingNeverRunsAndFinishesAtOnce)
{
    struct Case
    {
        const char *name;
        bool cancelBeforeAdding;
    };
    const Case cases[] = {
        {"cancelled while waiting behind a running operation", false},
        {"cancelled before it was added", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        VTOperationQueue queue;
        Gate gate;
        // Occupies the serial queue's only slot, so the second operation cannot start before the
        // cancel.
        auto blocker = queue.addOperation([&](VTOperation &) { gate.waitOpen(); });

        std::atomic<bool> ran{false};
        auto operation = VTOperation::create([&](VTOperation &) { ran = true; });
        Completion completion;
        recordCompletion(operation, completion);
        if (c.cancelBeforeAdding) {
            operation->cancel();
            queue.addOperation(operation);
        } else {
            queue.addOperation(operation);
            EXPECT_EQ(queue.operationCount(), 2);
            operation->cancel();
        }

        // It does not wait for the running operation to leave the queue.
        EXPECT_TRUE(operation->isFinished());
        // Only the blocker is left. A cancelled operation takes no place in the queue, whether it
        // was cancelled while waiting (2 becomes 1) or before it was added (1 stays 1).
        EXPECT_EQ(queue.operationCount(), 1);
        ASSERT_TRUE(VTTest::waitUntil([&] { return completion.arrived; }));
        EXPECT_TRUE(completion.cancelled);
        EXPECT_TRUE(completion.onGuiThread);

        gate.open = true;
        ASSERT_TRUE(queue.waitUntilAllOperationsAreFinished(QDeadlineTimer(kNoDeadlockMs)));
        EXPECT_FALSE(ran.load());
        EXPECT_FALSE(blocker->isCancelled());
    }
}

TEST(VTOperationQueue, CancelAllStopsTheRunningOperationAndDropsTheWaitingOnes)
{
    constexpr int kUnits = 100000;
    VTOperationQueue queue;
    std::atomic<int> unitsDone{0};
    std::vector<std::shared_ptr<VTOperation>> operations{VTOperation::create(unitsOfWork(unitsDone, kUnits))};
    std::atomic<int> waitingOnesRun{0};
    for (int i = 0; i < 3; ++i)
        operations.push_back(VTOperation::create([&](VTOperation &) { ++waitingOnesRun; }));
    // Sized before the loop because the handlers keep references to the elements, which a growing
    // vector would invalidate.
    std::vector<Completion> completions(operations.size());
    for (size_t i = 0; i < operations.size(); ++i) {
        recordCompletion(operations[i], completions[i]);
        queue.addOperation(operations[i]);
    }

    // Cancelling before the first operation had started would test only the waiting case, so one
    // finished unit is awaited as proof that it is running.
    ASSERT_TRUE(VTTest::waitUntil([&] { return unitsDone.load() >= 1; }));
    queue.cancelAllOperations();

    ASSERT_TRUE(queue.waitUntilAllOperationsAreFinished(QDeadlineTimer(kNoDeadlockMs)));
    EXPECT_EQ(queue.operationCount(), 0);
    EXPECT_LT(unitsDone.load(), kUnits);
    EXPECT_EQ(waitingOnesRun.load(), 0);
    ASSERT_TRUE(VTTest::waitUntil([&] {
        return std::all_of(completions.begin(), completions.end(), [](const Completion &c) { return c.arrived; });
    }));
    for (const Completion &completion : completions)
        EXPECT_TRUE(completion.cancelled);
}

TEST(VTOperation, CompletionRunsOnGuiThreadAfterTheWorkEnds)
{
    VTOperationQueue queue;
    // Starts as true, so the false expected below can only come from the work itself.
    std::atomic<bool> workOnGuiThread{true};
    auto operation = VTOperation::create(
        [&](VTOperation &) { workOnGuiThread = QThread::currentThread() == guiThread(); });
    Completion completion;
    recordCompletion(operation, completion);
    queue.addOperation(operation);

    ASSERT_TRUE(VTTest::waitUntil([&] { return completion.arrived; }));
    EXPECT_FALSE(workOnGuiThread.load());
    EXPECT_TRUE(completion.onGuiThread);
    EXPECT_FALSE(completion.cancelled);
    EXPECT_TRUE(completion.operationFinished);
}

TEST(VTOperationQueue, AnOperationRunsOnceSoItCannotBeAddedAgain)
{
    VTOperationQueue queue;
    VTOperationQueue otherQueue;
    std::atomic<int> runs{0};
    auto operation = queue.addOperation([&](VTOperation &) { ++runs; });

    EXPECT_THROW(queue.addOperation(operation), VTException);
    EXPECT_THROW(otherQueue.addOperation(operation), VTException);
    ASSERT_TRUE(queue.waitUntilAllOperationsAreFinished(QDeadlineTimer(kNoDeadlockMs)));
    // By now the operation has surely finished. The two attempts above may meet it waiting,
    // running or finished, and the refusal is the same.
    EXPECT_THROW(queue.addOperation(operation), VTException);
    EXPECT_EQ(runs.load(), 1);
}

TEST(VTOperationQueue, WorkThatThrowsFinishesAndTheQueueGoesOn)
{
    VTOperationQueue queue;
    auto failing = queue.addOperation([](VTOperation &) { throw std::runtime_error("disk on fire"); });
    std::atomic<bool> nextRan{false};
    queue.addOperation([&](VTOperation &) { nextRan = true; });

    ASSERT_TRUE(queue.waitUntilAllOperationsAreFinished(QDeadlineTimer(kNoDeadlockMs)));
    EXPECT_TRUE(failing->isFinished());
    EXPECT_TRUE(nextRan.load());
}

TEST(VTOperationQueue, AJobMayDropItsOwnQueueFromInsideItsOperation)
{
    auto queue = std::make_shared<VTOperationQueue>();
    Gate gate;
    // The closure holds a shared pointer to the queue its operation was added to, and needs
    // mutable to be able to reset that copy.
    queue->addOperation([&gate, lastOwner = queue](VTOperation &) mutable {
        gate.waitOpen();
        lastOwner.reset(); // destroys the queue on its own worker thread
    });
    std::atomic<bool> nextRan{false};
    auto next = queue->addOperation([&](VTOperation &) { nextRan = true; });
    // Has to come before the gate opens: with the test's reference gone, the closure's is the last
    // one, and resetting it destroys the queue from inside the job. The operation behind it must
    // still run.
    queue.reset();

    gate.open = true;
    ASSERT_TRUE(next->waitUntilFinished(QDeadlineTimer(kNoDeadlockMs)));
    EXPECT_TRUE(nextRan.load());
}

TEST(VTMainThread, RunAsyncRunsLaterOnTheGuiThread)
{
    bool ranFromGui = false;
    VTMainThread::runAsync([&] { ranFromGui = true; });
    EXPECT_FALSE(ranFromGui); // queued, even from the GUI thread itself

    std::atomic<bool> ranFromJob{false};
    std::atomic<bool> jobCallOnGuiThread{false};
    VTOperationQueue queue;
    queue.addOperation([&](VTOperation &) {
        // The inner callable may run after the job has ended, so the test waits for its flags and
        // not for the queue to empty.
        VTMainThread::runAsync([&] {
            jobCallOnGuiThread = QThread::currentThread() == guiThread();
            ranFromJob = true;
        });
    });

    ASSERT_TRUE(VTTest::waitUntil([&] { return ranFromGui && ranFromJob.load(); }));
    EXPECT_TRUE(jobCallOnGuiThread.load());
}

TEST(VTMainThread, SyncCallFromAJobRunsOnTheGuiThreadAndReturnsItsValue)
{
    VTOperationQueue queue;
    std::atomic<int> answer{0};
    std::atomic<bool> askedOnGuiThread{false};
    queue.addOperation([&](VTOperation &) {
        answer = VTMainThread::runSync(
            [&] {
                askedOnGuiThread = QThread::currentThread() == guiThread();
                return 1001;
            },
            -1);
    });

    // The GUI thread is in its event loop here, as in the application.
    ASSERT_TRUE(VTTest::waitUntil([&] { return queue.operationCount() == 0; }));
    EXPECT_EQ(answer.load(), 1001);
    EXPECT_TRUE(askedOnGuiThread.load());
}

TEST(VTMainThread, SyncCallOnTheGuiThreadRunsAtOnce)
{
    // Queuing the call here would leave the GUI thread waiting for itself. The fallback false
    // differs from the expected true, so a refused call would fail the test.
    EXPECT_EQ(VTMainThread::runSync([] { return QThread::currentThread() == guiThread(); }, false), true);
}

TEST(VTMainThread, GuiThreadWaitingForAJobStillAnswersItsSyncCalls)
{
    struct Case
    {
        const char *name;
        bool waitOnOperation;
    };
    const Case cases[] = {
        {"waiting for the queue", false},
        {"waiting for the operation", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        VTOperationQueue queue;
        std::atomic<int> answers{0};
        auto operation = queue.addOperation([&](VTOperation &) {
            // Two questions in a row, as an archive job asks before and after copying.
            for (int i = 0; i < 2; ++i)
                answers += VTMainThread::runSync([] { return 1; }, 0);
        });

        // No event loop runs during these waits: only the wait itself can answer the job.
        const bool finished = c.waitOnOperation
                                  ? operation->waitUntilFinished(QDeadlineTimer(kNoDeadlockMs))
                                  : queue.waitUntilAllOperationsAreFinished(QDeadlineTimer(kNoDeadlockMs));
        EXPECT_TRUE(finished);
        // Each answered question adds 1 and the fallback adds 0, so 2 means that both were served
        // during the wait.
        EXPECT_EQ(answers.load(), 2);
    }
}

TEST(VTMainThread, SyncCallDuringShutdownReturnsTheFallbackInsteadOfHanging)
{
    struct Case
    {
        const char *name;
        bool shutDownBeforeTheCall;
    };
    const Case cases[] = {
        {"call waiting when shutdown begins", false},
        {"call made after shutdown began", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Held by pointer because shutdown starts at a different point in each case: before the
        // queue exists, or once the job is about to ask.
        std::unique_ptr<ShuttingDownScope> shuttingDown;
        if (c.shutDownBeforeTheCall)
            shuttingDown = std::make_unique<ShuttingDownScope>();

        VTOperationQueue queue;
        std::promise<void> aboutToAsk;
        std::atomic<bool> questionRan{false};
        std::atomic<int> answer{0};
        queue.addOperation([&](VTOperation &) {
            aboutToAsk.set_value();
            answer = VTMainThread::runSync(
                [&] {
                    questionRan = true;
                    return 1000;
                },
                1001);
        });

        // Wait without running the event loop, so that nothing serves the call.
        ASSERT_EQ(aboutToAsk.get_future().wait_for(std::chrono::milliseconds(kNoDeadlockMs)),
                  std::future_status::ready);
        if (!shuttingDown)
            shuttingDown = std::make_unique<ShuttingDownScope>();
        EXPECT_TRUE(VTMainThread::isShuttingDown());

        ASSERT_TRUE(queue.waitUntilAllOperationsAreFinished(QDeadlineTimer(kNoDeadlockMs)));
        // 1001 is the fallback and 1000 the callable's own value, so the job was released without
        // an answer.
        EXPECT_EQ(answer.load(), 1001);
        shuttingDown.reset();
        // Shutdown is over, so one turn of the event loop would run the abandoned question if it
        // were still queued. That must not happen, as its caller has already returned.
        VTTest::spinEventLoopOnce();
        EXPECT_FALSE(questionRan.load());
    }
}
