/*
 * Passes its calls to a shared core that holds the lock and the lists; the wait for an empty queue
 * is built here, on the core's count.
 */
#include "platform/VTOperationQueue.h"

#include "platform/VTMainThread.h"
#include "platform/VTOperationQueueCore.h"

VTOperationQueue::VTOperationQueue(int maxConcurrentOperationCount)
    : m_core(std::make_shared<VTOperationQueueCore>(maxConcurrentOperationCount))
{
}

// Drops only this reference: running jobs hold their own and start the waiting operations as they
// end.
VTOperationQueue::~VTOperationQueue() = default;

int VTOperationQueue::maxConcurrentOperationCount() const
{
    return m_core->maxConcurrentOperationCount();
}

std::shared_ptr<VTOperation> VTOperationQueue::addOperation(std::shared_ptr<VTOperation> operation)
{
    // Throws for null too, so the returned pointer is never null.
    m_core->addOperation(operation);
    return operation;
}

std::shared_ptr<VTOperation> VTOperationQueue::addOperation(VTOperation::Work work)
{
    return addOperation(VTOperation::create(std::move(work)));
}

void VTOperationQueue::cancelAllOperations()
{
    m_core->cancelAllOperations();
}

int VTOperationQueue::operationCount() const
{
    return m_core->operationCount();
}

bool VTOperationQueue::waitUntilAllOperationsAreFinished(QDeadlineTimer deadline)
{
    // The condition keeps its own reference, so destroying the queue during the wait leaves the
    // count readable.
    const std::shared_ptr<VTOperationQueueCore> core = m_core;
    return VTMainThread::blockUntil([core] { return core->operationCount() == 0; }, deadline);
}
