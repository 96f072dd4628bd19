#include "platform/VTOperationQueueCore.h"

#include "platform/VTException.h"
#include "platform/VTMainThread.h"
#include "platform/VTOperation.h"

#include <QThread>
#include <QCoreApplication>
#include <QThreadPool>

#include <atomic>

#include <algorithm>
#include <functional>

namespace {

// Every operation queue runs on this pool, never on QThreadPool::globalInstance(): preview rendering
// and Qt Concurrent use the global pool, and a long export must neither wait behind them nor keep
// them waiting. Each queue enforces its own bound and hands the pool only what may run now; the
// pool's thread limit is set far above what the application's few queues ever run at once, so it
// never holds work back (past it, operations would wait for a free thread). Idle threads expire.
//
// The pool's threads must be idle before the application object is gone: once static destruction
// begins, a job still loading an image format plug-in or touching another Qt global deadlocks or
// crashes the quitting process. So when the application object goes, nothing new starts, the GUI
// thread stops answering jobs, and the jobs running end their step first. Without an application object (command-line tools) there is
// no such moment and the pool ends with the process.
std::atomic<bool> applicationEnding = false;

QThreadPool &operationThreadPool()
{
    static QThreadPool &pool = []() -> QThreadPool & {
        static QThreadPool instance;
        instance.setMaxThreadCount(std::max(64, 8 * QThread::idealThreadCount()));
        qAddPostRoutine([] {
            applicationEnding = true;
            // A job waiting for the GUI thread would wait for ever: the GUI thread is waiting here.
            VTMainThread::setShuttingDown(true);
            instance.waitForDone();
        });
        return instance;
    }();
    return pool;
}

// The pool hands a job to its thread under its own lock, inside Qt, where ThreadSanitizer cannot
// see it (Qt is not built for it); without saying so here, everything the job's closure carries
// would look written on one thread and read on another unordered. Like the pool's lock, one
// point orders every hand-over. Nothing in other builds.
#if defined(__SANITIZE_THREAD__)
extern "C" void __tsan_acquire(void *address);
extern "C" void __tsan_release(void *address);
char handOverPoint;
#endif

void handingOver()
{
#if defined(__SANITIZE_THREAD__)
    __tsan_release(&handOverPoint);
#endif
}

void takenOver()
{
#if defined(__SANITIZE_THREAD__)
    __tsan_acquire(&handOverPoint);
#endif
}

} // namespace

VTOperationQueueCore::VTOperationQueueCore(int maxConcurrentOperationCount)
    : m_maxConcurrentOperationCount(std::max(1, maxConcurrentOperationCount))
{
}

void VTOperationQueueCore::addOperation(const std::shared_ptr<VTOperation> &operation)
{
    if (!operation)
        VTException(VTInvalidArgumentException, QStringLiteral("addOperation: operation is null")).raise();
    if (!operation->enqueue(shared_from_this()))
        VTException(VTInvalidArgumentException,
                    QStringLiteral("addOperation: operation is already in a queue or finished")).raise();

    Operations startable;
    bool cancelledBeforeAdding = false;
    {
        std::lock_guard lock(m_mutex);
        // Checked under the lock: a cancel() from now on finds the operation among the waiting ones.
        cancelledBeforeAdding = operation->isCancelled();
        if (!cancelledBeforeAdding) {
            m_waiting.push_back(operation);
            startable = takeStartable();
        }
    }
    if (cancelledBeforeAdding)
        operation->finish();
    dispatch(startable);
    VTMainThread::wakeWaiters();
}

void VTOperationQueueCore::cancelAllOperations()
{
    std::deque<std::shared_ptr<VTOperation>> waiting;
    Operations executing;
    {
        // The waiting ones leave together, so none of them can start while the others are cancelled.
        std::lock_guard lock(m_mutex);
        waiting.swap(m_waiting);
        executing = m_executing;
    }
    for (const std::shared_ptr<VTOperation> &operation : waiting) {
        operation->cancel(); // no longer waiting here, so this only sets the flag
        operation->finish();
    }
    for (const std::shared_ptr<VTOperation> &operation : executing)
        operation->cancel();
    VTMainThread::wakeWaiters();
}

int VTOperationQueueCore::operationCount() const
{
    std::lock_guard lock(m_mutex);
    return int(m_waiting.size() + m_executing.size());
}

void VTOperationQueueCore::operationCancelled(VTOperation &operation)
{
    std::shared_ptr<VTOperation> removed;
    {
        std::lock_guard lock(m_mutex);
        const auto found = std::find_if(m_waiting.begin(), m_waiting.end(),
                                        [&](const auto &waiting) { return waiting.get() == &operation; });
        if (found == m_waiting.end())
            return; // executing: its work sees the flag
        removed = *found;
        m_waiting.erase(found);
    }
    removed->finish();
    VTMainThread::wakeWaiters();
}

VTOperationQueueCore::Operations VTOperationQueueCore::takeStartable()
{
    Operations startable;
    while (!applicationEnding && !m_waiting.empty() && int(m_executing.size()) < m_maxConcurrentOperationCount) {
        std::shared_ptr<VTOperation> operation = m_waiting.front();
        m_waiting.pop_front();
        operation->markExecuting();
        m_executing.push_back(operation);
        startable.push_back(std::move(operation));
    }
    return startable;
}

void VTOperationQueueCore::dispatch(const Operations &operations)
{
    for (const std::shared_ptr<VTOperation> &operation : operations) {
        std::function<void()> job = [queue = shared_from_this(), operation] {
            takenOver();
            operation->run();
            queue->operationEnded(operation);
        };
        handingOver();
        operationThreadPool().start(std::move(job));
    }
}

void VTOperationQueueCore::operationEnded(const std::shared_ptr<VTOperation> &operation)
{
    Operations startable;
    {
        std::lock_guard lock(m_mutex);
        m_executing.erase(std::find(m_executing.begin(), m_executing.end(), operation));
        startable = takeStartable();
    }
    dispatch(startable);
    VTMainThread::wakeWaiters();
}
