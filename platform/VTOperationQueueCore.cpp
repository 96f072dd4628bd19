#include "platform/VTOperationQueueCore.h"

#include "platform/VTException.h"
#include "platform/VTMainThread.h"
#include "platform/VTOperation.h"
#include "platform/VTProcessEnd.h"
#include "platform/VTWorkerThreads.h"

#include <algorithm>
#include <functional>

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
    while (!VTProcessEnd::isApplicationEnding() && !m_waiting.empty() && int(m_executing.size()) < m_maxConcurrentOperationCount) {
        std::shared_ptr<VTOperation> operation = m_waiting.front();
        m_waiting.pop_front();
        operation->markExecuting();
        m_executing.push_back(operation);
        startable.push_back(std::move(operation));
    }
    return startable;
}

void VTOperationQueueCore::dispatch(Operations operations)
{
    // An operation no thread can be had for ends at once, refused; the next ones are tried in
    // turn (in a loop: a long queue refused one by one must not nest a call per operation).
    while (!operations.empty()) {
        Operations refused;
        for (const std::shared_ptr<VTOperation> &operation : operations) {
            std::function<void()> job = [queue = shared_from_this(), operation] {
                operation->run();
                queue->operationEnded(operation);
            };
            QString reason;
            if (!VTWorkerThreads::start(std::move(job), &reason)) {
                operation->refuseStart(reason);
                refused.push_back(operation);
            }
        }
        operations.clear();
        for (const std::shared_ptr<VTOperation> &operation : refused) {
            operation->finish();
            for (std::shared_ptr<VTOperation> &next : endExecuting(operation))
                operations.push_back(std::move(next));
        }
    }
    VTMainThread::wakeWaiters();
}

VTOperationQueueCore::Operations VTOperationQueueCore::endExecuting(const std::shared_ptr<VTOperation> &operation)
{
    std::lock_guard lock(m_mutex);
    m_executing.erase(std::find(m_executing.begin(), m_executing.end(), operation));
    return takeStartable();
}

void VTOperationQueueCore::operationEnded(const std::shared_ptr<VTOperation> &operation)
{
    dispatch(endExecuting(operation));
    VTMainThread::wakeWaiters();
}
