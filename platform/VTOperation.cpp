#include "platform/VTOperation.h"

#include "platform/VTMainThread.h"
#include "platform/VTOperationQueueCore.h"

#include <QtGlobal>

#include <chrono>
#include <cstdio>
#include <exception>
#include <memory>
#include <new>
#include <thread>

namespace {

// Ten milliseconds apart: five seconds in all.
constexpr int CompletionPostAttempts = 500;

} // namespace

VTOperation::VTOperation(Work work)
    : m_work(std::move(work))
{
}

VTOperation::~VTOperation() = default;

std::shared_ptr<VTOperation> VTOperation::create(Work work)
{
    return std::make_shared<VTOperation>(std::move(work));
}

void VTOperation::cancel()
{
    std::shared_ptr<VTOperationQueueCore> queue;
    {
        std::lock_guard lock(m_mutex);
        if (isFinished())
            return;
        m_cancelled.store(true);
        queue = m_queue.lock();
    }
    if (queue)
        queue->operationCancelled(*this);
}

void VTOperation::setCompletionHandler(CompletionHandler handler)
{
    std::lock_guard lock(m_mutex);
    m_completionHandler = std::move(handler);
}

bool VTOperation::waitUntilFinished(QDeadlineTimer deadline)
{
    return VTMainThread::blockUntil([this] { return isFinished(); }, deadline);
}

void VTOperation::main()
{
    if (m_work)
        m_work(*this);
}

bool VTOperation::enqueue(const std::shared_ptr<VTOperationQueueCore> &queue)
{
    std::lock_guard lock(m_mutex);
    if (m_state.load() != State::Ready)
        return false;
    m_state.store(State::Queued);
    m_queue = queue;
    return true;
}

void VTOperation::run()
{
    // The cancel may have come after the queue picked the operation but before this thread got it.
    if (!isCancelled()) {
        // An escaping exception would end the whole program from a worker thread; the job fails instead.
        try {
            main();
        } catch (const std::exception &error) {
            qWarning("Background operation failed: %s", error.what());
        } catch (...) {
            qWarning("Background operation failed with an unknown exception");
        }
    }
    finish();
}

QString VTOperation::startRefusal() const
{
    std::lock_guard lock(m_mutex);
    return m_startRefusal;
}

void VTOperation::refuseStart(const QString &reason)
{
    std::lock_guard lock(m_mutex);
    m_startRefusal = reason;
    m_cancelled.store(true);
}

void VTOperation::finish()
{
    bool cancelled = false;
    CompletionHandler handler;
    {
        std::lock_guard lock(m_mutex);
        cancelled = isCancelled();
        handler = std::move(m_completionHandler);
        m_completionHandler = nullptr;
        m_state.store(State::Finished);
    }
    VTMainThread::wakeWaiters();
    if (!handler)
        return;
    // A job that ran out of memory ends just when memory is short; its completion must still
    // reach the GUI thread, or whoever waits for the job waits for ever. What the job held is
    // being freed, so asking again a moment later succeeds.
    std::shared_ptr<CompletionHandler> shared;
    for (int attempt = 0; attempt < CompletionPostAttempts; ++attempt) {
        try {
            if (!shared)
                shared = std::make_shared<CompletionHandler>(std::move(handler));
            VTMainThread::runAsync([shared, cancelled] { (*shared)(cancelled); });
            return;
        } catch (const std::bad_alloc &) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    // Said without asking for memory: whoever waits for this job will not hear of its end.
    std::fputs("vistrel: a job's completion could not reach the window: memory stayed short\n", stderr);
}
