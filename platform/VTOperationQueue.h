#pragma once

#include "platform/VTOperation.h"

#include <QDeadlineTimer>

#include <memory>

class VTOperationQueueCore;

// Runs operations on background threads, at most maxConcurrentOperationCount at once, starting them
// in the order they were added. With a count of 1 (the default; counts below 1 mean 1) the queue is
// serial: one operation at a time, in order. Operations run on the worker threads (VTWorkerThreads),
// kept apart from Qt's global pool; one for which no thread at all can be had is refused: it ends
// at once as cancelled, saying why (VTOperation::startRefusal).
//
// Destroying the queue neither waits nor cancels: operations already added still run and finish,
// so a job may drop its own queue from inside its operation. Cancel first to stop them.
class VTOperationQueue
{
public:
    explicit VTOperationQueue(int maxConcurrentOperationCount = 1);
    ~VTOperationQueue();

    VTOperationQueue(const VTOperationQueue &) = delete;
    VTOperationQueue &operator=(const VTOperationQueue &) = delete;

    int maxConcurrentOperationCount() const;

    // Adds an operation; an operation belongs to one queue and runs once, so adding it again (here
    // or to another queue) throws VTException (VTInvalidArgumentException). Returns the operation.
    std::shared_ptr<VTOperation> addOperation(std::shared_ptr<VTOperation> operation);
    std::shared_ptr<VTOperation> addOperation(VTOperation::Work work);

    // Cancels every operation of the queue: those not started never run, running ones see the flag.
    void cancelAllOperations();

    // Operations added and not yet finished.
    int operationCount() const;

    // Blocks until the queue is empty or the deadline passes; answers whether it is empty.
    // On the GUI thread it keeps answering the jobs' synchronous requests (see VTMainThread).
    bool waitUntilAllOperationsAreFinished(QDeadlineTimer deadline = QDeadlineTimer(QDeadlineTimer::Forever));

private:
    std::shared_ptr<VTOperationQueueCore> m_core;
};
