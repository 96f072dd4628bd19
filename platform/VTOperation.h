#pragma once

#include <QDeadlineTimer>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

class VTOperationQueueCore;

// One unit of background work, run once by a VTOperationQueue.
//
// Give it a closure, or subclass it and override main(). Long work checks isCancelled() between its
// units (before each image) and returns early when it answers true; an operation cancelled before it
// starts never runs its work at all. Everything here may be called from any thread.
class VTOperation
{
public:
    // The closure receives its own operation, to ask isCancelled().
    using Work = std::function<void(VTOperation &operation)>;
    // Runs on the GUI thread once the operation has finished, whether it ran, stopped early or never
    // started; `cancelled` tells whether it was cancelled.
    using CompletionHandler = std::function<void(bool cancelled)>;

    VTOperation() = default;
    explicit VTOperation(Work work);
    virtual ~VTOperation();

    VTOperation(const VTOperation &) = delete;
    VTOperation &operator=(const VTOperation &) = delete;

    static std::shared_ptr<VTOperation> create(Work work);

    // Marks the operation cancelled. One that waits in its queue leaves it and finishes at once;
    // a running one finishes when its work next checks isCancelled(). No effect once finished.
    void cancel();

    bool isCancelled() const { return m_cancelled.load(); }
    bool isExecuting() const { return m_state.load() == State::Executing; }
    bool isFinished() const { return m_state.load() == State::Finished; }
    // Why the operation never ran when no thread could be had for it (the system's reason, as
    // "Resource temporarily unavailable"); empty otherwise. A refused operation counts as
    // cancelled, and its completion handler runs as for any other.
    QString startRefusal() const;

    // Set it before adding the operation to a queue.
    void setCompletionHandler(CompletionHandler handler);

    // Blocks until the operation has finished or the deadline passes; answers isFinished().
    // Safe on the GUI thread while the work asks it questions (see VTMainThread). Never call it from
    // the operation's own work, nor from another operation of the same serial queue.
    bool waitUntilFinished(QDeadlineTimer deadline = QDeadlineTimer(QDeadlineTimer::Forever));

protected:
    // The work; the default runs the closure given at construction.
    virtual void main();

private:
    friend class VTOperationQueueCore;

    enum class State { Ready, Queued, Executing, Finished };

    // Queue side: claim the operation for a queue (false when it already belongs to one), start it,
    // run it on a worker thread, and finish it.
    bool enqueue(const std::shared_ptr<VTOperationQueueCore> &queue);
    void markExecuting() { m_state.store(State::Executing); }
    void run();
    void refuseStart(const QString &reason);
    void finish();

    Work m_work;
    std::atomic<State> m_state{State::Ready};
    std::atomic<bool> m_cancelled{false};
    mutable std::mutex m_mutex; // orders cancel() against finish(), and guards the fields below
    CompletionHandler m_completionHandler;
    QString m_startRefusal;
    std::weak_ptr<VTOperationQueueCore> m_queue;
};
