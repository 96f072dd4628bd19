#pragma once

#include <deque>
#include <memory>
#include <mutex>
#include <vector>

class VTOperation;

// The shared state behind a VTOperationQueue: its waiting and executing operations. Worker threads
// hold it while they run, so the queue object itself may go away at any time, even from inside one
// of its own operations, without waiting for anything.
class VTOperationQueueCore : public std::enable_shared_from_this<VTOperationQueueCore>
{
public:
    explicit VTOperationQueueCore(int maxConcurrentOperationCount);

    int maxConcurrentOperationCount() const { return m_maxConcurrentOperationCount; }
    // Throws VTException when the operation was already added to a queue.
    void addOperation(const std::shared_ptr<VTOperation> &operation);
    void cancelAllOperations();
    int operationCount() const;

    // From VTOperation::cancel(): a waiting operation leaves the queue and finishes at once.
    void operationCancelled(VTOperation &operation);

private:
    using Operations = std::vector<std::shared_ptr<VTOperation>>;

    // Moves waiting operations to executing while there is room; call with m_mutex held, then
    // dispatch() the result after unlocking.
    Operations takeStartable();
    void dispatch(Operations operations);
    // Takes an ended operation out of the executing ones; answers those that may start now.
    Operations endExecuting(const std::shared_ptr<VTOperation> &operation);
    void operationEnded(const std::shared_ptr<VTOperation> &operation);

    const int m_maxConcurrentOperationCount;
    mutable std::mutex m_mutex;
    std::deque<std::shared_ptr<VTOperation>> m_waiting;
    Operations m_executing;
};
